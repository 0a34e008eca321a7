/*
 * Turns one stream event into a typed progress value for one import job, or into none at the first
 * check that fails: event type, then job id, then the two numbers. The helpers accept a field as a
 * JSON integer or as text, so both spellings of a number or an id give the same result.
 */
#include "finance/models/import/finance_import_progress.h"

#include "foundation/json.h"

#include <limits>

namespace quorvine::finance {

using foundation::Json;

namespace {

std::optional<qint64> eventInteger(const Json &data, const char *key)
{
    const auto found = data.find(key);
    if (found == data.end())
        return std::nullopt;
    QString text;
    // The unsigned value is compared before it is converted: 9223372036854775808 is one above the
    // qint64 maximum and would not keep its value, so it gives none.
    if (found->is_number_integer())
        return found->is_number_unsigned() && found->get<quint64>() > quint64(std::numeric_limits<qint64>::max())
                   ? std::nullopt
                   : std::optional<qint64>(found->get<qint64>());
    if (!found->is_string())
        return std::nullopt;
    text = QString::fromStdString(found->get<std::string>());
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<QString> eventText(const Json &data, const char *key)
{
    const auto found = data.find(key);
    if (found == data.end())
        return std::nullopt;
    if (found->is_string())
        return QString::fromStdString(found->get<std::string>());
    // A numeric id is compared by its digits, so 42 matches the job id "42".
    if (found->is_number_integer())
        return QString::fromStdString(found->dump());
    return std::nullopt;
}

} // namespace

std::optional<FinanceImportProgress> FinanceImportProgress::of(const foundation::SseEvent &event, const QString &jobId)
{
    const bool rows = event.type() == QLatin1String("finance.import.progress");
    const bool proofs = event.type() == QLatin1String("finance.import.proof.progress");
    if (!rows && !proofs)
        return std::nullopt;
    const Json &data = event.data();
    // An event without a usable jobId yields an empty optional, which equals no string, not even
    // an empty one.
    if (eventText(data, "jobId") != jobId)
        return std::nullopt;
    const std::optional<qint64> position = eventInteger(data, "position");
    const std::optional<qint64> total = eventInteger(data, "total");
    if (!position || !total)
        return std::nullopt;
    return FinanceImportProgress{proofs ? Kind::Proofs : Kind::Rows, *position, *total};
}

} // namespace quorvine::finance
