// The workbook reader against baselines measured in the same run: a bare
// expat pass over the same inflated parts (Qt's XML reader's bare pass is
// shown beside it, "qt_pass_over_ours"), bare zip_fread calls reading the same
// pictures into arrays that are kept and, for a deflate bomb, inflating
// exactly the cap. Each benchmark reports
// "ratio" (its fastest iteration over the baseline's fastest) beside
// "limit"; the proof and bomb benchmarks also report resident memory.
#include "foundation/failure.h"
#include "office_engine/opc/zip/zip_package.h"
#include "office_engine/sheet/xlsx_reader.h"
#include "../tests/office_engine/package_builder.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <QXmlStreamReader>

#include <expat.h>
#include <zip.h>

#include <algorithm>

using namespace quorvine::office_engine;
using quorvine::testing::PackageBuilder;

namespace {

using namespace quorvine::bench;

const auto noProofs = [](const QString &) { return false; };

QByteArray rowsSheet(bool shared)
{
    QByteArray data;
    data.reserve(40 << 20);
    for (int row = 1; row <= 10001; ++row) {
        data += "<row r=\"" + QByteArray::number(row) + "\">";
        for (int column = 0; column < 27; ++column) {
            const QByteArray reference = (column < 26 ? QByteArray(1, char('A' + column)) : QByteArray("AA")) + QByteArray::number(row);
            if (shared)
                data += "<c r=\"" + reference + "\" t=\"s\"><v>" + QByteArray::number((row * 27 + column) % 5000) + "</v></c>";
            else if (column % 3 == 2)
                data += "<c r=\"" + reference + "\"><v>" + QByteArray::number(row * 100 + column) + ".25</v></c>";
            else
                data += "<c r=\"" + reference + "\" t=\"inlineStr\"><is><t>文本" + QByteArray::number(row + column) + "</t></is></c>";
        }
        data += "</row>";
    }
    return data;
}

QByteArray sharedStrings()
{
    QByteArray xml = "<sst>";
    for (int i = 0; i < 5000; ++i)
        xml += "<si><t>共享文本 " + QByteArray::number(i) + "</t></si>";
    return xml + "</sst>";
}

void bareXmlPass(const QByteArray &bytes)
{
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_Parse(parser, bytes.constData(), int(bytes.size()), XML_TRUE);
    benchmark::DoNotOptimize(XML_GetCurrentLineNumber(parser));
    XML_ParserFree(parser);
}

void bareQtXmlPass(const QByteArray &bytes)
{
    QXmlStreamReader reader;
    reader.setNamespaceProcessing(false);
    reader.addData(bytes);
    while (!reader.atEnd())
        reader.readNext();
    benchmark::DoNotOptimize(reader.lineNumber());
}

void rows(benchmark::State &state, bool shared)
{
    PackageBuilder builder = PackageBuilder::workbook(rowsSheet(shared));
    if (shared)
        builder.part(QStringLiteral("xl/sharedStrings.xml"), sharedStrings());
    const QByteArray workbook = builder.build();
    ZipPackage package(workbook);
    QList<QByteArray> parts{*package.bytes(QStringLiteral("xl/worksheets/sheet1.xml"), ZipPackage::sheetCap)};
    if (shared)
        parts.append(*package.bytes(QStringLiteral("xl/sharedStrings.xml")));
    const double baseline = fastestSeconds([&] {
        for (const QByteArray &part : parts)
            bareXmlPass(part);
    }, 5);
    const double qtPass = fastestSeconds([&] {
        for (const QByteArray &part : parts)
            bareQtXmlPass(part);
    }, 3);
    measureAgainst(state, baseline, 1.5, [&] {
        const XlsxContent content = readXlsx(workbook, noProofs, 10001);
        benchmark::DoNotOptimize(content.rows.size());
    });
    state.counters["qt_pass_over_ours"] = qtPass / (state.counters["ratio"].value * baseline);
    state.counters["sheet_MB"] = double(parts.first().size()) / 1e6;
}

void BM_XlsxInlineRows(benchmark::State &state)
{
    rows(state, false);
}
BENCHMARK(BM_XlsxInlineRows)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_XlsxSharedRows(benchmark::State &state)
{
    rows(state, true);
}
BENCHMARK(BM_XlsxSharedRows)->Unit(benchmark::kMillisecond)->Iterations(5);

QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(size);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

void BM_XlsxEmbeddedProofs(benchmark::State &state)
{
    constexpr int files = 1000;
    constexpr qsizetype fileSize = 200'000;
    QByteArray rows = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>票据</t></is></c></row>";
    QByteArray anchors;
    QList<PackageBuilder::Link> links;
    QStringList mediaPaths;
    QList<QByteArray> media;
    for (int i = 0; i < files; ++i) {
        const bool jpeg = i % 2 == 0;
        const QByteArray name = "proof" + QByteArray::number(i) + (jpeg ? ".jpg" : ".pdf");
        const QByteArray body = noise(fileSize - 16);
        media.append(jpeg ? QByteArray("\xff\xd8\xff\xe0", 4) + body + QByteArray("\xff\xd9", 2)
                          : QByteArray("%PDF-1.7\n") + body + QByteArray("\n%%EOF\n"));
        mediaPaths.append(QStringLiteral("xl/media/") + QString::fromLatin1(name));
        links.append({"rId" + QByteArray::number(i), "image", "../media/" + name});
        rows += "<row r=\"" + QByteArray::number(i + 2) + "\"><c r=\"B" + QByteArray::number(i + 2) + "\"><v>1</v></c></row>";
        anchors += "<oneCellAnchor><from><col>0</col><row>" + QByteArray::number(i + 1) + "</row></from><pic><nvPicPr><cNvPr id=\""
                   + QByteArray::number(i + 2) + "\"/></nvPicPr><blipFill><blip embed=\"rId" + QByteArray::number(i)
                   + "\"/></blipFill></pic></oneCellAnchor>";
    }
    QByteArray bytes;
    {
        PackageBuilder workbook = PackageBuilder::workbook(rows, "<drawing r:id=\"rIdD\"/>");
        workbook.part(QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"),
                      PackageBuilder::relationships({{"rIdD", "drawing", "../drawings/drawing1.xml"}}));
        workbook.part(QStringLiteral("xl/drawings/drawing1.xml"), "<wsDr>" + anchors + "</wsDr>");
        workbook.part(QStringLiteral("xl/drawings/_rels/drawing1.xml.rels"), PackageBuilder::relationships(links));
        for (int i = 0; i < files; ++i)
            workbook.part(mediaPaths[i], media[i]);
        media.clear();
        bytes = workbook.build();
    }

    const auto proofHeader = [](const QString &text) { return text == QStringLiteral("票据"); };
    const auto openArchive = [&](zip_error_t &error) {
        zip_error_init(&error);
        zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
        return zip_open_from_source(source, ZIP_RDONLY, &error);
    };
    // The baseline: the same pictures read with bare zip_fread calls, each
    // whole into an array of its size, every array kept to the end as the
    // reader's result keeps them. Only the reading of the pictures is left
    // to the reader to add: the sheet, the drawing and its links, and the
    // checks of every file.
    const double baseline = fastestSeconds([&] {
        zip_error_t error;
        zip_t *archive = openArchive(error);
        QList<QByteArray> pictures;
        pictures.reserve(mediaPaths.size());
        for (const QString &path : mediaPaths) {
            const QByteArray name = path.toUtf8();
            zip_stat_t stat;
            zip_stat_init(&stat);
            zip_stat(archive, name.constData(), 0, &stat);
            QByteArray picture(qsizetype(stat.size), Qt::Uninitialized);
            zip_file_t *file = zip_fopen(archive, name.constData(), 0);
            zip_fread(file, picture.data(), stat.size);
            zip_fclose(file);
            pictures.append(std::move(picture));
        }
        zip_discard(archive);
        zip_error_fini(&error);
        return pictures;
    }, 3);
    // The same reads into one 64 KiB buffer that keeps nothing: beside it,
    // what holding 190 MB of pictures costs on this machine.
    const double unkept = fastestSeconds([&] {
        zip_error_t error;
        zip_t *archive = openArchive(error);
        QByteArray chunk(64 * 1024, Qt::Uninitialized);
        for (const QString &path : mediaPaths) {
            zip_file_t *file = zip_fopen(archive, path.toUtf8().constData(), 0);
            while (zip_fread(file, chunk.data(), zip_uint64_t(chunk.size())) > 0) {
            }
            zip_fclose(file);
        }
        zip_discard(archive);
        zip_error_fini(&error);
    }, 3);
    state.counters["x_kept_over_unkept"] = baseline / unkept;
    // Timed with the heap warm, as in a session that has read files before;
    // resident memory is measured apart, from a trimmed heap.
    measureAgainst(state, baseline, 1.5, [&] {
        XlsxContent content = readXlsx(bytes, proofHeader, 10001);
        if (content.attachments.size() != files)
            state.SkipWithError("not every proof was read");
        return content;
    });
    state.counters["x_over_unkept"] = state.counters["ratio"].value * baseline / unkept;
    const double growth = residentGrowthMegabytes([&] {
        const XlsxContent content = readXlsx(bytes, proofHeader, 10001);
        benchmark::DoNotOptimize(content.attachments.size());
    });
    const double input = double(bytes.size()) / (1024 * 1024);
    const double pictures = double(files) * double(fileSize) / (1024 * 1024);
    state.counters["input_MB"] = input;
    state.counters["peak_MB"] = input + growth;
    state.counters["allowed_MB"] = input + 2.2 * pictures + 64;
}
BENCHMARK(BM_XlsxEmbeddedProofs)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_XlsxDeflateBomb(benchmark::State &state)
{
    // About 1 MB of deflate that inflates to 1 GiB of white space inside the
    // sheet: the most deflate packs into one entry. The entry states 1,000
    // bytes, so no stated size refuses it early.
    QByteArray sheet = PackageBuilder::sheet({});
    const qsizetype at = sheet.indexOf("</worksheet>");
    sheet.insert(at, QByteArray(qsizetype(1) << 30, ' '));
    const QByteArray bomb = PackageBuilder::withStatedSize(
        PackageBuilder::workbook({}).part(QStringLiteral("xl/worksheets/sheet1.xml"), sheet).build(), "xl/worksheets/sheet1.xml", 1000);
    sheet = QByteArray();

    // Inflating the sheet's cap with libzip alone.
    const double baseline = fastestSeconds([&] {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *source = zip_source_buffer_create(bomb.constData(), zip_uint64_t(bomb.size()), 0, &error);
        zip_t *archive = zip_open_from_source(source, ZIP_RDONLY, &error);
        zip_file_t *file = zip_fopen(archive, "xl/worksheets/sheet1.xml", 0);
        QByteArray chunk(ZipPackage::chunkSize, Qt::Uninitialized);
        qint64 total = 0;
        while (total < ZipPackage::sheetCap) {
            const zip_int64_t count = zip_fread(file, chunk.data(), zip_uint64_t(chunk.size()));
            if (count <= 0)
                break;
            total += count;
        }
        zip_fclose(file);
        zip_discard(archive);
        zip_error_fini(&error);
    }, 3);
    double growth = 0;
    measureAgainst(state, baseline, 1.2, [&] {
        growth = std::max(growth, residentGrowthMegabytes([&] {
            try {
                readXlsx(bomb, noProofs, 10001);
                state.SkipWithError("the bomb was read");
            } catch (const quorvine::foundation::FormatFailure &) {
            }
        }));
    });
    state.counters["bomb_MB"] = double(bomb.size()) / 1e6;
    state.counters["growth_MB"] = growth;
    state.counters["allowed_growth_MB"] = 64;
}
BENCHMARK(BM_XlsxDeflateBomb)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
