#pragma once

#include "foundation/json.h"

#include <QString>

#include <compare>

namespace quorvine::finance {

//! An amount as a whole number of fen. Amounts read from the service or typed
//! by an operator lie within +-9007199254740991 fen, the integers a double
//! reader keeps exactly; nothing here passes through a double or rounds.
class FinanceMoney
{
public:
    //! The largest fen count a reply or an entry may carry.
    static constexpr qint64 safeLimit = 9007199254740991;

    constexpr FinanceMoney() = default;
    constexpr explicit FinanceMoney(qint64 fen)
        : _fen(fen)
    {
    }

    //! The amount where an absent one counts as nothing.
    static const FinanceMoney zero;

    //! A JSON integer within the safe range; anything else (100.0, "100", null,
    //! 9007199254740992) is "接口金额必须为安全范围内的整数分".
    static FinanceMoney fromJson(const foundation::Json &value);
    //! Yuan as typed: digits with up to two decimals, blanks around allowed.
    //! "请填写相关金额" for any other shape, "金额超出可记录范围" past the
    //! safe range.
    static FinanceMoney parseYuan(const QString &text);

    qint64 fen() const { return _fen; }
    //! Yuan with exactly two decimals: 0.05, 1.00, -1234.56.
    QString yuan() const;
    //! The fen count as decimal text without separators.
    QString toString() const;

    //! The difference; throws ArgumentFailure "金额超出可记录范围" only where
    //! it leaves the 64-bit range, which no two read amounts can reach.
    FinanceMoney operator-(FinanceMoney other) const;
    //! Negative, zero or positive as this amount is below, equal to or above.
    int compareTo(FinanceMoney other) const;

    friend constexpr auto operator<=>(FinanceMoney, FinanceMoney) = default;

private:
    qint64 _fen = 0;
};

} // namespace quorvine::finance
