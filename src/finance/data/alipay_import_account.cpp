/*
 * Fills an account record from JSON field by field and hands it over only after the last reader
 * has returned.
 */
#include "finance/data/alipay_import_account.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::finance {

using namespace foundation;

AlipayImportAccount AlipayImportAccount::fromJson(const Json &map)
{
    AlipayImportAccount account;
    account.loginAccount = jsonString(map, "login_account");
    account.accountNo = jsonString(map, "account_no");
    account.updatedAt = requiredInstant(map, "updated_at");
    return account;
}

} // namespace quorvine::finance
