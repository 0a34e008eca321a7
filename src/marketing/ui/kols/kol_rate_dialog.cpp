/*
 * Edits the commission rate of one KOL and saves it through the screen's model. The save button
 * and a submitted field both start `run`, which checks the text, asks for the administrator
 * password, writes, and then closes the dialog with true or puts the refusal on the field. `run`
 * is detached and holds the dialog only by QPointer, so it looks again after a wait before
 * touching it.
 */
#include "marketing/ui/kols/kol_rate_dialog.h"

#include "foundation/admin_password.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/dialog_action_button.h"
#include "foundation/components/dialogs/admin_password_dialog.h"
#include "foundation/components/dialogs/app_alert_dialog.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/failure_message.h"
#include "marketing/models/marketing_view_model.h"

#include <QLabel>
#include <QVBoxLayout>

#include <exception>

namespace quorvine::marketing {

using namespace foundation;

KolRateDialog::KolRateDialog(MarketingViewModel *model, Kol kol, QWidget *parent)
    : QWidget(parent)
    , _model(model)
    , _kol(std::move(kol))
{
    setObjectName(QStringLiteral("kol-rate-dialog"));
    // The handlers capture this pointer rather than `this`: one that fires after the dialog is
    // gone does nothing.
    const QPointer<KolRateDialog> self(this);
    auto *header = new AppDialogHeader(_kol.nickname, [self] {
        if (self)
            closeAppDialog(self);
    });

    auto *content = new QWidget;
    content->setFixedWidth(320);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    AppTextFieldOptions options;
    // A KOL without a rate starts with an empty field. A rate of 30 starts as "30": the percent
    // sign is only the field's suffix, not part of the text to check.
    options.initialValue = _kol.commissionRate ? QString::number(*_kol.commissionRate) : QString();
    options.textAlign = Qt::AlignRight;
    options.keyboardType = InputKind::Number;
    options.decoration.prefixText = QStringLiteral("分成比例");
    options.decoration.suffixText = QStringLiteral("%");
    options.onSubmitted = [self](const QString &) {
        if (self)
            self->save();
    };
    _rate = new AppTextField(std::move(options));
    _rate->setObjectName(QStringLiteral("kol-rate-field"));
    _rate->setOnClearError([self] {
        if (self)
            self->setError(std::nullopt);
    });
    column->addWidget(_rate);
    auto *note = new QLabel(QStringLiteral("历史订单分成已入账"));
    note->setObjectName(QStringLiteral("kol-rate-note"));
    note->setEnabled(false);
    column->addWidget(note);

    _save = new DialogActionButton(QStringLiteral("保存"), [self] {
        if (self)
            self->save();
    }, QStringLiteral("primary"));
    _save->setObjectName(QStringLiteral("kol-rate-save"));

    auto *dialog = new AppAlertDialog(header, content, {_save});
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(dialog);
}

void KolRateDialog::setError(std::optional<QString> error)
{
    _rate->setErrorText(std::move(error));
}

void KolRateDialog::setSaving(bool saving)
{
    // `save` goes by this flag, so a submit that arrives while a write runs starts no second one.
    _saving = saving;
    _rate->setFieldEnabled(!saving);
    _save->setBusy(saving);
}

void KolRateDialog::save()
{
    if (_saving)
        return;
    detach(run(this), "KOL rate save");
}

QCoro::Task<> KolRateDialog::run(QPointer<KolRateDialog> self)
{
    if (!self || !self->_model)
        co_return;
    if (QWidget *focused = self->focusWidget())
        focused->clearFocus();
    const QString text = self->_rate->text();
    // The text is checked before the password is asked for, so a bad rate costs the operator no
    // password entry. For a good rate `error` is empty, and setting it clears an older message.
    const std::optional<QString> error = MarketingViewModel::rateError(text);
    self->setError(error);
    if (error)
        co_return;
    auto asking = showAdminPasswordDialog(self);
    std::optional<QString> digits = co_await std::move(asking);
    // Cancelling the password leaves the dialog open with the typed rate.
    if (!digits || !self || !self->_model)
        co_return;
    self->setSaving(true);
    self->setError(std::nullopt);
    // Kept apart from the dialog so the refusal can be read after the write; the model may be gone
    // by then too.
    QPointer<MarketingViewModel> model = self->_model;
    try {
        // A KOL without a status cannot be saved: the model refuses it with its text.
        auto saving = model->save(self->_kol, text.trimmed(), self->_kol.status.value_or(QString()),
                                  AdminPassword(std::move(*digits)));
        const bool saved = co_await std::move(saving);
        if (!self)
            co_return;
        if (saved) {
            self->setSaving(false);
            closeAppDialog(self, true);
            co_return;
        }
        // A refusal without a text, or a model that has gone, falls back to the general failure
        // message.
        const std::optional<QString> refused = model ? model->error() : std::nullopt;
        self->setError(refused && !refused->isEmpty() ? *refused : QStringLiteral("保存失败"));
    } catch (const std::exception &failure) {
        if (self)
            self->setError(failureMessage(failure));
    }
    // Reached after a refusal or an exception: the field and button open again for another try.
    if (self)
        self->setSaving(false);
}

QCoro::Task<bool> showKolRateDialog(QWidget *context, MarketingViewModel *model, Kol kol)
{
    auto *dialog = new KolRateDialog(model, std::move(kol));
    AppDialogSettings settings;
    settings.key = QStringLiteral("kol-rate-dialog-route");
    auto showing = showAppDialog<bool>(context, dialog, std::move(settings));
    const std::optional<bool> saved = co_await std::move(showing);
    // A dialog closed without a result counts as not saved.
    co_return saved.value_or(false);
}

} // namespace quorvine::marketing
