/*
 * Builds the channel-account form and runs its loads, saves and credential picks as coroutines.
 * User input and request results change the editor's state, and `sync` pushes that state to the
 * widgets; it also runs when the view model changes. The bill-sync values live in a separate
 * `PaymentSyncEditor`, which a load fills and a save hands to the view model beside the account
 * body. The drawer may close while a request runs, so the coroutines test a guarded pointer after
 * a wait before they touch members again.
 */
#include "finance/ui/accounts/account_editor.h"

#include "finance/models/accounts/finance_channel_accounts_view_model.h"
#include "finance/ui/accounts/account_sync_section.h"
#include "finance/ui/accounts/field_row.h"
#include "finance/ui/channel_icon.h"
#include "finance/ui/choice.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/media/glyph_icon.h"
#include "foundation/components/panels/themed_label.h"
#include "foundation/components/toggles/toggle_switch.h"
#include "foundation/failure_message.h"
#include "foundation/ui/form_scope.h"
#include "foundation/ui/theme_manager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvine::finance {

using namespace foundation;

namespace {

// Channel codes as they stand in `channelType` and as `body` sends them in `channel_type`.
const QString bank = QStringLiteral("BANK");
const QString alipay = QStringLiteral("ALIPAY");
const QString wxpay = QStringLiteral("WXPAY");
constexpr char32_t lockGlyph = 0xe899; // lock_outline

// One text input: its key in the request body, its length limit and whether it may stay blank.
struct InputSpec
{
    QString key;
    int maxLength;
    bool required;
};

// The order here is the order of the rows on screen, of `fieldKeys` and of the values `body`
// writes.
const QList<InputSpec> &inputSpecs()
{
    static const QList<InputSpec> specs{
        {QStringLiteral("short_name"), 60, true},     {QStringLiteral("account_name"), 120, true},
        {QStringLiteral("account_no"), 255, true},    {QStringLiteral("login_account"), 255, false},
        {QStringLiteral("bank_name"), 120, false},    {QStringLiteral("mobile"), 32, false},
        {QStringLiteral("holder_name"), 120, false},
    };
    return specs;
}

// A saved account wins over a flow, and without either the field starts empty. The last return of
// the account branch stands for `holder_name`, so a key added to the specs needs its own test
// above it or it would start with the holder's name.
QString startValue(const QString &key, const std::optional<FinanceChannelAccount> &account,
                   const std::optional<FinanceFlowSummary> &flow)
{
    if (account) {
        if (key == u"short_name")
            return account->shortName;
        if (key == u"account_name")
            return account->accountName;
        if (key == u"account_no")
            return account->accountNo;
        if (key == u"login_account")
            return account->loginAccount;
        if (key == u"bank_name")
            return account->bankName;
        if (key == u"mobile")
            return account->mobile;
        return account->holderName;
    }
    if (flow && key == u"account_name")
        return flow->ownName;
    if (flow && key == u"account_no")
        return flow->ownNumber.trimmed();
    return QString();
}

// An empty channel type counts as none. A new account made from a flow whose channel is `ALIPAY`
// starts on Alipay; with neither source nothing is chosen, which the validator of the choice
// refuses.
std::optional<QString> startChannel(const std::optional<FinanceChannelAccount> &account,
                                    const std::optional<FinanceFlowSummary> &flow)
{
    if (account && !account->channelType.isEmpty())
        return account->channelType;
    if (flow && !flow->channel.isEmpty())
        return flow->channel;
    return std::nullopt;
}

ThemedLabel *errorText(const QString &key)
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

const QStringList &AccountEditor::fieldKeys()
{
    static const QStringList keys = [] {
        QStringList out;
        for (const InputSpec &spec : inputSpecs())
            out.append(spec.key);
        return out;
    }();
    return keys;
}

AccountEditor::AccountEditor(FinanceChannelAccountsViewModel *viewModel, std::function<void()> close,
                             CredentialPicker picker, std::optional<FinanceChannelAccount> account,
                             std::optional<FinanceFlowSummary> flow, QWidget *parent)
    : QWidget(parent)
    , _viewModel(viewModel)
    , _close(std::move(close))
    , _picker(std::move(picker))
    , _initial(std::move(account))
    , _flow(std::move(flow))
{
    setObjectName(QStringLiteral("channel-account-editor"));
    // The account's update time serves as its version, which later writes send back.
    if (_initial)
        _channelVersion = _initial->updatedAt;
    _paymentAccount = _initial && _initial->paymentAccount;
    _channel = startChannel(_initial, _flow);
    // These starting values are the baseline for `accountFieldsChanged`. For an account made from
    // a flow they already include the prefilled name and number.
    for (const QString &key : fieldKeys())
        _originalFields.append({key, startValue(key, _initial, _flow)});
    // Made before `build`, which asks it for its channel to decide whether the bill-sync section
    // exists. A new account passes no channel.
    _sync = std::make_unique<PaymentSyncEditor>(_initial ? PaymentSyncChannel::find(_initial->channelType) : nullptr);
    build();
    if (_viewModel)
        connect(_viewModel, &ChangeNotifier::changed, this, [this] { sync(); });
    sync();
    // The load runs on without the constructor waiting for it; the form is already usable, and
    // only the sync part stays locked until it ends.
    if (showSync())
        detach(loadSync(), "channel account sync load");
}

AccountEditor::~AccountEditor() = default;

// Lays out a scrolling form above a fixed footer with the save button. The widgets are made once;
// later changes of channel, rights or progress only show, hide, enable or relabel them, so a
// hidden input keeps its text.
void AccountEditor::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("channel-account-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    _form = new FormScope(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);

    _notice = new QWidget;
    _notice->setObjectName(noticeKey);
    auto *noticeRow = new QHBoxLayout(_notice);
    noticeRow->setContentsMargins(0, 0, 0, 0);
    noticeRow->setSpacing(6);
    noticeRow->addWidget(new GlyphIcon(lockGlyph, 16, ThemeManager::instance().theme().colors.onSurfaceVariant), 0,
                         Qt::AlignTop);
    _noticeText = new ThemedLabel(QString(), QString(), [](const Theme &theme) {
        AppTextStyle style = theme.bodyMedium;
        style.size = 12;
        style.color = theme.colors.onSurfaceVariant;
        return style;
    });
    _noticeText->setWordWrap(true);
    noticeRow->addWidget(_noticeText, 1);
    column->addWidget(_notice);

    // The handlers below are stored in widgets, so they reach the editor through a guarded pointer
    // and test it first.
    const QPointer<AccountEditor> self(this);
    Choice::Settings choice;
    choice.hint = QStringLiteral("请选择");
    choice.value = _channel;
    choice.options = {{wxpay, QStringLiteral("微信")}, {alipay, QStringLiteral("支付宝")}, {bank, QStringLiteral("银行")}};
    choice.validator = [](const std::optional<QString> &value) -> std::optional<QString> {
        if (!value || value->isEmpty())
            return QStringLiteral("请选择渠道类型");
        return std::nullopt;
    };
    choice.iconOf = [](const QString &key) -> QWidget * { return channelIcon(key); };
    _choice = new Choice(std::move(choice));
    _choice->field()->setObjectName(typeKey);
    // The choice keeps its own width at the start of the control column.
    auto *choiceBox = new QWidget;
    auto *choiceLine = new QHBoxLayout(choiceBox);
    choiceLine->setContentsMargins(0, 0, 0, 0);
    choiceLine->addWidget(_choice);
    choiceLine->addStretch(1);
    auto *typeRow = fieldRow(QStringLiteral("渠道类型"), choiceBox, true);
    // Listed here for the shared label width only. `_rows` holds just the text inputs, whose
    // labels `applyPrompts` sets.
    _allRows.append(typeRow);
    column->addWidget(typeRow);

    for (const InputSpec &spec : inputSpecs()) {
        AppTextFieldOptions options;
        options.initialValue = startValue(spec.key, _initial, _flow);
        options.maxLength = spec.maxLength;
        options.keyboardType = InputKind::Text;
        options.decoration.counterText = QString();
        options.decoration.hintText = spec.required ? QString() : QStringLiteral("选填");
        if (spec.required) {
            const QString key = spec.key;
            // A text of blanks fails like an empty one, since `body` trims what it sends. The
            // prompt is looked up when validation runs, so the message names the field as the
            // channel chosen by then calls it.
            options.validator = [self, key](const QString &text) -> std::optional<QString> {
                if (!self || !text.trimmed().isEmpty())
                    return std::nullopt;
                return QStringLiteral("请填写") + self->prompt(key);
            };
        }
        if (spec.key == u"holder_name") {
            _holderFill = AppButton::textButton(QStringLiteral("使用开户户名"), QStringLiteral("primary"));
            _holderFill->setObjectName(holderFillKey);
            // Both fields are looked up on the press, because the `holder_name` input does not
            // exist yet when this handler is made.
            _holderFill->setOnPressed([self] {
                if (self)
                    self->_fields.value(QStringLiteral("holder_name"))
                        ->setText(self->_fields.value(QStringLiteral("account_name"))->text());
            });
            options.decoration.suffixIcon = _holderFill;
        }
        auto *input = new AppTextField(std::move(options));
        input->setObjectName(inputKey(spec.key));
        _fields.insert(spec.key, input);
        auto *row = fieldRow(QString(), input, spec.required);
        _rows.insert(spec.key, row);
        _allRows.append(row);
        column->addWidget(row);
    }
    // The rows were made with empty labels. This looks up each row and field by key, so it has to
    // follow the loop.
    applyPrompts();

    if (_sync->channel()) {
        _section = new AccountSyncSection(*this);
        column->addWidget(_section);
    }

    // `setPaymentAccount` does not test `paymentChangeable` itself, so the handler does.
    _paymentRow = switchRow(QStringLiteral("设为打款账号"), paymentKey, _paymentAccount, [self](bool value) {
        if (self && self->paymentChangeable())
            detach(self->setPaymentAccount(value), "channel account payment switch");
    });
    _allRows.append(_paymentRow);
    column->addWidget(_paymentRow);

    _errorLine = errorText(errorKey);
    column->addWidget(_errorLine);
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    outer->addWidget(formDivider());
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(24, 12, 24, 12);
    footer->addStretch(1);
    _save = new AppButton(QStringLiteral("保存"), QStringLiteral("primary"));
    _save->setObjectName(saveKey);
    _save->setOnPressed([self] {
        if (self)
            detach(self->save(), "channel account save");
    });
    footer->addWidget(_save);
    outer->addLayout(footer);
}

// `_saving` is set by the form's save and by the payment-account request alike, so either one
// locks the account fields.
bool AccountEditor::editable() const
{
    return _viewModel && _viewModel->canWrite() && !_saving;
}

// Choosing another channel makes `showSync` false, which would leave unsaved bill-sync edits out
// of the next save. While there are such edits the choice is therefore locked.
bool AccountEditor::channelChangeable() const
{
    return editable() && !configured() && !syncChanged();
}

// A saved account must be enabled for this; a new one counts as enabled, matching the status
// `body` gives it.
bool AccountEditor::paymentChangeable() const
{
    return editable() && (!_initial || _initial->enabled);
}

// A loaded configuration counts as well as the saved flags, so the form can become locked when
// `loadSync` ends even though both flags were false at the start.
bool AccountEditor::configured() const
{
    return (_initial && (_initial->alipayConfigured || _initial->wxpayConfigured)) || _sync->account().has_value();
}

// The section belongs to the saved channel. With a saved `ALIPAY` account, choosing `BANK` hides
// it and choosing `ALIPAY` again brings it back. Reading rights or the account's own
// `adminPaymentConfig` are needed too.
bool AccountEditor::showSync() const
{
    return _viewModel && _initial && _channel == _initial->channelType && _sync->channel()
           && (_viewModel->canReadSync() || _initial->adminPaymentConfig);
}

bool AccountEditor::mayEditSync() const
{
    return _viewModel && _viewModel->canEditConfig(_initial);
}

// A load replaces the sync values through `applyConfig`, so this is false while one runs. After a
// failed load it stays false until another load succeeds, since there is no known configuration to
// edit.
bool AccountEditor::syncEditable() const
{
    return showSync() && mayEditSync() && !_saving && !_loadingSync && !_syncLoadError;
}

bool AccountEditor::syncChanged() const
{
    return showSync() && mayEditSync() && _sync->changed();
}

// The wide labels apply only while a WeChat Pay section shows. The channel is compared by address,
// so `_sync` has to hold the shared object that `PaymentSyncChannel::wxpay` returns.
int AccountEditor::labelWidth() const
{
    return showSync() && _sync->channel() == &PaymentSyncChannel::wxpay() ? FieldRow::wideLabelWidth
                                                                          : FieldRow::narrowLabelWidth;
}

QString AccountEditor::numberLabel() const
{
    if (_channel == alipay)
        return QStringLiteral("商户 PID");
    if (_channel == wxpay)
        return QStringLiteral("微信商户号");
    return QStringLiteral("账号");
}

// Asked only for the three required fields, so whatever is not a name falls through to the number
// label. Another required field would need its own case here.
QString AccountEditor::prompt(const QString &field) const
{
    if (field == u"short_name")
        return QStringLiteral("简称");
    if (field == u"account_name")
        return _channel == bank ? QStringLiteral("开户户名") : QStringLiteral("账号名称");
    return numberLabel();
}

// Sets the labels and hints that depend on the channel. `sync` does not do this, so a change of
// `_channel` has to call it too.
void AccountEditor::applyPrompts()
{
    const bool isBank = _channel == bank;
    for (const InputSpec &spec : inputSpecs()) {
        QString label;
        if (spec.key == u"short_name")
            label = QStringLiteral("简称");
        else if (spec.key == u"account_name")
            label = QStringLiteral("账号名称");
        else if (spec.key == u"account_no")
            label = numberLabel();
        else if (spec.key == u"login_account")
            label = QStringLiteral("登录账号");
        else if (spec.key == u"bank_name")
            label = QStringLiteral("开户行");
        else if (spec.key == u"mobile")
            label = isBank ? QStringLiteral("银行预留手机号") : QStringLiteral("手机号");
        else
            label = QStringLiteral("持有人姓名");
        _rows.value(spec.key)->setLabel(label);
        if (spec.key == u"holder_name")
            continue; // its decoration holds the fill button
        // Starts from the current decoration so that parts not set here are kept.
        InputDecoration decoration = _fields.value(spec.key)->options().decoration;
        decoration.hintText = spec.required ? QStringLiteral("请输入") + prompt(spec.key) : QStringLiteral("选填");
        decoration.counterText = QString();
        _fields.value(spec.key)->setDecoration(decoration);
    }
}

// Brings the widgets in line with the state and sends no request. It uses the widgets that `build`
// makes without testing them, so it must not run before `build`. Once the view model is gone it
// returns at once and the widgets keep their last look.
void AccountEditor::sync()
{
    if (!_viewModel)
        return;
    const bool canEdit = editable();
    const bool isConfigured = configured();
    const bool isBank = _channel == bank;

    _notice->setVisible(isConfigured);
    _noticeText->setText(QStringLiteral("已绑定支付商户，渠道类型和")
                         + (_channel == wxpay ? QStringLiteral("微信商户号") : QStringLiteral("支付宝商户 PID"))
                         + QStringLiteral("不可修改。\n管理员和超级管理员可更新凭证、证书等配置。"));

    _choice->setValue(_channel);
    // The handler is swapped only when changeability flips, never from
    // inside its own call (choosing keeps the choice changeable).
    const bool changeable = channelChangeable();
    if (changeable != _channelHandler) {
        _channelHandler = changeable;
        const QPointer<AccountEditor> self(this);
        if (changeable)
            _choice->setOnChanged([self](QString chosen) {
                if (self && self->channelChangeable())
                    self->chooseChannel(chosen);
            });
        else
            _choice->setOnChanged({});
    }

    // A bound merchant fixes only the number among the text inputs: when `configured` is true,
    // `account_no` is off and the others still follow `canEdit`.
    for (auto it = _fields.cbegin(); it != _fields.cend(); ++it) {
        bool enabled = canEdit;
        if (it.key() == u"account_no")
            enabled = enabled && !isConfigured;
        it.value()->setFieldEnabled(enabled);
    }
    _rows.value(QStringLiteral("bank_name"))->setVisible(isBank);
    _holderFill->setVisible(isBank && canEdit);

    const int width = labelWidth();
    for (const QPointer<FieldRow> &row : std::as_const(_allRows)) {
        if (row)
            row->setLabelWidth(width);
    }
    if (_section) {
        _section->setVisible(showSync());
        _section->sync();
    }

    // Hiding the row does not clear `_paymentAccount`. A switch set under Alipay comes back if the
    // user leaves that channel and returns, and `body` leaves it out for other channels.
    _paymentRow->setVisible(_channel == alipay);
    ToggleSwitch *payment = rowSwitch(_paymentRow);
    payment->setValue(_paymentAccount);
    payment->setEnabled(paymentChangeable());

    // This one message is kept out of the line at the bottom while the bill-sync section shows.
    // With the section hidden, or for another text, the line carries it.
    const bool credentialText = showSync() && _error == QStringLiteral("凭证错误");
    _errorLine->setText(_error.value_or(QString()));
    _errorLine->setVisible(_error && !_error->isEmpty() && !credentialText);

    // A user who may edit only the configuration gets the button together with the section, but it
    // stays off until `syncEditable` holds, that is, until the configuration has loaded. An open
    // file pick turns it off for everyone.
    _save->setVisible(_viewModel->canWrite() || (showSync() && _viewModel->canEditConfig(_initial)));
    _save->setEnabled(!_saving && !_picking && (_viewModel->canWrite() || syncEditable()));
}

void AccountEditor::chooseChannel(const QString &channel)
{
    // Going from `ALIPAY` to `WXPAY` empties the login account, which belonged to the old channel.
    // A first choice, or the same channel again, keeps what was typed.
    if (_channel && *_channel != channel)
        _fields.value(QStringLiteral("login_account"))->setText(QString());
    _channel = channel;
    _choice->field()->clearError();
    applyPrompts();
    sync();
}

void AccountEditor::clearError()
{
    if (!_error)
        return;
    _error.reset();
    sync();
}

QString AccountEditor::text(const QString &field) const
{
    return _fields.value(field)->text().trimmed();
}

// Both sides are trimmed, so ` 123 ` against a stored `123` is no change and causes no account
// write.
bool AccountEditor::accountFieldsChanged() const
{
    for (const auto &[key, original] : _originalFields) {
        if (text(key) != original.trimmed())
            return true;
    }
    return false;
}

// Writes the current form, trimmed, as the account's JSON. It is built only when the account part
// of a save is needed.
Json AccountEditor::body() const
{
    Json made = Json::object();
    made["channel_type"] = _channel.value_or(QString()).toStdString();
    // `payment_account` goes along only for a new Alipay account or one moving to Alipay. An
    // account already saved as Alipay changes it through `setPaymentAccount` with a request of its
    // own.
    const bool savedAlipay = _initial && _initial->channelType == alipay;
    if (_channel == alipay && !savedAlipay)
        made["payment_account"] = _paymentAccount;
    // The form has no input for the status, so a saved account sends its own back and a new one is
    // `ENABLED`.
    made["status"] = !_initial || _initial->enabled ? "ENABLED" : "DISABLED";
    for (const auto &[key, original] : _originalFields) {
        // Left out rather than sent empty: the row is hidden for other channels, but its input may
        // still hold text.
        if (key == u"bank_name" && _channel != bank)
            continue;
        made[key.toStdString()] = text(key).toStdString();
    }
    return made;
}

void AccountEditor::setSyncValue(const QString &field, const QString &text)
{
    _sync->setValue(field, text.trimmed());
    _error.reset();
    sync();
}

// Also refused while a file is being picked, because the result of that pick will change the same
// set of credentials.
void AccountEditor::removeCredential(const QString &key)
{
    if (!syncEditable() || _picking)
        return;
    _sync->remove(key);
    _error.reset();
    sync();
}

void AccountEditor::undoCredential(const QString &key)
{
    if (!syncEditable() || _picking)
        return;
    _sync->undo(key);
    _error.reset();
    sync();
}

// The reset comes first so that the section applies the new values, not the old ones. No
// configuration is a valid argument and leaves the account without one.
void AccountEditor::applyConfig(std::optional<PaymentSyncAccount> configuration)
{
    _sync->reset(std::move(configuration));
    if (_section)
        _section->applyValues();
}

// For an account not yet saved as Alipay this only notes the value, which `body` sends with the
// next save. For a saved Alipay account it sends a request at once, under `_saving`, and takes
// over the state that comes back.
QCoro::Task<> AccountEditor::setPaymentAccount(bool value)
{
    if (!_initial || _initial->channelType != alipay) {
        _paymentAccount = value;
        sync();
        co_return;
    }
    const QPointer<AccountEditor> self(this);
    // Held apart from `self`, because the view model may go while the editor stays.
    QPointer<FinanceChannelAccountsViewModel> model = _viewModel;
    if (!model)
        co_return;
    _saving = true;
    _error.reset();
    sync();
    auto request = model->setPaymentAccount(_initial->id, value, _channelVersion.value_or(_initial->updatedAt));
    const std::optional<FinanceChannelAccountsViewModel::PaymentAccountState> state = co_await std::move(request);
    if (!self)
        co_return;
    _saving = false;
    // The switch follows the returned state rather than the value asked for. The new version must
    // be kept, or the next write would send the one from before this change. On failure
    // `_paymentAccount` is untouched, so `sync` turns the switch back.
    if (state) {
        _paymentAccount = state->selected;
        _channelVersion = state->updatedAt;
    } else {
        _error = model ? model->error() : std::nullopt;
    }
    sync();
}

QCoro::Task<> AccountEditor::loadSync()
{
    return runLoadSync(QPointer<AccountEditor>(this));
}

// Reads the configuration and applies it, or stores the failure as `_syncLoadError`. Failures do
// not leave as exceptions, so `runSave` can wait for this and go on. Edits are locked until the
// last lines run.
QCoro::Task<> AccountEditor::runLoadSync(QPointer<AccountEditor> self)
{
    if (!self || !self->_viewModel || !self->_initial)
        co_return;
    self->_loadingSync = true;
    self->_syncLoadError.reset();
    self->sync();
    QPointer<FinanceChannelAccountsViewModel> model = self->_viewModel;
    FinanceChannelAccount account = *self->_initial;
    std::optional<PaymentSyncAccount> configuration;
    std::optional<QString> failure;
    try {
        auto reading = model->syncConfig(std::move(account));
        configuration = co_await std::move(reading);
    } catch (...) {
        failure = failureMessage(std::current_exception());
    }
    // The editor may have been deleted during the wait; then the result is dropped.
    if (!self)
        co_return;
    if (failure)
        self->_syncLoadError = failure;
    else
        self->applyConfig(std::move(configuration));
    self->_loadingSync = false;
    self->sync();
}

// Runs the picker and hands the file to `_sync` under `key`. `_picking` keeps a second pick out
// and the save button off until it ends.
QCoro::Task<> AccountEditor::pickFile(QString key)
{
    if (!syncEditable() || _picking || !_picker)
        co_return;
    const QPointer<AccountEditor> self(this);
    _picking = true;
    sync();
    // Copied into the coroutine, so the function being waited for outlives an editor that is
    // closed during the pick.
    CredentialPicker picker = _picker;
    std::optional<PickedFile> file;
    std::optional<QString> failure;
    try {
        auto picking = picker();
        file = co_await std::move(picking);
    } catch (...) {
        failure = failureMessage(std::current_exception());
    }
    // A file of exactly 65536 bytes passes and one of 65537 does not. The bytes of a refused file
    // are overwritten before it is dropped, as they are below when the editor has gone.
    if (file && file->bytes.size() > credentialLimit) {
        file->bytes.fill('\0');
        file.reset();
        failure = credentialLimitMessage;
    }
    if (!self) {
        if (file)
            file->bytes.fill('\0');
        co_return;
    }
    // A pick that ends with neither file nor failure, such as a cancelled one, leaves the earlier
    // error in place.
    if (file) {
        _sync->pick(key, std::move(*file));
        _error.reset();
    } else if (failure) {
        _error = failure;
    }
    _picking = false;
    sync();
}

QCoro::Task<> AccountEditor::save(std::optional<bool> autoSync, std::optional<bool> autoReceipt)
{
    return runSave(QPointer<AccountEditor>(this), autoSync, autoReceipt);
}

// Serves the save button and the two bill-sync switches. A switch passes its new value and never
// sends the account body; the button sends the body, the configuration or both, depending on what
// changed. After the request the drawer closes, the state is read again, or the error is shown.
QCoro::Task<> AccountEditor::runSave(QPointer<AccountEditor> self, std::optional<bool> autoSync,
                                     std::optional<bool> autoReceipt)
{
    if (!self || !self->_viewModel || self->_saving)
        co_return;
    AccountEditor &editor = *self;
    QPointer<FinanceChannelAccountsViewModel> model = editor._viewModel;
    const bool switchSave = autoSync.has_value() || autoReceipt.has_value();
    const bool syncSave = switchSave || editor.syncChanged();
    // A new account is always a change here. A user without write access never sends a body, even
    // if the inputs differ from the baseline.
    const bool accountChange = !switchSave && model->canWrite()
                               && (!editor._initial || editor._channel != editor._initial->channelType
                                   || editor.accountFieldsChanged());
    // Validation runs only when the body will be sent, so an old account with a blank required
    // field can still save its configuration.
    if (accountChange && !editor._form->validate())
        co_return;
    if (syncSave) {
        // The configuration is saved against the stored number. Changing `100` to `200` together
        // with sync edits stops here, and the number has to be saved first.
        const QString savedNumber = editor._initial ? editor._initial->accountNo : QString();
        if (editor.text(QStringLiteral("account_no")) != savedNumber) {
            editor._error = QStringLiteral("请先单独保存商户号，再配置账单同步");
            editor.sync();
            co_return;
        }
        if (const std::optional<QString> invalid = editor._sync->validationError()) {
            editor._error = invalid;
            editor.sync();
            co_return;
        }
    }
    editor._error.reset();
    // Set before the wait, so a second call returns at the top. Every path that keeps the form
    // open clears it again.
    editor._saving = true;
    // For the auto-sync switch its new value decides. Otherwise verifying is shown only when auto
    // sync is on, the configuration is ready and a file has been picked.
    editor._verifying = autoSync.has_value()
                            ? *autoSync
                            : editor._sync->autoSync() && editor._sync->ready() && editor._sync->hasPicked();
    editor.sync();

    FinanceChannelAccountsViewModel::Save request;
    request.initial = editor._initial;
    if (accountChange)
        request.body = editor.body();
    request.autoReceipt = autoReceipt;
    request.autoSync = autoSync;
    request.channelVersion = editor._channelVersion;
    request.flow = editor._flow;
    request.sync = syncSave ? editor._sync.get() : nullptr;
    auto saving = model->save(std::move(request));
    const bool saved = co_await std::move(saving);
    if (!self)
        co_return;
    // The request has ended and dropped its copies of the files.
    if (syncSave)
        self->_sync->releaseFiles();
    // Read before the reload below uses the view model again.
    const QString failure = model ? model->error().value_or(QString()) : QString();
    const PaymentSyncChannel *channel = self->_sync->channel();
    // Rejected credentials are told from other failures by the message alone, so the view model's
    // error must equal the channel's text exactly.
    const bool credentialFailure = !saved && channel && failure == channel->rejectedCredentialsMessage();
    self->_verifying = false;
    if (credentialFailure)
        self->_sync->setAutoSync(false);
    // `_saving` is left on, so the form stays locked while the drawer closes.
    if (saved && !switchSave) {
        if (self->_close)
            self->_close();
        co_return;
    }
    // A saved switch and rejected credentials both keep the drawer open, so the configuration and
    // then the account are read again. `_saving` stays on through both reads.
    if ((saved && switchSave) || credentialFailure) {
        auto reloading = runLoadSync(self);
        co_await std::move(reloading);
        if (!self || !model)
            co_return;
        // The account's own version stays the one its writes send back, so
        // the account is read again rather than taking the configuration's.
        std::optional<QString> detailFailure;
        try {
            auto reading = model->detail(self->_initial->id);
            FinanceChannelAccount account = co_await std::move(reading);
            if (!self)
                co_return;
            self->_initial = account;
            self->_channelVersion = account.updatedAt;
            // Reached only after rejected credentials, as a switch has no account change. The
            // form's values become the new baseline, so the next save does not count them as
            // changes again.
            if (accountChange) {
                for (auto &[key, original] : self->_originalFields)
                    original = self->text(key);
            }
        } catch (...) {
            detailFailure = failureMessage(std::current_exception());
        }
        if (!self)
            co_return;
        if (detailFailure)
            self->_error = detailFailure;
        self->_saving = false;
        // A failed read of the account takes precedence over the save's own message. After a
        // switch that was saved and read back without failure, both are empty and no error
        // remains.
        if (!self->_error || self->_error->isEmpty())
            self->_error = failure.isEmpty() ? std::nullopt : std::optional<QString>(failure);
        self->sync();
        co_return;
    }
    // The form stays open with its inputs as they were, so the user can correct them and save
    // again.
    self->_saving = false;
    self->_error = failure.isEmpty() ? std::nullopt : std::optional<QString>(failure);
    self->sync();
}

} // namespace quorvine::finance
