/*
 * Checks and cleans the names and optional phone numbers typed into editors. The whitespace
 * pattern serves both normalizeUserName() and the input formatter, so typing and checking drop the
 * same characters, and userNameError() normalises before it applies its rules.
 */
#include "tenancy/models/user_input_rules.h"

#include "foundation/validation.h"

#include <QRegularExpression>

#include <algorithm>

#include <vector>

namespace quorvine::tenancy {

using namespace foundation;

namespace {

// Counted in UTF-16 units, as QString::size() does: a Han character outside the basic plane takes
// two.
constexpr qsizetype kMaximumNameLength = 80;

const QRegularExpression &userNameWhitespace()
{
    // U+FEFF is not Unicode whitespace, so \s alone would leave it in the name. The static pattern
    // is compiled once, on first use.
    static const QRegularExpression pattern(QStringLiteral("[\\s\\x{0085}\\x{FEFF}]+"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// "Script=Han" rather than a bare "Han": the PCRE2 of the platform reads the
// bare name as script extensions, which would let "、", "。" and "・" through.
const QRegularExpression &userNamePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[\\p{Script=Han}A-Za-z0-9·]+$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

} // namespace

QString normalizeUserName(const QString &text)
{
    QString normalized = text;
    normalized.remove(userNameWhitespace());
    return normalized;
}

std::optional<QString> userNameError(const std::optional<QString> &value)
{
    // None is handled like an empty entry and gets the message for a missing name.
    const QString name = normalizeUserName(value.value_or(QString()));
    if (name.isEmpty())
        return QStringLiteral("请输入姓名");
    if (name.size() > kMaximumNameLength)
        return QStringLiteral("姓名最多80个字符");
    // In this pattern $ would also match before a final line break, but normalising has already
    // removed any.
    if (!userNamePattern().match(name).hasMatch())
        return QStringLiteral("姓名仅支持中文、英文字母、数字和·");
    return std::nullopt;
}

std::optional<QString> optionalPhoneError(const std::optional<QString> &value)
{
    if (!value || value->trimmed().isEmpty())
        return std::nullopt;
    return phoneError(value);
}

TextInputFormatter userNameInputFormatter()
{
    return [](const TextEditValue &, const TextEditValue &after) {
        // kept[i]: how many characters before position i survive.
        const QString &text = after.text;
        // One entry more than there are characters, for a caret behind the last one. For "a  b"
        // with two spaces the table becomes 0, 1, 1, 1, 2, so a caret at 3 moves to 1 and one at 4
        // moves to 2.
        std::vector<int> kept(size_t(text.size()) + 1, 0);
        QString result;
        result.reserve(text.size());
        qsizetype position = 0;
        const auto keepUpTo = [&](qsizetype end) {
            for (; position < end; ++position) {
                kept[size_t(position)] = int(result.size());
                result.append(text.at(position));
            }
        };
        QRegularExpressionMatchIterator matches = userNameWhitespace().globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            keepUpTo(match.capturedStart());
            for (; position < match.capturedEnd(); ++position)
                kept[size_t(position)] = int(result.size());
        }
        keepUpTo(text.size());
        kept[size_t(text.size())] = int(result.size());

        // Carets outside the text are pulled to its nearest end before the lookup.
        const auto map = [&](int caret) { return kept[size_t(std::clamp<qsizetype>(caret, 0, text.size()))]; };
        return TextEditValue{result, map(after.selectionStart), map(after.selectionEnd)};
    };
}

} // namespace quorvine::tenancy
