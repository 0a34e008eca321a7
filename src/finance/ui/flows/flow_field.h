#pragma once

#include "foundation/components/fields/text_input_formatter.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace quorvine::foundation {
class AppTextField;
}

namespace quorvine::finance {

class FlowFormEditor;

//! How a field of the flow form takes lines.
enum class FieldLines
{
    //! One line.
    single,
    //! Free text over several lines.
    multiline,
    //! One logical line that wraps when shown: line breaks are removed,
    //! pasted ones too.
    softWrap,
};

struct FieldSettings
{
    bool enabled = true;
    QString hintText{};
    QList<foundation::TextInputFormatter> inputFormatters{};
    FieldLines lines = FieldLines::single;
    std::optional<int> maxLength{};
    //! Amounts: decimal input hints (no virtual keyboard on the desktop); the
    //! body rules report a bad amount.
    bool money = false;
    //! Runs on every change, before the errors are cleared.
    std::function<void()> onChanged{};
    QWidget *suffix = nullptr;
    QString initialText{};
};

//! A text field of the flow form keyed by its `label`, bound to the errors
//! of `editor`: each change runs `onChanged`, then clears the form error,
//! then the error of `fieldKey`; focusing or clicking it clears only the
//! latter. Read-only while the editor is busy; no counter.
foundation::AppTextField *field(const QString &label, FlowFormEditor &editor, const QString &fieldKey,
                                FieldSettings settings = {});

//! Removes every line break of an edit, keeping the caret after the same
//! kept characters.
foundation::TextInputFormatter lineBreakRemover();

} // namespace quorvine::finance
