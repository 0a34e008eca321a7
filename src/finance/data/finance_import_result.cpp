/*
 * Turns the reply of an import job into a created count and three lists of row positions. Each
 * list element goes through one integer check, and a single bad element fails the whole result, so
 * no partly filled list is returned.
 */
#include "finance/data/finance_import_result.h"

#include "foundation/failure.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

#include <QString>

#include <cstdint>
#include <limits>
#include <string_view>

namespace quorvine::finance {

using namespace foundation;

namespace {

qint64 position(const Json &element, std::string_view key)
{
    // The JSON library parses a non-negative integer as unsigned. The range test refuses a value
    // such as 9223372036854775808, one past the qint64 maximum, before the cast.
    if (element.is_number_unsigned()) {
        const auto value = element.get<std::uint64_t>();
        if (value <= std::uint64_t(std::numeric_limits<qint64>::max()))
            return qint64(value);
    } else if (element.is_number_integer()) {
        // A Json built in code may hold a non-negative integer as signed, so 0 and above pass here
        // too. -1 falls through to the throw, and 1.0 is a float that matches neither branch.
        const auto value = element.get<std::int64_t>();
        if (value >= 0)
            return value;
    }
    throw FormatFailure(QStringLiteral("接口字段 %1 必须为整数").arg(QString::fromUtf8(key.data(), qsizetype(key.size()))),
                        QString::fromStdString(element.dump()));
}

QList<qint64> positions(const Json &map, std::string_view key, bool required)
{
    const Json &value = fieldOf(map, key);
    QList<qint64> list;
    if (value.is_null() && !required)
        return list;
    const Json &elements = checkedList(value);
    list.reserve(qsizetype(elements.size()));
    for (const Json &element : elements)
        list.append(position(element, key));
    return list;
}

} // namespace

FinanceImportResult FinanceImportResult::fromJson(const Json &map)
{
    FinanceImportResult result;
    result.created = jsonInt(map, "created");
    result.duplicates = positions(map, "duplicates", true);
    result.replaced = positions(map, "replaced", false);
    result.unlinked = positions(map, "unlinked", false);
    return result;
}

} // namespace quorvine::finance
