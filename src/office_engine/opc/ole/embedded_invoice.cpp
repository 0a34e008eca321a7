/*
 * Turns the bytes of one embedded part into a named PNG, JPG or PDF. A compound file is opened
 * first and one stream of its root is chosen; a native stream is unwrapped by _nativeFile, while
 * other input goes on as it came. The resulting content must then pass _extension, which decides
 * the file type from the bytes alone. The name comes from the native label if one was read,
 * otherwise from the part path, and has its own extension replaced.
 */
#include "office_engine/opc/ole/embedded_invoice.h"

#include "foundation/failure.h"
#include "office_engine/io/byte_cursor.h"
#include "office_engine/opc/ole/cfbf_file.h"

#include <QHash>

namespace quorvine::office_engine {

using foundation::FormatFailure;

namespace {

constexpr quint64 pdfTailLength = 1024;

QString lastSegment(const QString &path, bool backslashToo)
{
    // lastIndexOf gives -1 when there is no separator, so cut + 1 is 0 and the whole text is
    // returned.
    qsizetype cut = path.lastIndexOf(u'/');
    if (backslashToo)
        cut = std::max(cut, path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

// Reads a zero-terminated text starting at the cursor; the terminator must
// lie inside the native data, which ends at `end`.
QByteArrayView zeroTerminated(ByteCursor &cursor, quint64 end, QByteArrayView stream)
{
    const quint64 start = cursor.position();
    // Positions count from the start of the stream, not from the cursor. With start 6 and the zero
    // byte at 14, the text is 8 bytes long and the cursor ends at 15. A start at or past `end`
    // fails just like a missing terminator.
    const qsizetype zero = start < end ? stream.first(qsizetype(end)).indexOf('\0', qsizetype(start)) : -1;
    if (zero < 0)
        throw FormatFailure(QStringLiteral("嵌入文件名无效"));
    const QByteArrayView text = cursor.bytes(quint64(zero) - start);
    cursor.skip(1);
    return text;
}

} // namespace

std::optional<QString> _extension(QByteArrayView bytes)
{
    static constexpr char pngStart[] = "\x89PNG\r\n\x1a\n";
    static constexpr char pngEnd[] = "\0\0\0\0IEND\xae\x42\x60\x82";
    static constexpr char jpegStart[] = "\xff\xd8\xff";
    static constexpr char jpegEnd[] = "\xff\xd9";
    const QByteArrayView pngHead(pngStart, 8);
    // The length is given explicitly because the marker begins with zero bytes, where a view built
    // from the literal alone would stop.
    const QByteArrayView pngTail(pngEnd, 12);
    if (bytes.size() >= 12 && bytes.startsWith(pngHead) && bytes.endsWith(pngTail))
        return QStringLiteral("png");
    if (bytes.size() >= 3 && bytes.startsWith(QByteArrayView(jpegStart, 3)) && bytes.endsWith(QByteArrayView(jpegEnd, 2)))
        return QStringLiteral("jpg");
    // The end marker may be followed by other bytes, so it is searched for in the last 1024 bytes
    // instead of being required at the very end. The minimum keeps last() within a shorter file.
    if (bytes.size() >= 5 && bytes.startsWith(QByteArrayView("%PDF-"))
        && bytes.last(std::min(bytes.size(), qsizetype(pdfTailLength))).contains(QByteArrayView("%%EOF")))
        return QStringLiteral("pdf");
    return std::nullopt;
}

NativeFile _nativeFile(const QByteArray &stream)
{
    const QByteArrayView view(stream);
    ByteCursor cursor(view);
    const quint64 nativeSize = cursor.u32le();
    // The native data spans [4, end); every position is 64-bit, so no field
    // value can wrap past these tests.
    const quint64 end = 4 + nativeSize;
    // At least the two type bytes must be present, which also keeps nativeSize - 2 below from
    // wrapping. A size of 100 gives end 104; bytes of the stream past that are ignored.
    if (nativeSize < 2 || end > quint64(stream.size()))
        throw FormatFailure(QStringLiteral("嵌入文件长度无效"));

    // Some writers put the bare file right after the size, or after the type.
    if (_extension(view.sliced(4, qsizetype(nativeSize))))
        return {stream.sliced(4, qsizetype(nativeSize)), std::nullopt};
    // The test for a bare file has to come before this one: a PDF right after the size would give
    // 0x5025 here, from its "%P", and be refused as a wrong type.
    if (cursor.u16le() != 2)
        throw FormatFailure(QStringLiteral("嵌入文件格式无效"));
    if (_extension(view.sliced(6, qsizetype(nativeSize - 2))))
        return {stream.sliced(6, qsizetype(nativeSize - 2)), std::nullopt};

    const QString label = QString::fromLatin1(zeroTerminated(cursor, end, view));
    zeroTerminated(cursor, end, view); // source path
    cursor.skip(4);                    // reserved
    const quint64 temporaryPathLength = cursor.u32le();
    cursor.skip(temporaryPathLength);
    const quint64 dataSize = cursor.u32le();
    // Testing dataSize against end first keeps the subtraction from wrapping. With end 104 and
    // dataSize 40, the cursor may stand at 64 at most. This also catches a temporary path that ran
    // past `end`.
    if (dataSize > end || cursor.position() > end - dataSize)
        throw FormatFailure(QStringLiteral("嵌入文件内容不完整"));
    return {cursor.copyBytes(dataSize), label};
}

foundation::PickedFile embeddedInvoice(const QString &partPath, const QByteArray &bytes)
{
    QString nameSource = lastSegment(partPath, false);
    QByteArray content = bytes;

    if (CfbfFile::isCfbf(bytes)) {
        const CfbfFile file = CfbfFile::fromBytes(bytes);
        const CfbfDirectoryEntry &root = file.root();
        // Both size checks run before any stream is read, so a declared size
        // never allocates more than the input holds.
        if (root.streamSize > quint64(bytes.size()))
            throw FormatFailure(QStringLiteral("票据对象已损坏"));
        // Keys are lower case, so stream names match whatever their case. If two names differ only
        // in case, the one later in childrenOf order replaces the earlier.
        QHash<QString, CfbfDirectoryEntry> streams;
        for (const CfbfDirectoryEntry &child : file.childrenOf(root)) {
            if (child.type == CfbfObjectType::stream)
                streams.insert(child.name.toLower(), child);
        }
        const QString nativeName = QStringLiteral("\u0001ole10native");
        // The order is a fixed preference, with no second try: when "contents" exists but holds no
        // recognised file, the call fails even if another stream would do.
        const QString chosen = streams.contains(QStringLiteral("contents")) ? QStringLiteral("contents")
                               : streams.contains(QStringLiteral("package")) ? QStringLiteral("package")
                                                                             : nativeName;
        const auto found = streams.constFind(chosen);
        if (found == streams.cend() || found->streamSize > quint64(bytes.size()))
            throw FormatFailure(QStringLiteral("对象中没有可读取的票据文件"));
        content = file.readEntry(*found);
        // Only the native stream has a wrapper around its file; the other two are taken as the
        // file itself. A native stream with a bare file has no label, so the part path keeps
        // supplying the name.
        if (chosen == nativeName) {
            NativeFile native = _nativeFile(content);
            content = std::move(native.bytes);
            if (native.label)
                nameSource = *native.label;
        }
    }

    const std::optional<QString> extension = _extension(content);
    if (!extension)
        throw FormatFailure(QStringLiteral("请嵌入完整的 PNG、JPG 或 PDF 文件"));
    QString name = lastSegment(nameSource, true);
    // Only the last suffix goes: "a.b.exe" holding a PDF becomes "a.b.pdf". A name such as ".pdf"
    // becomes empty here and gets the default below.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        name = QStringLiteral("票据");
    return {name + u'.' + *extension, std::move(content)};
}

} // namespace quorvine::office_engine
