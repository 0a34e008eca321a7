#pragma once

#include "finance/data/finance_category_tree.h"
#include "finance/finance_flow_services.h"
#include "finance/ui/flows/flow_dialog_sections.h"
#include "finance/ui/flows/flow_form_state.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace quorvine::foundation {
class AppButton;
class AppTextField;
} // namespace quorvine::foundation

namespace quorvine::finance {

class CategoryPicker;
struct CategoryPickerSettings;
class Choice;
class FinanceFlowEditor;
class FinanceViewModel;
class FlowDialogParties;
class FlowTimeInput;
class FormGroup;
class FormShell;
class ParentNumbersField;
class ProofAttachments;
class Segments;

//! The sheet in which one income or expense flow is added or edited, shown
//! as a finance dialog whose result is the flow id to open, or nothing.
//!
//! Its widgets are built once and brought up to date on every change of the
//! editor, so typing keeps text, focus and cursor. Every change of a text,
//! a choice or the editor goes to the editor's draft.
class FlowDialog : public QWidget
{
    Q_OBJECT

public:
    //! `model` and `editor` must outlive the dialog. `onImport` (new flows
    //! that may be imported only) opens the batch import.
    FlowDialog(FinanceViewModel &model, FinanceFlowEditor &editor, std::function<void()> onImport = {},
               FlowDialogSettings settings = {}, QWidget *parent = nullptr);
    ~FlowDialog() override;

    const FlowFormState &state() const { return _state; }
    FlowDialogParties *parties() const { return _parties; }
    foundation::AppTextField *textField(const QString &key) const { return _fields.value(key); }

private:
    class EditorView;

    void build(std::function<void()> onImport, FinanceAction openChannelAccounts);
    void applyForm(const FinanceDraftForm &form);
    void pushTexts();
    void sync();
    void report();
    void clearErrors(const QStringList &keys);
    QString categoryShown() const;
    CategoryPickerSettings categorySettings();
    void changeRecordType(const QString &recordType);
    void partyEdited(const QString &key);
    QCoro::Task<> loadCategories(bool refresh);
    QCoro::Task<> manageCategories();
    QCoro::Task<> pickTime();
    QCoro::Task<> save(QPointer<QWidget> button);
    //! Closes with `result` now, or as soon as nothing stands above the dialog.
    void closeWhenTopmost(QVariant result);

    FinanceViewModel &_model;
    FinanceFlowEditor &_editor;
    std::unique_ptr<EditorView> _view;
    FlowFormState _state;
    FlowDialogSettings _settings;
    FinanceCategoryTree _tree;
    std::optional<QString> _categoriesError;
    //! The icon list the picker was last given, so a new catalog shows.
    const void *_categoryIcons = nullptr;
    quint64 _categoriesGeneration = 0;
    //! Counts the trees taken, so the picker learns of each one once.
    quint64 _categoriesLoaded = 0;
    quint64 _categoryTreeShown = 0;
    QString _categoryShown;
    bool _categoryBusy = false;
    bool _saving = false;
    QHash<QString, foundation::AppTextField *> _fields;
    FlowTimeInput *_time = nullptr;
    Segments *_segments = nullptr;
    FlowDialogParties *_parties = nullptr;
    QMetaObject::Connection _waitForTop;
    CategoryPicker *_category = nullptr;
    Choice *_invoice = nullptr;
    Choice *_reimbursement = nullptr;
    Choice *_tax = nullptr;
    QWidget *_refundRow = nullptr;
    QWidget *_tradeRow = nullptr;
    FormGroup *_channelGroup = nullptr;
    FormGroup *_titleGroup = nullptr;
    FormGroup *_moneyGroup = nullptr;
    FormGroup *_partyGroup = nullptr;
    FormGroup *_statusGroup = nullptr;
    FormGroup *_remarkGroup = nullptr;
    FormShell *_shell = nullptr;
    foundation::AppButton *_categoryRetry = nullptr;
    foundation::AppButton *_timePicker = nullptr;
    ParentNumbersField *_parents = nullptr;
    ProofAttachments *_proofs = nullptr;
};

} // namespace quorvine::finance
