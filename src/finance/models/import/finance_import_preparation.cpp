/*
 * Turns picked files into one checked import plan and, if nothing is left to settle, a stored zip
 * archive of rows and proofs. prepareImport checks sizes, reads and parses each file, merges the
 * plans, marks repeated import keys and then encodes. An unreadable file ends the import with an
 * ApiFailure, while row errors are collected in the plan. Without account data, the logins met are
 * returned in place of a payload. Proof bytes are shared between plan and archive entries, so the
 * order in which they are released determines the peak memory.
 */
#include "finance/models/import/finance_import_preparation.h"

#include "finance/models/import/finance_import_sheet_parser.h"
#include "finance/models/import/finance_import_workbook.h"
#include "foundation/api_failure.h"
#include "foundation/failure.h"
#include "foundation/failure_message.h"
#include "office_engine/csv/csv_reader.h"
#include "office_engine/opc/zip/zip_writer.h"

#include <QRegularExpression>

#include <memory>
#include <string>
#include <unordered_map>

namespace quorvine::finance {

using foundation::ApiFailure;
using foundation::FormatFailure;
using foundation::Json;
using foundation::PickedFile;
using foundation::StateFailure;

namespace {

constexpr qsizetype kMaximumRows = 10001;

const QString kTooLarge = QStringLiteral("文件过大，请拆分后再导入");

bool startsWith(const QByteArray &bytes, const char *prefix, qsizetype length)
{
    // The size test comes first, so a file shorter than the prefix is never read past its end.
    return bytes.size() >= length && std::equal(prefix, prefix + length, bytes.constData());
}

// The leading bytes decide the format, not the file name: "PK" starts a zip and so a workbook, and
// whatever matches neither signature is read as CSV.
FinanceImportSheet readSheet(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        throw FormatFailure(QStringLiteral("文件为空"));
    if (startsWith(bytes, "PK", 2))
        return readFinanceImportWorkbook(bytes);
    // A password-protected workbook or a legacy .xls is a compound file.
    if (startsWith(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        throw FormatFailure(QStringLiteral("文件不是有效的 .xlsx 表格"));
    FinanceImportSheet sheet;
    sheet.rows = office_engine::csvRows(office_engine::decodeCsv(bytes), kMaximumRows);
    return sheet;
}

[[noreturn]] void failForFile(const QList<PickedFile> &files, const PickedFile &file, const QString &message,
                              const ApiFailure *cause)
{
    const QString shown = files.size() > 1 ? file.name + QStringLiteral("：") + message : message;
    ApiFailure::Details details;
    // A cause that has a status keeps it, so a 503 stays a 503; everything else is reported as
    // 400.
    details.status = cause && cause->status() ? cause->status() : std::optional<int>(400);
    details.offline = cause && cause->offline();
    throw ApiFailure(shown, details);
}

//! Files over the caps fail before anything is read.
void checkSizes(const QList<PickedFile> &files)
{
    qint64 total = 0;
    for (const PickedFile &file : files) {
        // Added before the test, so the file that takes the total over its cap is the one named.
        total += file.bytes.size();
        if (file.bytes.size() > kFinanceImportFileLimit || total > kFinanceImportTotalLimit)
            failForFile(files, file, kTooLarge, nullptr);
    }
}

//! The text under `key`, or the empty text for anything else.
QString textAt(const Json &body, const char *key)
{
    const auto found = body.find(key);
    return found != body.end() && found->is_string() ? QString::fromStdString(found->get_ref<const std::string &>())
                                                     : QString();
}

using ImportKey = QStringList;

ImportKey importKey(const FinanceImportPlan &plan, const FinanceImportEntry &entry)
{
    // Template entries bring their own key. Older sheets are compared on five values, so two rows
    // that differ only in their refund number are not repeats.
    if (plan.fromTemplate)
        return {entry.dedupeKey.value_or(QString())};
    const Json &body = entry.body;
    return {textAt(body, "finance_type"), textAt(body, "payment_channel"), importMerchant(body),
            textAt(body, "channel_trans_no"), textAt(body, "channel_refund_no")};
}

// The payload is the console's one zip writer's stored archive, after the
// names are checked: the service unpacks it by these names only.
QByteArray zipStored(QList<office_engine::ZipEntry> entries)
{
    // Anchored at both ends and case-sensitive: proofs/1.png passes, while proofs/0.png and
    // proofs/1.PNG do not.
    static const QRegularExpression allowed(QStringLiteral("\\Aproofs/[1-9][0-9]*\\.(png|jpg|pdf)\\z"));
    for (const office_engine::ZipEntry &entry : entries) {
        if (entry.name != QLatin1String("rows.json") && !allowed.match(entry.name).hasMatch())
            throw StateFailure(QStringLiteral("导入文件的条目名无效：") + entry.name);
    }
    try {
        return office_engine::zipEntries(std::move(entries), office_engine::ZipMethod::store);
    } catch (const StateFailure &failure) {
        throw StateFailure(QStringLiteral("无法生成导入文件：") + failure.message());
    }
}

QString extensionOf(const QString &name)
{
    // Without a dot the whole name is returned, so a file called "scan" becomes proofs/1.scan,
    // which zipStored refuses.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.mid(dot + 1);
}

//! What the payload archive is written from: the proofs' bytes shared with
//! the plan, and the rows' text.
struct PayloadParts
{
    QList<office_engine::ZipEntry> entries;
    // The rows.json entry points into this text without copying it. The pointer may be taken only
    // once the struct is in its final place, because moving a short string also moves its
    // characters.
    std::string rowsJson;
    qsizetype proofCount = 0;
};

PayloadParts payloadParts(const FinanceImportPlan &plan)
{
    // Keyed by object address, so a file shared by several rows is stored once, while two separate
    // objects with equal bytes are stored twice. The plan keeps the objects alive meanwhile.
    std::unordered_map<const PickedFile *, qsizetype> numbers;
    QList<office_engine::ZipEntry> entries;
    Json rows = Json::array();
    for (const FinanceImportEntry &entry : plan.entries) {
        // Proof numbers per field, in order of first use within the entry.
        QList<QPair<QString, QList<qsizetype>>> used;
        for (const FinanceImportAttachment &attachment : entry.attachments) {
            const PickedFile *file = attachment.file.get();
            auto found = numbers.find(file);
            if (found == numbers.end()) {
                // Numbers start at 1 and serve both as archive name and as id in the rows. If one
                // row uses files A and B and the next B and C, their lists are [1,2] and [2,3].
                const qsizetype number = qsizetype(numbers.size()) + 1;
                found = numbers.emplace(file, number).first;
                const QString name = QStringLiteral("proofs/") + QString::number(number) + QLatin1Char('.')
                    + extensionOf(file->name);
                entries.append({name, file->bytes}); // shared, not copied
            }
            auto field = std::find_if(used.begin(), used.end(), [&](const auto &f) { return f.first == attachment.field; });
            if (field == used.end()) {
                used.append({attachment.field, {}});
                // Appending may invalidate the iterator, so it is taken anew.
                field = used.end() - 1;
            }
            // A file attached twice under one field is listed once; under two fields it appears in
            // both lists.
            if (!field->second.contains(found->second))
                field->second.append(found->second);
        }
        Json flow = entry.body;
        // Written for every row, as an empty list if it has no invoices, and before the loop so
        // that real ids replace it. The other proof fields are added only when used.
        flow["invoice_asset_ids"] = Json::array();
        for (const auto &[field, ids] : used) {
            Json list = Json::array();
            for (const qsizetype id : ids)
                list.push_back(qint64(id));
            flow[field.toStdString()] = std::move(list);
        }
        Json row = Json::object();
        row["row"] = entry.row;
        if (entry.statementRows)
            row["statement_rows"] = *entry.statementRows;
        if (!entry.origin.isEmpty()) {
            Json origin = Json::array();
            for (const QString &reference : entry.origin)
                origin.push_back(reference.toStdString());
            row["parent_transaction_nos"] = std::move(origin);
        }
        row["flow"] = std::move(flow);
        rows.push_back(std::move(row));
    }
    PayloadParts parts;
    parts.entries = std::move(entries);
    // The strict handler throws on invalid UTF-8 instead of altering the text.
    parts.rowsJson = rows.dump(-1, ' ', false, Json::error_handler_t::strict);
    // Counts distinct files, not attachments.
    parts.proofCount = qsizetype(numbers.size());
    return parts;
}

//! Writes the archive; a proof whose bytes nobody else holds is freed as soon
//! as it is written.
FinanceImportPayload writePayload(PayloadParts parts)
{
    // Referenced in place: the text outlives the writing.
    parts.entries.append({QStringLiteral("rows.json"),
                          QByteArray::fromRawData(parts.rowsJson.data(), qsizetype(parts.rowsJson.size()))});
    FinanceImportPayload payload;
    payload.proofCount = parts.proofCount;
    // Only the entries are moved out; rowsJson stays in parts, and so remains valid, until the
    // function returns.
    payload.bytes = zipStored(std::move(parts.entries));
    return payload;
}

} // namespace

FinanceImportPreparation prepareImport(const QList<PickedFile> &files, const QDateTime &now,
                                       const QSet<QString> &categoryCodes,
                                       const std::optional<AlipayImportAccounts> &accounts)
{
    checkSizes(files);
    QStringList logins;
    QSet<QString> collected;
    // Without accounts, each login is noted once in order of first appearance and answered with
    // none. With accounts, an unknown login is also answered with none but is not noted. The
    // lambda refers to locals and must not outlive this call.
    const AlipayLoginLookup lookup = [&](const QString &login) -> std::optional<AlipayImportAccount> {
        if (!accounts) {
            if (!collected.contains(login)) {
                collected.insert(login);
                logins.append(login);
            }
            return std::nullopt;
        }
        const auto found = accounts->constFind(login);
        return found == accounts->cend() ? std::nullopt : std::optional<AlipayImportAccount>(found.value());
    };
    const std::optional<QSet<QString>> codes = categoryCodes;

    QList<FinanceImportFilePlan> plans;
    for (const PickedFile &file : files) {
        // The bad_alloc handler has to stand before the one for std::exception, its base class, or
        // running out of memory would be reported as an unreadable file.
        try {
            const FinanceImportSheet sheet = readSheet(file.bytes);
            plans.append({file.name, parseFinanceImportSheet(sheet, codes, lookup, now)});
        } catch (const FormatFailure &failure) {
            failForFile(files, file, failure.message(), nullptr);
        } catch (const ApiFailure &failure) {
            failForFile(files, file, foundation::failureMessage(failure), &failure);
        } catch (const std::bad_alloc &) {
            // Memory ran out although the readers bound it: the file is too
            // large for this machine, whatever its type.
            failForFile(files, file, kTooLarge, nullptr);
        } catch (const std::exception &) {
            failForFile(files, file, QStringLiteral("无法读取文件，请选择 .xlsx 或 .csv 文件"), nullptr);
        }
    }

    FinanceImportPlan merged;
    try {
        merged = mergeFinanceImportPlans(plans);
    } catch (const FormatFailure &failure) {
        ApiFailure::Details details;
        details.status = 400;
        throw ApiFailure(failure.message(), details);
    }
    FinanceImportPreparation result;
    // Runs on the merged plan, so keys repeated across files are found too.
    result.plan = replacementPlan(merged);
    // These copies also hold the proofs; kept until the return, they would prevent the early
    // release below.
    plans.clear();
    merged = {};
    result.logins = std::move(logins);
    // With logins outstanding, row errors or no entries, the result carries the plan but no
    // encoded payload.
    if (result.logins.isEmpty() && result.plan.errors.isEmpty() && !result.plan.entries.isEmpty()) {
        // Once encoded the proofs live in the payload only: the plan keeps
        // what the dialog shows, and each picture is freed as soon as the
        // archive holds it, so the pictures and the archive are never both
        // whole in memory.
        PayloadParts parts = payloadParts(result.plan);
        // Must follow payloadParts, which reads the attachments. The bytes live on in the archive
        // entries, which share them.
        for (FinanceImportEntry &entry : result.plan.entries)
            entry.attachments.clear();
        result.payload = writePayload(std::move(parts));
    }
    return result;
}

FinanceImportPlan mergeFinanceImportPlans(const QList<FinanceImportFilePlan> &plans)
{
    if (plans.isEmpty())
        return {};
    // A single plan is returned as it is, without file lists, so its row labels show no file name.
    if (plans.size() == 1)
        return plans.first().plan;
    // The merged plan has one fromTemplate flag, which also selects the form of the import key, so
    // generations cannot be mixed.
    const bool fromTemplate = plans.first().plan.fromTemplate;
    for (const FinanceImportFilePlan &plan : plans) {
        if (plan.plan.fromTemplate != fromTemplate)
            throw FormatFailure(QStringLiteral("请将所有文件整理为同一版本的模板"));
    }
    FinanceImportPlan merged;
    merged.fromTemplate = fromTemplate;
    QList<FinanceImportEntry> referencing;
    QStringList referencingFiles;
    for (const FinanceImportFilePlan &plan : plans) {
        for (const FinanceImportEntry &entry : plan.plan.entries) {
            // Older rows with parent references are held back behind all others, so they follow a
            // parent from a later file that has no references itself. If A2 refers to a parent and
            // A3 and B2 do not, the order becomes A3, B2, A2.
            if (!plan.plan.fromTemplate && !entry.origin.isEmpty()) {
                referencing.append(entry);
                referencingFiles.append(plan.file);
            } else {
                merged.entries.append(entry);
                merged.entryFiles.append(plan.file);
            }
        }
        for (const FinanceImportRowError &error : plan.plan.errors) {
            merged.errors.append(error);
            merged.errorFiles.append(plan.file);
        }
    }
    // Both lists grow in the same order, which keeps entryFiles aligned with entries.
    merged.entries.append(referencing);
    merged.entryFiles.append(referencingFiles);
    return merged;
}

FinanceImportPlan replacementPlan(const FinanceImportPlan &plan)
{
    // Repeated keys are looked for only once the plan has no other errors.
    if (!plan.errors.isEmpty())
        return plan;
    FinanceImportPlan checked;
    checked.fromTemplate = plan.fromTemplate;
    checked.entries = plan.entries;
    checked.entryFiles = plan.entryFiles;
    QHash<ImportKey, qsizetype> first;
    for (qsizetype index = 0; index < plan.entries.size(); ++index) {
        const FinanceImportEntry &entry = plan.entries.at(index);
        // Rows without a trade number are never treated as repeats.
        if (textAt(entry.body, "channel_trans_no").isEmpty())
            continue;
        const ImportKey key = importKey(plan, entry);
        const auto earlier = first.constFind(key);
        // Only the first row of a key is remembered: if rows 2, 5 and 9 share one, 5 and 9 get an
        // error and both messages name row 2. The entries themselves all stay in the plan.
        if (earlier == first.cend()) {
            first.insert(key, index);
            continue;
        }
        checked.errors.append({QStringLiteral("与") + plan.entryRow(earlier.value())
                                   + QStringLiteral("的导入键重复，请只保留一行"),
                               entry.row});
        // An empty name fills any gap, so errorFiles stays aligned with errors; with a single file
        // it stays empty.
        if (!plan.entryFiles.isEmpty())
            checked.errorFiles.append(index < plan.entryFiles.size() ? plan.entryFiles.at(index) : QString());
    }
    return checked;
}

QString importMerchant(const Json &body)
{
    const bool income = textAt(body, "finance_type") == QLatin1String("INCOME");
    const bool bank = textAt(body, "payment_channel") == QLatin1String("BANK");
    // The type picks the side and the channel picks the value: INCOME through BANK reads
    // payee_account, and any other type through another channel reads payer_id.
    const std::string key = std::string(income ? "payee_" : "payer_") + (bank ? "account" : "id");
    return textAt(body, key.c_str());
}

FinanceImportPayload encodePayload(const FinanceImportPlan &plan)
{
    // The caller's plan keeps its attachments, so here the proofs stay in memory beside the
    // finished archive, unlike in prepareImport. Errors in the plan are not looked at.
    return writePayload(payloadParts(plan));
}

} // namespace quorvine::finance
