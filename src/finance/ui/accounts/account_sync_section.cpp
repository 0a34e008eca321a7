/*
 * Builds the bill-sync part of an account editor and refreshes it from the editor's state. The
 * constructor creates three sibling parts (progress bar, load error with a reload button, form
 * rows) and wires their handlers to the editor. User input goes out through those handlers; the
 * section keeps widgets, not values. State comes back through two separate calls: sync() for
 * visibility, enabling and switch positions, applyValues() for the text of the inputs. The
 * constructor runs only applyValues(), so sync() must follow before the parts reflect the load
 * state.
 */
#include "finance/ui/accounts/account_sync_section.h"

#include "finance/ui/accounts/account_editor.h"
#include "finance/ui/accounts/credential_field.h"
#include "finance/ui/accounts/field_row.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/indicators/app_progress_bar.h"
#include "foundation/components/indicators/app_spinner.h"
#include "foundation/components/panels/themed_label.h"
#include "foundation/components/toggles/toggle_switch.h"
#include "foundation/ui/theme_manager.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace quorvine::finance {

using namespace foundation;

namespace {

ThemedLabel *errorLabel(const QString &key)
{
    auto *label = new ThemedLabel(QString(), key, [](const Theme &theme) {
        AppTextStyle style = theme.bodyMedium;
        style.color = theme.colors.error;
        return style;
    });
    label->setWordWrap(true);
    return label;
}

} // namespace

AccountSyncSection::AccountSyncSection(AccountEditor &editor, QWidget *parent)
    : QWidget(parent)
    , _editor(editor)
{
    setObjectName(QStringLiteral("channel-account-sync"));
    // The handlers below capture this guarded pointer, which turns null once the editor is
    // destroyed, so a late callback does nothing instead of using a dead object.
    const QPointer<AccountEditor> owner(&editor);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    _progress = new AppProgressBar;
    _progress->setObjectName(QStringLiteral("channel-account-sync-progress"));
    _progress->setValue(std::nullopt);
    column->addWidget(_progress);

    _failed = new QWidget;
    auto *failedRow = new QVBoxLayout(_failed);
    failedRow->setContentsMargins(0, 0, 0, 0);
    _failure = errorLabel(loadErrorKey);
    failedRow->addWidget(_failure);
    auto *reload = AppButton::textButton(QStringLiteral("重新加载同步配置"), QStringLiteral("primary"));
    reload->setObjectName(reloadKey);
    reload->setOnPressed([owner] {
        if (owner)
            detach(owner->loadSync(), "channel account sync reload");
    });
    failedRow->addWidget(reload, 0, Qt::AlignLeft);
    column->addWidget(_failed);

    _loaded = new QWidget;
    auto *rows = new QVBoxLayout(_loaded);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);
    rows->addWidget(formDivider());
    for (const PaymentSyncCredentialField &spec : editor.syncEditor().groups()) {
        AppTextFieldOptions options;
        options.maxLength = spec.maxLength;
        options.keyboardType = spec.numeric ? InputKind::Number : InputKind::Text;
        options.decoration.hintText = spec.hint.value_or(QString());
        options.decoration.counterText = QString();
        const QString field = spec.field;
        options.onChanged = [owner, field](const QString &text) {
            if (owner)
                owner->setSyncValue(field, text);
        };
        auto *input = new AppTextField(std::move(options));
        input->setObjectName(spec.key);
        // Keyed by the field name, which applyValues() hands to the editor's value(). Names must
        // be unique across groups(): a second insert would replace the first input here, and that
        // one would no longer be filled or enabled.
        _inputs.insert(spec.field, input);
        auto *row = fieldRow(spec.label, input);
        // The row is laid out in this section and also listed with the editor; a row left out of
        // the list is missed by code that walks it.
        editor._allRows.append(row);
        rows->addWidget(row);
        for (const auto &[key, label] : spec.files) {
            CredentialField::Actions actions;
            // A named copy, because `key` is a structured binding, which lambdas cannot capture
            // before C++20, and because the handlers outlive this loop.
            const QString fileKey = key;
            actions.upload = [owner, fileKey] {
                if (owner)
                    detach(owner->pickFile(fileKey), "channel account credential pick");
            };
            actions.remove = [owner, fileKey] {
                if (owner)
                    owner->removeCredential(fileKey);
            };
            actions.undo = [owner, fileKey] {
                if (owner)
                    owner->undoCredential(fileKey);
            };
            auto *file = new CredentialField(key, label, std::move(actions));
            _files.append(file);
            auto *fileRow = fieldRow(label, file);
            editor._allRows.append(fileRow);
            rows->addWidget(fileRow);
        }
    }

    auto *switchBox = new QWidget;
    auto *switchColumn = new QVBoxLayout(switchBox);
    switchColumn->setContentsMargins(0, 6, 0, 6);
    switchColumn->setSpacing(4);
    auto *switchLine = new QHBoxLayout;
    switchLine->setSpacing(8);
    _autoSync = new ToggleSwitch;
    _autoSync->setObjectName(autoSyncKey());
    _autoSync->setAccessibleName(QStringLiteral("自动同步流水"));
    // save() takes the two switches as separate optionals, so flipping one passes nullopt for the
    // other: here the second is empty, in the receipt handler below the first.
    _autoSync->setOnChanged([owner](bool value) {
        if (owner)
            detach(owner->save(value, std::nullopt), "channel account auto sync");
    });
    switchLine->addWidget(_autoSync);
    _verifying = new AppSpinner;
    _verifying->setObjectName(verifyingKey);
    _verifying->setAccessibleName(QStringLiteral("正在验证凭证"));
    _verifying->setColor(ThemeManager::instance().theme().colors.primary);
    switchLine->addWidget(_verifying);
    switchLine->addStretch(1);
    switchColumn->addLayout(switchLine);
    _credentialError = errorLabel(credentialErrorKey);
    switchColumn->addWidget(_credentialError);
    _autoSyncRow = fieldRow(QStringLiteral("自动同步流水"), switchBox);
    editor._allRows.append(_autoSyncRow);
    rows->addWidget(_autoSyncRow);
    // The channel is compared by address, so this relies on alipay() returning the one shared
    // object. For other channels the receipt pointers stay null, which sync() checks before using
    // them.
    if (editor.syncEditor().channel() == &PaymentSyncChannel::alipay()) {
        _receiptRow = switchRow(QStringLiteral("同步电子回单"), receiptKey, false, [owner](bool value) {
            if (owner)
                detach(owner->save(std::nullopt, value), "channel account auto receipt");
        });
        _receipt = rowSwitch(_receiptRow);
        editor._allRows.append(_receiptRow);
        rows->addWidget(_receiptRow);
    }
    column->addWidget(_loaded);
    applyValues();
}

QString AccountSyncSection::autoSyncKey() const
{
    const PaymentSyncChannel *channel = _editor.syncEditor().channel();
    return (channel ? channel->name() : QString()) + QStringLiteral("-auto-sync");
}

void AccountSyncSection::applyValues()
{
    // Kept apart from sync() so that a plain state refresh does not overwrite text the user is
    // typing.
    for (auto it = _inputs.cbegin(); it != _inputs.cend(); ++it)
        it.value()->setText(_editor.syncEditor().value(it.key()));
}

void AccountSyncSection::sync()
{
    const PaymentSyncEditor &editor = _editor.syncEditor();
    // Exactly one of the three parts is visible, and loading wins over an old error. For example,
    // loading with an error still set shows only the progress bar; the same error after loading
    // shows only the reload part.
    const bool loading = _editor.loadingSync();
    const bool failed = _editor.syncLoadError().has_value();
    _progress->setVisible(loading);
    _failed->setVisible(!loading && failed);
    _failure->setText(_editor.syncLoadError().value_or(QString()));
    _loaded->setVisible(!loading && !failed);

    const bool editable = _editor.syncEditable() && !_editor.picking();
    for (AppTextField *input : std::as_const(_inputs))
        input->setFieldEnabled(editable);

    // mayEdit decides whether a file row shows its buttons at all, `editable` whether they
    // respond. While a file is being picked the buttons therefore stay in place but are disabled.
    const bool mayEdit = _editor.mayEditSync();
    for (CredentialField *file : std::as_const(_files)) {
        const QString key = file->key();
        CredentialField::State state;
        state.held = editor.uploaded(key);
        state.pending = editor.isPicked(key);
        state.marked = editor.isRemoved(key);
        state.mayEdit = mayEdit;
        state.canUpload = editable && _editor.hasPicker();
        state.canRemove = editable;
        state.canUndo = editable;
        file->setState(std::move(state));
    }

    // Both switches read as off until the editor is ready, whatever is stored: autoSync true with
    // ready false shows an off, disabled switch.
    const bool ready = editor.ready();
    const bool flippable = editable && ready;
    _autoSync->setValue(editor.autoSync() && ready);
    _autoSync->setEnabled(flippable);
    _verifying->setVisible(_editor.verifying());
    // Only this exact error text appears under the switch; other editor errors are not shown here.
    // An empty optional never equals the text, so the dereference below always has a value.
    const bool credentialText = _editor.error() == QStringLiteral("凭证错误");
    _credentialError->setText(credentialText ? *_editor.error() : QString());
    _credentialError->setVisible(credentialText);
    if (_receipt) {
        _receipt->setValue(editor.autoReceipt() && ready);
        _receipt->setEnabled(flippable);
    }
}

} // namespace quorvine::finance
