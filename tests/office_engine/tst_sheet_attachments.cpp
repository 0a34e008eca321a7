/*
 * Checks which embedded files readXlsx attaches to which rows of a sheet. The fixture builds a
 * small workbook package in which pictures and an object can be reached by several routes: drawing
 * anchors, cell-image formulas, rich values and OLE objects. Each case adds cells, sheet elements
 * and drawing anchors, and the result is flattened into a string of rows, columns and file names,
 * or a failure message. Further cases check that a file is shared between rows, that files count
 * toward a size budget and that a broken file names its row.
 */
#include "foundation/failure.h"
#include "office_engine/package_builder.h"
#include "office_engine/sheet/xlsx_reader.h"
#include "support/cfbf_builder.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

using namespace quorvine::foundation;
using namespace quorvine::office_engine;
using quorvine::testing::CfbfBuilder;
using quorvine::testing::PackageBuilder;

namespace {

// Encodes a 4 by 4 picture of one colour. The same arguments must give the same bytes on each
// call, since one test encodes the picture again to compare it with what was read.
QByteArray picture(const char *format, QRgb colour)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Column B, index 1, carries the title that the predicate in read accepts, so files are collected
// there and nowhere else.
const QByteArray header = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>日期</t></is></c><c r=\"B1\" t=\"inlineStr\"><is><t>票据</t></is></c>"
                          "<c r=\"C1\" t=\"inlineStr\"><is><t>备注</t></is></c></row>";

// Column and row are zero-based as in the drawing format, so anchor(1, 1, ...) means B2 and is
// reported as row 2. The spaces around the row number must be tolerated, and the end corner at 9,9
// must have no influence on the cell. blip is pasted in as attribute text, which lets a case
// choose between r:embed, r:link and an unknown id.
QByteArray anchor(int column, int row, const QByteArray &blip, int id = 2, const QByteArray &extension = {})
{
    return "<xdr:twoCellAnchor><xdr:from><xdr:col>" + QByteArray::number(column) + "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row> "
           + QByteArray::number(row) + " </xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>9</xdr:col><xdr:row>9</xdr:row></xdr:to>"
           + "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"" + QByteArray::number(id) + "\" name=\"Picture\">" + extension
           + "</xdr:cNvPr></xdr:nvPicPr><xdr:blipFill><a:blip " + blip + "/></xdr:blipFill></xdr:pic><xdr:clientData/></xdr:twoCellAnchor>";
}

// Declares the prefixes the anchors use, bound to one-letter names. These cases therefore do not
// depend on the reader comparing the standard namespace URIs.
QByteArray drawing(const QByteArray &anchors)
{
    return "<xdr:wsDr xmlns:xdr=\"x\" xmlns:a=\"a\" xmlns:r=\"r\">" + anchors + "</xdr:wsDr>";
}

QByteArray cellRow(int row, const QByteArray &cell)
{
    return "<row r=\"" + QByteArray::number(row) + "\">" + cell + "</row>";
}

// The id leads through the sheet's relationships to drawing1.xml. The fixture does not contain
// that part, so a test using this element has to add it.
const QByteArray drawingElement = "<drawing r:id=\"rIdD\"/>";

// Writes the same object twice, as a modern element and as its fallback, both with shape 1025 and
// rIdO. Only one attachment may come of it.
QByteArray oleObjects(const QByteArray &modernAnchor)
{
    QByteArray modern = "<oleObject progId=\"Package\" shapeId=\"1025\" r:id=\"rIdO\"><objectPr>";
    // Without an anchor of its own the object can be placed only through a shape with its id, in
    // the legacy drawing or in the drawing part. The cases with an empty argument rely on this.
    if (!modernAnchor.isEmpty())
        modern += "<anchor moveWithCells=\"1\"><from>" + modernAnchor + "</from><to><xdr:col>3</xdr:col><xdr:row>9</xdr:row></to></anchor>";
    modern += "</objectPr></oleObject>";
    return "<mc:AlternateContent xmlns:mc=\"mc\"><mc:Choice Requires=\"x14\"><oleObjects>" + modern
           + "</oleObjects></mc:Choice><mc:Fallback><oleObjects><oleObject progId=\"Package\" shapeId=\"1025\" r:id=\"rIdO\"/>"
             "</oleObjects></mc:Fallback></mc:AlternateContent>";
}

// Every part an attachment case may need: relationships of the sheet, the
// drawing and the cell-image part, pictures, an embedded object and the
// rich-value chain; each case adds its sheet rows and sheet elements.
PackageBuilder fixture(const QByteArray &rows, const QByteArray &extra)
{
    // The builder is returned by value, so a test may change its package freely. Some tests put a
    // part again under a path used here and count on the later content being the one that is read.
    PackageBuilder builder = PackageBuilder::workbook(header + rows, extra);
    builder.part(QStringLiteral("xl/_rels/workbook.xml.rels"),
                 PackageBuilder::relationships({{"rId1", "worksheet", "worksheets/sheet1.xml"},
                                                {"rId2", "sheetMetadata", "metadata.xml"},
                                                {"rId3", "rdRichValue", "richData/rdrichvalue.xml"},
                                                {"rId4", "rdRichValueStructure", "richData/rdrichvaluestructure.xml"},
                                                {"rId5", "richValueRel", "richData/richValueRel.xml"},
                                                {"rId6", "CELLIMAGE", "cellimages.xml"}}));
    // Targets are relative to the folder of the part that owns the relationships, here
    // xl/worksheets. rIdZ resolves to a path with no part behind it, for the case of a missing
    // drawing.
    builder.part(QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"),
                 PackageBuilder::relationships({{"rIdD", "drawing", "../drawings/drawing1.xml"},
                                                {"rIdV", "vmlDrawing", "../drawings/vmlDrawing1.vml"},
                                                {"rIdO", "oleObject", "../embeddings/oleObject1.bin"},
                                                {"rIdZ", "drawing", "../drawings/missing.xml"}}));
    // rIdE points to a picture that does exist, so only its external flag can cause the refusal.
    // rIdS needs percent-decoding to match "my pic.png", and rIdU climbs past the package root.
    builder.part(QStringLiteral("xl/drawings/_rels/drawing1.xml.rels"),
                 PackageBuilder::relationships({{"rId1", "image", "../media/image1.png"},
                                                {"rId2", "image", "../media/image2.jpeg"},
                                                {"rIdX", "image", "http://example.com/a.png"},
                                                {"rIdE", "image", "../media/image1.png", true},
                                                {"rIdS", "image", "../media/my%20pic.png"},
                                                {"rIdM", "image", "../media/missing.png"},
                                                {"rIdU", "image", "../../../../../etc/image1.png"}}));
    builder.part(QStringLiteral("xl/media/image1.png"), picture("PNG", qRgb(200, 30, 30)));
    builder.part(QStringLiteral("xl/media/image2.jpeg"), picture("JPEG", qRgb(30, 200, 30)));
    builder.part(QStringLiteral("xl/media/my pic.png"), picture("PNG", qRgb(30, 30, 200)));
    builder.part(QStringLiteral("xl/media/broken.png"), "not a picture");
    CfbfBuilder object;
    object.addStream(QStringLiteral("CONTENTS"), quorvine::testing::literalPdf());
    builder.part(QStringLiteral("xl/embeddings/oleObject1.bin"), object.build());
    builder.part(QStringLiteral("xl/cellimages.xml"),
                 "<etc:cellImages xmlns:etc=\"e\" xmlns:xdr=\"x\" xmlns:a=\"a\" xmlns:r=\"r\"><etc:cellImage><xdr:pic><xdr:nvPicPr>"
                 "<xdr:cNvPr id=\"1\" name=\"ID_A\"/></xdr:nvPicPr><xdr:blipFill><a:blip r:embed=\"rId1\"/></xdr:blipFill></xdr:pic>"
                 "</etc:cellImage></etc:cellImages>");
    builder.part(QStringLiteral("xl/_rels/cellimages.xml.rels"), PackageBuilder::relationships({{"rId1", "image", "media/image1.png"}}));
    // Start of the rich-value chain. A cell's vm counts from 1: vm 1 picks the first bk of
    // valueMetadata, whose rc with t=2, the second metadata type, leads by v=0 to rvb i=0 and so
    // to the first rv. vm 2 leads in the same way to the second rv.
    builder.part(QStringLiteral("xl/metadata.xml"),
                 "<metadata><metadataTypes count=\"2\"><metadataType name=\"XLDAPR\"/><metadataType name=\"XLRICHVALUE\"/></metadataTypes>"
                 "<futureMetadata name=\"XLDAPR\"><bk/></futureMetadata>"
                 "<futureMetadata name=\"XLRICHVALUE\"><bk><extLst><ext><xlrd:rvb i=\"0\"/></ext></extLst></bk>"
                 "<bk><extLst><ext><xlrd:rvb i=\"1\"/></ext></extLst></bk></futureMetadata>"
                 "<valueMetadata count=\"2\"><bk><rc t=\"1\" v=\"0\"/><rc t=\"2\" v=\"0\"/></bk><bk><rc t=\"2\" v=\"1\"/></bk></valueMetadata>"
                 "</metadata>");
    // The s attribute picks a structure and the values follow the order of its keys. The first rv
    // has _localImage, so its value 0 is the image identifier, an index into the rel list that
    // ends at image2.jpeg. The second has a structure without such a key.
    builder.part(QStringLiteral("xl/richData/rdrichvalue.xml"),
                 "<rvData><rv s=\"0\"><v>0</v><v>5</v></rv><rv s=\"1\"><v>x</v></rv></rvData>");
    builder.part(QStringLiteral("xl/richData/rdrichvaluestructure.xml"),
                 "<rvStructures><s t=\"_localImage\"><k n=\"_rvRel:LocalImageIdentifier\" t=\"i\"/><k n=\"CalcOrigin\" t=\"i\"/></s>"
                 "<s t=\"_other\"><k n=\"Text\"/></s></rvStructures>");
    builder.part(QStringLiteral("xl/richData/richValueRel.xml"), "<richValueRels><rel r:id=\"rId1\"/></richValueRels>");
    builder.part(QStringLiteral("xl/richData/_rels/richValueRel.xml.rels"),
                 PackageBuilder::relationships({{"rId1", "image", "../media/image2.jpeg"}}));
    // The unclosed br makes this part malformed as XML, and the shape after it must still be
    // found. Of the anchor numbers the first is the column and the third the row, both zero-based:
    // 1 and 3 give B4. The id ends in 1025, the shape id of the object.
    builder.part(QStringLiteral("xl/drawings/vmlDrawing1.vml"),
                 "<xml xmlns:v=\"v\" xmlns:o=\"o\" xmlns:x=\"x\"><v:shape id=\"_x0000_s1025\" type=\"#t\"><v:textbox>a<br>b</v:textbox>"
                 "<x:ClientData ObjectType=\"Pict\"><x:Anchor>\n 1, 15, 3, 10, 3, 31, 6, 4</x:Anchor></x:ClientData></v:shape></xml>");
    return builder;
}

// Gives, for example, "2:B=image1.png,B=image2.jpg ignored:0,2". Rows and files stay in the order
// the reader delivered them, so the expected strings also fix that order. The column letter is
// right for columns A to Z only.
QString describe(const XlsxContent &content)
{
    QStringList rows;
    for (const RowAttachments &row : content.attachments) {
        QStringList files;
        for (const SheetAttachment &attachment : row.files)
            files.append(QChar(char16_t(u'A' + attachment.column)) + u'=' + attachment.file->name);
        rows.append(QString::number(row.row) + u':' + files.join(u','));
    }
    QStringList ignored;
    for (const int column : content.ignoredImageColumns)
        ignored.append(QString::number(column));
    return rows.join(u'|') + QStringLiteral(" ignored:") + ignored.join(u',');
}

// Going by the header text is how the reader learns which column holds attachments; the tests
// never pass a column number.
XlsxContent read(const QByteArray &bytes)
{
    return readXlsx(bytes, [](const QString &text) { return text == QStringLiteral("票据"); }, 100);
}

QString outcome(const QByteArray &bytes)
{
    try {
        return describe(read(bytes));
    } catch (const FormatFailure &failure) {
        return QStringLiteral("format: ") + failure.message();
    }
}

} // namespace

class SheetAttachmentsTest : public QObject
{
    Q_OBJECT

private slots:
    void sources_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QByteArray>("drawingAnchors");
        QTest::addColumn<QString>("expected");

        const QByteArray none;
        const QByteArray embed1 = "r:embed=\"rId1\"";
        QTest::newRow("drawing picture") << none << drawingElement << anchor(1, 1, embed1) << QStringLiteral("2:B=image1.png ignored:");
        // Opening either picture would fail, one for a missing part and the other for a web
        // address. Getting column numbers instead proves that neither was resolved. They come out
        // ascending although column 2 is met first.
        QTest::newRow("other column is never opened")
            << none << drawingElement << anchor(2, 1, "r:embed=\"rIdM\"") + anchor(0, 4, "r:embed=\"rIdX\"")
            << QStringLiteral(" ignored:0,2");
        // Row index 0 is the header itself. Its missing picture causes no failure, and its column
        // is not listed as ignored.
        QTest::newRow("header row and above are ignored")
            << none << drawingElement << anchor(1, 0, "r:embed=\"rIdM\"") << QStringLiteral(" ignored:");
        // Two shapes with different ids show the same file in B2, which counts once. The same file
        // in B3 is kept, as repeats are dropped only within a cell.
        QTest::newRow("one file twice in a cell, and in another row")
            << none << drawingElement << anchor(1, 1, embed1, 2) + anchor(1, 1, embed1, 3) + anchor(1, 2, embed1, 4)
            << QStringLiteral("2:B=image1.png|3:B=image1.png ignored:");
        QTest::newRow("two files in one cell")
            << none << drawingElement << anchor(1, 1, embed1, 2) + anchor(1, 1, "r:embed=\"rId2\"", 3)
            << QStringLiteral("2:B=image1.png,B=image2.jpg ignored:");
        // rId1 would resolve to a picture inside the package, but the link attribute alone is
        // enough to refuse it.
        QTest::newRow("linked picture") << none << drawingElement << anchor(1, 1, "r:link=\"rId1\"")
                                        << QStringLiteral("format: 第 2 行：请嵌入图片本身，不能使用外部链接");
        QTest::newRow("target with a scheme") << none << drawingElement << anchor(1, 1, "r:embed=\"rIdX\"")
                                              << QStringLiteral("format: 第 2 行：请嵌入文件本身，不能使用外部链接");
        QTest::newRow("external relationship") << none << drawingElement << anchor(1, 1, "r:embed=\"rIdE\"")
                                               << QStringLiteral("format: 第 2 行：请嵌入文件本身，不能使用外部链接");
        QTest::newRow("missing file") << none << drawingElement << anchor(1, 1, "r:embed=\"rIdM\"")
                                      << QStringLiteral("format: 第 2 行：缺少附件原文件");
        // Row index 3 appears as row 4 in the message, so failures use the row number the user
        // sees.
        QTest::newRow("unknown relationship") << none << drawingElement << anchor(1, 3, "r:embed=\"rIdQ\"")
                                              << QStringLiteral("format: 第 4 行：找不到内嵌附件，请重新插入");
        QTest::newRow("percent-encoded target") << none << drawingElement << anchor(1, 1, "r:embed=\"rIdS\"")
                                                << QStringLiteral("2:B=my pic.png ignored:");
        // A file called image1.png exists in the package, but the climbing path must not be
        // matched by its last part; it ends up as a missing file.
        QTest::newRow("dot segments stay inside the package")
            << none << drawingElement << anchor(1, 1, "r:embed=\"rIdU\"") << QStringLiteral("format: 第 2 行：缺少附件原文件");
        QTest::newRow("cell image") << cellRow(2, "<c r=\"B2\" t=\"str\"><f>_xlfn.DISPIMG(\"ID_A\",1)</f><v>x</v></c>") << none << none
                                    << QStringLiteral("2:B=image1.png ignored:");
        // The function name is recognised in lower case and without the _xlfn. prefix; the failure
        // comes from the id, since only ID_A is defined.
        QTest::newRow("cell image not in the part")
            << cellRow(3, "<c r=\"B3\"><f>dispimg(\"ID_B\",1)</f></c>") << none << none
            << QStringLiteral("format: 第 3 行：找不到内嵌附件，请重新插入");
        QTest::newRow("IMAGE formula") << cellRow(2, "<c r=\"B2\"><f>_xlfn.IMAGE(\"https://example.com/a.png\")</f></c>") << none << none
                                       << QStringLiteral("format: 第 2 行：请嵌入图片文件，不能使用外部链接");
        // Outside the attachment column the formula is merely noted under its column and never
        // refused.
        QTest::newRow("IMAGE formula in another column")
            << cellRow(2, "<c r=\"C2\"><f>image(\"https://example.com/a.png\")</f></c>") << none << none << QStringLiteral(" ignored:2");
        // A cell with no content still counts through its vm attribute. Index 1 runs down the
        // whole chain to image2.jpeg, which is named .jpg after its content.
        QTest::newRow("rich-value picture, self-closing cell") << cellRow(2, "<c r=\"B2\" vm=\"1\"/>") << none << none
                                                               << QStringLiteral("2:B=image2.jpg ignored:");
        QTest::newRow("rich value without an image key") << cellRow(2, "<c r=\"B2\" t=\"e\" vm=\"2\"><v>#VALUE!</v></c>") << none
                                                         << none << QStringLiteral("format: 第 2 行：此单元格没有内嵌图片");
        // The metadata holds two blocks, so 3 is the first index past the end.
        QTest::newRow("rich value index outside the chain") << cellRow(2, "<c r=\"B2\" vm=\"3\"/>") << none << none
                                                            << QStringLiteral("format: 第 2 行：票据文件或索引损坏，请重新嵌入");
        // The whole attribute must be a number; reading just the leading 1 would wrongly attach
        // image2.
        QTest::newRow("rich value index not a number") << cellRow(2, "<c r=\"B2\" vm=\"1x\"/>") << none << none
                                                       << QStringLiteral("format: 第 2 行：票据文件或索引损坏，请重新嵌入");
        // Indexes count from 1, so 0 means no rich value, and the 4 in the cell is an ordinary
        // value.
        QTest::newRow("vm 0 is a plain cell") << cellRow(2, "<c r=\"B2\" vm=\"0\"><v>4</v></c>") << none << none
                                              << QStringLiteral(" ignored:");
        // The object sits at B3. Both pictures are previews of it: one has its shape id, the other
        // has id 7 but names _x0000_s1025 in its extension. Kept, they would add image1.png to B3
        // and B4.
        QTest::newRow("modern object and its fallback; preview left out")
            << none << drawingElement + oleObjects("<xdr:col>1</xdr:col><xdr:row>2</xdr:row>")
            << anchor(1, 2, embed1, 1025) + anchor(1, 3, embed1, 7, "<a:extLst><a:ext><a14:compatExt spid=\"_x0000_s1025\"/></a:ext></a:extLst>")
            << QStringLiteral("3:B=oleObject1.pdf ignored:");
        QTest::newRow("object placed by its legacy shape")
            << none << "<legacyDrawing r:id=\"rIdV\"/>" + oleObjects({}) << none << QStringLiteral("4:B=oleObject1.pdf ignored:");
        // Here the shape in the drawing has the object's id and no picture of its own. It only
        // lends its position: row index 5, reported as 6.
        QTest::newRow("object placed by a drawing shape")
            << none << drawingElement + oleObjects({})
            << QByteArray("<xdr:twoCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:row>5</xdr:row></xdr:from><xdr:sp><xdr:nvSpPr>"
                          "<xdr:cNvPr id=\"1025\" name=\"Object 1\"/></xdr:nvSpPr></xdr:sp></xdr:twoCellAnchor>")
            << QStringLiteral("6:B=oleObject1.pdf ignored:");
        // With no position from any source the object belongs to no row and is left out without a
        // failure.
        QTest::newRow("object without an anchor") << none << oleObjects({}) << none << QStringLiteral(" ignored:");
        // Rows are listed by first arrival and not by number: the cell gives row 5, the drawing
        // gives 7 and then 3, and the object joins the entry that row 3 already has.
        QTest::newRow("arrival order: cells, drawings, objects")
            << cellRow(5, "<c r=\"B5\" vm=\"1\"/>") << drawingElement + oleObjects("<xdr:col>1</xdr:col><xdr:row>2</xdr:row>")
            << anchor(1, 6, embed1, 9) + anchor(1, 2, "r:embed=\"rId2\"", 10)
            << QStringLiteral("5:B=image2.jpg|7:B=image1.png|3:B=image2.jpg,B=oleObject1.pdf ignored:");
        // This anchor has a position on the page but no from cell. The missing picture it names is
        // therefore never looked up.
        QTest::newRow("absolute anchor has no cell")
            << none << drawingElement
            << QByteArray("<xdr:absoluteAnchor><xdr:pos x=\"0\" y=\"0\"/><xdr:pic><xdr:blipFill><a:blip r:embed=\"rIdM\"/></xdr:blipFill>"
                          "</xdr:pic></xdr:absoluteAnchor>")
            << QStringLiteral(" ignored:");
        // The broken link belongs to the sheet and not to a cell, so the message carries no row
        // number. The same holds for the missing part and the missing id below.
        QTest::newRow("dangling drawing relationship")
            << none << QByteArray("<drawing r:id=\"rIdQ\"/>") << none << QStringLiteral("format: 找不到内嵌附件，请重新插入");
        QTest::newRow("drawing part missing")
            << none << QByteArray("<drawing r:id=\"rIdZ\"/>") << none << QStringLiteral("format: 缺少附件索引，请重新嵌入文件");
        QTest::newRow("drawing without id") << none << QByteArray("<drawing/>") << none << QStringLiteral("format: 文件不是有效的 .xlsx 表格");
        // The 300 open elements are properly closed, so it is the depth that gets the drawing
        // refused, with the ordinary message for an invalid file.
        QTest::newRow("drawing nested too deeply")
            << none << drawingElement << QByteArray("<g>").repeated(300) + QByteArray("</g>").repeated(300)
            << QStringLiteral("format: 文件不是有效的 .xlsx 表格");
    }

    void sources()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QByteArray, extra);
        QFETCH(QByteArray, drawingAnchors);
        QFETCH(QString, expected);
        PackageBuilder builder = fixture(rows, extra);
        // Added for every case, even those whose sheet has no drawing element; there the part
        // stays unreferenced and must have no effect.
        builder.part(QStringLiteral("xl/drawings/drawing1.xml"), drawing(drawingAnchors));
        QCOMPARE(outcome(builder.build()), expected);
    }

    void oneFileIsOneObject()
    {
        // B4 reaches image1.png through the cell-image part, B2 and B3 through the drawing. The
        // relative targets differ, media/ against ../media/, but resolve to one path.
        PackageBuilder builder = fixture(cellRow(4, "<c r=\"B4\"><f>DISPIMG(\"ID_A\",1)</f></c>"), drawingElement);
        builder.part(QStringLiteral("xl/drawings/drawing1.xml"), drawing(anchor(1, 1, "r:embed=\"rId1\"") + anchor(1, 2, "r:embed=\"rId1\"")));
        const XlsxContent content = read(builder.build());
        QCOMPARE(content.attachments.size(), 3);
        const auto &first = content.attachments[0].files.first().file;
        QCOMPARE(first->bytes, picture("PNG", qRgb(200, 30, 30)));
        // Compares addresses, not content: the three rows must hold the very same object, so a
        // picture used in many rows is loaded once.
        for (const RowAttachments &row : content.attachments)
            QCOMPARE(row.files.first().file.get(), first.get());
        // Equal bytes under another path are another file.
        PackageBuilder twin = fixture({}, drawingElement);
        // Both pictures are anchored in B2. Two files must come back, which shows that repeats are
        // recognised by path and not by content.
        twin.part(QStringLiteral("xl/media/image3.png"), picture("PNG", qRgb(200, 30, 30)));
        twin.part(QStringLiteral("xl/drawings/_rels/drawing1.xml.rels"),
                  PackageBuilder::relationships({{"rId1", "image", "../media/image1.png"}, {"rId3", "image", "../media/image3.png"}}));
        twin.part(QStringLiteral("xl/drawings/drawing1.xml"), drawing(anchor(1, 1, "r:embed=\"rId1\"") + anchor(1, 1, "r:embed=\"rId3\"", 5)));
        QCOMPARE(read(twin.build()).attachments.first().files.size(), 2);
    }

    void filesCountTowardTheWorkbookBudget()
    {
        // A small archive may inflate to at most 20 times its size and
        // 64 MiB: the third of three 30 MiB files is refused.
        PackageBuilder builder = fixture({}, drawingElement);
        QList<PackageBuilder::Link> links;
        QByteArray anchors;
        for (int i = 0; i < 3; ++i) {
            const QByteArray name = "big" + QByteArray::number(i) + ".pdf";
            // Each file has the start and end of a PDF, so nothing but its size can be at fault.
            // The run of 31457280 spaces compresses to very little, which keeps the archive small
            // enough for the 64 MiB limit to apply.
            builder.part(QStringLiteral("xl/media/") + QString::fromLatin1(name), "%PDF-1.4\n" + QByteArray(30 << 20, ' ') + "%%EOF");
            links.append({"rId" + QByteArray::number(i), "image", "../media/" + name});
            // The anchors go to rows 2, 3 and 4. Two files make 60 MiB and fit; the third would
            // make 90, so the failure must name row 4.
            anchors += anchor(1, 1 + i, "r:embed=\"rId" + QByteArray::number(i) + "\"", 10 + i);
        }
        builder.part(QStringLiteral("xl/drawings/_rels/drawing1.xml.rels"), PackageBuilder::relationships(links));
        builder.part(QStringLiteral("xl/drawings/drawing1.xml"), drawing(anchors));
        QCOMPARE(outcome(builder.build()), QStringLiteral("format: 第 4 行：文件不是有效的 .xlsx 表格"));
    }

    void brokenFileNamesItsRow()
    {
        PackageBuilder builder = fixture({}, drawingElement);
        builder.part(QStringLiteral("xl/drawings/_rels/drawing1.xml.rels"), PackageBuilder::relationships({{"rId1", "image", "../media/broken.png"}}));
        // Row index 8 has to appear as row 9. Only the start of the message is checked, which
        // leaves the wording for unreadable content open.
        builder.part(QStringLiteral("xl/drawings/drawing1.xml"), drawing(anchor(1, 8, "r:embed=\"rId1\"")));
        const QString result = outcome(builder.build());
        QVERIFY2(result.startsWith(QStringLiteral("format: 第 9 行：")), qPrintable(result));
    }
};

QTEST_MAIN(SheetAttachmentsTest)
#include "tst_sheet_attachments.moc"
