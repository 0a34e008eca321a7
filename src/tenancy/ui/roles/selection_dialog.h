#pragma once

#include "tenancy/models/selection_view_model.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <optional>

namespace quorvine::foundation {
class ActionButton;
class AppDialogHeader;
class CheckBoxRow;
} // namespace quorvine::foundation

namespace quorvine::tenancy {

class SelectionPermissionTable;

//! The permission picker of a role: the module table, the notice that
//! saving drops bindings no longer offered, and "保存授权". Refreshes the view
//! model when it opens and disposes it when it goes away. After a save the
//! success toast shows on the main window, although the dialog closes at once.
class SelectionDialog : public QWidget
{
    Q_OBJECT

public:
    static constexpr int bodyWidth = 900;
    static constexpr int bodyHeight = 520;
    static QString noticeTitle() { return QStringLiteral("保存将移除已失效或不可分配的原绑定"); }

    //! Takes over `viewModel`.
    SelectionDialog(SelectionViewModel *viewModel, QString successMessage, std::chrono::milliseconds successDuration,
                    QWidget *parent = nullptr);
    ~SelectionDialog() override;

    SelectionViewModel *viewModel() const { return _viewModel; }
    foundation::AppDialogHeader *header() const { return _header; }
    foundation::ActionButton *saveButton() const { return _save; }
    //! The notice row, or null while it is not shown.
    foundation::CheckBoxRow *notice() const;
    //! The table, or null while it is not shown.
    SelectionPermissionTable *table() const;
    void dispose();

private:
    void sync();
    static QCoro::Task<> runSave(QPointer<SelectionDialog> self);

    QPointer<SelectionViewModel> _viewModel;
    QString _successMessage;
    std::chrono::milliseconds _successDuration;
    foundation::AppDialogHeader *_header = nullptr;
    foundation::ActionButton *_save = nullptr;
    QWidget *_body = nullptr;
};

//! Opens the dialog on `viewModel` (taken over) and completes with true after
//! a save, false from the close control, none when dismissed outside it.
QCoro::Task<std::optional<bool>> showSelectionDialog(QWidget *context, SelectionViewModel *viewModel,
                                                     QString successMessage,
                                                     std::chrono::milliseconds successDuration);

} // namespace quorvine::tenancy
