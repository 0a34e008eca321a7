#pragma once

#include "tenancy/data/user_entry.h"

#include <QList>
#include <QWidget>

namespace quorvine::tenancy {

//! A user's assignments, read-only: lines of two entries (a bold department
//! name and the position name in the secondary colour), each cut with an
//! ellipsis and explained by its tooltip. Nothing for no assignment.
class UserAssignmentsValue : public QWidget
{
    Q_OBJECT

public:
    static constexpr int lineSpacing = 8;
    static constexpr int entrySpacing = 16;
    static constexpr int blockMargin = 8;

    explicit UserAssignmentsValue(QList<UserAssignment> entries, QWidget *parent = nullptr);

    const QList<UserAssignment> &entries() const { return _entries; }
    //! The widgets of the shown lines, each holding its entries.
    QList<QWidget *> lines() const { return _lines; }

    //! The department name and the position name joined with one blank, empty parts left out.
    static QString entryText(const UserAssignment &entry);

private:
    QList<UserAssignment> _entries;
    QList<QWidget *> _lines;
};

} // namespace quorvine::tenancy
