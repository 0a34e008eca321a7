/*
 * Opens the file viewer over a mock workspace and shows it with one file, several files, tall
 * pages, a failed load and a running download. The images are painted in memory and served by the
 * callbacks that attachment() sets on each item; two samples replace one of these. viewer() runs
 * the event loop itself until the page has loaded, so the returned navigator already shows the
 * final state. That wait is bounded, so a stuck load cannot hang the gallery.
 */
#include "gallery_registry.h"

#include "foundation/api_failure.h"
#include "foundation/async/async_completion.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/preview/file_preview.h"
#include "foundation/components/preview/file_preview_page_view.h"
#include "foundation/ui/root_navigator.h"
#include "support/test_images.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <stdexcept>

using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

constexpr QSize viewerSize(900, 560);

// A download that runs until the gallery ends.
class PendingDownload : public QObject
{
public:
    // The application object owns each instance, because the download callback that creates one
    // keeps no pointer to it.
    PendingDownload()
        : QObject(QCoreApplication::instance())
    {
    }
    // Ends the wait with an error so that the coroutine awaiting it is not left suspended. The
    // check keeps a finished completion from being completed twice.
    ~PendingDownload() override
    {
        if (!completion.isCompleted())
            completion.fail(std::runtime_error("gallery ended"));
    }
    AsyncCompletion<PickedFile> completion;
};

// The bytes are taken by value because a coroutine keeps its by-value parameters in its own frame,
// where they outlast the caller's.
QCoro::Task<FilePreviewPage> page(QByteArray image, int pages)
{
    co_return FilePreviewPage{ImageSource::fromBytes(std::move(image)), pages};
}

QCoro::Task<FilePreviewPage> failedPage()
{
    throw ApiFailure(QStringLiteral("凭证文件已过期，请刷新后重试"));
    // Not reached, but the co_return makes this function a coroutine. The exception is therefore
    // kept in the task and raised where it is awaited, not at the call.
    co_return FilePreviewPage{};
}

QCoro::Task<PickedFile> downloaded()
{
    co_return PickedFile{QStringLiteral("a.png"), pngBytes(8, 8)};
}

// Reports that nothing was saved, without writing a file.
QCoro::Task<bool> savedNowhere(QString, QByteArray)
{
    co_return false;
}

// A receipt-like page of `size`.
QByteArray receipt(QSize size, QColor tint)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width(), size.height() / 8), tint);
    painter.setPen(QColor(0x99, 0x99, 0x99));
    // For a height of 600 the lines start at 150 and step by 50 while y is below 580, so nine are
    // drawn, the last at 550.
    for (int y = size.height() / 4; y < size.height() - 20; y += size.height() / 12)
        painter.drawLine(size.width() / 10, y, size.width() * 9 / 10, y);
    // Painting must be finished before the image is saved below.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A workspace-like home for the viewer to blur.
QWidget *workspace()
{
    auto *home = new QWidget;
    // A plain child widget does not fill its background by itself; without this the palette colour
    // set below would not show.
    home->setAutoFillBackground(true);
    QPalette palette = home->palette();
    palette.setColor(QPalette::Window, QColor(0xF5, 0xF6, 0xF8));
    home->setPalette(palette);
    auto *layout = new QHBoxLayout(home);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *sidebar = new QLabel(QStringLiteral("财务\n流水\n凭证"));
    sidebar->setFixedWidth(160);
    sidebar->setStyleSheet(QStringLiteral("background: #222B45; color: white; font-size: 18px; padding: 16px;"));
    layout->addWidget(sidebar);
    auto *table = new QLabel(QStringLiteral("流水 20260418　收入　¥ 1,280.00\n流水 20260419　支出　¥ 96.50"));
    table->setStyleSheet(QStringLiteral("color: #333333; font-size: 20px; padding: 24px;"));
    table->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(table, 1);
    return home;
}

// The loader ignores its arguments and returns the same image for every page; `pages` is only the
// count it reports. The lambda holds its own copy of the bytes, which QByteArray shares until one
// is changed.
FilePreviewItem attachment(QString name, QByteArray image, int pages)
{
    FilePreviewItem item;
    item.name = std::move(name);
    item.download = [] { return downloaded(); };
    item.load = [image, pages](int, bool, bool) { return page(image, pages); };
    return item;
}

// The viewer opened over a navigator, waited for until its page has settled.
QWidget *viewer(QList<FilePreviewItem> items, qsizetype initial, bool downloading = false)
{
    auto *navigator = new RootNavigator;
    navigator->setFixedSize(viewerSize);
    QWidget *home = workspace();
    navigator->setHome(home);
    // Must be set before show(). The widget then counts as shown and is laid out, but no window
    // appears on the screen.
    navigator->setAttribute(Qt::WA_DontShowOnScreen);
    navigator->show();
    // Lets the pending show and layout events run before the viewer is opened over the home
    // widget.
    QCoreApplication::processEvents();
    FilePreviewOptions options;
    options.save = [](QString name, QByteArray bytes) { return savedNowhere(std::move(name), std::move(bytes)); };
    options.downloadTitle = QStringLiteral("流水 20260418");
    detach(showFilePreview(home, std::move(items), initial, std::move(options)), "gallery file preview");
    // If no viewer is found, the wait and the click below are both skipped and the bare workspace
    // is returned.
    auto *preview = navigator->findChild<FilePreview *>();
    const QDeadlineTimer deadline(5000);
    // Each pass handles events for up to 20 milliseconds. The loop ends when the page is in any
    // state but Loading, or after five seconds.
    while (preview && !deadline.hasExpired() && preview->pageView()->state() == FilePreviewPageView::State::Loading)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Clicked only after the page has settled, so the picture shows the download state over a
    // loaded page.
    if (preview && downloading) {
        if (auto *all = preview->findChild<AppButton *>(QStringLiteral("file-preview-download-all")))
            all->click();
    }
    return navigator;
}

} // namespace

QUORVINE_GALLERY_PAGE(file_preview)
{
    page.add("file-preview", "one-page", [] {
        return viewer({attachment(QStringLiteral("付款截图"), receipt(QSize(900, 600), QColor(0x40, 0x9E, 0xFF)), 1)}, 0);
    });
    // Opens at index 1, the item that reports four pages, with a single-page file on either side.
    page.add("file-preview", "pages-with-pager", [] {
        const QByteArray image = receipt(QSize(1000, 620), QColor(0x67, 0xC2, 0x3A));
        return viewer({attachment(QStringLiteral("发票"), image, 1), attachment(QStringLiteral("合同"), image, 4),
                       attachment(QStringLiteral("回单"), image, 1)},
                      1);
    });
    page.add("file-preview", "stacked-band", [] {
        const QByteArray tall = receipt(QSize(300, 1200), QColor(0xE6, 0xA2, 0x3C));
        return viewer({attachment(QStringLiteral("小票"), tall, 1), attachment(QStringLiteral("小票 2"), tall, 1)}, 0);
    });
    page.add("file-preview", "failure", [] {
        // The empty image is never used, because the loader that would return it is replaced on
        // the next line.
        FilePreviewItem item = attachment(QStringLiteral("过期凭证"), {}, 1);
        item.load = [](int, bool, bool) { return failedPage(); };
        return viewer({item, attachment(QStringLiteral("发票"), receipt(QSize(800, 600), Qt::gray), 1)}, 0);
    });
    page.add("file-preview", "download-all-running", [] {
        FilePreviewItem item = attachment(QStringLiteral("付款截图"), receipt(QSize(900, 600), QColor(0x40, 0x9E, 0xFF)), 1);
        // Each call creates a new download that stays pending, so the button keeps its running
        // state.
        item.download = [] { return (new PendingDownload)->completion.wait(); };
        return viewer({item}, 0, true);
    });
}
