#pragma once

#include "finance/data/finance_related_flow_option.h"

#include <QPointer>
#include <QWidget>

namespace quorvine::foundation {
class AppTextField;
class Scheduler;
} // namespace quorvine::foundation

namespace quorvine::finance {

class FinanceFlowEditor;
class FlowAutocompleteBase;
struct FlowSuggestion;

//! The parents of a flow: a search over the company's flows that also takes
//! a typed channel number on Enter, and the chosen parents as removable
//! chips under it. The list itself lives in the editor.
class ParentNumbersField : public QWidget
{
    Q_OBJECT

public:
    //! `label` is the floating label and the key of the text field.
    ParentNumbersField(const QString &label, FinanceFlowEditor *editor, foundation::Scheduler *scheduler = nullptr,
                       QWidget *parent = nullptr);

    foundation::AppTextField *field() const { return _field; }
    FlowAutocompleteBase *autocomplete() const { return _autocomplete; }
    //! Adds what still stands in the field (the save step does this first).
    void commitTypedText();

    //! What a related flow's row shows.
    static FlowSuggestion describe(const FinanceRelatedFlowOption &option);

private:
    void sync();
    void submitted(const QString &text);
    void picked(const FinanceRelatedFlowOption &option);
    bool backspace(class QKeyEvent *event);

    QPointer<FinanceFlowEditor> _editor;
    foundation::AppTextField *_field = nullptr;
    FlowAutocompleteBase *_autocomplete = nullptr;
    QWidget *_chips = nullptr;
};

} // namespace quorvine::finance
