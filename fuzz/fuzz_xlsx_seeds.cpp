// Writes the seed corpus of the workbook fuzz target into DIR/xlsx: small
// workbooks with every cell type and every kind of embedded proof.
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

QByteArray png()
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(24, 'p') + QByteArray("\0\0\0\0IEND\xae\x42\x60\x82", 12);
}

const QByteArray header = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>日期</t></is></c>"
                          "<c r=\"B1\" t=\"inlineStr\"><is><t>票据</t></is></c></row>";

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
    builder.part(QStringLiteral("xl/drawings/drawing1.xml"),
                 "<wsDr><twoCellAnchor><from><col>1</col><row>1</row></from><pic><nvPicPr><cNvPr id=\"2\" name=\"p\"/></nvPicPr>"
                 "<blipFill><blip embed=\"rId1\"/></blipFill></pic></twoCellAnchor></wsDr>");
    builder.part(QStringLiteral("xl/drawings/vmlDrawing1.vml"),
                 "<xml><shape id=\"_x0000_s1025\"><ClientData><Anchor>1, 0, 3, 0, 2, 0, 4, 0</Anchor></ClientData><br></shape></xml>");
    return builder;
}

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

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_xlsx_seeds DIR\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/xlsx");
    if (!QDir().mkpath(folder))
        return 1;
    for (const auto &[name, bytes] : workbooks()) {
        QFile file(folder + u'/' + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "fuzz_xlsx_seeds: cannot write into %s\n", argv[1]);
            return 1;
        }
    }
    return 0;
}
