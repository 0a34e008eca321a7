/*
 * Checks the way from picked files to an import payload: CSV or workbook bytes go through
 * prepareImport, which yields a plan with entries, row errors and open logins, and a payload when
 * nothing stands in the way. Small builders make the input, and failureOf and errorsOf turn
 * outcomes into short texts that a test compares whole. Payload tests unpack the ZIP with libzip
 * and compare entry names and bytes. Tests that resolve Alipay logins run readImportFiles against
 * a fake service, whose recorded requests show what was asked. The expected rows.json is declared
 * before the test class and defined after it.
 */
#include "finance/data/repositories/remote_finance_repository.h"
#include "finance/finance_service_fixture.h"
#include "finance/import_sheets.h"
#include "finance/models/import/finance_import_preparation.h"
#include "finance/models/import/finance_import_reading.h"
#include "finance/models/import/finance_import_sheet_parser.h"
#include "finance/models/import/finance_import_workbook.h"
#include "foundation/api_failure.h"
#include "foundation/failure.h"
#include "office_engine/package_builder.h"
#include "office_engine/sheet/xlsx_writer.h"
#include "support/task_runner.h"

#include <QTest>

#include <zip.h>

using namespace quorvine::finance;
using namespace quorvine::testing;
using quorvine::foundation::ApiFailure;
using quorvine::foundation::Json;
using quorvine::foundation::PickedFile;
using quorvine::foundation::StateFailure;

namespace {

using Cells = QMap<QString, QString>;
using Files = QList<PickedFile>;

// A fixed reading time handed to the code under test, so the outcomes do not depend on the day the
// tests run.
const QDateTime kNow = QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC);

//! A CSV file of the header and rows (no cell holds a comma or a quote).
PickedFile csvFile(const QString &name, const QStringList &headers, const QList<Cells> &rows)
{
    QStringList lines{headers.join(QLatin1Char(','))};
    for (const Cells &row : rows) {
        QStringList cells;
        // A header the row has no cell for gives an empty field, so the later cells stay under
        // their own headers.
        for (const QString &header : headers)
            cells.append(row.value(header));
        lines.append(cells.join(QLatin1Char(',')));
    }
    return {name, lines.join(QLatin1Char('\n')).toUtf8()};
}

// Prepares files without a service. With accounts left out, logins that need resolving come back
// in the result's logins and there is no payload yet.
FinanceImportPreparation prepared(const Files &files, const std::optional<AlipayImportAccounts> &accounts = std::nullopt)
{
    return prepareImport(files, kNow, {}, accounts);
}

// Gives "ok", or the status and message of the ApiFailure, such as "400 文件为空"; a failure without a
// status shows as -1. Other exception types pass through and fail the test.
QString failureOf(const Files &files)
{
    try {
        prepared(files);
        return QStringLiteral("ok");
    } catch (const ApiFailure &failure) {
        return QStringLiteral("%1 %2").arg(failure.status().value_or(-1)).arg(failure.message());
    }
}

// Joins the row errors as "file row: message". The lists errors and errorFiles run in parallel;
// for a single file errorFiles has no names, value() then gives an empty string, and the text
// starts with a blank, as in " 9: …".
QString errorsOf(const FinanceImportPlan &plan)
{
    QStringList parts;
    for (qsizetype index = 0; index < plan.errors.size(); ++index)
        parts.append(QStringLiteral("%1 %2: %3")
                         .arg(plan.errorFiles.value(index), QString::number(plan.errors.at(index).row),
                              plan.errors.at(index).message));
    return parts.join(QStringLiteral(" | "));
}

// One archive entry as read back. The method is kept so that a test can tell stored entries from
// compressed ones.
struct ZipEntry
{
    QString name;
    quint16 method = 0;
    QByteArray bytes;
};

//! Every entry of the archive in its order, read back with libzip.
QList<ZipEntry> unzipped(const QByteArray &bytes)
{
    QList<ZipEntry> entries;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller: libzip reads straight from bytes, which must stay
    // alive until the archive is discarded.
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    // ZIP_CHECKCONS adds consistency checks on opening. An archive that fails them gives an empty
    // list, which the tests notice by its size or its names.
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        // A failed open does not take over the source, so it is freed here; after a successful
        // open it belongs to the archive.
        zip_source_free(source);
        return entries;
    }
    for (zip_int64_t index = 0; index < zip_get_num_entries(archive, 0); ++index) {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(index), 0, &stat);
        // The raw flag returns the name bytes as stored, without libzip guessing an encoding. The
        // buffer is sized from the entry's uncompressed size, and the read below fills it.
        ZipEntry entry{QString::fromUtf8(zip_get_name(archive, zip_uint64_t(index), ZIP_FL_ENC_RAW)),
                       stat.comp_method, QByteArray(qsizetype(stat.size), Qt::Uninitialized)};
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(index), 0);
        zip_fread(file, entry.bytes.data(), stat.size);
        zip_fclose(file);
        entries.append(entry);
    }
    // Discarding closes the archive without writing anything and releases the source with it.
    zip_discard(archive);
    return entries;
}

// One account record in the shape the service answers with. Its update time lies before the
// payment time of the template rows (5 January 2026), which a login needs to be accepted for a
// row.
Json accountJson(const QString &login, const QString &pid)
{
    return Json{{"login_account", login.toStdString()}, {"account_no", pid.toStdString()},
                {"updated_at", "2026-01-01T00:00:00Z"}};
}

// The repository takes a download function; the tests here read files already in memory, so an
// empty file is enough.
QCoro::Task<PickedFile> noDownload(QString, QString)
{
    co_return PickedFile{};
}

// The base is constructed first, so client exists when the repository is built from it.
struct RepositoryFixture : FinanceServiceFixture
{
    RemoteFinanceRepository repository{client, &noDownload};
};

//! rows.json of the shared-proof sheet (defined at the end of the file).
std::string expectedSharedProofRows();

QByteArray columnName(qsizetype column)
{
    QByteArray name;
    // Column names have no zero digit, hence the -1 in each step. Column 25 gives n = 26 and "Z";
    // column 26 gives n = 27, first "A", then n = 1 and another "A", so "AA".
    for (qsizetype n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(char('A' + (n - 1) % 26));
    return name;
}

//! A sheet row of inline-string cells from column A on.
QByteArray sheetRow(qint64 number, const QStringList &texts, const QByteArray &more = {})
{
    // The texts go into the XML unescaped, so they must not hold & or <. What is passed as more is
    // finished cell XML and follows the text cells, so its columns must lie to their right.
    QByteArray xml = "<row r=\"" + QByteArray::number(number) + "\">";
    for (qsizetype column = 0; column < texts.size(); ++column) {
        xml += "<c r=\"" + columnName(column) + QByteArray::number(number) + "\" t=\"inlineStr\"><is><t>"
               + texts.at(column).toUtf8() + "</t></is></c>";
    }
    return xml + more + "</row>";
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data builds the table
// for the slot of the same name, which then runs once for each table row.
class ImportPreparationTest : public QObject
{
    Q_OBJECT

private slots:
    // With one file the message stands alone; with several, a fault of one file is prefixed by its
    // name. The mix of template and legacy files concerns them all and names none.
    void failsForWholeFiles_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QString>("expected");
        // A good file comes first in several rows, so that the failure has to be found in, and
        // named after, the second one.
        const PickedFile good = csvFile("a.csv", templateHeaders(), {templateExpense()});
        const PickedFile legacy = csvFile("b.csv", legacyHeaders(), {legacyIncome()});
        QTest::newRow("one empty file") << Files{{"a.csv", {}}} << "400 文件为空";
        QTest::newRow("the second file empty") << Files{good, {"b.csv", {}}} << "400 b.csv：文件为空";
        QTest::newRow("zip that is no workbook") << Files{{"a.xlsx", "PK\x03\x04garbage"}}
                                                 << "400 文件不是有效的 .xlsx 表格";
        QTest::newRow("legacy or protected workbook")
            << Files{good, {"b.xls", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0')}}
            << "400 b.xls：文件不是有效的 .xlsx 表格";
        QTest::newRow("sheet failure named by file")
            << Files{good, csvFile("c.csv", templateHeaders(), {})} << "400 c.csv：表格中没有可导入的记录";
        QTest::newRow("both generations") << Files{good, legacy} << "400 请将所有文件整理为同一版本的模板";
        // One byte over the limit, the smallest size that must be refused.
        QTest::newRow("one file over the cap")
            << Files{{"big.csv", QByteArray(kFinanceImportFileLimit + 1, 'a')}} << "400 文件过大，请拆分后再导入";
        // Three files make 240 MiB and the fourth makes 320 MiB, so the fourth is blamed. Sizes
        // must be checked before contents, because a file of nothing but "a" has no template
        // header and 1.csv would fail first.
        const QByteArray shared(80 * 1024 * 1024, 'a'); // one buffer, four files
        QTest::newRow("files over the total cap")
            << Files{{"1.csv", shared}, {"2.csv", shared}, {"3.csv", shared}, {"4.csv", shared}}
            << "400 4.csv：文件过大，请拆分后再导入";
    }

    void failsForWholeFiles()
    {
        QFETCH(Files, files);
        QFETCH(QString, expected);
        QCOMPARE(failureOf(files), expected);
    }

    void readsWorkbooks()
    {
        quorvine::office_engine::SheetDescription sheet;
        sheet.name = QStringLiteral("收支导入");
        // The cells below are taken in the order of this header row, so each value lands under its
        // own header.
        sheet.rows.append(templateHeaders());
        for (const Cells &cells : {templateExpense("T1"), with(templateExpense("T2"), {{"记录金额", "9.99"}})}) {
            QList<QString> row;
            for (const QString &header : templateHeaders())
                row.append(cells.value(header));
            sheet.rows.append(row);
        }
        const FinanceImportPreparation result
            = prepared({{"a.xlsx", quorvine::office_engine::writeXlsx({sheet})}});
        QCOMPARE(result.plan.entries.size(), 2);
        // Amounts are held in hundredths: the 9.99 of the second row becomes 999.
        QCOMPARE(result.plan.entries.at(1).body.at("amount").get<qint64>(), 999);
        QVERIFY(result.payload);
    }

    void wideRowsCostTheirCellsOnly()
    {
        // One cell in XFD on each of 10,000 rows: dense rows would take
        // 6 GB here.
        QByteArray data = sheetRow(1, templateHeaders());
        // XFD is the last column a worksheet can have, number 16,384. Each data row holds two
        // cells, in A and in XFD; stored densely, the sheet would come to about 164 million cells.
        for (qint64 row = 2; row <= 10001; ++row)
            data += sheetRow(row, {QStringLiteral("2026-01-01")}, "<c r=\"XFD" + QByteArray::number(row) + "\"><v>1</v></c>");
        const QByteArray bytes = PackageBuilder::workbook(data).build();
        const FinanceImportSheet sheet = readFinanceImportWorkbook(bytes);
        QCOMPARE(sheet.rows.size(), 10001);
        // Two entries show that the gap between A and XFD is not filled with empty cells.
        QCOMPARE(sheet.rows.last().cells.entries().size(), 2);
        const FinanceImportPreparation result = prepared({{"wide.xlsx", bytes}});
        // Each data row has a date and little else, so each gives one error and the plan cannot
        // become a payload.
        QCOMPARE(result.plan.errors.size(), 10000);
        QVERIFY(!result.payload);
    }

    void theHeaderIsCheckedWhenItIsRead_data()
    {
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QString>("expected");
        // Past the header comes a row the reader refuses, so only a check of
        // the header as soon as it is read names the header's fault.
        QTest::newRow("another sheet") << QStringList{"名称", "金额"} << "400 表头“名称”不在模板中，请使用最新模板";
        QTest::newRow("a repeated column") << (templateHeaders() << QStringLiteral("标题")) << "400 表头“标题”重复";
        QStringList missing = templateHeaders();
        // Removes one required column and leaves the others in order, so the message can name just
        // that one.
        missing.removeAll(QStringLiteral("标题"));
        QTest::newRow("a missing column") << missing << "400 缺少必填列：标题，请使用最新模板";
        // An unknown column may yet be a picture column: the rest is read.
        QTest::newRow("one unknown column") << (templateHeaders() << QStringLiteral("截图"))
                                            << "400 文件不是有效的 .xlsx 表格";
    }

    void theHeaderIsCheckedWhenItIsRead()
    {
        QFETCH(QStringList, headers);
        QFETCH(QString, expected);
        // A worksheet ends at row 1,048,576, so row 1,048,577 makes the reader give up with its
        // general message. That message appears when the header alone was not enough to refuse the
        // file.
        const QByteArray data = sheetRow(1, headers) + sheetRow(1048577, {QStringLiteral("x")});
        QCOMPARE(failureOf({{"a.xlsx", PackageBuilder::workbook(data).build()}}), expected);
    }

    void mergesLegacyFilesParentsFirst()
    {
        // A refund that points to the income T1 as its parent; the second file uses it again with
        // T2 as the parent.
        const Cells refund = with(legacyIncome("R1"), {{"类型", "支出"}, {"原收入渠道交易号", "T1"}, {"付款方商户号", "M1"}});
        const Files files{csvFile("a.csv", legacyHeaders(), {refund, legacyIncome("T1")}),
                          csvFile("b.csv", legacyHeaders(), {legacyIncome("T2"), with(refund, {{"原收入渠道交易号", "T2"}})})};
        const FinanceImportPlan plan = prepared(files).plan;
        QStringList order;
        for (qsizetype index = 0; index < plan.entries.size(); ++index)
            order.append(plan.entryRow(index));
        // Both parents come first, then both refunds, and within each group the order of files and
        // rows is kept. The refund in a.csv row 2 therefore moves behind b.csv row 2.
        QCOMPARE(order, (QStringList{"a.csv 第 3 行", "b.csv 第 2 行", "a.csv 第 2 行", "b.csv 第 3 行"}));
        QVERIFY(plan.entries.at(2).origin == QStringList{"T1"});
    }

    void findsImportKeysAcrossFiles()
    {
        // T2 stands in row 3 of both files. The error goes to the later one and names the earlier,
        // so the reader of the message knows both places.
        const Files files{csvFile("a.csv", templateHeaders(), {templateExpense("T1"), templateExpense("T2")}),
                          csvFile("b.csv", templateHeaders(), {templateExpense("T3"), templateExpense("T2")})};
        const FinanceImportPreparation result = prepared(files);
        QCOMPARE(errorsOf(result.plan), QStringLiteral("b.csv 3: 与a.csv 第 3 行的导入键重复，请只保留一行"));
        QVERIFY(!result.payload);
    }

    void legacyKeysCompareByParts()
    {
        // Same trade number, other merchant: no conflict; same merchant: conflict.
        const Files files{csvFile("a.csv", legacyHeaders(), {legacyIncome("T1")}),
                          csvFile("b.csv", legacyHeaders(),
                                  {with(legacyIncome("T1"), {{"收款方商户号", "M2"}}), legacyIncome("T1")})};
        QCOMPARE(errorsOf(prepared(files).plan), QStringLiteral("b.csv 3: 与a.csv 第 2 行的导入键重复，请只保留一行"));
    }

    void rowErrorsKeepThePlanAsItIs()
    {
        // b.csv repeats a.csv's key, which is not reported while rows are wrong.
        const Files files{csvFile("a.csv", templateHeaders(), {with(templateExpense("T0"), {{"标题", ""}}), templateExpense()}),
                          csvFile("b.csv", templateHeaders(), {templateExpense()})};
        const FinanceImportPreparation result = prepared(files);
        QCOMPARE(errorsOf(result.plan), QStringLiteral("a.csv 2: 请填写标题"));
        QVERIFY(!result.payload);
        // The two valid rows stay in the plan even though they share a key; the row with the
        // missing title gives no entry.
        QCOMPARE(result.plan.entries.size(), 2);
    }

    // A single file needs no file names: entryFiles stays empty and entryRow says "第 2 行" where a
    // merged plan would say "a.csv 第 2 行". Without proofs the archive holds rows.json alone.
    void oneFileKeepsItsPlanUnnamed()
    {
        const FinanceImportPreparation result = prepared({csvFile("a.csv", templateHeaders(), {templateExpense()})});
        QVERIFY(result.plan.fromTemplate);
        QVERIFY(result.plan.entryFiles.isEmpty());
        QCOMPARE(result.plan.entryRow(0), QStringLiteral("第 2 行"));
        QVERIFY(result.payload);
        QCOMPARE(result.payload->proofCount, 0);
        const QList<ZipEntry> entries = unzipped(result.payload->bytes);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().name, QStringLiteral("rows.json"));
    }

    // Pictures are put into the sheet by hand and the parser is called directly, so the test can
    // place the very same file object in several cells and rows.
    void payloadStoresSharedProofsOnce()
    {
        QStringList headers = templateHeaders();
        headers.append("渠道账单原行");
        const int invoice = int(headers.indexOf("发票凭证"));
        const int payment = int(headers.indexOf("支付凭证"));
        FinanceImportSheet sheet = tableOf(
            headers, {with(templateExpense("T1"), {{"渠道账单原行", R"({"b":1})"}, {"关联的渠道交易号", "P1,P2"}}),
                      with(templateExpense("T2"), {{"渠道账单原行", "{}"}}),
                      with(templateExpense("T3"), {{"渠道账单原行", "{}"}})});
        const auto shared = pictureFile("shot.png", "PNGDATA");
        const auto invoicePdf = pictureFile("fapiao.pdf", "%PDF-1.7");
        // Attachments are keyed by sheet row, then paired with a zero-based column. Row 2 has the
        // shared picture twice, which must give one id, and lists it before the invoice, which is
        // still numbered first.
        sheet.attachments.insert(2, {{payment, shared}, {invoice, invoicePdf}, {payment, shared}});
        sheet.attachments.insert(3, {{payment, shared}});
        // A new picture before the shared one: it gets number 3, the shared one keeps number 2,
        // and the row's payment ids read [3,2].
        sheet.attachments.insert(4, {{payment, pictureFile("other.jpg", "JPG")}, {payment, shared}});
        const AlipayLoginLookup none = [](const QString &) { return std::optional<AlipayImportAccount>(); };
        const FinanceImportPlan plan = parseFinanceImportSheet(sheet, std::nullopt, none, kNow);
        QCOMPARE(plan.errors.size(), 0);

        const FinanceImportPayload payload = encodePayload(plan);
        QCOMPARE(payload.proofCount, 3);
        const QList<ZipEntry> entries = unzipped(payload.bytes);
        QStringList names;
        for (const ZipEntry &entry : entries) {
            names.append(entry.name);
            // Entries are stored without compression.
            QCOMPARE(entry.method, quint16(ZIP_CM_STORE));
        }
        // Proofs are numbered from 1 as they first turn up, and the extension comes from the
        // file's name. Five placements of payment pictures and one invoice shrink to three files;
        // rows.json closes the archive.
        QCOMPARE(names, (QStringList{"proofs/1.pdf", "proofs/2.png", "proofs/3.jpg", "rows.json"}));
        QCOMPARE(entries.at(0).bytes, QByteArray("%PDF-1.7"));
        QCOMPARE(entries.at(1).bytes, QByteArray("PNGDATA"));
        const std::string expected = expectedSharedProofRows();
        // Compared as text and not as parsed JSON, so the order of keys and the way values are
        // written count too.
        QCOMPARE(entries.at(3).bytes.toStdString(), expected);
    }

    void picturesOfAWorkbookReachThePayloadWhole()
    {
        // Pictures of more than one read each, in the 支付凭证 cells of two
        // rows: the payload holds them byte for byte after the plan let go.
        const QStringList headers = templateHeaders();
        const qsizetype payment = headers.indexOf(QStringLiteral("支付凭证"));
        QByteArray data = sheetRow(1, headers);
        QList<QByteArray> pictures;
        QByteArray anchors;
        QList<PackageBuilder::Link> links;
        PackageBuilder package;
        for (int i = 0; i < 2; ++i) {
            // Trade numbers T0 and T1 keep the import keys of the two rows apart.
            const Cells row = templateExpense(QStringLiteral("T%1").arg(i));
            QStringList texts;
            for (const QString &header : headers)
                texts.append(row.value(header));
            data += sheetRow(i + 2, texts);
            // The pictures differ in length by one byte and in their filling, so a cut, padded or
            // swapped picture shows up in the comparison.
            QByteArray picture = "\xff\xd8\xff\xe0" + QByteArray(300'000 + i, char('a' + i)) + "\xff\xd9";
            pictures.append(picture);
            // The sheet points to the drawing by rIdD, and the drawing points to its pictures by
            // rId0 and rId1. Targets are relative to the folder of the part that holds the link.
            links.append({"rId" + QByteArray::number(i), "image", "../media/p" + QByteArray::number(i) + ".jpg"});
            // Anchors count rows and columns from 0 while sheet rows count from 1: picture 0
            // belongs to sheet row 2, which is anchor row 1.
            anchors += "<oneCellAnchor><from><col>" + QByteArray::number(payment) + "</col><row>" + QByteArray::number(i + 1)
                       + "</row></from><pic><blipFill><blip embed=\"rId" + QByteArray::number(i) + "\"/></blipFill></pic></oneCellAnchor>";
        }
        package = PackageBuilder::workbook(data, "<drawing r:id=\"rIdD\"/>");
        package.part(QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"),
                     PackageBuilder::relationships({{"rIdD", "drawing", "../drawings/drawing1.xml"}}));
        package.part(QStringLiteral("xl/drawings/drawing1.xml"), "<wsDr>" + anchors + "</wsDr>");
        package.part(QStringLiteral("xl/drawings/_rels/drawing1.xml.rels"), PackageBuilder::relationships(links));
        for (int i = 0; i < 2; ++i)
            package.part(QStringLiteral("xl/media/p%1.jpg").arg(i), pictures[i]);
        const FinanceImportPreparation result = prepared({{"a.xlsx", package.build()}});
        QCOMPARE(errorsOf(result.plan), QString());
        QCOMPARE(result.plan.entries.size(), 2);
        QVERIFY(result.payload);
        QCOMPARE(result.payload->proofCount, 2);
        const QList<ZipEntry> entries = unzipped(result.payload->bytes);
        // Two proofs and rows.json.
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries.at(0).name, QStringLiteral("proofs/1.jpg"));
        QCOMPARE(entries.at(0).bytes, pictures.at(0));
        QCOMPARE(entries.at(1).bytes, pictures.at(1));
    }

    // The parser refuses files other than PNG, JPG and PDF, so the plan is built by hand to reach
    // the encoder's own check. The encoder must throw instead of writing an entry for such a name.
    void payloadRefusesUnexpectedEntryNames()
    {
        FinanceImportPlan plan;
        FinanceImportEntry entry;
        entry.row = 2;
        entry.body = Json::object();
        entry.attachments.append({"payment_asset_ids", pictureFile("../../evil.sh")});
        plan.entries.append(entry);
        QVERIFY_THROWS_EXCEPTION(StateFailure, encodePayload(plan));
    }

    void resolvesLoginsInChunks()
    {
        RepositoryFixture fixture;
        QList<Cells> rows;
        // 2,500 different logins, each with its own trade number, so that neither logins nor
        // import keys coincide.
        for (int index = 0; index < 2500; ++index)
            rows.append(with(templateExpense(QStringLiteral("T%1").arg(index)),
                             {{"渠道商户号", ""}, {"渠道账号", QStringLiteral("u%1@pay.test").arg(index)}}));
        fixture.service.on("POST", "/api/finance/flows/import/alipay-accounts", [](const RecordedRequest &request) {
            Json accounts = Json::array();
            const Json body = request.json();
            for (const Json &login : body.at("logins")) {
                const QString text = QString::fromStdString(login.get<std::string>());
                accounts.push_back(accountJson(text, "PID-" + text));
                // Two merchants for one login leave no sure answer. Index 7 is sheet row 9: one
                // for the header and one because rows count from 1.
                if (text == "u7@pay.test") // one login naming two merchants
                    accounts.push_back(accountJson(text, "PID-other"));
            }
            accounts.push_back(accountJson("stranger@pay.test", "PID-x")); // never asked for
            return FakeService::envelope(accounts);
        });
        const Files files{csvFile("a.csv", templateHeaders(), rows)};
        const std::optional<FinanceImportPreparation> result = runTask(
            readImportFiles(&fixture.repository, files, {}, kNow, [] { return true; }), 60000);

        QList<qsizetype> chunkSizes;
        for (const RecordedRequest &request : fixture.service.requests())
            chunkSizes.append(qsizetype(request.json().at("logins").size()));
        // At most 1,000 logins go into one request, so 2,500 need three, sent in order with the
        // rest last.
        QCOMPARE(chunkSizes, (QList<qsizetype>{1000, 1000, 500}));
        QVERIFY(result);
        // No login is left open after the answers, even the one that stayed ambiguous; that one
        // has become a row error instead.
        QVERIFY(result->logins.isEmpty());
        QCOMPARE(errorsOf(result->plan), QStringLiteral(" 9: 无法按交易时的登录账号确认商户，请填写经核实的支付宝 PID；请填写付款方商户号"));
        QVERIFY(!result->payload);
        // One row of 2,500 failed. The others keep their entries, but a single error is enough to
        // withhold the payload.
        QCOMPARE(result->plan.entries.size(), 2499);
        // The merchant part of the key is the PID the service returned for the login, which shows
        // that the answer reached the right row.
        QCOMPARE(result->plan.entries.first().dedupeKey, QStringLiteral("OUTCOME:ALIPAY:PID-u0@pay.test:T0"));
    }

    void resolvedLoginsGiveThePayload()
    {
        RepositoryFixture fixture;
        fixture.service.on("POST", "/api/finance/flows/import/alipay-accounts",
                           FakeService::envelope(Json::array({accountJson("pay@corp.test", "2088PID")})));
        const Files files{csvFile("a.csv", templateHeaders(),
                                  {with(templateExpense(), {{"渠道商户号", ""}, {"渠道账号", "pay@corp.test"}})})};
        // The first pass has no accounts, so it reports the login to look up and holds the payload
        // back; readImportFiles below does the lookup and finishes the job.
        const FinanceImportPreparation first = prepared(files);
        QCOMPARE(first.logins, QStringList{"pay@corp.test"});
        QVERIFY(!first.payload);

        const std::optional<FinanceImportPreparation> result
            = runTask(readImportFiles(&fixture.repository, files, {}, kNow, [] { return true; }));
        QVERIFY(result && result->payload);
        QCOMPARE(result->plan.errors.size(), 0);
        QCOMPARE(QString::fromStdString(result->plan.entries.first().body.at("payer_id").dump()), QStringLiteral(R"("")"));
    }

    // The last argument tells whether the reading is still wanted. Once it says no, the result is
    // empty and no request goes out, although the row holds a login that would need one.
    void staleReadingsStop()
    {
        RepositoryFixture fixture;
        const Files files{csvFile("a.csv", templateHeaders(),
                                  {with(templateExpense(), {{"渠道商户号", ""}, {"渠道账号", "pay@corp.test"}})})};
        const std::optional<FinanceImportPreparation> result
            = runTask(readImportFiles(&fixture.repository, files, {}, kNow, [] { return false; }));
        QVERIFY(!result);
        QVERIFY(fixture.service.requests().isEmpty());
    }

    void serviceFailuresReachTheCaller()
    {
        RepositoryFixture fixture;
        fixture.service.on("POST", "/api/finance/flows/import/alipay-accounts",
                           FakeService::failure(403, 403, "没有权限"));
        const Files files{csvFile("a.csv", templateHeaders(),
                                  {with(templateExpense(), {{"渠道商户号", ""}, {"渠道账号", "pay@corp.test"}})})};
        // The refusal must come out of the coroutine as the same ApiFailure, with the service's
        // own message, and not as a row error or an empty result.
        const ApiFailure failure = runTaskExpectingFailure<ApiFailure>(
            readImportFiles(&fixture.repository, files, {}, kNow, [] { return true; }));
        QCOMPARE(failure.message(), QStringLiteral("没有权限"));
    }

};

// Runs without a GUI application. The moc file has to be included because the class with Q_OBJECT
// lives in this source file.
QTEST_GUILESS_MAIN(ImportPreparationTest)
#include "tst_import_preparation.moc"

namespace {

// Builds the text the encoder must give for three rows. In paid_at, 00:30 UTC is 08:30 at UTC+8,
// and the amount 1250 is 12.50.
std::string expectedSharedProofRows()
{
    const std::string flowTail = R"("reimbursement_status":null,"tax_status":null,"invoice_status":null,)";
    // The payment and invoice arguments are ready JSON lists whose numbers refer to the
    // proofs/<number> entries of the archive.
    const auto flow = [&](const char *trade, const char *payment, const char *invoice) {
        return std::string(R"({"finance_type":"OUTCOME","category_code":null,"payment_channel":"ALIPAY",)"
                   R"("paid_at":"2026-01-05T00:30:00.000Z","title":"房租","amount":1250,"payer_name":null,)"
                   R"("payer_account":null,"payer_id":"M1","payee_name":"房东","payee_account":null,)"
                   R"("payee_id":"",)")
        + flowTail + R"("payment_asset_ids":)" + payment + R"(,"invoice_asset_ids":)" + invoice
        + R"(,"reimbursement_asset_ids":[],"channel_trans_no":")" + trade + R"(","remark":null})";
    };
    // Row 2 alone names parents, so the other two rows lack parent_transaction_nos altogether
    // instead of carrying an empty list.
    return R"([{"row":2,"statement_rows":{"b":1},"parent_transaction_nos":["P1","P2"],"flow":)"
        + flow("T1", "[2]", "[1]") + R"(},{"row":3,"statement_rows":{},"flow":)" + flow("T2", "[2]", "[]")
        + R"(},{"row":4,"statement_rows":{},"flow":)" + flow("T3", "[3,2]", "[]") + "}]";
}

} // namespace
