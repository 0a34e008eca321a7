/*
 * Lets the user pick files and reads them into memory within limits, and saves files the console
 * hands out. The pickers for each purpose supply file types, limits and messages to one shared
 * path: ask the dialog, then open, check and read in the background. Cancelling is an ordinary
 * result (an empty list, no file, or false), while unreadable, oversized or unsupported files and
 * failed writes throw an ApiFailure whose text is written for the user.
 */
#include "app/files/file_pickers.h"

#include "foundation/api_failure.h"
#include "foundation/async/background.h"
#include "foundation/files/preview_names.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>

#include <cerrno>
#include <limits>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvine::app {

using foundation::ApiFailure;
using foundation::PickedFile;

namespace {

constexpr qint64 mebibyte = 1024 * 1024;

const QString &unreadable()
{
    static const QString message = QStringLiteral("无法读取所选文件");
    return message;
}

// An open descriptor that closes itself.
class Descriptor
{
public:
    // Takes over the descriptor. A negative one from a failed open is accepted and never closed.
    explicit Descriptor(int fd)
        : _fd(fd)
    {
    }
    // Leaves -1 behind, so just one object closes the descriptor. The vector of open files relies
    // on this when it grows.
    Descriptor(Descriptor &&other) noexcept
        : _fd(std::exchange(other._fd, -1))
    {
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (_fd >= 0)
            ::close(_fd);
    }
    int get() const { return _fd; }

private:
    int _fd;
};

// Opens without blocking (a FIFO would wait for a writer forever) and checks
// the open file itself, so it cannot be swapped between the check and the read.
Descriptor openRegular(const QString &path, qint64 &size)
{
    const QByteArray native = QFile::encodeName(path);
    // O_CLOEXEC keeps the descriptor out of programs started meanwhile, and O_NOCTTY keeps a
    // terminal device from becoming the controlling terminal.
    Descriptor fd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat status {};
    // A directory can be opened for reading too, so it is the type check that turns it away.
    if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        throw ApiFailure(unreadable());
    // Non-blocking mode was needed just for the open. It is taken off again because the read loop
    // has no handling for "try again" and would report it as unreadable.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        throw ApiFailure(unreadable());
    size = status.st_size;
    return fd;
}

// At most `limit` + 1 bytes: a file that grew past its checked size shows
// itself by the extra byte.
QByteArray readBounded(const Descriptor &fd, qint64 expected, qint64 limit)
{
    // A limit of 0 or less means no limit. With a limit of 10 the cap is 11, so a result of 11
    // bytes tells the caller the file is too large.
    const qint64 cap = limit > 0 ? limit + 1 : std::numeric_limits<qint64>::max();
    QByteArray bytes;
    // The spare byte lets an unchanged file end without growing the buffer: for 100 bytes, the
    // first read can fill 100 of 101 and the next one returns 0.
    bytes.resize(static_cast<qsizetype>(std::min(expected + 1, cap)));
    qint64 filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled >= cap)
                break;
            // Reached when the file is longer than its checked size. The buffer at least doubles
            // and gains 64 KB or more, up to the cap: a full 101 bytes grow to 65637.
            bytes.resize(static_cast<qsizetype>(std::min<qint64>(cap, filled + std::max<qint64>(filled, 65536))));
        }
        const ssize_t got = ::read(fd.get(), bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
        // A signal interrupted the read before any data came; nothing is lost by asking again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw ApiFailure(unreadable());
        if (got == 0)
            break;
        // A read may deliver less than asked for, so only a 0 counts as the end.
        filled += got;
    }
    bytes.truncate(static_cast<qsizetype>(filled));
    return bytes;
}

QString fileNameOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

// Picks a single file under a size limit of its own; the 0 sets no limit on the total. None means
// the dialog was cancelled, as failures throw.
QCoro::Task<std::optional<PickedFile>> pickOne(FileDialogs *dialogs, FileTypeGroup group, qint64 maxBytes,
                                               QString tooLarge)
{
    PickLimits limits{maxBytes, 0, std::move(tooLarge)};
    auto picking = pickFiles(dialogs, std::move(group), false, std::move(limits));
    QList<PickedFile> files = co_await std::move(picking);
    if (files.isEmpty())
        co_return std::nullopt;
    co_return std::move(files.first());
}

QString imageTooLarge(int mebibytes)
{
    return QStringLiteral("请选择不超过 %1 MB 的 JPG 或 PNG 图片").arg(mebibytes);
}

} // namespace

// Works in two passes: every file is opened and measured before the first is read, so a selection
// that is too large fails before its content is loaded. The descriptors stay open in between, so
// the files read are the ones checked. One bad file fails the whole selection, and a path given
// twice is read and counted twice. Limits of 0 are off.
QList<PickedFile> readPickedFiles(const QStringList &paths, const PickLimits &limits)
{
    // Checked before anything is opened, which also bounds how many descriptors are held at once.
    if (limits.maxFiles > 0 && paths.size() > limits.maxFiles)
        throw ApiFailure(limits.tooMany);
    std::vector<Descriptor> opened;
    std::vector<qint64> sizes;
    qint64 total = 0;
    for (const QString &path : paths) {
        qint64 size = 0;
        opened.push_back(openRegular(path, size));
        sizes.push_back(size);
        total += size;
        if (limits.maxBytes > 0 && size > limits.maxBytes)
            throw ApiFailure(limits.tooLarge);
    }
    // Files can each pass and still fail together: four of 80 MB are under 100 MB each, but their
    // 320 MB exceed a total of 300 MB.
    if (limits.maxTotal > 0 && total > limits.maxTotal)
        throw ApiFailure(limits.tooLarge);
    QList<PickedFile> files;
    // Counted afresh from the bytes really read, since a file may have grown after it was
    // measured.
    total = 0;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        QByteArray bytes = readBounded(opened[i], sizes[i], limits.maxBytes);
        total += bytes.size();
        if ((limits.maxBytes > 0 && bytes.size() > limits.maxBytes)
            || (limits.maxTotal > 0 && total > limits.maxTotal))
            throw ApiFailure(limits.tooLarge);
        files.append(PickedFile{fileNameOf(paths.at(i)), std::move(bytes)});
    }
    return files;
}

// Uses `dialogs` without a check, so it must not be null.
QCoro::Task<QList<PickedFile>> pickFiles(FileDialogs *dialogs, FileTypeGroup group, bool multiple, PickLimits limits)
{
    auto choosing = dialogs->openFiles(std::move(group), multiple);
    QStringList paths = co_await std::move(choosing);
    if (paths.isEmpty())
        co_return QList<PickedFile>();
    // Holds the selection to one file even if the dialog answers with more.
    if (!multiple)
        paths = paths.mid(0, 1);
    // The closure has its own copies of the paths and limits, so the background work does not
    // depend on this coroutine's variables.
    auto reading = foundation::runInBackground([paths, limits] { return readPickedFiles(paths, limits); });
    QList<PickedFile> files = co_await std::move(reading);
    co_return files;
}

QCoro::Task<std::optional<PickedFile>> pickLocalAvatar(FileDialogs *dialogs)
{
    // The size stands here twice, for the check and for the message, and both must change
    // together. Exactly 5242880 bytes still pass.
    return pickOne(dialogs, imageFileTypes(), 5 * mebibyte, imageTooLarge(5));
}

QCoro::Task<std::optional<PickedFile>> pickFinanceIcon(FileDialogs *dialogs)
{
    // Shares the avatar's file types, limit and message, so a change there applies here as well.
    return pickLocalAvatar(dialogs);
}

QCoro::Task<std::optional<PickedFile>> pickTenantLogo(FileDialogs *dialogs)
{
    return pickOne(dialogs, imageFileTypes(), 10 * mebibyte, imageTooLarge(10));
}

QCoro::Task<QList<PickedFile>> pickFinanceAttachments(FileDialogs *dialogs)
{
    // The limit holds for each file; their sum and their number are not limited.
    return pickFiles(dialogs, proofAttachmentFileTypes(), true,
                     PickLimits{30 * mebibyte, 0, QStringLiteral("请选择单个不超过 30 MB 的凭证文件")});
}

QCoro::Task<std::optional<PickedFile>> pickPaymentCredential(FileDialogs *dialogs)
{
    return pickOne(dialogs, paymentCredentialFileTypes(), 64 * 1024, QStringLiteral("请选择不超过 64 KB 的支付凭证"));
}

QCoro::Task<QList<PickedFile>> pickFinanceImportFiles(FileDialogs *dialogs)
{
    return pickFiles(dialogs, spreadsheetFileTypes(), true,
                     PickLimits{100 * mebibyte, 300 * mebibyte, QStringLiteral("文件过大，请拆分后再导入"), 20,
                                QStringLiteral("一次最多选择 20 个文件")});
}

QString saveMimeType(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name without a dot is taken whole as the extension: "pdf" is accepted like "report.PDF",
    // while "a.tar.gz" is looked up as "gz" and not found.
    const QString extension = (dot < 0 ? name : name.mid(dot + 1)).toLower();
    static const QHash<QString, QString> types = {
        {QStringLiteral("xlsx"), QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")},
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("webp"), QStringLiteral("image/webp")},
        {QStringLiteral("pdf"), QStringLiteral("application/pdf")},
        {QStringLiteral("ofd"), QStringLiteral("application/ofd")},
        {QStringLiteral("zip"), QStringLiteral("application/zip")},
    };
    // An unknown extension gives an empty string, which saving takes as a refusal.
    return types.value(extension);
}

QCoro::Task<bool> saveAppFile(FileDialogs *dialogs, QString name, QByteArray bytes)
{
    const QString mimeType = saveMimeType(name);
    if (mimeType.isEmpty())
        throw ApiFailure(QStringLiteral("暂不支持保存该文件格式"));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Without a dot this is the whole name, the same rule the type lookup follows.
    const QString extension = name.mid(dot + 1).toLower();
    FileTypeGroup group = extension == QLatin1String("xlsx")
                              ? spreadsheetFileTypes()
                              : fileTypes({extension}, {}, QStringList{mimeType});
    // Names come from the service: only a safe base name is offered.
    QString suggested = foundation::safeFileName(name, QStringLiteral("文件"));
    auto asking = dialogs->saveFile(std::move(suggested), std::move(group));
    const std::optional<QString> path = co_await std::move(asking);
    // False stands for a cancelled dialog only; a failed write throws below.
    if (!path)
        co_return false;
    auto writing = foundation::runInBackground([target = *path, bytes = std::move(bytes)] {
        QSaveFile file(target);
        // QSaveFile writes to a temporary file and puts it in place on commit. Without the
        // fallback, opening fails where no temporary file can be made, instead of writing straight
        // over the target.
        file.setDirectWriteFallback(false);
        // A short write returns before the commit, so the temporary file is dropped and an
        // existing target keeps its content.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            return false;
        return true;
    });
    const bool written = co_await std::move(writing);
    if (!written)
        throw ApiFailure(QStringLiteral("文件保存失败，请重试"));
    co_return true;
}

} // namespace quorvine::app
