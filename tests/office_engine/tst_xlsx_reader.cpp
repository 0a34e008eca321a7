/*
 * Checks what readXlsx() makes of a workbook: cell types and texts, row and column numbering, the
 * choice of sheet, the date system, the row limit and the refusals. Packages are built in memory
 * with PackageBuilder by adding, replacing or removing parts, and outcome() turns a read into one
 * string, either the rows or a prefixed failure, that a data row can state as its expectation.
 * Tests that need counts, single cells or a failure's source call the reader directly.
 * damagedPackage() goes below the builder and alters a finished archive.
 */
#include "foundation/failure.h"
#include "office_engine/package_builder.h"
#include "office_engine/sheet/xlsx_reader.h"

#include <QTest>

#include <zip.h>

using namespace quorvine::foundation;
using namespace quorvine::office_engine;
using quorvine::testing::PackageBuilder;

namespace {

// Both arguments go into the markup unescaped. Callers rely on this to pass entities, broken
// references and bytes that are not UTF-8.
QByteArray inlineCell(const QByteArray &reference, const QByteArray &text)
{
    return "<c r=\"" + reference + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// Rows as "number:A=text,B#text", '#' marking a numeric cell.
QString describe(const QList<SpreadsheetRow> &rows)
{
    QStringList lines;
    for (const SpreadsheetRow &row : rows) {
        QStringList cells;
        // One letter per column works only for A to Z: column 25 prints as "Z", column 26 would
        // print as "[". Tests with cells further right look at the content itself instead.
        for (const auto &[column, cell] : row.cells.entries())
            cells.append(QChar(char16_t(u'A' + column)) + QString(cell.numeric ? u'#' : u'=') + cell.text);
        lines.append(QString::number(row.number) + u':' + cells.join(u','));
    }
    return lines.join(u'|');
}

// The prefixes keep the two failure types apart, so a bad shared string index cannot pass for a
// bad file. The failure's source is left out here; refusalKeepsThePartInItsSource() looks at it.
QString outcome(const QByteArray &bytes, qsizetype maximum = 10001)
{
    try {
        return describe(readXlsx(bytes, [](const QString &) { return false; }, maximum).rows);
    } catch (const FormatFailure &failure) {
        return QStringLiteral("format: ") + failure.message();
    } catch (const RangeFailure &failure) {
        return QStringLiteral("range: ") + failure.message();
    }
}

const QString invalid = QStringLiteral("format: 文件不是有效的 .xlsx 表格");

// The package with one entry stored and, when asked, one byte of its data
// flipped or the entry encrypted; written with libzip directly, as the
// console's writer has no knob for damage.
QByteArray damagedPackage(bool encrypt)
{
    PackageBuilder builder = PackageBuilder::workbook("<row r=\"1\">" + inlineCell("A1", "text") + "</row>");
    // Stored without compression, so that the cell's text stands in the archive's bytes as written
    // and can be found by a plain search.
    QByteArray plain = builder.build(ZipMethod::store);
    if (!encrypt) {
        const qsizetype at = plain.indexOf("text</t>");
        // "Text" is as well-formed as "text", so the XML gives nothing away; only the checksum
        // recorded for the entry no longer matches its data.
        plain[at] = 'T';
        return plain;
    }
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It still belongs to plain, which therefore has to
    // live until the source is released.
    zip_source_t *source = zip_source_buffer_create(plain.constData(), zip_uint64_t(plain.size()), 0, &error);
    // The archive takes over one reference to the source and drops it on closing. This second one
    // keeps the source usable, so that the rewritten archive can be read back from it.
    zip_source_keep(source);
    zip_t *archive = zip_open_from_source(source, 0, &error);
    const zip_int64_t index = zip_name_locate(archive, "xl/worksheets/sheet1.xml", 0);
    // Only marks the entry; the encryption is carried out when zip_close() writes the archive.
    zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, "secret");
    zip_close(archive);
    QByteArray bytes;
    zip_stat_t stat;
    // Asked for after closing, because encryption changes the archive's size and the buffer below
    // is sized from this value.
    zip_source_stat(source, &stat);
    zip_source_open(source);
    bytes.resize(qsizetype(stat.size));
    zip_source_read(source, bytes.data(), stat.size);
    zip_source_close(source);
    // Gives up the reference kept above, the last one.
    zip_source_free(source);
    zip_error_fini(&error);
    return bytes;
}

} // namespace

class XlsxReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void cells_data()
    {
        // The sheet data goes into the sheet of a small workbook. Empty shared strings mean that
        // the part is not added, and an empty expectation selects the separate checks in cells().
        QTest::addColumn<QByteArray>("sheetData");
        QTest::addColumn<QByteArray>("sharedStrings");
        QTest::addColumn<QString>("expected");

        const QByteArray noStrings;
        // The second run begins with a blank marked as preserved, which must survive the join: "收"
        // and " 入" give "收 入".
        QTest::newRow("inline rich runs are joined")
            << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><r><t>收</t></r><r><t xml:space=\"preserve\"> 入</t></r></is></c></row>")
            << noStrings << QStringLiteral("1:A=收 入");
        QTest::newRow("inline phonetic run is left out")
            << QByteArray("<row><c r=\"A1\" t=\"inlineStr\"><is><t>东京</t><rPh sb=\"0\" eb=\"2\"><t>とうきょう</t></rPh></is></c></row>")
            << noStrings << QStringLiteral("1:A=东京");
        QTest::newRow("shared strings join runs and skip phonetics")
            << QByteArray("<row><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>")
            << QByteArray("<sst><si><r><t>a</t></r><r><t>b</t></r></si><si><t>京</t><rPh><t>jing</t></rPh></si></sst>")
            << QStringLiteral("1:A=ab,B=京");
        // The empty entry still takes index 0, so index 1 is "second". B1 points to the empty
        // entry and leaves no cell behind.
        QTest::newRow("self-closing shared string is an empty entry")
            << QByteArray("<row><c r=\"A1\" t=\"s\"><v>1</v></c><c r=\"B1\" t=\"s\"><v>0</v></c></row>")
            << QByteArray("<sst><si/><si><t>second</t></si></sst>") << QStringLiteral("1:A=second");
        // Cells without a type, of type "n" and of the unknown type "x" count as numeric, and
        // their text is kept as written: "045" does not become 45. Booleans turn into TRUE and
        // FALSE, while dates, formula strings and errors are plain text.
        QTest::newRow("types")
            << QByteArray("<row><c r=\"A1\" t=\"b\"><v>1</v></c><c r=\"B1\" t=\"b\"><v>0</v></c><c r=\"C1\"><v>4.5E+3</v></c>"
                          "<c r=\"D1\" t=\"n\"><v>045</v></c><c r=\"E1\" t=\"d\"><v>2024-05-01T00:00:00</v></c>"
                          "<c r=\"F1\" t=\"str\"><f>A1</f><v>TRUE</v></c><c r=\"G1\" t=\"e\"><v>#N/A</v></c>"
                          "<c r=\"H1\" t=\"x\"><v>7</v></c></row>")
            << noStrings << QStringLiteral("1:A=TRUE,B=FALSE,C#4.5E+3,D#045,E=2024-05-01T00:00:00,F=TRUE,G=#N/A,H#7");
        // Rows 1 and 2 are counted, row 3 holds a single blank and is dropped, row 4 states its
        // number, and the last row continues from it with 5.
        QTest::newRow("numbering follows the sheet; blank rows are dropped")
            << QByteArray("<row>" + inlineCell("A1", "h") + "</row><row>" + inlineCell("A2", "x")
                          + "</row><row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t> </t></is></c></row><row r=\"4\">"
                          + inlineCell("A4", "y") + "</row><row>" + inlineCell("A5", "z") + "</row>")
            << noStrings << QStringLiteral("1:A=h|2:A=x|4:A=y|5:A=z");
        QTest::newRow("first non-empty row is the header even below row 1")
            << QByteArray("<row r=\"2\"/><row r=\"3\">" + inlineCell("B3", "h") + "</row>") << noStrings << QStringLiteral("3:B=h");
        // Columns B and C are absent, not empty cells. The blanks around "a" stay, although a cell
        // of nothing but blanks does not keep its row.
        QTest::newRow("gaps keep their columns; kept text is not trimmed")
            << QByteArray("<row r=\"1\">" + inlineCell("A1", " a ") + inlineCell("D1", "d") + "</row>") << noStrings
            << QStringLiteral("1:A= a ,D=d");
        QTest::newRow("a cell without reference follows the previous one")
            << QByteArray("<row r=\"1\">" + inlineCell("B1", "b") + "<c t=\"inlineStr\"><is><t>c</t></is></c></row>") << noStrings
            << QStringLiteral("1:B=b,C=c");
        // The reference "1" has no column letters, so the cell takes the column after B.
        QTest::newRow("a reference without capitals counts as absent")
            << QByteArray("<row r=\"1\">" + inlineCell("B1", "b") + inlineCell("1", "c") + "</row>") << noStrings
            << QStringLiteral("1:B=b,C=c");
        // C, A, C in the file: the result is in column order and the second C1 wins.
        QTest::newRow("an out-of-order cell goes to its own column, replacing")
            << QByteArray("<row r=\"1\">" + inlineCell("C1", "c") + inlineCell("A1", "a") + inlineCell("C1", "c2") + "</row>")
            << noStrings << QStringLiteral("1:A=a,C=c2");
        // Elements are matched without their prefix. The named entities and the character
        // reference, 4E2D for 中, are resolved.
        QTest::newRow("prefixed names and entities")
            << QByteArray("<x:row r=\"1\"><x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>a&amp;b&lt;&#x4E2D;</x:t></x:is></x:c></x:row>")
            << noStrings << QStringLiteral("1:A=a&b<中");
        // The first cell has characters of 3, 2, 3 and 4 bytes followed by ASCII of one byte each.
        // The byte order mark is content here, as it does not stand at the start of the part. The
        // short cells after it would show it if a text ran on into its neighbour.
        QTest::newRow("characters of every UTF-8 length, a leading mark kept, each cell its own text")
            << QByteArray("<row r=\"1\">" + inlineCell("A1", "\xEF\xBB\xBF\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80 long")
                          + inlineCell("B1", "b") + "<c r=\"C1\"><v>12.5</v></c><c r=\"D1\"><v>7</v></c></row>")
            << noStrings << QStringLiteral("1:A=\uFEFF\u00E9\u4E2D\U0001F600 long,B=b,C#12.5,D#7");
        // The empty expectation is a signal, not a result: describe() has no letter for column
        // 16383, so cells() checks this case by counts.
        QTest::newRow("XFD is the last column")
            << QByteArray("<row r=\"1\">" + inlineCell("XFD1", "z") + "</row>") << noStrings << QString();
        // The cell A2 is left out although it has a cached value, while B2 in the same row is
        // kept.
        QTest::newRow("a DISPIMG cell with a cached text records no value")
            << QByteArray("<row r=\"1\">" + inlineCell("A1", "h") + "</row><row r=\"2\"><c r=\"A2\" t=\"str\"><f>_xlfn.DISPIMG(\"ID_1\",1)</f>"
                          "<v>=DISPIMG(\"ID_1\",1)</v></c><c r=\"B2\"><v>3</v></c></row>")
            << noStrings << QStringLiteral("1:A=h|2:B#3");
    }

    void cells()
    {
        QFETCH(QByteArray, sheetData);
        QFETCH(QByteArray, sharedStrings);
        QFETCH(QString, expected);
        PackageBuilder builder = PackageBuilder::workbook(sheetData);
        if (!sharedStrings.isEmpty())
            builder.part(QStringLiteral("xl/sharedStrings.xml"), sharedStrings);
        const QByteArray bytes = builder.build();
        if (expected.isEmpty()) {
            const XlsxContent content = readXlsx(bytes, [](const QString &) { return false; }, 10);
            QCOMPARE(content.rows.size(), 1);
            // XFD is column 16383 counted from 0, so the size is 16384 while a single entry is
            // stored.
            QCOMPARE(content.rows.first().cells.size(), 16384);
            QCOMPARE(content.rows.first().cells.entries().size(), 1);
            return;
        }
        QCOMPARE(outcome(bytes), expected);
    }

    void firstListedSheetAndDateSystem()
    {
        PackageBuilder builder = PackageBuilder::workbook("<row>" + inlineCell("A1", "visible") + "</row>");
        // The first sheet listed has no relationship id and is passed over. The next one is taken
        // although it is hidden, and the visible sheet after it is not.
        builder.part(QStringLiteral("xl/workbook.xml"),
                     "<workbook xmlns:r=\"r\"><workbookPr date1904=\"true\"/><bookViews><workbookView activeTab=\"1\"/></bookViews>"
                     "<sheets><sheet name=\"no id\" sheetId=\"3\"/><sheet name=\"H\" sheetId=\"2\" state=\"hidden\" r:id=\"rId2\"/>"
                     "<sheet name=\"V\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
        // The second target starts at the package root and has a "." segment; it must resolve to
        // xl/worksheets/hidden.xml.
        builder.part(QStringLiteral("xl/_rels/workbook.xml.rels"),
                     PackageBuilder::relationships({{"rId1", "worksheet", "worksheets/sheet1.xml"},
                                                    {"rId2", "worksheet", "/xl/worksheets/./hidden.xml"}}));
        // Trailing white space after the root is no fault.
        builder.part(QStringLiteral("xl/worksheets/hidden.xml"),
                     PackageBuilder::sheet("<row>" + inlineCell("A1", "hidden") + "</row>") + "\r\n  <!-- end -->\n");
        const XlsxContent content = readXlsx(builder.build(), [](const QString &) { return false; }, 10);
        QCOMPARE(describe(content.rows), QStringLiteral("1:A=hidden"));
        QVERIFY(content.date1904);
        QVERIFY(content.attachments.isEmpty());
    }

    void rowLimit_data()
    {
        QTest::addColumn<int>("dataRows");
        QTest::addColumn<QString>("failure");
        // With the header this makes 10,001 rows, exactly the maximum that outcome() passes by
        // default.
        QTest::newRow("header and 10,000 rows") << 10000 << QString();
        QTest::newRow("one more") << 10001 << QStringLiteral("format: 表格超过 10001 行，请拆分后再导入");
    }

    void rowLimit()
    {
        QFETCH(int, dataRows);
        QFETCH(QString, failure);
        QByteArray data = "<row>" + inlineCell("A1", "h") + "</row>";
        // Each step adds a row with one value and an empty one, so step i lands on row 2 + 2i and
        // the last of 10,000 on row 20000 with the value 9999. Empty rows move the numbering on
        // but do not count towards the limit.
        for (int i = 0; i < dataRows; ++i)
            data += "<row><c><v>" + QByteArray::number(i) + "</v></c><c/></row><row/>";
        const QString result = outcome(PackageBuilder::workbook(data).build());
        // The rendering of 10,000 rows is too long to print, so only its end is compared and
        // shown.
        if (failure.isEmpty())
            QVERIFY2(result.endsWith(QStringLiteral("|20000:A#9999")), qPrintable(result.right(40)));
        else
            QCOMPARE(result, failure);
    }

    void wideRowsStaySparse()
    {
        // 10,001 rows of one cell in XFD: padded rows would take gigabytes.
        QByteArray data;
        for (int i = 1; i <= 10001; ++i)
            data += "<row><c r=\"XFD" + QByteArray::number(i) + "\"><v>1</v></c></row>";
        // Padded to XFD, these rows would need 10,001 times 16,384 slots, about 164 million.
        const XlsxContent content = readXlsx(PackageBuilder::workbook(data).build(), [](const QString &) { return false; }, 10001);
        QCOMPARE(content.rows.size(), 10001);
        QCOMPARE(content.rows.last().cells.entries().size(), 1);
        QCOMPARE(content.rows.last().cells.at(16383)->text, QStringLiteral("1"));
        // Columns before the only cell read as absent, without a stored placeholder.
        QVERIFY(!content.rows.last().cells.at(0));
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");

        const QByteArray row = "<row>" + inlineCell("A1", "a") + "</row>";
        const auto withSheet = [](const QByteArray &sheet) {
            return PackageBuilder::workbook({}).part(QStringLiteral("xl/worksheets/sheet1.xml"), sheet).build();
        };
        // The bytes begin with the signature of a zip entry, so looking at the first four alone
        // would take this for an archive.
        QTest::newRow("not a zip archive") << QByteArray("PK\x03\x04 not really a zip archive") << invalid;
        QTest::newRow("no workbook") << PackageBuilder::workbook(row).remove(QStringLiteral("xl/workbook.xml")).build() << invalid;
        QTest::newRow("no workbook relationships")
            << PackageBuilder::workbook(row).remove(QStringLiteral("xl/_rels/workbook.xml.rels")).build() << invalid;
        // The relationships can be read but do not contain the id the workbook uses. That counts
        // as a workbook without sheets, not as an invalid file, and so does a relationship whose
        // part is missing, in the next case.
        QTest::newRow("no relationship for the first sheet")
            << PackageBuilder::workbook(row)
                   .part(QStringLiteral("xl/_rels/workbook.xml.rels"), PackageBuilder::relationships({{"rId9", "worksheet", "x.xml"}}))
                   .build()
            << QStringLiteral("format: 表格中没有工作表");
        QTest::newRow("sheet part missing")
            << PackageBuilder::workbook(row).remove(QStringLiteral("xl/worksheets/sheet1.xml")).build()
            << QStringLiteral("format: 表格中没有工作表");
        QTest::newRow("document type declaration")
            << withSheet("<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaa\">]><worksheet><sheetData>" + row + "</sheetData></worksheet>")
            << invalid;
        QTest::newRow("undeclared entity") << withSheet(PackageBuilder::sheet("<row>" + inlineCell("A1", "&boom;") + "</row>")) << invalid;
        // The bytes themselves are plain ASCII; the declared encoding alone leads to the refusal.
        QTest::newRow("other encoding declared")
            << withSheet("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><worksheet><sheetData>" + row + "</sheetData></worksheet>")
            << invalid;
        // C3 opens a character of two bytes, but 28 cannot continue one.
        QTest::newRow("not UTF-8") << withSheet(PackageBuilder::sheet("<row>" + inlineCell("A1", "\xC3\x28") + "</row>")) << invalid;
        // The length is given because the text contains zero bytes; without it the array would end
        // at the first of them.
        QTest::newRow("UTF-16") << withSheet(QByteArray("\xFF\xFE<\0w\0/\0>\0", 10)) << invalid;
        QTest::newRow("not well-formed") << withSheet(PackageBuilder::sheet("<row><c></row>")) << invalid;
        QTest::newRow("cut short") << withSheet("<worksheet><sheetData>" + row) << invalid;
        // Only decimal digits make an index; read as hexadecimal, "0x1" would be 1.
        QTest::newRow("shared string index not a number")
            << PackageBuilder::workbook("<row><c r=\"A1\" t=\"s\"><v>0x1</v></c></row>")
                   .part(QStringLiteral("xl/sharedStrings.xml"), "<sst><si><t>a</t></si></sst>")
                   .build()
            << invalid;
        // The list has one entry, so index 1 is the first one outside. This is a RangeFailure, as
        // the prefix shows, not a FormatFailure.
        QTest::newRow("shared string index outside the list")
            << PackageBuilder::workbook("<row><c r=\"A1\" t=\"s\"><v>1</v></c></row>")
                   .part(QStringLiteral("xl/sharedStrings.xml"), "<sst><si><t>a</t></si></sst>")
                   .build()
            << QStringLiteral("range: 共享字符串索引 1 超出范围");
        // The strings under this other name are not picked up, which puts even index 0 out of
        // range.
        QTest::newRow("shared strings kept elsewhere")
            << PackageBuilder::workbook("<row><c r=\"A1\" t=\"s\"><v>0</v></c></row>")
                   .part(QStringLiteral("xl/SharedStrings2.xml"), "<sst><si><t>a</t></si></sst>")
                   .build()
            << QStringLiteral("range: 共享字符串索引 0 超出范围");
        QTest::newRow("column past XFD") << PackageBuilder::workbook("<row>" + inlineCell("XFE1", "a") + "</row>").build() << invalid;
        // Forty letters in base 26 go far beyond 64 bits. The column has to be refused before the
        // sum can wrap round to a valid one.
        QTest::newRow("column letters that would overflow")
            << PackageBuilder::workbook("<row>" + inlineCell(QByteArray(40, 'Z') + "1", "a") + "</row>").build() << invalid;
        QTest::newRow("row past 1048576") << PackageBuilder::workbook("<row r=\"1048577\">" + inlineCell("A1", "a") + "</row>").build()
                                          << invalid;
        // One character above 1,048,576.
        QTest::newRow("cell text past 1 MiB")
            << PackageBuilder::workbook("<row>" + inlineCell("A1", QByteArray((1 << 20) + 1, 'x')) + "</row>").build() << invalid;
        QTest::newRow("damaged entry") << damagedPackage(false) << invalid;
        QTest::newRow("encrypted entry") << damagedPackage(true) << invalid;
        // The blanks alone are 64 MiB, and the tags around them take the part above that once it
        // is inflated.
        QTest::newRow("part past its cap")
            << PackageBuilder::workbook(row)
                   .part(QStringLiteral("xl/sharedStrings.xml"), "<sst>" + QByteArray(64 << 20, ' ') + "</sst>")
                   .build()
            << invalid;
    }

    void refusals()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(outcome(bytes), expected);
    }

    void refusalKeepsThePartInItsSource()
    {
        const QByteArray bytes = PackageBuilder::workbook("<row><c></row>").build();
        try {
            readXlsx(bytes, [](const QString &) { return false; }, 10);
            // Reached only when the read does not throw; a refusal skips it and goes to the
            // handler.
            QFAIL("read a part that is not well-formed");
        } catch (const FormatFailure &failure) {
            // Only the beginning is compared, since the rest of the source is the detail of the
            // fault. The path tells a maintainer which part of the package was refused, which the
            // general message does not.
            QVERIFY2(failure.source().startsWith(QStringLiteral("xl/worksheets/sheet1.xml: ")), qPrintable(failure.source()));
        }
    }
};

QTEST_GUILESS_MAIN(XlsxReaderTest)
#include "tst_xlsx_reader.moc"
