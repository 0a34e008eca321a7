#pragma once

#include "tenancy/data/directory_entry.h"
#include "tenancy/models/organization_view_model.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QHBoxLayout;
class QVBoxLayout;

namespace quorvine::foundation {
class ManagementTable;
class ManagementToolbar;
template<typename T>
class AppDropdownField;
template<typename T>
class AppSegmentedTabs;
template<typename T>
class ResourceBody;
} // namespace quorvine::foundation

namespace quorvine::tenancy {

//! The departments and positions screen: "部门" and "职位" tabs, a search,
//! the positions' department filter, and a table with add, edit, status,
//! delete and drag reordering for operators who may change the directory.
//! It holds no state of its own: everything follows the view model, which
//! the page host owns and disposes.
class OrganizationView : public QWidget
{
    Q_OBJECT

public:
    //! `leading`, taken over, is shown first in the header.
    explicit OrganizationView(OrganizationViewModel *viewModel, QWidget *leading = nullptr,
                              QWidget *parent = nullptr);

    OrganizationViewModel *viewModel() const { return _viewModel; }
    //! The table, when the rows are shown.
    foundation::ManagementTable *table() const;

private:
    void sync();
    void syncToolbar();
    void syncFilter();
    void applyTable(foundation::ManagementTable *table) const;
    QWidget *buildCell(const OrganizationData &data, int row, int column) const;
    bool busy() const;
    bool openToChanges() const;

    static QCoro::Task<> edit(QPointer<OrganizationView> self, QPointer<QWidget> context,
                              std::optional<DirectoryEntry> entry);
    //! The danger confirmation of `message`; true only when confirmed while the screen is still shown.
    static QCoro::Task<bool> confirmed(QPointer<OrganizationView> self, QPointer<QWidget> context, QString message);
    static QCoro::Task<> remove(QPointer<OrganizationView> self, QPointer<QWidget> context, DirectoryEntry entry);
    static QCoro::Task<> status(QPointer<OrganizationView> self, QPointer<QWidget> context, DirectoryEntry entry);
    void reorder(int from, int to);

    QPointer<OrganizationViewModel> _viewModel;
    foundation::AppSegmentedTabs<int> *_tabs = nullptr;
    QVBoxLayout *_toolbarBox = nullptr;
    QPointer<foundation::ManagementToolbar> _toolbar;
    std::optional<DirectoryKind> _toolbarKind;
    QHBoxLayout *_filterBox = nullptr;
    QPointer<foundation::AppDropdownField<QString>> _filter;
    QString _filterKey;
    QList<DirectoryEntry> _filterDepartments;
    QLabel *_noRead = nullptr;
    foundation::ResourceBody<OrganizationData> *_body = nullptr;
};

} // namespace quorvine::tenancy
