#pragma once

#include "authorization/profile_assignment.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace quorvine::app {

class SidebarTextLine;

//! Who is signed in: the nickname ("profile-nickname", a click opens the
//! personal settings), the staff number ("profile-staff-no") and one row per
//! assignment ("profile-assignment-N") of department and position. Blank
//! staff numbers and blank assignments are left out with their gaps.
class WorkspaceProfile : public QWidget
{
    Q_OBJECT

public:
    explicit WorkspaceProfile(QWidget *parent = nullptr);

    void setProfile(const QString &nickname, const std::optional<QString> &staffNo,
                    const QList<authorization::ProfileAssignment> &assignments);
    void setTextColor(const QColor &color);
    void setOnOpenSettings(std::function<void()> action);

    //! The fonts of the panel, each with its families and fallbacks.
    static QFont nicknameFont();
    static QFont staffNoFont();
    static QFont departmentFont();
    static QFont positionFont();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildAssignments();

    QVBoxLayout *_layout;
    SidebarTextLine *_nickname;
    QWidget *_staffGap;
    SidebarTextLine *_staffNo;
    QList<QWidget *> _assignmentWidgets;
    QList<authorization::ProfileAssignment> _assignments;
    QColor _color = QColor::fromRgba(0xFF222222);
    std::function<void()> _onOpenSettings;
};

} // namespace quorvine::app
