/*
 * Holds an id as the decimal text of a positive signed 64-bit number and checks it on the way in.
 * The public text path and fromJson both throw a FormatFailure with the offending source, and both
 * isValid overloads end in the same check on bytes.
 */
#include "foundation/domain_id.h"

#include "foundation/failure.h"

namespace quorvine::foundation {

namespace {

constexpr std::string_view largestId = "9223372036854775807";

[[noreturn]] void failInvalid(QString source)
{
    throw FormatFailure(QStringLiteral("ID 必须为正数 long 的十进制字符串"), std::move(source));
}

} // namespace

DomainId::DomainId(QString value)
    : _value(std::move(value))
{
    // Reads the member, because the parameter has been moved from.
    if (!isValid(_value))
        failInvalid(_value);
}

// Checks nothing: the tag is the caller's word that isValid has passed.
DomainId::DomainId(Checked, QString value)
    : _value(std::move(value))
{
}

DomainId DomainId::fromJson(const Json &value)
{
    if (!value.is_string())
        throw FormatFailure(QStringLiteral("后端 ID 必须字符串化"), QString::fromStdString(value.dump()));
    // Checking the UTF-8 bytes first spares the text conversion of a bad id
    // and a second pass over a good one.
    const auto &digits = value.get_ref<const std::string &>();
    if (!isValid(digits))
        failInvalid(QString::fromStdString(digits));
    return DomainId(Checked{}, QString::fromLatin1(digits.data(), qsizetype(digits.size())));
}

Json DomainId::toJson() const
{
    return Json(_value.toStdString());
}

bool DomainId::isValid(std::string_view digits)
{
    // The first digit from 1 to 9 rules out "0", "007" and any sign.
    if (digits.empty() || digits.size() > largestId.size() || digits.front() < '1' || digits.front() > '9')
        return false;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9')
            return false;
    }
    // Equal lengths of plain digits order as their numbers do.
    return digits.size() < largestId.size() || digits <= largestId;
}

bool DomainId::isValid(const QString &text)
{
    // This bound also keeps the loop within the 19 bytes of the buffer.
    if (text.size() > qsizetype(largestId.size()))
        return false;
    char digits[largestId.size()];
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        // Narrowing first would let U+0131 pass as the digit 1, since its low byte is 0x31.
        if (unit > 0x7f)
            return false;
        digits[i] = char(unit);
    }
    return isValid(std::string_view(digits, size_t(text.size())));
}

} // namespace quorvine::foundation
