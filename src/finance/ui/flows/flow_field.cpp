/*
 * Builds the text fields of the flow form from a FieldSettings value and ties them to a
 * FlowFormEditor. field() turns the settings into text field options, then links the made field
 * and the editor in both directions: edits clear the editor's errors, and the editor's notifier
 * switches the field to read-only. The line break formatter joins in for soft-wrapped fields,
 * which may show several lines but hold one.
 */
#include "finance/ui/flows/flow_field.h"

#include "finance/ui/flows/flow_form_editor.h"
#include "finance/ui/sheet_colors.h"
#include "foundation/change_notifier.h"
#include "foundation/components/fields/app_text_field.h"

#include <QPointer>

namespace quorvine::finance {

using namespace foundation;

namespace {

bool isBreak(QChar character)
{
    return character == u'\n' || character == u'\r' || character == QChar::LineSeparator
           || character == QChar::ParagraphSeparator;
}

} // namespace

TextInputFormatter lineBreakRemover()
{
    // The kept text is built afresh, and each selection end is noted as the kept length reached at
    // its old index. With "ab", a break and "cd" and the caret at 4, three characters are kept by
    // then, so the caret becomes 3.
    return [](const TextEditValue &, const TextEditValue &after) {
        TextEditValue kept;
        kept.text.reserve(after.text.size());
        for (qsizetype i = 0; i < after.text.size(); ++i) {
            if (i == after.selectionStart)
                kept.selectionStart = int(kept.text.size());
            if (i == after.selectionEnd)
                kept.selectionEnd = int(kept.text.size());
            if (!isBreak(after.text.at(i)))
                kept.text.append(after.text.at(i));
        }
        // The loop never meets an index equal to the text length, so a caret at the end is set
        // here.
        if (after.selectionStart >= after.text.size())
            kept.selectionStart = int(kept.text.size());
        if (after.selectionEnd >= after.text.size())
            kept.selectionEnd = int(kept.text.size());
        return kept;
    };
}

AppTextField *field(const QString &label, FlowFormEditor &editor, const QString &fieldKey, FieldSettings settings)
{
    AppTextFieldOptions options;
    options.initialValue = settings.initialText;
    options.decoration.labelText = label;
    options.decoration.hintText = settings.hintText;
    options.decoration.suffixIcon = settings.suffix;
    options.decoration.counterText = QString();
    options.decoration = sheetTheme(options.decoration);
    options.maxLength = settings.maxLength;
    if (settings.money)
        options.keyboardType = InputKind::Decimal;
    else if (settings.lines == FieldLines::multiline)
        options.keyboardType = InputKind::Multiline;
    else
        options.keyboardType = InputKind::Text;
    options.textInputAction = settings.lines == FieldLines::softWrap ? TextInputAction::Done
                                                                     : TextInputAction::Unspecified;
    // Several visual lines grow the field; one logical line stays one line.
    options.maxLines = settings.lines == FieldLines::single ? 1 : 8;
    if (settings.lines != FieldLines::single)
        options.minLines = 1;
    if (settings.lines == FieldLines::softWrap)
        options.inputFormatters.append(lineBreakRemover());
    options.inputFormatters.append(settings.inputFormatters);
    // The editor outlives the dialog's fields, which end with the dialog.
    FlowFormEditor *bound = &editor;
    // Copied for the lambda below, because `settings` ends when this function returns.
    const std::function<void()> onChanged = settings.onChanged;
    options.onChanged = [bound, onChanged, fieldKey](const QString &) {
        if (onChanged)
            onChanged();
        bound->clearError();
        bound->clearField(fieldKey);
    };
    options.onClearError = [bound, fieldKey] { bound->clearField(fieldKey); };
    auto *made = new AppTextField(std::move(options));
    made->setObjectName(label);
    made->setFieldEnabled(settings.enabled);
    const QPointer<AppTextField> guard(made);
    const auto sync = [guard, bound] {
        if (guard)
            guard->setReadOnly(bound->busy());
    };
    // Called once by hand, so a field made while the editor is busy starts read-only; later
    // changes arrive through the connection, which ends with the field as its context object.
    sync();
    QObject::connect(&editor.notifier(), &ChangeNotifier::changed, made, sync);
    return made;
}

} // namespace quorvine::finance
