// Writes the seed corpora of the two fuzz targets into DIR/compound_invoice
// and DIR/csv: containers of every layout the readers know, and CSV files of
// every encoding and quoting they accept.
#include "support/cfbf_builder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdio>

using quorvine::testing::CfbfBuilder;
using quorvine::testing::nativeStream;

namespace {

// Builds small PNG, JPEG and PDF payloads, wraps them in compound files of differing layout, and
// writes these and a set of CSV texts as one file per seed. Each seed is a pair of file name and
// bytes, which writeAll puts into a folder. The payloads carry only a recognisable start and end
// around filler, so they are not documents a viewer could show. The explicit lengths matter where
// a literal holds zero bytes, since QByteArray would otherwise stop at the first one. main stops
// at the first folder that fails.
QByteArray png()
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(24, 'p') + QByteArray("\0\0\0\0IEND\xae\x42\x60\x82", 12);
}

QByteArray jpeg()
{
    return QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(24, 'j') + QByteArray("\xff\xd9", 2);
}

// The result is 16 bytes longer than size: 9 for the first line and 7 for the end marker, so
// pdf(200) gives 216 bytes.
QByteArray pdf(int size)
{
    return QByteArray("%PDF-1.7\n") + QByteArray(size, 'x') + QByteArray("\n%%EOF\n");
}

QList<QPair<QString, QByteArray>> containers()
{
    const QString native = QStringLiteral("\u0001Ole10Native");
    QList<QPair<QString, QByteArray>> seeds;
    {
        CfbfBuilder builder;
        builder.addStream(QStringLiteral("CONTENTS"), pdf(200));
        seeds.append({QStringLiteral("contents-mini"), builder.build()});
    }
    {
        CfbfBuilder builder;
        // 5,016 bytes lie above the format's usual mini-stream cutoff of 4,096, while the 216
        // bytes of the seed before lie below it. The two therefore exercise both ways of storing a
        // stream.
        builder.addStream(QStringLiteral("CONTENTS"), pdf(5000));
        builder.addStream(QStringLiteral("Package"), jpeg());
        seeds.append({QStringLiteral("contents-fat"), builder.build()});
    }
    {
        CfbfBuilder builder;
        builder.addStream(QStringLiteral("Package"), png());
        seeds.append({QStringLiteral("package"), builder.build()});
    }
    {
        CfbfBuilder builder;
        builder.addStream(native, nativeStream("C:\\scan.pdf", "C:\\scan.pdf", "C:\\Temp\\scan.pdf", pdf(100)));
        builder.addStream(QStringLiteral("\u0003ObjInfo"), QByteArray(6, '\0'));
        seeds.append({QStringLiteral("native"), builder.build()});
    }
    {
        CfbfBuilder builder;
        // Only a four-byte little-endian length precedes the picture here, without the names and
        // paths given to nativeStream above. The PNG has 44 bytes, so the prefix is 2C 00 00 00.
        QByteArray bare(4, '\0');
        bare.append(png());
        qToLittleEndian(quint32(png().size()), bare.data());
        builder.addStream(native, bare);
        seeds.append({QStringLiteral("native-bare"), builder.build()});
    }
    {
        CfbfBuilder builder;
        // A shift of 12 means sectors of 4,096 bytes, so the 6,016 bytes of this PDF need two of
        // them.
        builder.sectorShift = 12;
        builder.addStream(QStringLiteral("CONTENTS"), pdf(6000));
        seeds.append({QStringLiteral("sector-4096"), builder.build()});
    }
    {
        CfbfBuilder builder;
        builder.fatSectorsInDifatChain = true;
        builder.storedMiniStreamCutoff = 0;
        // The inner stream sits below a storage and is not a child of the root; the Package stream
        // beside the storage is.
        const int storage = builder.addStorage(QStringLiteral("folder"));
        builder.addStream(QStringLiteral("inner"), jpeg(), storage);
        builder.addStream(QStringLiteral("Package"), pdf(300));
        seeds.append({QStringLiteral("difat-chain"), builder.build()});
    }
    // A bare picture with no compound file around it.
    seeds.append({QStringLiteral("plain-png"), png()});
    return seeds;
}

// Beyond the encodings, the seeds cover a comma, a doubled quote and a line break inside quotes,
// an empty line, a record of blanks only and a last record without a line end. The widest seed
// takes 60 × 16,385 = 983,100 bytes; more records or fields would soon pass the input limit.
QList<QPair<QString, QByteArray>> csvFiles()
{
    return {
        {QStringLiteral("utf8"), QStringLiteral("日期,金额,备注\n2024-01-02,12.50,\"含,逗号\"\n").toUtf8()},
        {QStringLiteral("utf8-mark-crlf"), QByteArray("\xef\xbb\xbf") + QStringLiteral("a,b\r\n\"x\"\"y\",\r\n").toUtf8()},
        {QStringLiteral("gbk"), QByteArray("\xc8\xd5\xc6\xda,\xbd\xf0\xb6\xee\r\n2024-01-02,\xd6\xd0\xce\xc4\r\n")},
        {QStringLiteral("gb18030"), QByteArray("a,\x95\x32\x82\x36\rb\n")},
        {QStringLiteral("quoted-lines"), QByteArray("h\n\"x\ny\",z\n\n,,,\nq")},
        {QStringLiteral("invalid"), QByteArray("\x80\xff")},
        // 60 records of one value and 16,383 blank fields: under the 1 MB
        // input limit, the width that once cost 40 times the file.
        {QStringLiteral("hostile-wide-records"), (QByteArray("a") + QByteArray(16383, ',') + '\n').repeated(60)},
    };
}

// An existing folder is fine and a seed of the same name is overwritten, but files under other
// names stay. A short write counts as failure, and seeds written before it are left in place.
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
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    if (!writeAll(root + QStringLiteral("/compound_invoice"), containers()) || !writeAll(root + QStringLiteral("/csv"), csvFiles())
        || !writeAll(root + QStringLiteral("/import_sheet"), csvFiles())) {
        std::fprintf(stderr, "fuzz_seeds: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
