#pragma once

#include "finance/data/finance_channel_account.h"
#include "finance/data/finance_flow_account.h"
#include "finance/finance_flow_services.h"
#include "finance/models/flows/finance_view_model.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace quorvine::foundation {
class AppButton;
class AppTextField;
} // namespace quorvine::foundation

namespace quorvine::finance {

class CascadePicker;
class FinanceFlowEditor;
class FlowFormState;

//! The payment channel and the payer and payee of the flow sheet: the
//! channel picker over the company's enabled channel accounts, the read of a
//! chosen account that fills and locks the own party, the retry of a failed
//! account load, the saved-pair suggestions under the party cells and the
//! offer to keep new pairs after a save.
//!
//! It shares the sheet's state with the dialog and asks the dialog, through
//! `Sheet`, to show and report a change.
class FlowDialogParties : public QObject
{
    Q_OBJECT

public:
    struct Sheet
    {
        //! Brings the controls up to date with the state.
        std::function<void()> refresh;
        //! Hands the form to the editor's draft.
        std::function<void()> report;
        std::function<void(const QStringList &keys)> clearErrors;
        std::function<bool()> busy;
    };

    //! `model`, `editor` and `state` must outlive this; `dialog` owns it.
    FlowDialogParties(FinanceViewModel &model, FinanceFlowEditor &editor, FlowFormState &state, Sheet sheet,
                      FinanceAction openChannelAccounts, QWidget *dialog);
    ~FlowDialogParties() override;

    //! The channel picker ("finance-channel-picker").
    CascadePicker *picker() const { return _picker; }
    //! "重试加载渠道账号 · " and the error; hidden without error.
    QWidget *retry() const;
    //! Puts the party cell `key` under its saved-pair suggestions; answers
    //! the control to lay out in its place.
    QWidget *suggest(const QString &key, foundation::AppTextField *field);

    const QList<FinanceChannelAccount> &accounts() const { return _accounts; }
    const std::optional<QString> &accountError() const { return _accountError; }
    //! The shown value of the picker.
    QString shownValue() const;

    //! Brings the picker and the retry button up to date.
    void sync();
    //! Loads the channel accounts (started on opening, without refresh).
    void load(bool refresh);
    //! Chooses a channel code or an account's id text.
    void select(const QString &value);
    //! After a save: offers the new pairs of `entries` and saves the ticked ones.
    QCoro::Task<> offer(QList<FinanceFlowAccountEntry> entries);

private:
    //! The dialog is still there, its editor not ended and writing allowed.
    bool live() const;
    QCoro::Task<> loadAccounts(bool refresh);
    QCoro::Task<> prefill(FinanceChannelAccount account);
    QCoro::Task<> manage();
    void pickSaved(const QString &cell, const FinanceFlowAccount &account);

    FinanceViewModel &_model;
    FinanceFlowEditor &_editor;
    FlowFormState &_state;
    Sheet _sheet;
    FinanceAction _openChannelAccounts;
    QPointer<QWidget> _dialog;
    CascadePicker *_picker = nullptr;
    QWidget *_retryRow = nullptr;
    foundation::AppButton *_retry = nullptr;
    QHash<QString, foundation::AppTextField *> _cells;
    QList<FinanceChannelAccount> _accounts;
    std::optional<QString> _accountError;
    quint64 _loadGeneration = 0;
    //! Counts the lists taken, so the picker learns of each one once.
    quint64 _listsTaken = 0;
    //! What the picker shows now; it is given new settings only on a change.
    struct Shown
    {
        QString value;
        QString channel;
        quint64 lists = 0;
        bool busy = false;
        friend bool operator==(const Shown &, const Shown &) = default;
    };
    std::optional<Shown> _shown;
};

} // namespace quorvine::finance
