/*
 * Downloads a file, works out its type from its leading bytes and returns it under a name with the
 * matching extension. The address is checked first, then a downloader made for this one call
 * fetches the body, and only then are the bytes inspected. Each stage has its own ApiFailure text,
 * and an exception from the download is replaced rather than passed on.
 */
#include "foundation/files/preview_file.h"

#include "foundation/api_failure.h"
#include "foundation/network/download_failure.h"
#include "foundation/network/safe_download_url.h"

#include <memory>

namespace quorvine::foundation {

namespace {

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

bool startsWith(const QByteArray &bytes, QByteArrayView prefix, qsizetype at = 0)
{
    // The size test must come first, as slicing past the end of the view is not allowed.
    return bytes.size() >= at + prefix.size() && QByteArrayView(bytes).sliced(at, prefix.size()) == prefix;
}

} // namespace

FileDownloaderOptions previewDownloadOptions()
{
    FileDownloaderOptions options;
    options.maxBytes = 30 * 1024 * 1024;
    options.headerTimeout = std::chrono::seconds(30);
    options.inactivityTimeout = std::chrono::seconds(30);
    options.maxRedirects = 5;
    return options;
}

QString detectPreviewExtension(const QByteArray &bytes)
{
    if (startsWith(bytes, "\x89PNG\r\n\x1a\n"))
        return QStringLiteral("png");
    if (startsWith(bytes, "\xff\xd8\xff"))
        return QStringLiteral("jpg");
    if (startsWith(bytes, "GIF8"))
        return QStringLiteral("gif");
    // RIFF is shared by other formats; the tag at offset 8 decides, which needs 8 + 4 = 12 bytes.
    if (bytes.size() >= 12 && startsWith(bytes, "RIFF") && startsWith(bytes, "WEBP", 8))
        return QStringLiteral("webp");
    if (startsWith(bytes, QByteArrayView("PK\x03\x04", 4)))
        return QStringLiteral("ofd");
    // Latin-1 maps every byte to one character, so a byte search is the same.
    if (QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), 1024)).contains("%PDF-"))
        return QStringLiteral("pdf");
    // Nothing matched, which includes an empty body; readPreviewFile turns this into a failure.
    return QString();
}

QCoro::Task<PickedFile> readPreviewFile(QString url, QString stem, FileDownloaderOptions options)
{
    const std::optional<QUrl> address = safeDownloadUrl(url);
    if (!address)
        throw ApiFailure(QStringLiteral("文件地址无效"));
    // The downloader's reply resumes this coroutine from inside its own
    // finished signal, so the downloader goes later, never here.
    const std::unique_ptr<FileDownloader, DeleteLater> downloader(new FileDownloader(std::move(options)));
    QByteArray bytes;
    bool tooLarge = false;
    bool failed = false;
    try {
        bytes = co_await downloader->download(*address);
    } catch (const DownloadFailure &failure) {
        failed = true;
        // failed is set for this case too, so the tooLarge test below has to run before the
        // general one.
        tooLarge = failure.reason() == DownloadFailure::Reason::TooLarge;
    } catch (...) {
        failed = true;
    }
    if (tooLarge)
        throw ApiFailure(QStringLiteral("文件超过 30 MB"));
    if (failed)
        throw ApiFailure(QStringLiteral("文件下载失败，请重试"));
    const QString extension = detectPreviewExtension(bytes);
    if (extension.isEmpty())
        throw ApiFailure(QStringLiteral("无法识别下载的文件格式"));
    co_return PickedFile{stem + QLatin1Char('.') + extension, std::move(bytes)};
}

} // namespace quorvine::foundation
