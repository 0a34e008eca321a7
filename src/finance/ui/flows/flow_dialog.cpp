/*
 * Builds the form for entering or editing one income or expense flow and takes it through to a
 * saved record. The form state holds the values: edits are written into it, pushTexts() and sync()
 * carry it back to the controls, and report() hands the whole form to the editor as the draft.
 * Errors and the busy state come from the editor, whose change signal runs sync() and report()
 * again. Categories load after the form is built, so the form must work with an empty tree. The
 * coroutines can outlive the widget, so each one checks a QPointer after a co_await before it
 * touches members. The model and the editor are held by reference and must outlive the dialog.
 */
#include "finance/ui/flows/flow_dialog.h"

#include "finance/models/finance_codes.h"
#include "finance/models/flows/finance_flow_editor.h"
#include "finance/models/flows/finance_view_model.h"
#include "finance/ui/choice.h"
#include "finance/ui/flows/category_picker.h"
#include "finance/ui/flows/flow_dialog_parties.h"
#include "finance/ui/flows/flow_field.h"
#include "finance/ui/flows/flow_form_editor.h"
#include "finance/ui/flows/flow_time_input.h"
#include "finance/ui/flows/form_group.h"
#include "finance/ui/flows/form_shell.h"
#include "finance/ui/flows/parent_numbers_field.h"
#include "finance/ui/flows/proof_attachments.h"
#include "finance/ui/flows/segments.h"
#include "foundation/async/task.h"
#include "foundation/change_notifier.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/popconfirm.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/ui/root_navigator.h"
#include "foundation/failure_message.h"
#include "foundation/ui/material_icons.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvine::finance {

using namespace foundation;

namespace {

const QString income = QStringLiteral("INCOME");
const QString outcome = QStringLiteral("OUTCOME");

Choice::Options statusOptions()
{
    return {{QString(), QStringLiteral("未填写")},
            {QStringLiteral("NO_NEED"), QStringLiteral("无需")},
            {QStringLiteral("PENDING"), QStringLiteral("未进行")},
            {QStringLiteral("COMPLETED"), QStringLiteral("已完成")}};
}

//! Party cells take one line: every whitespace but the plain space goes.
TextInputFormatter partyFilter()
{
    // Rebuilds the text character by character so that the selection can be moved along with it.
    // For "ab", a line break, then "cd" with the caret at 4, three characters have been kept when
    // index 4 is reached, so the caret lands at 3 in "abcd". The text before the edit plays no
    // part.
    return [](const TextEditValue &, const TextEditValue &after) {
        TextEditValue kept;
        kept.text.reserve(after.text.size());
        for (qsizetype i = 0; i < after.text.size(); ++i) {
            if (i == after.selectionStart)
                kept.selectionStart = int(kept.text.size());
            if (i == after.selectionEnd)
                kept.selectionEnd = int(kept.text.size());
            const QChar c = after.text.at(i);
            if (c == QLatin1Char(' ') || !c.isSpace())
                kept.text.append(c);
        }
        // The loop stops before the index equal to the text's length, so a caret at the very end,
        // or in empty text, is placed here. A negative position matches neither test and leaves
        // the default of TextEditValue.
        if (after.selectionStart >= after.text.size())
            kept.selectionStart = int(kept.text.size());
        if (after.selectionEnd >= after.text.size())
            kept.selectionEnd = int(kept.text.size());
        return kept;
    };
}

} // namespace

//! The flow editor as the form frame and the fields read it.
class FlowDialog::EditorView final : public FlowFormEditor
{
public:
    explicit EditorView(FinanceFlowEditor &editor)
        : _editor(editor)
    {
    }

    ChangeNotifier &notifier() override { return _editor; }
    // An upload counts as busy just like a running save, so the guards in this dialog that ask the
    // view hold back edits during both.
    bool busy() const override { return _editor.busy() || _editor.uploading(); }
    bool saved() const override { return _editor.saved(); }
    std::optional<DomainId> originalId() const override
    {
        if (!_editor.original())
            return std::nullopt;
        return _editor.original()->id;
    }
    std::optional<QString> formError() const override { return _editor.formError(); }
    std::optional<QString> requestError() const override { return _editor.requestError(); }
    bool draftRestored() const override { return _editor.draftRestored(); }
    void clearError() override { _editor.clearError(); }
    void clearField(const QString &key) override { _editor.clearField(key); }

private:
    FinanceFlowEditor &_editor;
};

FlowDialog::FlowDialog(FinanceViewModel &model, FinanceFlowEditor &editor, std::function<void()> onImport,
                       FlowDialogSettings settings, QWidget *parent)
    : QWidget(parent)
    , _model(model)
    , _editor(editor)
    , _view(std::make_unique<EditorView>(editor))
    , _state(FlowFormState::initialForm(editor.recordType(), editor.original()), editor.original())
    , _settings(std::move(settings))
{
    setObjectName(QStringLiteral("finance-flow-dialog"));
    // The parameter `settings` has been moved from by now, so the action is read from the member.
    // build() must come before applyForm(), which writes into the fields it creates.
    build(std::move(onImport), _settings.openChannelAccounts);
    // A restored draft wins over the initial form. The category tree is still empty at this point;
    // loadCategories() lets the state restore its category once the tree has arrived.
    applyForm(_editor.restoredForm().value_or(_state.initial()));
    // The baseline is the initial form even when a restored draft is on screen, so the draft is
    // measured against the starting values and not against itself.
    _editor.setDraftBaseline(_state.initial());
    connect(&_editor, &ChangeNotifier::changed, this, [this] {
        sync();
        report();
    });
    // The category icons follow the page's icon catalog.
    connect(&_model, &ChangeNotifier::changed, this, [this] { sync(); });
    sync();
    detach(loadCategories(false), "flow dialog categories");
    _parties->load(false);
}

// The editor's connections end with this widget, their context.
FlowDialog::~FlowDialog() = default;

void FlowDialog::build(std::function<void()> onImport, FinanceAction openChannelAccounts)
{
    // Creates a text field and registers it under its key. pushTexts(), sync() and save() find
    // fields through this map, and a lookup of an unregistered key would give a null pointer, so a
    // key they use must be created here first.
    const auto textField = [this](const QString &label, const QString &key, FieldSettings settings) {
        const QPointer<FlowDialog> self(this);
        std::function<void()> more = std::move(settings.onChanged);
        settings.onChanged = [self, key, more] {
            if (!self)
                return;
            // The field's own handler runs before the state takes the new text, so partyEdited()
            // still sees the state as it was before this keystroke. The text is then read from the
            // field again, because that handler may have rewritten it through pushTexts().
            if (more)
                more();
            self->_state.setText(key, self->_fields.value(key)->text());
            self->report();
        };
        AppTextField *edit = field(label, *_view, key, std::move(settings));
        _fields.insert(key, edit);
        return edit;
    };

    _segments = new Segments(_state.recordType(), {{income, QStringLiteral("收入")}, {outcome, QStringLiteral("支出")}},
                             [this](const QString &value) { changeRecordType(value); });

    FlowDialogParties::Sheet sheet;
    sheet.refresh = [this] {
        pushTexts();
        sync();
    };
    sheet.report = [this] { report(); };
    sheet.clearErrors = [this](const QStringList &keys) { clearErrors(keys); };
    sheet.busy = [this] { return _view->busy(); };
    // Created ahead of the groups because picker(), retry() and suggest() are needed while the
    // rest of the form is put together. It works on the same _state as this dialog, so its changes
    // come back through the callbacks above.
    _parties = new FlowDialogParties(_model, _editor, _state, std::move(sheet), std::move(openChannelAccounts), this);
    _category = new CategoryPicker(categorySettings());
    _channelGroup = new FormGroup(FormGroup::Rows{{_parties->picker(), _category}});
    _categoryRetry = flowRetryButton(QStringLiteral("finance-category-retry"), [this] {
        detach(loadCategories(true), "flow dialog categories");
    });

    FieldSettings titleSettings;
    titleSettings.maxLength = 120;
    _titleGroup = new FormGroup(FormGroup::Rows{{textField(QStringLiteral("标题"), QStringLiteral("title"), titleSettings)}});

    FieldSettings amountSettings;
    amountSettings.money = true;
    FieldSettings timeSettings;
    timeSettings.hintText = QStringLiteral("2026-01-01 12:30:00");
    _timePicker = AppButton::iconButton(glyphs::calendarToday);
    _timePicker->setObjectName(QStringLiteral("finance-time-picker"));
    _timePicker->setToolTip(QStringLiteral("选择时间"));
    // Small enough that the time field stays as high as the amount beside it.
    _timePicker->setIconSize(20);
    _timePicker->setPadding(QMargins(2, 2, 2, 2));
    _timePicker->setConstraints(ButtonConstraints{QSize(24, 24), QSize(24, 24)});
    _timePicker->setOnPressed([this] { detach(pickTime(), "flow dialog time picker"); });
    timeSettings.suffix = _timePicker;
    AppTextField *amount = textField(QStringLiteral("金额（元）"), QStringLiteral("amount"), amountSettings);
    AppTextField *paidAt = textField(QStringLiteral("支付时间"), QStringLiteral("paid_at"), timeSettings);
    // Text changed by the time input goes into the state here, with the same result as typing: the
    // field's error is cleared, the text is stored and the draft is updated.
    _time = new FlowTimeInput(paidAt->lineEdit(), [this] {
        _editor.clearField(QStringLiteral("paid_at"));
        _state.setText(QStringLiteral("paid_at"), _fields.value(QStringLiteral("paid_at"))->text());
        report();
    });
    FieldSettings numberSettings;
    numberSettings.maxLength = 128;
    _tradeRow = textField(QStringLiteral("渠道方订单号（渠道方交易号）"), QStringLiteral("channel_trans_no"),
                          numberSettings);
    _refundRow = textField(QStringLiteral("退款批次号"), QStringLiteral("channel_refund_no"), numberSettings);
    _parents = new ParentNumbersField(QStringLiteral("关联的渠道方订单号（关联的渠道方交易号）"), &_editor,
                                      _settings.scheduler);
    // sync() addresses these rows by position: 0 is amount and time, 1 the parent numbers, 2 the
    // trade number, 3 the refund number. Reordering them means changing the visibility calls and
    // the error lists there as well.
    _moneyGroup = new FormGroup(FormGroup::Rows{{amount, paidAt}, {_parents}, {_tradeRow}, {_refundRow}}, nullptr, true);

    // Combines three layers: the filter keeps the text on one line, partyEdited() reacts to the
    // edit, and textField() then stores the text. The suggestion wrapper goes around the finished
    // field, while _fields still holds the field itself.
    const auto partyCell = [&](const QString &label, const QString &key, int maxLength) {
        FieldSettings settings;
        settings.maxLength = maxLength;
        settings.lines = FieldLines::softWrap;
        settings.inputFormatters = {partyFilter()};
        settings.onChanged = [this, key] { partyEdited(key); };
        return _parties->suggest(key, textField(label, key, settings));
    };
    _partyGroup = new FormGroup(
        FormGroup::Rows{{partyCell(QStringLiteral("付款方名称"), QStringLiteral("payer_name"), 120),
          partyCell(QStringLiteral("付款账号"), QStringLiteral("payer_account"), 255)},
         {partyCell(QStringLiteral("收款方名称"), QStringLiteral("payee_name"), 120),
          partyCell(QStringLiteral("收款账号"), QStringLiteral("payee_account"), 255)}},
        nullptr, true);

    // Builds one status choice. The setter is passed in, so the three choices share the busy
    // check, the clearing of errors and the refresh, and differ in the state value they write.
    const auto status = [this](const QString &label, const QString &errorKey,
                               std::function<void(FlowFormState &, QString)> set) {
        Choice::Settings settings;
        settings.label = label;
        settings.options = statusOptions();
        settings.onChanged = [this, errorKey, set](const QString &value) {
            if (_view->busy())
                return;
            // "statuses" is an error on the three choices together, so a change to any one of them
            // clears it along with that choice's own error.
            clearErrors({QStringLiteral("statuses"), errorKey});
            set(_state, value);
            sync();
            report();
        };
        return new Choice(std::move(settings));
    };
    _invoice = status(QStringLiteral("开票状态"), QStringLiteral("invoice_status"),
                      [](FlowFormState &state, QString value) { state.setInvoice(std::move(value)); });
    _reimbursement = status(QStringLiteral("报销状态"), QStringLiteral("reimbursement_status"),
                            [](FlowFormState &state, QString value) { state.setReimbursement(std::move(value)); });
    _tax = status(QStringLiteral("入账状态"), QStringLiteral("tax_status"),
                  [](FlowFormState &state, QString value) { state.setTax(std::move(value)); });
    // One row, as tall as the choices with their floating labels.
    _statusGroup = new FormGroup(FormGroup::Rows{{_invoice, _reimbursement, _tax}}, nullptr, true);

    FieldSettings remarkSettings;
    remarkSettings.maxLength = 2000;
    remarkSettings.lines = FieldLines::multiline;
    _remarkGroup =
        new FormGroup(FormGroup::Rows{{textField(QStringLiteral("备注"), QStringLiteral("remark"), remarkSettings)}}, nullptr, true);
    // The title is read when the callback runs, not now, so the proofs get the text as it stands
    // at that moment.
    _proofs = new ProofAttachments(
        &_editor, [this] { return _fields.value(QStringLiteral("title"))->text(); }, _settings.viewer);

    FormShell::Actions actions;
    const QPointer<FlowDialog> self(this);
    actions.onSubmit = [self](QWidget *button) {
        // _saving stops a second press while a submit is running. A save is also refused while
        // account details are still being filled in or a proof is uploading, since the draft would
        // be taken from an unfinished form.
        if (self && !self->_saving && !self->_state.prefilling() && !self->_editor.uploading())
            detach(self->save(button), "flow dialog save");
    };
    actions.onReset = [self] {
        if (!self)
            return;
        // The stored draft is dropped before the initial form is applied. applyForm() does not
        // refresh the non-text controls, so sync() has to follow.
        self->_editor.resetDraft();
        self->applyForm(self->_state.initial());
        self->sync();
    };
    actions.onImport = std::move(onImport);
    _shell = new FormShell(*_view, _segments,
                           QList<QWidget *>{_categoryRetry, _parties->retry(), _channelGroup, _titleGroup, _moneyGroup, _partyGroup, _statusGroup,
                                            _remarkGroup, _proofs},
                           std::move(actions));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_shell);
}

void FlowDialog::applyForm(const FinanceDraftForm &form)
{
    // The state returns the keys whose errors no longer apply to the new values. It is given the
    // current tree, which may still be empty.
    clearErrors(_state.apply(form, _tree));
    pushTexts();
    // The parent number input is not registered in _fields, so pushTexts() does not reach it and
    // its half-typed text is cleared here.
    _parents->field()->setText(QString());
}

void FlowDialog::pushTexts()
{
    for (auto it = _fields.cbegin(); it != _fields.cend(); ++it) {
        const QString text = _state.text(it.key());
        // Fields that already show the state's text are left alone, so the caret in the field
        // being typed in is not disturbed.
        if (it.value()->text() != text)
            it.value()->setText(text);
    }
}

void FlowDialog::clearErrors(const QStringList &keys)
{
    for (const QString &key : keys)
        if (_editor.fieldErrors().contains(key))
            _editor.clearField(key);
}

void FlowDialog::report()
{
    // The editor can be disposed while the dialog is still there; from then on no draft is sent to
    // it.
    if (!_editor.disposed())
        _editor.updateDraft(_state.form());
}

// Brings everything except the field texts in line with the state and the editor. Code that
// changes texts in the state must call pushTexts() as well, or the fields keep showing the old
// ones.
void FlowDialog::sync()
{
    const bool busy = _view->busy();
    _segments->setValue(_state.recordType());
    _segments->setOnChanged(busy ? std::function<void(QString)>()
                                 : [this](const QString &value) { changeRecordType(value); });
    _parties->sync();
    if (_shell)
        _shell->setSaveWithheld(_state.prefilling());
    _invoice->setValue(_state.invoice());
    _reimbursement->setValue(_state.reimbursement());
    _tax->setValue(_state.tax());
    _timePicker->setEnabled(!busy);
    // The trade number row is hidden for the BANK channel. Hiding a row leaves its text in the
    // state, and the row keeps its place in the error lists below.
    _moneyGroup->rowWidget(2)->setVisible(_state.channel() != QStringLiteral("BANK"));
    _moneyGroup->rowWidget(3)->setVisible(_state.refundNumberShown());
    showFlowRetry(_categoryRetry, QStringLiteral("重试加载分类 · "), _categoriesError);
    const auto &shownErrors = _editor.fieldErrors();
    const auto shown = [&shownErrors](const QString &key) -> std::optional<QString> {
        if (shownErrors.contains(key))
            return shownErrors.value(key);
        return std::nullopt;
    };
    _moneyGroup->setErrors({{shown(QStringLiteral("amount")), shown(QStringLiteral("paid_at"))},
                            {shown(QStringLiteral("parent_transaction_no"))},
                            {shown(QStringLiteral("channel_trans_no"))},
                            {shown(QStringLiteral("channel_refund_no"))}});
    _titleGroup->setErrors({{shown(QStringLiteral("title"))}});
    _channelGroup->setErrors({{shown(QStringLiteral("channel")), shown(QStringLiteral("category"))}});
    // The picker rebuilds its menu when given settings: only on a real change.
    const QString categoryShownNow = categoryShown();
    // The icon list is compared by address alone: another list object counts as a change, and the
    // pointer is never dereferenced.
    const void *icons = _model.iconList().get();
    // The load counter catches a reloaded tree whose label stays the same: if the label is
    // unchanged but the counter goes from 1 to 2, the menu is still rebuilt. Busy belongs here
    // because categorySettings() leaves out onSelect while busy.
    if (_categoryShown != categoryShownNow || _categoryTreeShown != _categoriesLoaded || _categoryBusy != busy
        || _categoryIcons != icons) {
        _categoryIcons = icons;
        _categoryShown = categoryShownNow;
        _categoryTreeShown = _categoriesLoaded;
        _categoryBusy = busy;
        _category->setCategorySettings(categorySettings());
    }
    // The first cell shows its own error if it has one, otherwise the shared "statuses" error.
    // With both present, the shared one stays hidden until the first is cleared.
    _statusGroup->setErrors({{shown(QStringLiteral("invoice_status")).has_value() ? shown(QStringLiteral("invoice_status"))
                                                                                    : shown(QStringLiteral("statuses")),
                              shown(QStringLiteral("reimbursement_status")), shown(QStringLiteral("tax_status"))}});
    _remarkGroup->setErrors({{shown(QStringLiteral("remark"))}});
    _proofs->setProofsError(shown(QStringLiteral("proofs")));
    // A chosen channel account supplies the operator's own party, so those cells are locked while
    // it is selected. If the payer is the own party, the payer cells are disabled even when idle,
    // while the payee cells stay editable.
    const bool locked = _state.accountId().has_value();
    for (const QString &key : {QStringLiteral("payer_name"), QStringLiteral("payer_account"),
                               QStringLiteral("payee_name"), QStringLiteral("payee_account")})
        _fields.value(key)->setFieldEnabled(!busy && !(locked && _state.ownCell(key)));

    const auto &errors = _editor.fieldErrors();
    const auto message = [&errors](const QString &key) -> std::optional<QString> {
        if (errors.contains(key))
            return errors.value(key);
        return std::nullopt;
    };
    // The party ids have no field of their own, so their errors appear under the account cell. An
    // error on "payer_id" alone gives "缺少付款方商户号，请在支付渠道中选择本方渠道账号"; an error on "payer_account"
    // takes precedence over it.
    const auto accountMessage = [&](const QString &party) -> std::optional<QString> {
        if (auto own = message(party + QStringLiteral("_account")))
            return own;
        if (errors.contains(party + QStringLiteral("_id")))
            return QStringLiteral("缺少") + (party == QStringLiteral("payer") ? QStringLiteral("付款方") : QStringLiteral("收款方"))
                   + QStringLiteral("商户号，请在支付渠道中选择本方渠道账号");
        return std::nullopt;
    };
    _partyGroup->setErrors({{message(QStringLiteral("payer_name")), accountMessage(QStringLiteral("payer"))},
                            {message(QStringLiteral("payee_name")), accountMessage(QStringLiteral("payee"))}});
}

// Finds the label in falling order: the path from the loaded tree, such as "A > B", then the name
// or code stored with the original flow, then a general text. An id is therefore never shown raw,
// even before the tree has loaded.
QString FlowDialog::categoryShown() const
{
    const QString &id = _state.categoryId();
    if (!id.isEmpty()) {
        for (const FinanceCategoryOption &option : _tree.optionsById(std::nullopt, QStringLiteral(" > ")))
            if (option.key == id)
                return option.label;
        const std::optional<FinanceFlow> &original = _state.original();
        if (original && original->categoryId && original->categoryId->value() == id)
            return original->categoryName.isEmpty() ? original->categoryCode : original->categoryName;
        return QStringLiteral("已选分类");
    }
    // Without an id, category text held by the state is shown as it is; the prompt appears only
    // when that is empty too.
    return _state.categoryText().isEmpty() ? QStringLiteral("请选择分类") : _state.categoryText();
}

CategoryPickerSettings FlowDialog::categorySettings()
{
    CategoryPickerSettings settings;
    settings.tree = _tree;
    settings.shownValue = categoryShown();
    settings.leading = FlowCategoryIcons::preview(_model, _tree, _state.categoryId(), _settings.icons);
    settings.menuIcon = FlowCategoryIcons::menu(_model, _settings.icons);
    // manageCategories() calls the action without testing it, so it must be reachable only when
    // the action is set.
    if (_settings.openCategories)
        settings.onManage = [this] { detach(manageCategories(), "flow dialog category management"); };
    if (!_view->busy())
        settings.onSelect = [this](const QString &id) {
            clearErrors({QStringLiteral("category")});
            _state.selectCategory(DomainId(id));
            sync();
            report();
        };
    return settings;
}

void FlowDialog::changeRecordType(const QString &recordType)
{
    if (_view->busy())
        return;
    // No value means the state made no switch, and nothing is refreshed. Otherwise it returns the
    // keys whose errors to clear, and pushTexts() must follow because the switch can alter field
    // texts.
    const std::optional<QStringList> cleared = _state.changeRecordType(recordType);
    if (!cleared)
        return;
    clearErrors(*cleared);
    pushTexts();
    sync();
    report();
}

void FlowDialog::partyEdited(const QString &key)
{
    // Typing into an own cell while the account is still being filled in gives up the account
    // selection, so the operator's text wins. The text is stored first; otherwise pushTexts()
    // would put the old value back over it.
    if (_state.prefilling() && _state.ownCell(key)) {
        // The typed text is the state's before the controls are brought up to date.
        _state.setText(key, _fields.value(key)->text());
        _state.clearAccountSelection(false);
        pushTexts();
        sync();
        return;
    }
    const QString other = _state.counterparty();
    // A changed counterparty account no longer belongs to the stored id, so the id is emptied.
    // With the payee as counterparty, typing in "payee_account" clears "payee_id", while typing in
    // "payee_name" leaves it.
    if (key == other + QStringLiteral("_account"))
        _state.setText(other + QStringLiteral("_id"), QString());
}

QCoro::Task<> FlowDialog::loadCategories(bool refresh)
{
    // Each call takes a new number, and only the latest may apply its result. If a retry starts
    // load 2 while load 1 is pending, load 1 comes back with 1 against 2 and is dropped, whether
    // it succeeded or failed.
    const quint64 generation = ++_categoriesGeneration;
    const QPointer<FlowDialog> self(this);
    FinanceCategoryTree tree;
    std::optional<QString> failure;
    try {
        tree = co_await _model.categories(refresh);
    } catch (const std::exception &error) {
        failure = failureMessage(error);
    }
    if (!self || generation != self->_categoriesGeneration)
        co_return;
    self->_categoriesError = failure;
    // A failed load keeps the previous tree and only shows the retry button, so categories loaded
    // earlier remain usable.
    if (failure) {
        self->sync();
        co_return;
    }
    self->_tree = std::move(tree);
    ++self->_categoriesLoaded;
    // The state is matched against the new tree before sync(), so the picker shows the restored
    // category at once, and report() puts it into the draft.
    self->_state.restoreCategory(self->_tree);
    self->sync();
    self->report();
}

// Finishes pending input, submits the draft, then closes or deals with a duplicate. The button is
// held by a QPointer because it may be gone by the time the submit returns and the popconfirm
// needs it as an anchor.
QCoro::Task<> FlowDialog::save(QPointer<QWidget> button)
{
    const QPointer<FlowDialog> self(this);
    _saving = true;
    // Input still pending is settled before the draft is built. Completing the time may change the
    // field's text, so it is read into the state again, and a parent number typed but not
    // committed is committed too.
    _time->complete();
    _state.setText(QStringLiteral("paid_at"), _fields.value(QStringLiteral("paid_at"))->text());
    _parents->commitTypedText();
    // Taken before the submit, so the entries offered afterwards match what was saved and not a
    // later state of the form.
    QList<FinanceFlowAccountEntry> offered = _state.savedAccountEntries();
    FinanceFlowDraft draft = _state.draft(_tree, _editor.proofIds(FinanceProofKind::invoice),
                                          _editor.proofIds(FinanceProofKind::payment),
                                          _editor.proofIds(FinanceProofKind::reimbursement));
    const bool saved = co_await _editor.submit(std::move(draft));
    if (!self)
        co_return;
    _saving = false;
    if (saved) {
        // The account offer is awaited before closing, since its widget belongs to this dialog.
        co_await _parties->offer(std::move(offered));
        if (!self)
            co_return;
        const std::optional<DomainId> id = _view->originalId();
        closeWhenTopmost(id ? QVariant(id->value()) : QVariant());
        co_return;
    }
    // Only a duplicate gets a further step here. After any other failure the dialog stays open
    // with the operator's input.
    const std::optional<DomainId> duplicate = _editor.duplicateId();
    if (!duplicate || !button)
        co_return;
    const bool open = co_await showPopconfirm(button, QStringLiteral("已有历史记录"),
                                              QStringLiteral("跳转对应收支记录"),
                                              QStringLiteral("修改渠道方订单号（渠道方交易号）"), false);
    if (!self)
        co_return;
    if (open) {
        // The dialog closes with the id of the existing record, in the same form as a saved flow's
        // id, so the opener receives one kind of result in both cases.
        closeAppDialog(this, QVariant(duplicate->value()));
        co_return;
    }
    // Any other answer takes the operator to the trade number, the value to change. If the scroll
    // area is not found by its name, the focus still moves.
    AppTextField *number = _fields.value(QStringLiteral("channel_trans_no"));
    number->lineEdit()->setFocus(Qt::OtherFocusReason);
    if (auto *scroller = _shell->findChild<QScrollArea *>(QStringLiteral("finance-form-content")))
        scroller->ensureWidgetVisible(number);
}

void FlowDialog::closeWhenTopmost(QVariant result)
{
    if (closeAppDialog(this, result))
        return;
    // A saved sheet has no way out of its own: it closes once the screen or
    // dialog above it has gone.
    RootNavigator *navigator = RootNavigator::of(this);
    // One waiting connection is enough. A second call while it is active returns here, and the
    // result of the first call is the one delivered.
    if (!navigator || _waitForTop)
        return;
    const QPointer<FlowDialog> self(this);
    _waitForTop = connect(navigator, &RootNavigator::topRouteChanged, this, [self, result] {
        // Not inside the navigator's own change: after it, on the next turn.
        QMetaObject::invokeMethod(
            self.data(),
            [self, result] {
                // If something else still covers the dialog, closing fails and the connection
                // stays for the next route change. It is removed only after a successful close.
                if (self && closeAppDialog(self, result))
                    disconnect(self->_waitForTop);
            },
            Qt::QueuedConnection);
    });
}

QCoro::Task<> FlowDialog::manageCategories()
{
    const QPointer<FlowDialog> self(this);
    // The action is copied into the coroutine, so the function object being run stays alive even
    // if the dialog and its settings are destroyed while the page is open.
    const FinanceAction open = _settings.openCategories;
    co_await open();
    // Permission is asked again on return, as it may have changed meanwhile. The forced refresh
    // picks up categories edited on that page.
    if (self && self->_editor.allowed())
        co_await self->loadCategories(true);
}

QCoro::Task<> FlowDialog::pickTime()
{
    if (_view->busy())
        co_return;
    const QPointer<FlowDialog> self(this);
    AppTextField *paidAt = _fields.value(QStringLiteral("paid_at"));
    const std::optional<QString> chosen = co_await pickPaidTime(this, paidAt->text(), _editor.clock().now());
    // No choice leaves the field and its errors untouched. The field pointer taken earlier is used
    // only after this check, because the field goes away with the dialog.
    if (!self || !chosen || self->_editor.disposed())
        co_return;
    paidAt->setText(*chosen);
    // The state is written explicitly, so the draft does not depend on setText() triggering the
    // field's edit handler.
    _state.setText(QStringLiteral("paid_at"), *chosen);
    _editor.clearError();
    clearErrors({QStringLiteral("paid_at")});
    report();
}

} // namespace quorvine::finance
