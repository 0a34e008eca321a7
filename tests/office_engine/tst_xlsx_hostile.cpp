/*
 * Feeds readXlsx() workbooks that are oversized, too deep or misleading, and checks that each is
 * refused for the stated reason or read as it should be. The packages are built in memory by
 * PackageBuilder, mostly by replacing one part of a small workbook. outcome() reduces a read to
 * one string, the row count or the failure with its source, so the expectations name both the part
 * and the cause, and a refusal for another cause fails the test.
 */
#include "foundation/failure.h"
#include "office_engine/package_builder.h"
#include "office_engine/sheet/xlsx_reader.h"

#include <QTest>

using namespace quorvine::foundation;
using namespace quorvine::office_engine;
using quorvine::testing::PackageBuilder;

namespace {

// A plain row that reads without fault, so that a refusal comes from what a case adds to it, and a
// successful read gives "rows 1".
const QByteArray row = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c></row>";
const QString sheetPath = QStringLiteral("xl/worksheets/sheet1.xml");

// "<message> | <source>" of the refusal, or the row count when read.
QString outcome(const QByteArray &bytes)
{
    try {
        // The callback answers false to everything. Only a FormatFailure becomes text; a failure
        // of another type leaves the function and cannot pass for an expected refusal.
        return QStringLiteral("rows %1").arg(readXlsx(bytes, [](const QString &) { return false; }, 10001).rows.size());
    } catch (const FormatFailure &failure) {
        return failure.message() + QStringLiteral(" | ") + failure.source();
    }
}

// Message and separator as outcome() joins them; the expectations append the part's path and the
// reason.
const QString invalid = QStringLiteral("文件不是有效的 .xlsx 表格 | ");

// The drawing is reached only if sheetExtra holds a drawing element with the id rIdD. The
// relationship's target is relative to the sheet's folder, so it leads to
// xl/drawings/drawing1.xml.
PackageBuilder withDrawing(const QByteArray &sheetExtra, const QByteArray &drawing)
{
    PackageBuilder builder = PackageBuilder::workbook(row, sheetExtra);
    builder.part(QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"),
                 PackageBuilder::relationships({{"rIdD", "drawing", "../drawings/drawing1.xml"}}));
    builder.part(QStringLiteral("xl/drawings/drawing1.xml"), drawing);
    return builder;
}

} // namespace

class XlsxHostileTest : public QObject
{
    Q_OBJECT

private slots:
    void hostileParts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");

        const auto sheet = [](const QByteArray &xml) { return PackageBuilder::workbook({}).part(sheetPath, xml).build(); };

        // The subset is never read: the declaration fails where it starts.
        QByteArray subset;
        // Grows to 8 MiB, which takes roughly 38,000 declarations of about 220 bytes.
        for (int i = 0; subset.size() < (8 << 20); ++i)
            subset += "<!ENTITY e" + QByteArray::number(i) + " \"" + QByteArray(200, 'x') + "\">";
        QTest::newRow("document type with a large internal subset")
            << sheet("<?xml version=\"1.0\"?><!DOCTYPE w [" + subset + "]><worksheet/>")
            << invalid + sheetPath + QStringLiteral(": document type declaration");
        // The row uses an inline string and refers to no shared one, yet the fault is reported:
        // the shared strings are read whether or not a cell needs them.
        QTest::newRow("document type in the shared strings")
            << PackageBuilder::workbook(row).part(QStringLiteral("xl/sharedStrings.xml"), "<!DOCTYPE sst><sst/>").build()
            << invalid + QStringLiteral("xl/sharedStrings.xml: document type declaration");

        QTest::newRow("a million levels in the sheet")
            << sheet(PackageBuilder::sheet(PackageBuilder::nested("x", 1'000'000)))
            << invalid + sheetPath + QStringLiteral(": elements nested too deeply");
        // worksheet and sheetData are two levels of the 64.
        QTest::newRow("64 levels are read") << sheet(PackageBuilder::sheet(row + PackageBuilder::nested("x", 62))) << QStringLiteral("rows 1");
        // 63 nested elements under worksheet and sheetData make 65, the first depth that is
        // refused.
        QTest::newRow("65 levels are not") << sheet(PackageBuilder::sheet(row + PackageBuilder::nested("x", 63)))
                                           << invalid + sheetPath + QStringLiteral(": elements nested too deeply");
        QTest::newRow("deep shared strings")
            << PackageBuilder::workbook(row).part(QStringLiteral("xl/sharedStrings.xml"), "<sst>" + PackageBuilder::nested("si", 100'000) + "</sst>").build()
            << invalid + QStringLiteral("xl/sharedStrings.xml: elements nested too deeply");
        QTest::newRow("deep workbook")
            << PackageBuilder::workbook(row)
                   .part(QStringLiteral("xl/workbook.xml"), "<workbook>" + PackageBuilder::nested("x", 100'000) + "</workbook>")
                   .build()
            << invalid + QStringLiteral("xl/workbook.xml: elements nested too deeply");
        // The drawing element in the sheet makes the reader open the drawing part, which has to
        // keep the same depth limit.
        QTest::newRow("deep drawing") << withDrawing("<drawing r:id=\"rIdD\"/>", "<wsDr>" + PackageBuilder::nested("x", 100'000) + "</wsDr>").build()
                                      << invalid + QStringLiteral("xl/drawings/drawing1.xml: elements nested too deeply");

        // 16 MiB of blanks deflate to about 16 KiB; the run is refused after
        // 3 MiB of it, whatever size the entry states.
        const QByteArray blanks(16 << 20, ' ');
        const QString longRun = invalid + sheetPath + QStringLiteral(": text run too long");
        QTest::newRow("a run of blanks in the sheet") << sheet(PackageBuilder::sheet(row + "<row>" + blanks + "</row>")) << longRun;
        // The entry claims 1000 bytes but inflates to 16 MiB. The outcome must equal that of the
        // honest entry, so the limit has to count what is really delivered.
        QTest::newRow("the same, with a false stated size")
            << PackageBuilder::withStatedSize(sheet(PackageBuilder::sheet(row + "<row>" + blanks + "</row>")), sheetPath.toUtf8(), 1000) << longRun;
        QTest::newRow("one cell of endless text")
            << sheet(PackageBuilder::sheet("<row><c r=\"A1\" t=\"inlineStr\"><is><t>" + blanks + "</t></is></c></row>")) << longRun;
        // After the root has closed, blanks no longer belong to an element's text, and the refusal
        // is that for markup instead of that for a text run.
        QTest::newRow("blanks after the root")
            << sheet(PackageBuilder::sheet(row) + blanks) << invalid + sheetPath + QStringLiteral(": markup too long");
        QTest::newRow("one endless attribute")
            << sheet(PackageBuilder::sheet("<row r=\"1\" spans=\"" + blanks + "\"/>"))
            << invalid + sheetPath + QStringLiteral(": markup too long");
        QTest::newRow("shared strings of endless text, stated small")
            << PackageBuilder::withStatedSize(PackageBuilder::workbook(row)
                                  .part(QStringLiteral("xl/sharedStrings.xml"), "<sst><si><t>" + blanks + "</t></si></sst>")
                                  .build(),
                              "xl/sharedStrings.xml", 1000)
            << invalid + QStringLiteral("xl/sharedStrings.xml: text run too long");

        QByteArray strings = "<sst>";
        // Counting from 0 through 2,000,000 gives 2,000,001 entries, one above the cap. At 5 bytes
        // each they take about 10 MB, so the number of entries is what gets refused.
        for (int i = 0; i <= 2'000'000; ++i)
            strings += "<si/>";
        QTest::newRow("one shared string past the cap")
            << PackageBuilder::workbook(row).part(QStringLiteral("xl/sharedStrings.xml"), strings + "</sst>").build()
            << invalid + QStringLiteral("xl/sharedStrings.xml: too many shared strings");

        const QString badRow = invalid + sheetPath + QStringLiteral(": row number out of range");
        QTest::newRow("row 0") << PackageBuilder::workbook("<row r=\"0\"><c><v>1</v></c></row>").build() << badRow;
        QTest::newRow("row -5") << PackageBuilder::workbook("<row r=\"-5\"><c><v>1</v></c></row>").build() << badRow;
        // The value is beyond 64 bits, so it must be recognised as too large instead of wrapping
        // round to a row number that looks valid.
        QTest::newRow("row of 23 digits")
            << PackageBuilder::workbook("<row r=\"12345678901234567890123\"><c><v>1</v></c></row>").build() << badRow;
        // Twenty digits, but the value is 7: the range check goes by value, not by length.
        QTest::newRow("row 00000000000000000007 is row 7")
            << PackageBuilder::workbook("<row r=\"00000000000000000007\"><c><v>1</v></c></row>").build() << QStringLiteral("rows 1");
    }

    void hostileParts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(outcome(bytes), expected);
    }

    void leadingZerosKeepTheRowNumber()
    {
        // "x" falls back to counting, unlike "0" or "-5" in the cases above, which are integers
        // out of range and are refused.
        const XlsxContent content = readXlsx(PackageBuilder::workbook("<row r=\"0007\"><c><v>1</v></c></row><row r=\"x\"><c><v>2</v></c></row>").build(),
                                             [](const QString &) { return false; }, 10);
        QCOMPARE(content.rows.size(), 2);
        QCOMPARE(content.rows[0].number, 7);
        QCOMPARE(content.rows[1].number, 8); // not an integer: the previous row's next
    }

    void oneNodeAllowanceForEveryTreeOfTheWorkbook_data()
    {
        QTest::addColumn<bool>("withDrawing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the object alone") << false << QStringLiteral("rows 1");
        QTest::newRow("the object and the drawing") << true
                                                    << invalid + QStringLiteral("xl/drawings/drawing1.xml: too many elements");
    }

    void oneNodeAllowanceForEveryTreeOfTheWorkbook()
    {
        QFETCH(bool, withDrawing);
        QFETCH(QString, expected);
        // 150,000 nodes each: either part alone is within the allowance of
        // a small workbook, both held at once are not.
        QByteArray children;
        for (int i = 0; i < 150'000; ++i)
            children += "<x/>";
        // No relationship is given for rIdO, and the object alone is still expected to read.
        const QByteArray object = "<oleObjects><oleObject shapeId=\"1\" r:id=\"rIdO\">" + children + "</oleObject></oleObjects>";
        // The drawing part is in the package in both cases; only the drawing element makes the
        // reader load it. Its absence shows that a part nobody refers to uses up none of the
        // allowance.
        const QByteArray extra = withDrawing ? "<drawing r:id=\"rIdD\"/>" + object : object;
        // The leading colons are needed because the fetched bool of the same name hides the
        // function here. When both trees are read, 300,000 nodes are asked for and the refusal
        // names the drawing, although its element stands before the object in the sheet.
        QCOMPARE(outcome(::withDrawing(extra, "<wsDr>" + children + "</wsDr>").build()), expected);
    }
};

QTEST_GUILESS_MAIN(XlsxHostileTest)
#include "tst_xlsx_hostile.moc"
