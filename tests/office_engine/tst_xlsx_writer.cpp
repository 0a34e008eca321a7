/*
 * Builds small sheets with writeXlsx and checks the resulting bytes at three levels: the zip
 * entries, the XML text inside them, and what a reader gets back. Most tests start from
 * sampleSheet() and pull single parts out with entry(), which goes through ZipPackage, while
 * entryNames() asks libzip directly. Text comparisons pin the exact markup, and the last two tests
 * check the same output through readXlsx and through Python. The column lettering, refused input
 * and the bare zip writer are tested on their own.
 */
#include "foundation/failure.h"
#include "office_engine/opc/zip/zip_package.h"
#include "office_engine/opc/zip/zip_writer.h"
#include "office_engine/sheet/xlsx_reader.h"
#include "office_engine/sheet/xlsx_writer.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

using namespace quorvine::foundation;
using namespace quorvine::office_engine;

namespace {

// Lists the entries in archive order. An entry that is not deflated gets a suffix on its name, so
// one comparison of names checks compression as well. An archive that cannot be opened gives an
// empty list.
QStringList entryNames(const QByteArray &bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to take over the buffer, so bytes must stay alive until the archive
    // is discarded.
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    QStringList names;
    if (!archive) {
        // Only a successful open hands the source to the archive; after a failed one it still has
        // to be freed here.
        zip_source_free(source);
        return names;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        names.append(QString::fromUtf8(stat.name) + (stat.comp_method == ZIP_CM_DEFLATE ? QString() : QStringLiteral(" (not deflated)")));
    }
    zip_discard(archive);
    return names;
}

// A missing entry reads as an empty string, so positive checks on its content fail, but a check
// that something is absent would pass.
QString entry(const QByteArray &bytes, const QString &name)
{
    ZipPackage package(bytes);
    return QString::fromUtf8(package.bytes(name).value_or(QByteArray()));
}

// Each value exercises a case: a null cell between two filled ones, an empty row, a number-like
// text with leading zeros, and a cell of spaces only. Choice keys are zero-based columns, so 2 is
// column C, and they are inserted out of order on purpose of the comparison in worksheetContent(),
// which expects A before C.
SheetDescription sampleSheet()
{
    SheetDescription sheet;
    sheet.name = QStringLiteral("收支&<导入>");
    sheet.rows = {{QStringLiteral("类型"), QString(), QStringLiteral("a&b<c>\"d'e")}, {}, {QStringLiteral("001"), QStringLiteral("  ")}};
    sheet.choices.insert(2, {true, {QStringLiteral("不需要"), QStringLiteral("已完成")}});
    sheet.choices.insert(0, {false, {QStringLiteral("IN\"COME"), QStringLiteral("OUTCOME")}});
    return sheet;
}

} // namespace

class XlsxWriterTest : public QObject
{
    Q_OBJECT

private slots:
    void entriesInOrder()
    {
        const QByteArray bytes = writeXlsx({sampleSheet()});
        QCOMPARE(entryNames(bytes), (QStringList{QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"),
                                                 QStringLiteral("xl/workbook.xml"), QStringLiteral("xl/_rels/workbook.xml.rels"),
                                                 QStringLiteral("xl/styles.xml"), QStringLiteral("xl/worksheets/sheet1.xml")}));
        // The names can be used for lookup because the comparison above has already ruled out the
        // suffix for entries that are not deflated.
        for (const QString &name : entryNames(bytes))
            QVERIFY2(entry(bytes, name).startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>")),
                     qPrintable(name));
        QVERIFY(entry(bytes, QStringLiteral("xl/workbook.xml"))
                    .contains(QStringLiteral("<sheet name=\"收支&amp;&lt;导入&gt;\" sheetId=\"1\" r:id=\"rId1\"/>")));
        // Sheets take the first relationship ids and the styles follow, so with one sheet the
        // styles are rId2. With two sheets, rId2 belongs to the second sheet.
        QVERIFY(entry(bytes, QStringLiteral("xl/_rels/workbook.xml.rels"))
                    .contains(QStringLiteral("Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                                             "Target=\"styles.xml\"")));
    }

    void twoSheetsAreNumbered()
    {
        SheetDescription second;
        second.name = QStringLiteral("第二");
        second.rows = {{QStringLiteral("x")}};
        const QByteArray bytes = writeXlsx({sampleSheet(), second});
        // Five fixed parts plus one worksheet part for each of the two sheets.
        QCOMPARE(entryNames(bytes).size(), 7);
        const QString types = entry(bytes, QStringLiteral("[Content_Types].xml"));
        QVERIFY(types.contains(QStringLiteral("/xl/worksheets/sheet2.xml")));
        const QString rels = entry(bytes, QStringLiteral("xl/_rels/workbook.xml.rels"));
        QVERIFY(rels.contains(QStringLiteral("Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                                             "Target=\"worksheets/sheet2.xml\"")));
        QVERIFY(rels.contains(QStringLiteral("Id=\"rId3\"")));
        QVERIFY(entry(bytes, QStringLiteral("xl/worksheets/sheet2.xml")).contains(QStringLiteral("<c r=\"A1\" s=\"2\" t=\"inlineStr\">")));
    }

    void worksheetContent()
    {
        const QString sheet = entry(writeXlsx({sampleSheet()}), QStringLiteral("xl/worksheets/sheet1.xml"));
        // The null cell B1 is left out while C1 keeps its reference, and the empty second row
        // still gets an element. The column range ends at 3 because the longest row has three
        // cells. Row 1 uses style 2 and later rows style 1. Validation starts below the header and
        // covers 10000 rows, 2 to 10001.
        const QString expected = QStringLiteral(
            "<sheetViews><sheetView workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
            "</sheetView></sheetViews><cols><col min=\"1\" max=\"3\" width=\"20.0\" style=\"1\" customWidth=\"1\"/></cols><sheetData>"
            "<row r=\"1\"><c r=\"A1\" s=\"2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">类型</t></is></c>"
            "<c r=\"C1\" s=\"2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">a&amp;b&lt;c&gt;&quot;d'e</t></is></c></row>"
            "<row r=\"2\"></row>"
            "<row r=\"3\"><c r=\"A3\" s=\"1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">001</t></is></c>"
            "<c r=\"B3\" s=\"1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">  </t></is></c></row></sheetData>"
            "<dataValidations count=\"2\">"
            "<dataValidation type=\"list\" errorStyle=\"stop\" showErrorMessage=\"1\" allowBlank=\"false\" "
            "error=\"请从下拉列表选择IN&quot;COME、OUTCOME。\" sqref=\"A2:A10001\"><formula1>&quot;IN&quot;COME,OUTCOME&quot;</formula1></dataValidation>"
            "<dataValidation type=\"list\" errorStyle=\"stop\" showErrorMessage=\"1\" allowBlank=\"true\" "
            "error=\"请从下拉列表选择不需要、已完成。\" sqref=\"C2:C10001\"><formula1>&quot;不需要,已完成&quot;</formula1></dataValidation>"
            "</dataValidations></worksheet>");
        // Comparing only the end leaves the XML declaration and the root element's attributes out
        // of this test.
        QVERIFY2(sheet.endsWith(expected), qPrintable(sheet));
    }

    void styleSheet()
    {
        const QString styles = entry(writeXlsx({sampleSheet()}), QStringLiteral("xl/styles.xml"));
        QVERIFY(styles.contains(QStringLiteral("<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
                                               "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>")));
        QVERIFY(styles.contains(QStringLiteral("patternType=\"gray125\"")));
        // Three formats cover the indexes 0 to 2, and the worksheet refers to 1 and 2. Font ids
        // also count from zero, so fontId 1 below is the bold font.
        QVERIFY(styles.contains(QStringLiteral("<cellXfs count=\"3\">")));
        QVERIFY(styles.contains(QStringLiteral("<xf numFmtId=\"49\" fontId=\"1\"")));
    }

    void widths_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("written");
        QTest::newRow("whole") << 20.0 << QStringLiteral("20.0");
        QTest::newRow("fraction") << 8.43 << QStringLiteral("8.43");
        QTest::newRow("exponent") << 1e21 << QStringLiteral("1e+21");
        QTest::newRow("small") << 0.5 << QStringLiteral("0.5");
    }

    void widths()
    {
        QFETCH(double, width);
        QFETCH(QString, written);
        SheetDescription sheet;
        sheet.name = QStringLiteral("s");
        sheet.columnWidth = width;
        const QString xml = entry(writeXlsx({sheet}), QStringLiteral("xl/worksheets/sheet1.xml"));
        // The sheet has no rows, yet a column range from 1 to 1 is still expected.
        QVERIFY2(xml.contains(QStringLiteral("<col min=\"1\" max=\"1\" width=\"%1\"").arg(written)), qPrintable(xml));
        // This absence means something only because the check above has shown that the part exists
        // and has content.
        QVERIFY(!xml.contains(QStringLiteral("dataValidations")));
    }

    // Columns count from 1 and the letters have no zero digit, so the length grows after 26 and
    // after 702 (26 * 26 + 26). For 16384, 24 * 676 + 6 * 26 + 4 gives X, F, D.
    void letters_data()
    {
        QTest::addColumn<qint64>("column");
        QTest::addColumn<QString>("letters");
        QTest::newRow("1") << qint64(1) << QStringLiteral("A");
        QTest::newRow("26") << qint64(26) << QStringLiteral("Z");
        QTest::newRow("27") << qint64(27) << QStringLiteral("AA");
        QTest::newRow("52") << qint64(52) << QStringLiteral("AZ");
        QTest::newRow("53") << qint64(53) << QStringLiteral("BA");
        QTest::newRow("702") << qint64(702) << QStringLiteral("ZZ");
        QTest::newRow("703") << qint64(703) << QStringLiteral("AAA");
        QTest::newRow("16384") << qint64(16384) << QStringLiteral("XFD");
    }

    void letters()
    {
        QFETCH(qint64, column);
        QFETCH(QString, letters);
        QCOMPARE(columnLetters(column), letters);
    }

    // The first three rows pair a finite width with text that XML 1.0 cannot carry, and the last
    // pairs harmless text with an infinite width, so each row has a single reason to be refused.
    void refusals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::newRow("control character") << QStringLiteral("a\u0001b") << 20.0;
        QTest::newRow("noncharacter") << QString(QChar(0xFFFE)) << 20.0;
        QTest::newRow("unpaired surrogate") << QString(QChar(0xD800)) + u'x' << 20.0;
        QTest::newRow("infinite width") << QStringLiteral("a") << std::numeric_limits<double>::infinity();
    }

    void refusals()
    {
        QFETCH(QString, text);
        QFETCH(double, width);
        SheetDescription sheet;
        sheet.name = QStringLiteral("s");
        sheet.rows = {{text}};
        sheet.columnWidth = width;
        QVERIFY_THROWS_EXCEPTION(ArgumentFailure, writeXlsx({sheet}));
    }

    void zipWriterNeverHandsOnAnEmptyArchive()
    {
        QVERIFY_THROWS_EXCEPTION(StateFailure, zipEntries({}));
        // Large stored entries come back whole, in order.
        const QByteArray big(3 << 20, 'x');
        const QByteArray archive = zipEntries({{QStringLiteral("a.bin"), big}, {QStringLiteral("b.txt"), "b"}}, ZipMethod::store);
        ZipPackage package(archive);
        QCOMPARE(*package.bytes(QStringLiteral("a.bin")), big);
        QCOMPARE(*package.bytes(QStringLiteral("b.txt")), QByteArray("b"));
    }

    void roundTrip()
    {
        SheetDescription sheet = sampleSheet();
        sheet.rows.append({QStringLiteral("tab\tline\nend"), QStringLiteral("😀 &amp;")});
        const XlsxContent content = readXlsx(writeXlsx({sheet}), [](const QString &) { return false; }, 10);
        // Four rows go in and three come out: the empty row is dropped, but the next one keeps its
        // number 3.
        QCOMPARE(content.rows.size(), 3);
        QCOMPARE(content.rows[0].number, 1);
        QCOMPARE(content.rows[0].cells.toList(), (QList<std::optional<SheetCell>>{SheetCell{false, QStringLiteral("类型")}, std::nullopt,
                                                                                  SheetCell{false, QStringLiteral("a&b<c>\"d'e")}}));
        QCOMPARE(content.rows[1].number, 3);
        // The cell of two spaces in B3 was written, but it does not come back as a cell.
        QCOMPARE(content.rows[1].cells.toList(), (QList<std::optional<SheetCell>>{SheetCell{false, QStringLiteral("001")}}));
        // The literal "&amp;" must return unchanged, which shows that escaping and unescaping each
        // happen exactly once.
        QCOMPARE(content.rows[2].cells.toList(), (QList<std::optional<SheetCell>>{SheetCell{false, QStringLiteral("tab\tline\nend")},
                                                                                  SheetCell{false, QStringLiteral("😀 &amp;")}}));
        QVERIFY(content.attachments.isEmpty());
    }

    void wellFormedForAnotherReader()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("template.xlsx"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(writeXlsx({sampleSheet()}));
        // Closing flushes the data, so the Python process sees the complete file.
        file.close();
        const QString python = QStringLiteral("/usr/bin/python3");
        QVERIFY2(QFile::exists(python), "python3 is installed by scripts/setup");
        // testzip() returns None when all checksums match. Names outside ASCII must carry the
        // UTF-8 flag, and each entry must parse as XML. A failed assertion ends Python with a
        // nonzero exit code, and the printed count must match the six entries of a workbook with
        // one sheet.
        const QString check = QStringLiteral(
            "import sys, zipfile, xml.dom.minidom\n"
            "archive = zipfile.ZipFile(sys.argv[1])\n"
            "assert archive.testzip() is None\n"
            "for info in archive.infolist():\n"
            "    assert info.flag_bits & 0x800 or info.filename.isascii(), info.filename\n"
            "    xml.dom.minidom.parseString(archive.read(info))\n"
            "print(len(archive.infolist()))\n");
        QProcess process;
        process.start(python, {QStringLiteral("-c"), check, path});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(process.readAllStandardOutput().trimmed(), QByteArray("6"));
    }
};

QTEST_GUILESS_MAIN(XlsxWriterTest)
#include "tst_xlsx_writer.moc"
