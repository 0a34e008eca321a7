#pragma once

#include "projects/data/orvik_configuration_item.h"
#include "projects/models/orvik_configuration_view_model.h"

#include <QPointer>
#include <QWidget>

namespace quorvine::foundation {
class ManagementTable;
class ManagementToolbar;
class WorkPanel;
} // namespace quorvine::foundation

namespace quorvine::projects {

//! The screen of one configuration list, the model definitions or the route
//! chains: search, a table with a status selector and actions per row, and
//! the pager. Keeps no state of its own; the page owns the view model. Its
//! status change, delete and copy ask for the administrator password; the
//! editor opens in a dialog of its own.
class OrvikConfigurationView : public QWidget
{
    Q_OBJECT

public:
    //! `header`, the page's header row with the kind tabs, is taken over.
    OrvikConfigurationView(OrvikConfigurationViewModel *viewModel, QWidget *header = nullptr,
                           QWidget *parent = nullptr);

    OrvikConfigurationViewModel *viewModel() const { return _viewModel; }
    foundation::ManagementToolbar *toolbar() const { return _toolbar; }
    foundation::WorkPanel *panel() const { return _panel; }
    //! The table, or null while no page is shown.
    foundation::ManagementTable *table() const;

    static QString rowKey(const OrvikConfigurationItem &item);
    static QString statusKey(const OrvikConfigurationItem &item);
    static QString editKey(const OrvikConfigurationItem &item);
    static QString copyKey(const OrvikConfigurationItem &item);
    static QString deleteKey(const OrvikConfigurationItem &item);
    static QString cellKey(const OrvikConfigurationItem &item, int column);

private:
    void sync();

    QPointer<OrvikConfigurationViewModel> _viewModel;
    foundation::WorkPanel *_panel = nullptr;
    foundation::ManagementToolbar *_toolbar = nullptr;
};

//! Opens the editor of `item` (none: a new route chain) in a dialog over
//! `context`. A chain whose stored nodes do not read toasts "请联系管理员"
//! and opens nothing.
QCoro::Task<> openConfigurationEditor(QPointer<QWidget> context, QPointer<OrvikConfigurationViewModel> viewModel,
                                      std::optional<OrvikConfigurationItem> item);

} // namespace quorvine::projects
