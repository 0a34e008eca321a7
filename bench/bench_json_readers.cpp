/*
 * Measures how long a large JSON list reply takes to decode and how much turning it into typed
 * records adds. One reply of 5,000 generated records is built on first use and shared by the three
 * benchmarks, which fetch it before their loops so that building it is not timed. The first only
 * parses; the other two also read the records, one moving the decoded parts out of the reply and
 * one copying them. Both reading paths meet in readRecords, which throws when the status code or
 * the total does not match.
 */
#include "foundation/app_time.h"
#include "foundation/domain_id.h"
#include "foundation/json.h"
#include "foundation/json_readers.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QString>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace quorvine::foundation;

namespace {

constexpr int recordCount = 5000;

// A page of a list reply: ten fields per record, about 1 MB in all.
const std::string &envelopeBytes()
{
    static const std::string bytes = [] {
        Json records = Json::array();
        for (int i = 0; i < recordCount; ++i) {
            // Record 1 falls 12,342,874 ms after the start, at 03:25:42.874. The qint64 cast has
            // to come before the multiplication, because an int product would overflow from record
            // 25 on.
            const QString createdAt = AppTime::toApi(
                QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC).addMSecs(qint64(i) * 86'400'123 / 7));
            Json record;
            record["id"] = std::to_string(170'000'000'000'000'000LL + i);
            record["tenantId"] = std::to_string(160'000'000'000'000'000LL + i % 17);
            record["name"] = "客户项目" + std::to_string(i);
            record["code"] = "PRJ-" + std::to_string(100000 + i);
            // Null in every third record, 1,667 of the 5,000, so the optional field is read both
            // with and without a value.
            record["remark"] = i % 3 == 0 ? Json(nullptr)
                                          : Json("见附件 " + std::to_string(i));
            record["amountCents"] = 123'456'789LL * (i + 1);
            record["quantity"] = i % 250;
            record["enabled"] = i % 2 == 0;
            record["archived"] = i % 5 == 0;
            record["createdAt"] = createdAt.toStdString();
            records.push_back(std::move(record));
        }
        Json data;
        data["records"] = std::move(records);
        // Must equal the length of records, since readRecords compares the two.
        data["total"] = recordCount;
        data["page"] = 1;
        data["pageSize"] = recordCount;
        Json envelope;
        envelope["code"] = 200;
        envelope["message"] = "success";
        envelope["data"] = std::move(data);
        return envelope.dump();
    }();
    return bytes;
}

struct ProjectRecord
{
    DomainId id;
    DomainId tenantId;
    QString name;
    QString code;
    std::optional<QString> remark;
    qint64 amountCents;
    qint64 quantity;
    bool enabled;
    bool archived;
    QDateTime createdAt;
};

ProjectRecord readRecord(const Json &item)
{
    const Json map = jsonObject(item);
    // Values are matched to ProjectRecord by position, so reordering its fields means reordering
    // these lines; swapping enabled and archived would still compile.
    return ProjectRecord{
        DomainId::fromJson(map.at("id")),
        DomainId::fromJson(map.at("tenantId")),
        jsonString(map, "name"),
        jsonString(map, "code"),
        jsonOptionalString(map, "remark"),
        jsonInt(map, "amountCents"),
        jsonInt(map, "quantity"),
        jsonBool(map, "enabled"),
        jsonBool(map, "archived"),
        AppTime::parseInstant(jsonString(map, "createdAt")),
    };
}

// Takes the three levels separately because readPage has by then moved data out of envelope and
// records out of data. Only code and total are read from the outer two.
std::vector<ProjectRecord> readRecords(const Json &envelope, const Json &data, const Json &records)
{
    if (jsonInt(envelope, "code") != 200)
        throw std::runtime_error("unexpected envelope");
    std::vector<ProjectRecord> read;
    read.reserve(records.size());
    for (const Json &item : records)
        read.push_back(readRecord(item));
    if (jsonInt(data, "total") != qint64(read.size()))
        throw std::runtime_error("unexpected total");
    return read;
}

// What a repository does with a list reply: decode, check the envelope, read
// every record into its value type. The decoded reply is handed over, so only
// the records are copied.
std::vector<ProjectRecord> readPage(const std::string &bytes)
{
    Json envelope = jsonObject(Json::parse(bytes));
    Json data = jsonObject(std::move(envelope["data"]));
    const Json records = jsonList(std::move(data["records"]));
    return readRecords(envelope, data, records);
}

// The same with the decoded reply kept, so the envelope, the data and the list
// are copied too.
std::vector<ProjectRecord> readPageKeepingReply(const std::string &bytes)
{
    const Json reply = Json::parse(bytes);
    const Json envelope = jsonObject(reply);
    const Json data = jsonObject(envelope.at("data"));
    const Json records = jsonList(data.at("records"));
    return readRecords(envelope, data, records);
}

void BM_ParseEnvelope(benchmark::State &state)
{
    const std::string &bytes = envelopeBytes();
    for (auto _ : state) {
        // The decoded tree is destroyed at the end of each pass, so freeing it is part of the
        // measured time.
        Json decoded = Json::parse(bytes);
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(bytes.size()));
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_ParseEnvelope)->Unit(benchmark::kMillisecond);

void BM_ParseAndReadEnvelope(benchmark::State &state)
{
    const std::string &bytes = envelopeBytes();
    for (auto _ : state) {
        std::vector<ProjectRecord> read = readPage(bytes);
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(bytes.size()));
    state.counters["records"] = double(recordCount);
}
BENCHMARK(BM_ParseAndReadEnvelope)->Unit(benchmark::kMillisecond);

// Input and record reading are the same as in BM_ParseAndReadEnvelope, so the difference in time
// is the price of the extra copies.
void BM_ParseAndReadEnvelopeKeepingReply(benchmark::State &state)
{
    const std::string &bytes = envelopeBytes();
    for (auto _ : state) {
        std::vector<ProjectRecord> read = readPageKeepingReply(bytes);
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(bytes.size()));
    state.counters["records"] = double(recordCount);
}
BENCHMARK(BM_ParseAndReadEnvelopeKeepingReply)->Unit(benchmark::kMillisecond);

} // namespace


