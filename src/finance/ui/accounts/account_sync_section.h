#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;

namespace quorvine::foundation {
class AppProgressBar;
class AppSpinner;
class AppTextField;
class ThemedLabel;
class ToggleSwitch;
} // namespace quorvine::foundation

namespace quorvine::finance {

class AccountEditor;
class CredentialField;
class FieldRow;

//! The bill-sync rows of a saved WeChat Pay or Alipay account inside its
//! editor: the identifiers, one row per credential file and the switches.
//! State lives in the editor; this only shows it.
class AccountSyncSection final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString reloadKey = QStringLiteral("channel-account-sync-reload");
    static inline const QString loadErrorKey = QStringLiteral("channel-account-sync-error");
    static inline const QString verifyingKey = QStringLiteral("channel-account-verifying");
    static inline const QString credentialErrorKey = QStringLiteral("channel-account-credential-error");
    static inline const QString receiptKey = QStringLiteral("alipay-auto-receipt");

    //! The editor outlives the section, which is one of its children.
    explicit AccountSyncSection(AccountEditor &editor, QWidget *parent = nullptr);

    //! The key of the auto-sync switch: "alipay-auto-sync" or "wxpay-auto-sync".
    QString autoSyncKey() const;

    void sync();
    //! Shows the editor's identifier values in the inputs.
    void applyValues();

private:
    AccountEditor &_editor;
    foundation::AppProgressBar *_progress;
    QWidget *_failed;
    foundation::ThemedLabel *_failure;
    QWidget *_loaded;
    QHash<QString, foundation::AppTextField *> _inputs;
    QList<CredentialField *> _files;
    FieldRow *_autoSyncRow;
    foundation::ToggleSwitch *_autoSync;
    foundation::AppSpinner *_verifying;
    foundation::ThemedLabel *_credentialError;
    FieldRow *_receiptRow = nullptr;
    foundation::ToggleSwitch *_receipt = nullptr;
};

} // namespace quorvine::finance
