#pragma once

#include <QString>

#include <cstddef>

namespace quorvine::foundation {

//! The phone-number rules live in a library of their own (they bring
//! libphonenumber, protobuf and absl), loaded from beside the console's
//! library the first time a number is checked, never at start.
class PhoneRules
{
public:
    PhoneRules() = delete;

    //! Whether `digits`, 11 ASCII digits, form a mainland China number known
    //! to be mobile. Without the rules library only the mobile prefixes are
    //! checked (1, then 3 to 9), and a warning is logged once.
    static bool isChinaMobile(const QString &digits);

    //! The library's file name and the entry it exports.
    static constexpr const char *libraryName = "quorvine-phone-rules";
    static constexpr const char *entryName = "quorvine_phone_rules_cn_mobile";
    //! The entry: nonzero for a valid mainland China mobile number.
    using Entry = int (*)(const char *digits, std::size_t length);
};

} // namespace quorvine::foundation
