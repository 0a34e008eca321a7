// Writes the seed corpora of the workbook fuzz targets into DIR/xlsx and
// DIR/import_sheet: small workbooks with every cell type and every kind of
// embedded proof, and the hostile workbooks the readers must refuse fast or
// read within bounds (each under the fuzzers' 1 MB input limit).
#include "office_engine/package_builder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdio>

using quorvine::testing::PackageBuilder;

namespace {

// Assembles workbooks in memory from XML fragments and writes them out as seed files. One group is
// small and covers cell types and the ways a sheet can point at a picture; the other expands to
// huge, deep or wide content, or carries odd row numbers. The hostile seeds rely on repetition,
// which compresses to very little, to stay small on disk. main builds both groups once and writes
// them to two folders, adding a workbook with just the import headings to the second.
QByteArray png()
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(24, 'p') + QByteArray("\0\0\0\0IEND\xae\x42\x60\x82", 12);
}

// The text in B1 is the heading that fuzz_xlsx.cpp's predicate accepts, so column B is where the
// picture seeds place their anchors and formulas.
const QByteArray header = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>日期</t></is></c>"
                          "<c r=\"B1\" t=\"inlineStr\"><is><t>票据</t></is></c></row>";

// Each package gets the drawing, the VML and the image, whichever the seed uses; extra holds the
// sheet elements that refer to them by relationship id. A drawing is followed from rIdD to
// drawing1.xml and from there by rId1 to the image, while rIdO leads from the sheet straight to
// the image. Ids in extra must match the ones listed here.
PackageBuilder withPictures(const QByteArray &rows, const QByteArray &extra)
{
    PackageBuilder builder = PackageBuilder::workbook(header + rows, extra);
    builder.part(QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"),
                 PackageBuilder::relationships({{"rIdD", "drawing", "../drawings/drawing1.xml"},
                                                {"rIdV", "vmlDrawing", "../drawings/vmlDrawing1.vml"},
                                                {"rIdO", "oleObject", "../media/image1.png"}}));
    builder.part(QStringLiteral("xl/drawings/_rels/drawing1.xml.rels"),
                 PackageBuilder::relationships({{"rId1", "image", "../media/image1.png"}}));
    builder.part(QStringLiteral("xl/media/image1.png"), png());
    // Anchors count from zero, so column 1 and row 1 mean cell B2, under the proof heading.
    builder.part(QStringLiteral("xl/drawings/drawing1.xml"),
                 "<wsDr><twoCellAnchor><from><col>1</col><row>1</row></from><pic><nvPicPr><cNvPr id=\"2\" name=\"p\"/></nvPicPr>"
                 "<blipFill><blip embed=\"rId1\"/></blipFill></pic></twoCellAnchor></wsDr>");
    // The shape id ends in 1025, the shapeId of the oleObject in the objects seed, which ties the
    // object to this anchor. Its column 1 and row 3, counted from zero, mean B4. The unclosed br
    // element makes the part ill-formed as XML, but only after the anchor.
    builder.part(QStringLiteral("xl/drawings/vmlDrawing1.vml"),
                 "<xml><shape id=\"_x0000_s1025\"><ClientData><Anchor>1, 0, 3, 0, 2, 0, 4, 0</Anchor></ClientData><br></shape></xml>");
    return builder;
}

// In the cells seed, the row and two of its cells carry no reference, so their place follows from
// order alone. The value 0 of the first cell is an index into the shared strings and selects "a";
// the "b" beside it is phonetic text. The stored seed differs in its ZIP method, not in its sheet.
QList<QPair<QString, QByteArray>> workbooks()
{
    return {
        {QStringLiteral("cells"),
         PackageBuilder::workbook(header + "<row><c r=\"A2\" t=\"s\"><v>0</v></c><c t=\"b\"><v>1</v></c><c><v>4.5</v></c></row>")
             .part(QStringLiteral("xl/sharedStrings.xml"), "<sst><si><r><t>a</t></r><rPh><t>b</t></rPh></si><si/></sst>")
             .build()},
        {QStringLiteral("drawing"), withPictures({}, "<drawing r:id=\"rIdD\"/>").build()},
        {QStringLiteral("objects"),
         withPictures({}, "<legacyDrawing r:id=\"rIdV\"/><oleObjects><oleObject shapeId=\"1025\" r:id=\"rIdO\"/></oleObjects>").build()},
        {QStringLiteral("formulas"),
         withPictures("<row r=\"2\"><c r=\"B2\"><f>DISPIMG(\"ID_1\",1)</f></c><c r=\"B3\" vm=\"1\"/></row>", {}).build()},
        {QStringLiteral("stored"), PackageBuilder::workbook(header).build(quorvine::office_engine::ZipMethod::store)},
    };
}

// Eight headings fill A1 to H1; the single-letter column counter would not carry past Z.
QByteArray templateHeader()
{
    const char *headers[] = {"支付时间", "收支类型", "分类CODE", "支付渠道", "渠道商户号", "记录金额", "标题", "支付凭证"};
    QByteArray row = "<row r=\"1\">";
    char column = 'A';
    for (const char *text : headers)
        row += QByteArray("<c r=\"") + column++ + "1\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
    return row + "</row>";
}

QList<QPair<QString, QByteArray>> hostileWorkbooks()
{
    const QByteArray row = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c></row>";
    const QString sheetPath = QStringLiteral("xl/worksheets/sheet1.xml");
    const auto sheet = [&sheetPath](const QByteArray &xml) { return PackageBuilder::workbook({}).part(sheetPath, xml).build(); };

    // Each declaration takes 215 to 217 bytes, so about 38,700 of them fill the 8 MiB. The names
    // repeat after e999, which XML permits: the first declaration of an entity is the one that
    // binds.
    QByteArray subset;
    for (int i = 0; subset.size() < (8 << 20); ++i)
        subset += "<!ENTITY e" + QByteArray::number(i % 1000) + " \"" + QByteArray(200, 'x') + "\">";
    // Rows 2 to 10,001 follow the heading, 10,001 in all, the same number the fuzz targets pass as
    // their limit. Each has two cells, in A and in XFD, the 16,384th column; padding the gap would
    // make 10,000 × 16,384 = 163,840,000 cells.
    QByteArray wide = templateHeader();
    for (int i = 2; i <= 10001; ++i)
        wide += "<row><c r=\"A" + QByteArray::number(i) + "\" t=\"inlineStr\"><is><t>2026-01-01</t></is></c><c r=\"XFD"
                + QByteArray::number(i) + "\"><v>1</v></c></row>";
    QByteArray strings = "<sst>";
    // Empty entries reach the cap in the fewest bytes and events, so the
    // seed stays well inside the fuzzers' time limit.
    for (int i = 0; i < 2'100'000; ++i)
        strings += "<si/>";
    // The same run goes into the sheet and the drawing: 1.9 million elements in either part and
    // 3.8 million together, so a count per part and a count over the package see different totals.
    QByteArray children;
    for (int i = 0; i < 1'900'000; ++i)
        children += "<x/>";
    PackageBuilder nodes = PackageBuilder::workbook(row, "<drawing r:id=\"rIdD\"/><oleObjects><oleObject shapeId=\"1\" r:id=\"rIdO\">"
                                                         + children + "</oleObject></oleObjects>");
    nodes.part(QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"),
               PackageBuilder::relationships({{"rIdD", "drawing", "../drawings/drawing1.xml"}}));
    nodes.part(QStringLiteral("xl/drawings/drawing1.xml"), "<wsDr>" + children + "</wsDr>");
    // 64 MiB of spaces. Deflate shrinks such a run about a thousandfold, to some 65 KB.
    const QByteArray blanks(64 << 20, ' ');

    // Two seeds pass 1000 as the stated size of a part that really unpacks to megabytes, so a
    // reader that relies on that number alone would be misled. Row 0 lies below the first valid
    // row, 1, and the 23-digit row number does not fit in 64 bits, whose largest value has 20
    // digits.
    return {
        {QStringLiteral("hostile-doctype-8mb"), sheet("<?xml version=\"1.0\"?><!DOCTYPE w [" + subset + "]><worksheet/>")},
        {QStringLiteral("hostile-nesting-9m"), sheet(PackageBuilder::sheet(PackageBuilder::nested("x", 9'000'000)))},
        {QStringLiteral("hostile-blanks-false-size"),
         PackageBuilder::withStatedSize(sheet(PackageBuilder::sheet(row + "<row>" + blanks + "</row>")), sheetPath.toUtf8(), 1000)},
        {QStringLiteral("hostile-cell-of-blanks"),
         sheet(PackageBuilder::sheet("<row><c r=\"A1\" t=\"inlineStr\"><is><t>" + blanks + "</t></is></c></row>"))},
        {QStringLiteral("hostile-shared-strings-past-the-cap"),
         PackageBuilder::withStatedSize(PackageBuilder::workbook(row).part(QStringLiteral("xl/sharedStrings.xml"), strings + "</sst>").build(),
                                        "xl/sharedStrings.xml", 1000)},
        {QStringLiteral("hostile-nodes-across-parts"), nodes.build()},
        {QStringLiteral("hostile-wide-rows-10000"), PackageBuilder::workbook(wide).build()},
        {QStringLiteral("hostile-row-zero"), PackageBuilder::workbook("<row r=\"0\"><c><v>1</v></c></row>").build()},
        {QStringLiteral("hostile-row-23-digits"), PackageBuilder::workbook("<row r=\"12345678901234567890123\"><c><v>1</v></c></row>").build()},
    };
}

bool writeAll(const QString &folder, const QList<QPair<QString, QByteArray>> &seeds)
{
    if (!QDir().mkpath(folder))
        return false;
    for (const auto &[name, bytes] : seeds) {
        QFile file(folder + u'/' + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_xlsx_seeds DIR\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QList<QPair<QString, QByteArray>> plain = workbooks();
    const QList<QPair<QString, QByteArray>> hostile = hostileWorkbooks();
    // QByteArray shares its data implicitly, so joining the lists copies no workbook contents.
    // These packages start with "PK", which sends them down the workbook branch of
    // fuzz_import_sheet.cpp.
    QList<QPair<QString, QByteArray>> importSheets = plain + hostile;
    importSheets.append({QStringLiteral("template"), PackageBuilder::workbook(templateHeader()).build()});
    if (!writeAll(root + QStringLiteral("/xlsx"), plain + hostile) || !writeAll(root + QStringLiteral("/import_sheet"), importSheets)) {
        std::fprintf(stderr, "fuzz_xlsx_seeds: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
