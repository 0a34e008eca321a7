// The phone-number rules library: libphonenumber behind one C entry, loaded
// by foundation::PhoneRules on first use.

#include "foundation/phone_rules.h"

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

#include <string>
#include <type_traits>

extern "C" __attribute__((visibility("default"))) int quorvine_phone_rules_cn_mobile(const char *digits,
                                                                                    std::size_t length)
{
    using i18n::phonenumbers::PhoneNumber;
    using i18n::phonenumbers::PhoneNumberUtil;

    if (!digits)
        return 0;
    const PhoneNumberUtil *util = PhoneNumberUtil::GetInstance();
    PhoneNumber number;
    if (util->Parse(std::string(digits, length), "CN", &number) != PhoneNumberUtil::NO_PARSING_ERROR)
        return 0;
    // FIXED_LINE_OR_MOBILE is refused too: only a number known to be mobile passes.
    return util->IsValidNumberForRegion(number, "CN") && util->GetNumberType(number) == PhoneNumberUtil::MOBILE ? 1
                                                                                                                : 0;
}

static_assert(std::is_same_v<decltype(&quorvine_phone_rules_cn_mobile), quorvine::foundation::PhoneRules::Entry>);
