/*
 * Runs the channel picker and the party cells of the flow form over a form state shared with the
 * dialog. A choice in the picker goes to select(), which changes the state at once and then lets
 * prefill() read the account in the background. Loads, reads and the visit to account management
 * are coroutines, so after a wait they check that this object still exists and, where a newer load
 * or selection may have overtaken them, that their generation is still current. Changes go into
 * the state first; the sheet's refresh then shows them and its report passes them on.
 */
#include "finance/ui/flows/flow_dialog_parties.h"

#include "finance/models/finance_codes.h"
#include "finance/models/flows/finance_flow_editor.h"
#include "finance/ui/channel_icon.h"
#include "finance/ui/flows/cascade_picker.h"
#include "finance/ui/flows/flow_account_offer_dialog.h"
#include "finance/ui/flows/flow_form_state.h"
#include "finance/ui/flows/saved_account_autocomplete.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/feedback/app_toast.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/failure_message.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>

namespace quorvine::finance {

using namespace foundation;

namespace {

const QString retryPrefix = QStringLiteral("重试加载渠道账号 · ");
// Set by prefill() when the fresh read shows the account disabled or under another channel than
// the list said.
const QString changedAccount = QStringLiteral("该账号已变更或停用，请重新选择");

// The order here is the order of the picker's top level. select() also uses the list as its check:
// a value that is neither a loaded account's id nor one of these codes is ignored.
const QStringList &channelCodes()
{
    static const QStringList codes = {QStringLiteral("WXPAY"), QStringLiteral("ALIPAY"), QStringLiteral("BANK")};
    return codes;
}

// Answers an empty function for a channel outside the list, so no badge is built for it. The code
// is captured by value because the picker calls the builder later.
std::function<QWidget *(QWidget *)> badgeOf(const QString &channel)
{
    if (!channelCodes().contains(channel))
        return {};
    return [channel](QWidget *parent) -> QWidget * { return channelIcon(channel, QString(), parent); };
}

//! The badge before the picker's value, clear of the field's edge and text.
std::function<QWidget *(QWidget *)> leadingBadgeOf(const QString &channel)
{
    if (!channelCodes().contains(channel))
        return {};
    return [channel](QWidget *parent) -> QWidget * {
        auto *box = new QWidget(parent);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(12, 0, 8, 0);
        row->addWidget(channelIcon(channel, QString(), box));
        return box;
    };
}

// Takes what stands before the first underscore: "payer_account" gives "payer". A key without an
// underscore comes back whole.
QString partyOf(const QString &cell)
{
    return cell.section(QLatin1Char('_'), 0, 0);
}

} // namespace

FlowDialogParties::FlowDialogParties(FinanceViewModel &model, FinanceFlowEditor &editor, FlowFormState &state,
                                     Sheet sheet, FinanceAction openChannelAccounts, QWidget *dialog)
    : QObject(dialog)
    , _model(model)
    , _editor(editor)
    , _state(state)
    , _sheet(std::move(sheet))
    , _openChannelAccounts(std::move(openChannelAccounts))
    , _dialog(dialog)
{
    // The picker and the retry row are made without a parent and are not deleted by this class, so
    // whoever lays them out has to take them over.
    _picker = new CascadePicker(CascadePickerSettings{});
    _retryRow = new QWidget;
    auto *row = new QHBoxLayout(_retryRow);
    row->setContentsMargins(0, 0, 0, 0);
    _retry = AppButton::textButton(QString(), QStringLiteral("danger"));
    _retry->setObjectName(QStringLiteral("finance-channel-accounts-retry"));
    // A long message ends in an ellipsis; the tooltip holds it whole.
    _retry->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // An explicit minimum replaces the button's own minimum size hint in the layout; without it
    // the row could not shrink the button below that hint.
    _retry->setMinimumWidth(1);
    row->addWidget(_retry);
    row->addStretch(1);
    _retryRow->setVisible(false);
    const QPointer<FlowDialogParties> self(this);
    connect(_retry, &QAbstractButton::clicked, this, [self] {
        if (self && !self->_sheet.busy())
            self->load(true);
    });
    // Runs sheet.busy() and reads the state, so both must be usable before the constructor is
    // called. It also needs the picker and retry button built above.
    sync();
}

FlowDialogParties::~FlowDialogParties() = default;

QWidget *FlowDialogParties::retry() const
{
    return _retryRow;
}

QString FlowDialogParties::shownValue() const
{
    // The order matters: a running read hides the account label, and the label wins over the bare
    // channel name.
    if (_state.prefilling())
        return QStringLiteral("正在读取账号…");
    if (!_state.accountLabel().isEmpty())
        return _state.accountLabel();
    if (!_state.channel().isEmpty())
        return financeChannelLabel(_state.channel());
    return QStringLiteral("请选择");
}

void FlowDialogParties::sync()
{
    // The account list is represented by its counter instead of being compared item by item, so
    // code that changes _accounts must also raise _listsTaken or the menu stays old. _shown is
    // empty at first, so the first call fills the picker.
    const Shown now{shownValue(), _state.channel(), _listsTaken, _sheet.busy()};
    // The picker rebuilds its menu when given settings: only on a real change.
    if (_shown != now) {
        _shown = now;
        CascadePickerSettings settings;
        settings.key = QStringLiteral("finance-channel-picker");
        settings.title = QStringLiteral("支付渠道");
        settings.shownValue = now.value;
        settings.leading = leadingBadgeOf(now.channel);
        settings.managementLabel = QStringLiteral("渠道账号管理");
        for (const QString &code : channelCodes()) {
            CascadeItem item{code, financeChannelLabel(code), {}, badgeOf(code)};
            // Accounts are grouped under the channel whose code they carry; one with a code
            // outside channelCodes() does not appear in the menu.
            for (const FinanceChannelAccount &account : std::as_const(_accounts))
                if (account.channelType == code)
                    item.children.append(CascadeItem{account.id.value(), account.shortName});
            settings.items.append(std::move(item));
        }
        const QPointer<FlowDialogParties> self(this);
        // While the sheet is busy the picker gets no select handler. Because busy is part of
        // Shown, the handler comes back with the first sync after the work ends.
        if (!now.busy)
            settings.onSelect = [self](const QString &value) {
                if (self)
                    self->select(value);
            };
        if (_openChannelAccounts)
            settings.onManage = [self] {
                if (self)
                    detach(self->manage(), "flow dialog channel accounts");
            };
        _picker->setSettings(std::move(settings));
    }
    const QString retryText = _accountError ? retryPrefix + *_accountError : QString();
    if (_retry->text() != retryText) {
        _retry->setText(retryText);
        _retry->setToolTip(retryText);
    }
    _retryRow->setVisible(_accountError.has_value());
}

void FlowDialogParties::load(bool refresh)
{
    detach(loadAccounts(refresh), "flow dialog channel accounts");
}

bool FlowDialogParties::live() const
{
    return _dialog && !_editor.disposed() && _editor.allowed();
}

QCoro::Task<> FlowDialogParties::loadAccounts(bool refresh)
{
    const QPointer<FlowDialogParties> self(this);
    // Each load takes the next number. If load 1 answers after load 2 has started, 1 no longer
    // equals 2 and its result, good or bad, is dropped.
    const quint64 generation = ++_loadGeneration;
    QList<FinanceChannelAccount> accounts;
    std::optional<QString> failure;
    try {
        accounts = co_await _model.channelAccountOptions(refresh);
    } catch (const std::exception &error) {
        failure = failureMessage(error);
    }
    if (!self || generation != self->_loadGeneration)
        co_return;
    if (failure) {
        // A failed load keeps the former accounts and counter, so the picker goes on offering them
        // beside the retry button.
        _accountError = std::move(failure);
    } else {
        _accounts.clear();
        // Disabled accounts are left out here, so neither the menu nor select() can reach them.
        for (FinanceChannelAccount &account : accounts)
            if (account.enabled)
                _accounts.append(std::move(account));
        ++_listsTaken;
        _accountError.reset();
    }
    _sheet.refresh();
}

void FlowDialogParties::select(const QString &value)
{
    if (_sheet.busy())
        return;
    const auto found = std::find_if(_accounts.cbegin(), _accounts.cend(),
                                    [&value](const FinanceChannelAccount &account) { return account.id.value() == value; });
    const bool isAccount = found != _accounts.cend();
    if (!isAccount && !channelCodes().contains(value))
        return;
    // Copied out of the list, because the callbacks and the read that follow may outlast the
    // present contents of _accounts.
    const std::optional<FinanceChannelAccount> account = isAccount ? std::optional(*found) : std::nullopt;
    _sheet.clearErrors(account ? _state.choose(*account) : _state.chooseChannel(value));
    _accountError.reset();
    _sheet.refresh();
    _sheet.report();
    // Started after choose(), since prefill() notes the selection generation when it begins and
    // would otherwise hold the one before this choice.
    if (account)
        detach(prefill(*account), "flow dialog account prefill");
}

QCoro::Task<> FlowDialogParties::prefill(FinanceChannelAccount account)
{
    const QPointer<FlowDialogParties> self(this);
    const quint64 generation = _state.selectionGeneration();
    std::optional<FinanceChannelAccount> current;
    std::optional<QString> failure;
    try {
        current = co_await _model.channelAccountPrefill(account.id, account.updatedAt);
    } catch (const std::exception &error) {
        failure = failureMessage(error);
    }
    // A newer selection owns the state by now, so this read leaves without ending the prefill or
    // showing its error.
    if (!self || generation != self->_state.selectionGeneration())
        co_return;
    if (failure) {
        _state.endPrefill();
        _accountError = std::move(failure);
        _sheet.refresh();
        co_return;
    }
    if (!live())
        co_return;
    // The list the user chose from may be out of date, so the fresh record is compared with it
    // before anything is filled in.
    if (current->channelType != account.channelType || !current->enabled) {
        co_await loadAccounts(true);
        // The reload was a second wait, during which another choice could be made, so the
        // generation is checked again.
        if (!self || generation != self->_state.selectionGeneration())
            co_return;
        _state.endPrefill();
        // Must follow the reload: a successful loadAccounts() resets _accountError and would wipe
        // the message.
        _accountError = changedAccount;
        _sheet.refresh();
        co_return;
    }
    _sheet.clearErrors(_state.fill(*current));
    _sheet.refresh();
    _sheet.report();
}

QCoro::Task<> FlowDialogParties::manage()
{
    const QPointer<FlowDialogParties> self(this);
    // A selection whose read is still running is given up before account management opens, and the
    // draft is told.
    if (_state.prefilling()) {
        _state.clearAccountSelection(false);
        _sheet.refresh();
        _sheet.report();
    }
    co_await _openChannelAccounts();
    if (!self || !self->live())
        co_return;
    // The old entries may no longer hold after management, so the menu is emptied at once instead
    // of offering them until the load answers.
    _accounts.clear();
    ++_listsTaken;
    _sheet.refresh();
    // Both run at once; the change drops the cached options before the load asks.
    QCoro::Task<> changed = _model.channelAccountsChanged();
    QCoro::Task<> loaded = loadAccounts(false);
    co_await std::move(changed);
    co_await std::move(loaded);
    if (!self || !self->live() || !self->_state.accountId())
        co_return;
    const DomainId selected = *_state.accountId();
    const auto found = std::find_if(_accounts.cbegin(), _accounts.cend(),
                                    [&selected](const FinanceChannelAccount &account) { return account.id == selected; });
    // The chosen account is not among the enabled ones, or the load failed and left the list
    // empty: no new read is started.
    if (found == _accounts.cend())
        co_return;
    // A copy, because prefill() may reload and clear _accounts while it runs.
    const FinanceChannelAccount account = *found;
    _state.restartPrefill();
    _sheet.refresh();
    _sheet.report();
    co_await prefill(account);
}

QWidget *FlowDialogParties::suggest(const QString &key, AppTextField *field)
{
    const QPointer<FlowDialogParties> self(this);
    // Remembered so that pickSaved() can reach both cells of a party, whichever of them the
    // suggestion came from.
    _cells.insert(key, field);
    return savedAccountAutocomplete(
        &_model, key, field,
        [self, key](const FinanceFlowAccount &account) {
            if (self)
                self->pickSaved(key, account);
        });
}

void FlowDialogParties::pickSaved(const QString &cell, const FinanceFlowAccount &account)
{
    const QString party = partyOf(cell);
    // A running account read would fill this same party, so the account selection is dropped
    // before the saved pair is written.
    if (party == _state.ownParty() && _state.prefilling())
        _state.clearAccountSelection(false);
    const QString nameKey = party + QStringLiteral("_name");
    const QString accountKey = party + QStringLiteral("_account");
    _state.setText(nameKey, account.name);
    _state.setText(accountKey, account.account);
    _sheet.clearErrors({nameKey, accountKey});
    // Name and account now come from the saved pair, so an id set earlier for the counterparty
    // must not stay beside them.
    if (party == _state.counterparty())
        _state.setText(party + QStringLiteral("_id"), QString());
    _sheet.refresh();
    // Done after refresh, once the new texts are in the controls. A cell without a registered
    // field is skipped.
    for (const QString &key : {nameKey, accountKey}) {
        AppTextField *field = _cells.value(key);
        if (field && field->lineEdit())
            field->lineEdit()->end(false);
        else if (field && field->plainTextEdit())
            field->plainTextEdit()->moveCursor(QTextCursor::End);
    }
    _sheet.report();
    _editor.clearError();
}

QCoro::Task<> FlowDialogParties::offer(QList<FinanceFlowAccountEntry> entries)
{
    const QPointer<FlowDialogParties> self(this);
    QList<FinanceFlowAccountEntry> fresh;
    try {
        fresh = co_await _model.newFlowAccounts(std::move(entries));
    } catch (const std::exception &) {
        // Looking the pairs up is a courtesy: a failure offers nothing.
        co_return;
    }
    if (fresh.isEmpty() || !self || !self->_dialog)
        co_return;
    const std::optional<QList<FinanceFlowAccountEntry>> chosen =
        co_await FlowAccountOfferDialog::offer(_dialog, std::move(fresh));
    // Closing the offer and ticking nothing both end here without a save.
    if (!self || !self->_dialog || !chosen || chosen->isEmpty())
        co_return;
    std::optional<QString> failure;
    try {
        co_await _model.saveFlowAccounts(*chosen);
    } catch (const std::exception &error) {
        failure = failureMessage(error);
    }
    // The error needs the dialog to appear on; if that has closed meanwhile, the failure stays
    // silent.
    if (failure && self && self->_dialog)
        AppToast::error(self->_dialog, *failure);
}

} // namespace quorvine::finance
