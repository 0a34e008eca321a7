/*
 * Runs prepareImport on a background thread once, and once more if the first pass comes back with
 * logins to look up. In between, the answers of the service are gathered in a map from which the
 * second pass resolves its rows. The second result replaces the first entirely.
 */
#include "finance/models/import/finance_import_reading.h"

#include "finance/data/repositories/remote_finance_repository.h"
#include "foundation/async/background.h"

#include <utility>

namespace quorvine::finance {

using foundation::PickedFile;

QCoro::Task<std::optional<FinanceImportPreparation>> readImportFiles(RemoteFinanceRepository *repository,
                                                                     QList<PickedFile> files,
                                                                     QSet<QString> categoryCodes, QDateTime now,
                                                                     std::function<bool()> isCurrent)
{
    // The worker gets its own shallow copies: file bytes stay shared.
    auto firstPass = [files, now, categoryCodes] { return prepareImport(files, now, categoryCodes, std::nullopt); };
    FinanceImportPreparation result = co_await foundation::runInBackground(std::move(firstPass));
    if (!isCurrent())
        co_return std::nullopt;
    if (result.logins.isEmpty())
        co_return result;

    AlipayImportAccounts accounts;
    QSet<QString> seen;
    const QStringList logins = result.logins;
    // 2500 logins make three requests, of 1000, 1000 and 500; mid() cuts the last chunk short.
    for (qsizetype start = 0; start < logins.size(); start += kAlipayLoginChunk) {
        QStringList chunk = logins.mid(start, kAlipayLoginChunk);
        // Taken before the chunk is moved into the request, because the answers are checked
        // against it afterwards.
        const QSet<QString> asked(chunk.cbegin(), chunk.cend());
        const QList<AlipayImportAccount> found = co_await repository->alipayImportAccounts(std::move(chunk));
        if (!isCurrent())
            co_return std::nullopt;
        for (const AlipayImportAccount &account : found) {
            if (!asked.contains(account.loginAccount) || account.accountNo.isEmpty())
                continue;
            // A login that names several merchants resolves to none of them.
            if (seen.contains(account.loginAccount)) {
                // The login stays in `seen` after its account is removed. Without that, a third
                // answer would insert it again: insert, remove, insert.
                accounts.remove(account.loginAccount);
            } else {
                seen.insert(account.loginAccount);
                accounts.insert(account.loginAccount, account);
            }
        }
    }

    // The files can be moved now, since this is their last use; the first pass had to copy them.
    auto secondPass = [files = std::move(files), now, categoryCodes = std::move(categoryCodes),
                       accounts = std::move(accounts)] {
        return prepareImport(files, now, categoryCodes, accounts);
    };
    result = co_await foundation::runInBackground(std::move(secondPass));
    if (!isCurrent())
        co_return std::nullopt;
    co_return result;
}

} // namespace quorvine::finance
