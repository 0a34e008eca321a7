#pragma once

#include "foundation/domain_id.h"
#include "tenancy/data/user_entry.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace quorvine::foundation {
class AppButton;
class ManagementTable;
class ManagementToolbar;
class ResourceBodyBase;
class TablePagination;
template<typename T>
class AppDropdownField;
} // namespace quorvine::foundation

namespace quorvine::tenancy {

class UsersViewModel;

//! The users screen: the searchable, filterable, paged and reorderable table
//! of the company's users with their assignments, status and actions, the
//! user editor (profile, assignments, roles, password reset, deletion) and a
//! user's effective permissions. Everything shown comes from the view model,
//! which the page host owns.
class UsersView : public QWidget
{
    Q_OBJECT

public:
    UsersView(UsersViewModel *viewModel, QWidget *header, QWidget *parent = nullptr);
    ~UsersView() override;

    UsersViewModel *viewModel() const;
    foundation::ManagementTable *table() const;
    foundation::TablePagination *pager() const { return _pager; }
    //! An editor is being handled (from the click until its created-account dialog closed).
    bool editorOpen() const { return _editorOpen; }

    //! "暂无" for a missing or blank text.
    static QString optionalValue(const std::optional<QString> &text);

private:
    bool read() const;
    bool idle() const;
    void sync();
    void syncToolbar();
    void syncFilters();
    void applyTable(foundation::ManagementTable *table) const;
    QWidget *buildCell(const UserEntry &user, int column) const;
    void reorder(int from, int to);

    static QCoro::Task<> status(QPointer<UsersView> self, UserEntry user);
    static QCoro::Task<> edit(QPointer<UsersView> self, std::optional<UserEntry> user);

    QPointer<UsersViewModel> _viewModel;
    bool _editorOpen = false;
    foundation::ManagementToolbar *_toolbar = nullptr;
    QHBoxLayout *_filterBox = nullptr;
    foundation::AppDropdownField<QString> *_departmentFilter = nullptr;
    foundation::AppDropdownField<QString> *_positionFilter = nullptr;
    foundation::AppButton *_retryFilters = nullptr;
    foundation::ResourceBodyBase *_body = nullptr;
    foundation::TablePagination *_pager = nullptr;
};

} // namespace quorvine::tenancy
