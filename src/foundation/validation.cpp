/*
 * Checks typed text and answers with the message to show, or none when it passes; the password and
 * phone checks share character tests limited to ASCII.
 */
#include "foundation/validation.h"

#include "foundation/phone_rules.h"

#include <algorithm>
#include <string>

namespace quorvine::foundation {

namespace {

bool isAsciiDigit(QChar unit)
{
    // QChar::isDigit would also accept the digits of other scripts.
    return unit >= u'0' && unit <= u'9';
}

bool isAsciiLetterOrDigit(QChar unit)
{
    return isAsciiDigit(unit) || (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

} // namespace

std::optional<QString> requiredText(const std::optional<QString> &value)
{
    if (!value || value->trimmed().isEmpty())
        return QStringLiteral("请填写此项");
    return std::nullopt;
}

std::optional<QString> passwordError(const std::optional<QString> &value)
{
    // A missing value stops at the first test. The length test is needed for empty text too, since
    // all_of is true for an empty range.
    const bool accepted = value && value->size() >= 2 && value->size() <= 32
        && std::all_of(value->cbegin(), value->cend(), isAsciiLetterOrDigit);
    if (!accepted)
        return QStringLiteral("密码须为 2～32 位字母或数字");
    return std::nullopt;
}

// The limit counts bytes: 24 Chinese characters of three bytes make 72 and pass, 25 make 75 and
// fail.
std::optional<QString> loginPasswordError(const std::optional<QString> &value)
{
    if (!value || value->trimmed().isEmpty())
        return QStringLiteral("请输入密码");
    // The length test first, so a pasted novel is never encoded.
    if (value->size() > 128 || value->toUtf8().size() > 72)
        return QStringLiteral("密码 UTF-8 编码不能超过 72 字节");
    return std::nullopt;
}

std::optional<QString> phoneError(const std::optional<QString> &value)
{
    const QString error = QStringLiteral("请输入有效的中国大陆手机号");
    const QString digits = value ? value->trimmed() : QString();
    // Spaces inside the number fail here, so the number rules receive exactly 11 ASCII digits.
    if (digits.size() != 11 || !std::all_of(digits.cbegin(), digits.cend(), isAsciiDigit))
        return error;
    if (!PhoneRules::isChinaMobile(digits))
        return error;
    return std::nullopt;
}

} // namespace quorvine::foundation
