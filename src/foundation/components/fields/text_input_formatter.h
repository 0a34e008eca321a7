#pragma once

#include <QString>

#include <functional>

namespace quorvine::foundation {

//! The text of a field with its selection (start == end: a caret).
struct TextEditValue
{
    QString text;
    int selectionStart = 0;
    int selectionEnd = 0;

    bool collapsed() const { return selectionStart == selectionEnd; }
    bool operator==(const TextEditValue &) const = default;
};

//! Rewrites an edit: given the value before and after it, answers the value
//! the field keeps. Applied to every edit by the operator, in order.
using TextInputFormatter = std::function<TextEditValue(const TextEditValue &before, const TextEditValue &after)>;

//! Drops every character that is not a decimal digit 0-9, keeping the caret
//! after the same kept characters.
TextInputFormatter digitsOnlyFormatter();
//! At most `maximum` characters, counted in UTF-16 units: an edit that
//! would go past it is refused when the field already held `maximum` or
//! more with a collapsed caret, otherwise cut to its first `maximum` units,
//! one fewer where the cut would split a surrogate pair. An edit that does
//! not lengthen the text always stands, so a text set from outside that is
//! already longer shows whole and can be shortened.
TextInputFormatter lengthLimitFormatter(int maximum);

} // namespace quorvine::foundation
