#pragma once

#include <QString>

#include <optional>

namespace quorvine::foundation {

// Rules for what an operator typed. Each takes the entered text (none for a
// field that holds nothing) and answers the error text to show, or none when
// the value is acceptable. They never throw.

//! "请填写此项" unless something other than white space was entered.
std::optional<QString> requiredText(const std::optional<QString> &value);
//! "密码须为 2～32 位字母或数字" unless 2 to 32 ASCII letters or digits, untrimmed.
std::optional<QString> passwordError(const std::optional<QString> &value);
//! "请输入密码" for a blank entry, "密码 UTF-8 编码不能超过 72 字节" past 128
//! characters or 72 UTF-8 bytes. The password is checked, and sent, untrimmed.
std::optional<QString> loginPasswordError(const std::optional<QString> &value);
//! "请输入有效的中国大陆手机号" unless 11 digits (white space around them
//! allowed) that form a valid mainland China mobile number.
std::optional<QString> phoneError(const std::optional<QString> &value);

} // namespace quorvine::foundation
