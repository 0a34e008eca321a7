#include "finance/models/finance_money.h"

#include "finance/models/finance_trim.h"
#include "foundation/decimal_text.h"
#include "foundation/failure.h"

#include <QRegularExpression>

#include <cstdint>
#include <limits>

namespace quorvine::finance {

using namespace foundation;

namespace {

[[noreturn]] void failAmount()
{
    throw FormatFailure(QStringLiteral("请填写相关金额"));
}

[[noreturn]] void failRange()
{
    throw FormatFailure(QStringLiteral("金额超出可记录范围"));
}

const QRegularExpression &yuanPattern()
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral(R"(^(\d+)(?:\.(\d{1,2}))?$)")));
    return pattern;
}

} // namespace

const FinanceMoney FinanceMoney::zero{};

FinanceMoney FinanceMoney::fromJson(const Json &value)
{
    if (value.is_number_unsigned()) {
        const auto fen = value.get<std::uint64_t>();
        if (fen <= std::uint64_t(safeLimit))
            return FinanceMoney(qint64(fen));
    } else if (value.is_number_integer()) {
        const auto fen = value.get<std::int64_t>();
        if (fen >= -safeLimit && fen <= safeLimit)
            return FinanceMoney(fen);
    }
    throw FormatFailure(QStringLiteral("接口金额必须为安全范围内的整数分"), QString::fromStdString(value.dump()));
}

FinanceMoney FinanceMoney::parseYuan(const QString &text)
{
    const QRegularExpressionMatch match = yuanPattern().match(financeTrim(text));
    if (!match.hasMatch())
        failAmount();

    const QStringView whole = match.capturedView(1);
    qint64 yuan = 0;
    for (const QChar digit : whole) {
        const int value = digit.unicode() - u'0';
        if (yuan > (std::numeric_limits<qint64>::max() - value) / 10)
            failRange();
        yuan = yuan * 10 + value;
    }

    const QStringView decimals = match.capturedView(2);
    qint64 fen = 0;
    for (qsizetype i = 0; i < 2; ++i)
        fen = fen * 10 + (i < decimals.size() ? decimals.at(i).unicode() - u'0' : 0);

    if (yuan > (safeLimit - fen) / 100)
        failRange();
    return FinanceMoney(yuan * 100 + fen);
}

QString FinanceMoney::yuan() const
{
    return DecimalFormat(2).units(_fen, 2);
}

QString FinanceMoney::toString() const
{
    return QString::number(_fen);
}

FinanceMoney FinanceMoney::operator-(FinanceMoney other) const
{
    qint64 difference = 0;
    if (__builtin_sub_overflow(_fen, other._fen, &difference))
        throw ArgumentFailure(QStringLiteral("金额超出可记录范围"));
    return FinanceMoney(difference);
}

int FinanceMoney::compareTo(FinanceMoney other) const
{
    return _fen < other._fen ? -1 : (_fen > other._fen ? 1 : 0);
}

} // namespace quorvine::finance
