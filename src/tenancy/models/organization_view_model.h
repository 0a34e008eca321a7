#pragma once

#include "authorization/access_snapshot.h"
#include "foundation/async/scheduler.h"
#include "foundation/domain_id.h"
#include "foundation/request_cache.h"
#include "foundation/view_models/reorder_controller.h"
#include "foundation/view_models/resource_view_model.h"
#include "tenancy/data/directory_entry.h"
#include "tenancy/models/editor_view_model.h"
#include "tenancy/models/organization_data.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorvine::tenancy {

class DirectoryRepository;

//! The state of the departments and positions screen: the tab, the search,
//! the positions' department filter, the loaded lists and every change. The
//! full department list is kept through a short-lived cache, because every
//! row shows department paths; each change empties it, reloads and refreshes
//! the operator's access at the same time.
class OrganizationViewModel : public foundation::ResourceViewModel<OrganizationData>
{
    Q_OBJECT

public:
    using AccessRefresh = std::function<QCoro::Task<>()>;

    static const QString readPermission;
    static const QString writePermission;

    //! `clock` (the system clock when none) times the department cache and
    //! must outlive the view model.
    OrganizationViewModel(std::shared_ptr<DirectoryRepository> directory, authorization::AccessSnapshot snapshot,
                          AccessRefresh accessRefresh, const foundation::Clock *clock = nullptr,
                          QObject *parent = nullptr);

    bool canRead() const;
    bool canManage() const;

    //! The loaded data with the pending drag order as its rows while a drag is saved.
    std::optional<OrganizationData> data() const override;
    DirectoryKind kind() const { return _kind; }
    const std::optional<foundation::DomainId> &selectedDepartment() const { return _selectedDepartment; }
    const QString &keyword() const { return _keyword; }
    bool reorderPending() const { return _reorder.isPending(); }

    //! Loads when READ is held; otherwise sends nothing and the data stays none.
    QCoro::Task<> initialize();
    //! Empties the department cache, then reloads.
    QCoro::Task<> refresh() override;
    //! Another tab: keyword and filter cleared. Nothing while saving.
    QCoro::Task<> selectKind(DirectoryKind kind);
    //! Empty text: every department. Nothing while saving.
    QCoro::Task<> selectDepartment(QString idText);
    //! Stored trimmed. Nothing while saving.
    QCoro::Task<> search(QString text);
    //! Adds (no `entry`) or edits an entry of the current tab from the editor's
    //! "department_id", "name" and "description", then reloads. Failures reach
    //! the caller; without WRITE it fails with "无权编辑部门职位" and sends nothing.
    QCoro::Task<> save(EditorValues values, std::optional<DirectoryEntry> entry);
    //! Flips ENABLED and DISABLED; false without WRITE, while another change
    //! runs, or on failure (then `error`).
    QCoro::Task<bool> toggleStatus(DirectoryEntry entry);
    //! Deletes; false like `toggleStatus`.
    QCoro::Task<bool> remove(DirectoryEntry entry);
    //! Moves the row at `from` to `to` (taken out, then put in).
    QCoro::Task<bool> reorder(int from, int to);

    void dispose() override;

protected:
    QCoro::Task<OrganizationData> fetch() override;

private:
    QCoro::Task<> reloadKeepingCache();
    QCoro::Task<> refreshAfterChange();
    QCoro::Task<> runSave(EditorValues values, std::optional<DirectoryEntry> entry);
    QCoro::Task<> sendStatus(DirectoryEntry entry);
    QCoro::Task<> sendRemove(DirectoryEntry entry);
    //! Awaits the started `write`, then reloads everything.
    QCoro::Task<> writeThenReload(QCoro::Task<> write);
    QCoro::Task<OrganizationData> load();
    QCoro::Task<QList<DirectoryEntry>> loadDepartments();

    std::shared_ptr<DirectoryRepository> _directory;
    authorization::AccessSnapshot _snapshot;
    AccessRefresh _accessRefresh;
    DirectoryKind _kind = DirectoryKind::Departments;
    std::optional<foundation::DomainId> _selectedDepartment;
    QString _keyword;
    foundation::ReorderController<DirectoryEntry> _reorder;
    foundation::RequestCache<int, QList<DirectoryEntry>> _departments;
};

} // namespace quorvine::tenancy
