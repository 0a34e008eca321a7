#pragma once

#include "foundation/components/fields/text_input_formatter.h"

#include <QString>

#include <optional>

namespace quorvine::tenancy {

// Rules for a person's name and an optional phone number, shared by the user,
// company and profile editors. A name holds no whitespace at all: it is
// stripped while typing and again before checking, so "张 三" and "张三" are
// one name. Whitespace here is Unicode whitespace plus U+0085 and U+FEFF.

//! `text` with every run of whitespace removed.
QString normalizeUserName(const QString &text);
//! None for an acceptable name, else "请输入姓名" (nothing left once
//! normalised), "姓名最多80个字符" (over 80 UTF-16 units) or
//! "姓名仅支持中文、英文字母、数字和·" (anything but Han characters, ASCII
//! letters and digits and the middle dot).
std::optional<QString> userNameError(const std::optional<QString> &value);
//! None for a blank entry, otherwise the phone rule's answer for the entry
//! as typed (it trims the number itself).
std::optional<QString> optionalPhoneError(const std::optional<QString> &value);
//! Deletes every whitespace run from typed or pasted text and keeps the caret
//! after the same kept characters.
foundation::TextInputFormatter userNameInputFormatter();

} // namespace quorvine::tenancy
