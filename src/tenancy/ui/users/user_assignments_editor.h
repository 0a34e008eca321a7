#pragma once

#include "foundation/domain_id.h"
#include "tenancy/data/directory_entry.h"
#include "tenancy/data/tenancy_drafts.h"
#include "tenancy/data/user_entry.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace quorvine::foundation {
class AppButton;
template<typename T>
class AppDropdownField;
} // namespace quorvine::foundation

namespace quorvine::tenancy {

//! The assignment section of the user editor: one line per assignment with
//! a department choice, a position choice of that department and a remove
//! button, and "添加任职". Each department is offered to one line only; an
//! assignment whose department or position is no longer offered stays
//! visible and selectable, marked "（当前不可选）". After every change it
//! reports one draft per line that has a department, in line order.
//!
//! The choices take part in the enclosing form. Control keys follow the line
//! index and are renamed after a removal, while each line keeps its widgets.
class UserAssignmentsEditor : public QWidget
{
    Q_OBJECT

public:
    //! Lines the operator may add up to; lines of the stored assignments are not limited.
    static constexpr int maxRows = 200;

    UserAssignmentsEditor(OrganizationOptions options, QList<UserAssignment> initial,
                          std::function<void(QList<AssignmentDraft>)> onChanged, QWidget *parent = nullptr);
    ~UserAssignmentsEditor() override;

    void setChangesEnabled(bool enabled);
    bool changesEnabled() const { return _enabled; }
    int rowCount() const { return static_cast<int>(_rows.size()); }
    //! One draft per line with a department, in line order.
    QList<AssignmentDraft> drafts() const;

private:
    struct Row
    {
        int key = 0;
        std::optional<foundation::DomainId> departmentId;
        std::optional<foundation::DomainId> positionId;
        QWidget *line = nullptr;
        foundation::AppDropdownField<QString> *department = nullptr;
        foundation::AppDropdownField<QString> *position = nullptr;
        foundation::AppButton *remove = nullptr;
        //! The department choices the field offers now.
        QList<QPair<QString, QString>> offered;
    };

    void addRow(std::optional<foundation::DomainId> departmentId, std::optional<foundation::DomainId> positionId);
    void buildLine(Row &row);
    void rebuildPosition(Row &row);
    Row *rowOf(int key);
    int indexOf(int key) const;
    const UserAssignment *storedOf(const Row &row) const;
    QList<QPair<QString, QString>> departmentChoices(const Row &row) const;
    QList<QPair<QString, QString>> positionChoices(const Row &row) const;
    void chooseDepartment(int key, std::optional<QString> value);
    void choosePosition(int key, std::optional<QString> value);
    void removeRow(int key);
    void refresh();
    void report();

    OrganizationOptions _options;
    QList<UserAssignment> _initial;
    std::function<void(QList<AssignmentDraft>)> _onChanged;
    QHash<foundation::DomainId, QString> _paths;
    bool _enabled = true;
    int _nextKey = 0;
    QList<Row> _rows;
    foundation::AppButton *_add = nullptr;
    QWidget *_gap = nullptr;
    QVBoxLayout *_lines = nullptr;
};

} // namespace quorvine::tenancy
