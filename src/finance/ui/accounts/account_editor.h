/*
 * Declares the channel-account form, a widget whose state sits in plain members and whose actions
 * change that state and then refresh the widgets. The questions about what may be edited build on
 * each other, from `editable` and `showSync` to `syncEditable`, and are worked out on each call
 * instead of stored. Saves, loads and file picks are coroutines that mark themselves in `_saving`,
 * `_loadingSync` and `_picking`. The account and its bill-sync configuration are held apart, the
 * latter in a `PaymentSyncEditor`.
 */
#pragma once

#include "finance/data/finance_channel_account.h"
#include "finance/data/finance_flow_summary.h"
#include "finance/finance_account_services.h"
#include "finance/models/accounts/finance_channel_accounts_view_model.h"
#include "finance/models/accounts/payment_sync_editor.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;

namespace quorvine::foundation {
class AppButton;
class AppTextField;
class FormScope;
class ThemedLabel;
class ToggleSwitch;
} // namespace quorvine::foundation

namespace quorvine::finance {

class AccountSyncSection;
class Choice;
class FieldRow;

//! The form that creates or edits one channel account, with the bill-sync
//! section of a saved WeChat Pay or Alipay account. Lives while its drawer
//! is open; `close` ends it (the drawer deletes it later).
class AccountEditor final : public QWidget
{
    Q_OBJECT

public:
    // These keys become the object names of the widgets, so code that looks a widget up by name
    // depends on them.
    static inline const QString typeKey = QStringLiteral("channel-account-type");
    static inline const QString paymentKey = QStringLiteral("channel-account-payment");
    static inline const QString saveKey = QStringLiteral("channel-account-save");
    static inline const QString errorKey = QStringLiteral("channel-account-error");
    static inline const QString noticeKey = QStringLiteral("channel-account-notice");
    static inline const QString holderFillKey = QStringLiteral("channel-account-use-account-name");
    static inline const QString credentialLimitMessage = QStringLiteral("请选择不超过 64 KB 的支付凭证");
    // In bytes, with the limit itself allowed. The message above names the same figure, so the two
    // change together.
    static constexpr qsizetype credentialLimit = 64 * 1024;

    //! The seven account inputs in body order.
    static const QStringList &fieldKeys();
    // `bank_name` gives `channel-account-bank_name`.
    static QString inputKey(const QString &field) { return QStringLiteral("channel-account-") + field; }

    //! `picker` only where credentials may be uploaded; `account` none for a
    //! new account; `flow` when the account is made from a flow's own party.
    AccountEditor(FinanceChannelAccountsViewModel *viewModel, std::function<void()> close,
                  CredentialPicker picker = {}, std::optional<FinanceChannelAccount> account = std::nullopt,
                  std::optional<FinanceFlowSummary> flow = std::nullopt, QWidget *parent = nullptr);
    ~AccountEditor() override;

    // Null once the view model has been destroyed.
    FinanceChannelAccountsViewModel *viewModel() const { return _viewModel; }
    const std::optional<FinanceChannelAccount> &initial() const { return _initial; }
    const std::optional<QString> &channel() const { return _channel; }
    const std::optional<QString> &channelVersion() const { return _channelVersion; }
    const std::optional<QString> &error() const { return _error; }
    bool saving() const { return _saving; }
    bool picking() const { return _picking; }
    bool loadingSync() const { return _loadingSync; }
    const std::optional<QString> &syncLoadError() const { return _syncLoadError; }
    bool verifying() const { return _verifying; }
    bool hasPicker() const { return static_cast<bool>(_picker); }
    // The editor keeps ownership and never replaces the object, so the reference holds for as long
    // as the editor lives.
    PaymentSyncEditor &syncEditor() const { return *_sync; }

    bool editable() const;
    //! A payment merchant is bound: the channel and number are fixed.
    bool configured() const;
    bool channelChangeable() const;
    bool paymentChangeable() const;
    bool showSync() const;
    bool mayEditSync() const;
    bool syncEditable() const;
    bool syncChanged() const;
    int labelWidth() const;

    //! Runs the save of the form; a bill-sync switch passes its new value.
    QCoro::Task<> save(std::optional<bool> autoSync = std::nullopt, std::optional<bool> autoReceipt = std::nullopt);
    QCoro::Task<> loadSync();
    QCoro::Task<> pickFile(QString key);
    QCoro::Task<> setPaymentAccount(bool value);
    void removeCredential(const QString &key);
    void undoCredential(const QString &key);
    void setSyncValue(const QString &field, const QString &text);
    void clearError();

private:
    void build();
    void sync();
    void chooseChannel(const QString &channel);
    QString text(const QString &field) const;
    bool accountFieldsChanged() const;
    foundation::Json body() const;
    QString numberLabel() const;
    QString prompt(const QString &field) const;
    void applyPrompts();
    void applyConfig(std::optional<PaymentSyncAccount> configuration);
    // Static, so that the coroutine holds a guarded pointer instead of relying on `this` and can
    // tell after a wait whether the editor still exists.
    static QCoro::Task<> runSave(QPointer<AccountEditor> self, std::optional<bool> autoSync,
                                 std::optional<bool> autoReceipt);
    static QCoro::Task<> runLoadSync(QPointer<AccountEditor> self);

    QPointer<FinanceChannelAccountsViewModel> _viewModel;
    std::function<void()> _close;
    CredentialPicker _picker;
    // The account as last read, none while a new one is being made. The reload at the end of
    // `runSave` replaces it.
    std::optional<FinanceChannelAccount> _initial;
    std::optional<FinanceFlowSummary> _flow;
    // Can be newer than `_initial->updatedAt`, because the payment switch moves it on without
    // reading the account again.
    std::optional<QString> _channelVersion;
    bool _paymentAccount = false;
    std::optional<QString> _channel;
    // Field key and baseline text, in the order of `fieldKeys`.
    QList<QPair<QString, QString>> _originalFields;
    // One message for the whole form: failed checks, picks and requests replace one another here.
    std::optional<QString> _error;
    bool _saving = false;
    bool _picking = false;
    bool _loadingSync = false;
    std::optional<QString> _syncLoadError;
    bool _verifying = false;
    std::unique_ptr<PaymentSyncEditor> _sync;
    // True while `_choice` has a change handler. It starts false because `build` installs none.
    bool _channelHandler = false;

    // `build` sets the pointers below, and Qt's parent widgets own what they point to. `_section`
    // stays null for an account without a sync channel, so it is tested before use.
    foundation::FormScope *_form = nullptr;
    QWidget *_notice = nullptr;
    QLabel *_noticeText = nullptr;
    Choice *_choice = nullptr;
    QHash<QString, foundation::AppTextField *> _fields;
    QHash<QString, FieldRow *> _rows;
    foundation::AppButton *_holderFill = nullptr;
    AccountSyncSection *_section = nullptr;
    FieldRow *_paymentRow = nullptr;
    foundation::ThemedLabel *_errorLine = nullptr;
    foundation::AppButton *_save = nullptr;
    // The rows that share one label width. A deleted row turns null and `sync` skips it.
    QList<QPointer<FieldRow>> _allRows;
    friend class AccountSyncSection;
};

} // namespace quorvine::finance
