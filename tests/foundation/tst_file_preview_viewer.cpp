/*
 * Drives the file preview inside a real window and checks what it loads, shows, downloads and
 * saves. The viewer's callbacks end in a Script, which records each call and leaves it pending
 * until the test completes or fails it, so a test can look at the state in between. Window builds
 * the surroundings, opens the viewer and finds its visible parts by key. The usual order is to
 * open, answer the latest load, wait for the image or the failure, then act. Page images are also
 * fetched from a fake HTTPS service in one test, and the layout arithmetic is checked without any
 * window.
 */
#include "foundation/api_failure.h"
#include "foundation/async/async_completion.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/feedback/app_toast_host.h"
#include "foundation/components/preview/file_preview.h"
#include "foundation/components/preview/file_preview_arrow.h"
#include "foundation/components/preview/file_preview_layout.h"
#include "foundation/components/preview/file_preview_page_view.h"
#include "foundation/components/preview/preview_zoom_view.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/navigator_route.h"
#include "foundation/ui/root_navigator.h"
#include "support/fake_service.h"
#include "support/keys.h"
#include "support/task_runner.h"
#include "support/test_images.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// One request for a page image, kept with the handle that answers it. Items count from 0 and pages
// from 1.
struct LoadCall
{
    int item;
    int page;
    bool thumbnail;
    bool refresh;
    // The test completes this copy while the coroutine waits on its own, which works because
    // copies share one result.
    AsyncCompletion<FilePreviewPage> answer;
};

struct SaveCall
{
    QString name;
    QByteArray bytes;
};

//! The attachments' loads, downloads and the save, each answered by the test.
struct Script
{
    QList<LoadCall> loads;
    // Runs parallel to downloadItems: the entry at an index there names the attachment that the
    // completion here belongs to.
    QList<AsyncCompletion<PickedFile>> downloads;
    QList<int> downloadItems;
    QList<SaveCall> saves;

    // Records the call before it waits, so a test sees the request as soon as the viewer makes it.
    // The returned task stays pending until the recorded answer is completed or failed.
    QCoro::Task<FilePreviewPage> load(int item, int page, bool thumbnail, bool refresh)
    {
        LoadCall call{item, page, thumbnail, refresh, {}};
        loads.append(call);
        return call.answer.wait();
    }
    QCoro::Task<PickedFile> download(int item)
    {
        AsyncCompletion<PickedFile> answer;
        downloads.append(answer);
        downloadItems.append(item);
        return answer.wait();
    }
    //! Ends whatever the test left waiting, so no coroutine outlives it.
    void finishPending()
    {
        // Completions that already have a result are skipped, so none is settled twice.
        for (LoadCall &call : loads) {
            if (!call.answer.isCompleted())
                call.answer.fail(std::runtime_error("test ended"));
        }
        for (AsyncCompletion<PickedFile> &download : downloads) {
            if (!download.isCompleted())
                download.fail(std::runtime_error("test ended"));
        }
    }
    // Answers the newest load, so at least one must have been made. The page count belongs to the
    // whole attachment and travels with each page: answerLast(4) is what turns the counter into "1
    // / 4".
    void answerLast(int pages, QByteArray image = pngBytes(40, 30))
    {
        loads.last().answer.complete(FilePreviewPage{ImageSource::fromBytes(std::move(image)), pages});
    }
};

// A free coroutine with parameters by value: they are copied into its frame, so the script and the
// bytes outlive the lambda that called it. Returning true reports the file as saved.
QCoro::Task<bool> recordSave(std::shared_ptr<Script> script, QString name, QByteArray bytes)
{
    script->saves.append(SaveCall{name, bytes});
    co_return true;
}

// Builds an attachment whose callbacks report to the script under a zero-based index, while its
// name counts from one: index 1 is called "附件 2". The lambdas share ownership of the script, so a
// late call still finds it. With previewable false the load callback stays empty, which marks a
// file that can be downloaded but not shown.
FilePreviewItem item(const std::shared_ptr<Script> &script, int index, std::optional<QString> stem = std::nullopt,
                     bool previewable = true)
{
    FilePreviewItem result;
    result.name = QStringLiteral("附件 %1").arg(index + 1);
    result.stem = std::move(stem);
    result.download = [script, index] { return script->download(index); };
    if (previewable) {
        result.load = [script, index](int page, bool thumbnail, bool refresh) {
            return script->load(index, page, thumbnail, refresh);
        };
    }
    return result;
}

// The main window as the console builds it: a navigator over a home page
// and the toast layer.
struct Window
{
    // The widgets are children of root and go with it. The window must be active before a test
    // starts, since keyboard focus, and with it hasFocus() and focusWidget(), depends on that.
    explicit Window(QSize size = QSize(1000, 700))
        : root(std::make_unique<QWidget>())
        , script(std::make_shared<Script>())
    {
        root->resize(size);
        auto *layout = new QVBoxLayout(root.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new RootNavigator(root.get());
        layout->addWidget(navigator);
        home = new QLabel("home");
        navigator->setHome(home);
        toasts = new AppToastHost(root.get());
        // The lambda refers to this Window, so the object has to stay where it was built.
        QObject::connect(toasts, &AppToastHost::toastShown, toasts,
                         [this](const QString &message, const QString &) { shownToasts.append(message); });
        root->show();
        QApplication::setActiveWindow(root.get());
        if (!QTest::qWaitForWindowActive(root.get()))
            qWarning("window not active");
    }

    ~Window()
    {
        // Pending calls are failed and their continuations run here, while the widgets they may
        // touch still exist; the members are destroyed only after this body.
        script->finishPending();
        QCoreApplication::processEvents();
    }

    FilePreviewOptions options() const
    {
        FilePreviewOptions result;
        // Captures the shared script and not the Window, so the options can be copied around
        // freely.
        result.save = [script = script](QString name, QByteArray bytes) {
            return recordSave(script, std::move(name), std::move(bytes));
        };
        return result;
    }

    void open(QList<FilePreviewItem> items, qsizetype initial, FilePreviewOptions settings)
    {
        // A fresh outcome for each opening. The preview's task ends when the viewer closes, and
        // its end or its failure is then recorded here.
        closed = std::make_shared<detail::TaskOutcome<void>>();
        detail::collect(showFilePreview(home, std::move(items), initial, std::move(settings)), closed);
        QTRY_VERIFY(viewer() && viewer()->isVisible());
    }
    void open(QList<FilePreviewItem> items, qsizetype initial) { open(std::move(items), initial, options()); }

    // Null until the viewer has been opened.
    FilePreview *viewer() const { return byKey<FilePreview>(root.get(), "file-preview"); }
    // Finds only visible parts, so null means hidden as well as absent. Tests rely on this both to
    // wait for a part and to prove that one is not shown.
    template<typename T = QWidget>
    T *part(const QString &name) const { return visibleByKey<T>(root.get(), "file-preview-" + name); }
    // Gives an empty string while no counter is visible, so a retrying comparison can go on
    // polling without touching a null label.
    QString counter() const
    {
        auto *label = part<QLabel>("counter");
        return label ? label->text() : QString();
    }
    // Sends the key to the given widget, else to the one with focus as real typing would, and to
    // the viewer when nothing has focus.
    void key(Qt::Key key, QWidget *target = nullptr) const
    {
        QWidget *receiver = target ? target : QApplication::focusWidget();
        QTest::keyClick(receiver ? receiver : viewer(), key);
    }

    std::unique_ptr<QWidget> root;
    std::shared_ptr<Script> script;
    RootNavigator *navigator = nullptr;
    QWidget *home = nullptr;
    AppToastHost *toasts = nullptr;
    QStringList shownToasts;
    std::shared_ptr<detail::TaskOutcome<void>> closed;
};

} // namespace

// Tests of the viewer build their own Window, so no route, toast or recorded call carries over
// from one to the next.
class FilePreviewViewerTest : public QObject
{
    Q_OBJECT

private slots:
    // Walks from the second of three attachments back to the first, then forward through all four
    // pages of the second to the third.
    void stepsThroughPagesAndAttachments()
    {
        Window window;
        auto &script = *window.script;
        window.open({item(window.script, 0), item(window.script, 1), item(window.script, 2)}, 1);
        FilePreview *viewer = window.viewer();
        QVERIFY(viewer->hasFocus());
        // Opening asks for the shown page only: no neighbour is loaded ahead and no thumbnail is
        // requested.
        QCOMPARE(script.loads.size(), 1);
        QCOMPARE(script.loads.at(0).item, 1);
        QCOMPARE(script.loads.at(0).page, 1);
        QVERIFY(!script.loads.at(0).thumbnail);
        QVERIFY(!script.loads.at(0).refresh);
        QVERIFY(window.part("loading"));
        // Until the page count is known, the counter gives the place among the attachments: index
        // 1 of 3 reads "2 / 3". An answer with several pages switches it to pages, one with a
        // single page leaves it.
        QCOMPARE(window.counter(), QString("2 / 3"));

        script.answerLast(4);
        QTRY_COMPARE(window.counter(), QString("1 / 4"));
        QTRY_VERIFY(window.part("image"));
        QCOMPARE(window.part("image")->accessibleName(), QString("附件 2"));
        // The large arrows are named after what they will do. On page 1 of 4 the left one leaves
        // for the attachment before, while the right one still turns a page.
        auto *previous = window.part<FilePreviewArrow>("previous");
        QVERIFY(previous);
        QCOMPARE(previous->accessibleName(), QString("上一个附件"));
        QVERIFY(previous->toolTip().isEmpty());
        QCOMPARE(window.part<FilePreviewArrow>("next")->accessibleName(), QString("向后翻页"));
        QVERIFY(!window.part<AppButton>("page-previous")->isEnabled());
        QCOMPARE(window.part<AppButton>("page-next")->toolTip(), QString("下一页"));

        QTest::mouseClick(previous, Qt::LeftButton);
        QCOMPARE(script.loads.last().item, 0);
        QCOMPARE(window.counter(), QString("1 / 3"));
        script.answerLast(1);
        QTRY_VERIFY(window.part("image"));
        QVERIFY(!window.part<FilePreviewArrow>("previous")->isEnabled());

        // Coming back to the second attachment loads it again and starts at page 1, although it
        // was answered before.
        window.key(Qt::Key_Right);
        QCOMPARE(script.loads.last().item, 1);
        QCOMPARE(window.counter(), QString("2 / 3"));
        script.answerLast(4);
        QTRY_COMPARE(window.counter(), QString("1 / 4"));
        // The counter moves with the key press, before the page's image has arrived.
        for (int page = 2; page <= 4; ++page) {
            window.key(Qt::Key_Right);
            QCOMPARE(script.loads.last().page, page);
            QCOMPARE(window.counter(), QStringLiteral("%1 / 4").arg(page));
            script.answerLast(4);
            QTRY_VERIFY(window.part("image"));
        }
        // At the last page the small arrow stops, the large one moves on.
        QVERIFY(!window.part<AppButton>("page-next")->isEnabled());
        QCOMPARE(window.part<FilePreviewArrow>("next")->accessibleName(), QString("下一个附件"));
        window.key(Qt::Key_Right);
        QCOMPARE(script.loads.last().item, 2);
        QCOMPARE(script.loads.last().page, 1);
        QCOMPARE(window.counter(), QString("3 / 3"));
        // One load for each step: the second attachment, the first, the second again, its pages 2,
        // 3 and 4, then the third.
        QCOMPARE(script.loads.size(), 7);
    }

    void singlePageHasNoPagerAndConsumesArrowKeys()
    {
        Window window;
        window.open({item(window.script, 0)}, 0);
        window.script->answerLast(1);
        QTRY_VERIFY(window.part("image"));
        QVERIFY(!window.part("pager"));
        QVERIFY(!window.part("previous"));
        QVERIFY(!window.part("next"));
        QVERIFY(window.part("download-all"));
        // The keys must be consumed both on the viewer itself and on a button inside it, even
        // though there is nowhere to step to.
        const QList<QWidget *> targets{window.viewer(), window.part("download")};
        for (QWidget *target : targets) {
            for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right}) {
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                // A key event starts out accepted, so the flag is cleared first; finding it set
                // afterwards proves that a handler took the key.
                press.setAccepted(false);
                QApplication::sendEvent(target, &press);
                QVERIFY(press.isAccepted());
            }
        }
        QCOMPARE(window.script->loads.size(), 1);
        QVERIFY(AppPalette::of(window.part("download")).colors.dark);
    }

    // The first attachment is still loading here, and stepping on does not wait for its answer.
    void arrowKeysWorkFromAFocusedButton()
    {
        Window window;
        window.open({item(window.script, 0), item(window.script, 1)}, 0);
        auto *download = window.part<AppButton>("download");
        download->setFocus();
        window.key(Qt::Key_Right, download);
        QCOMPARE(window.script->loads.last().item, 1);
        // With a modifier the key is left to the window.
        QKeyEvent shifted(QEvent::KeyPress, Qt::Key_Left, Qt::ShiftModifier);
        QApplication::sendEvent(download, &shifted);
        QCOMPARE(window.script->loads.size(), 2);
    }

    // The message of an ApiFailure is shown as it is, while any other exception is replaced by a
    // general text.
    void failedLoadOffersReload_data()
    {
        QTest::addColumn<bool>("apiFailure");
        QTest::addColumn<QString>("message");
        QTest::newRow("service failure") << true << "凭证不存在";
        QTest::newRow("other failure") << false << "凭证加载失败";
    }
    void failedLoadOffersReload()
    {
        QFETCH(bool, apiFailure);
        QFETCH(QString, message);
        Window window;
        window.open({item(window.script, 0), item(window.script, 1)}, 0);
        auto &script = *window.script;
        if (apiFailure)
            script.loads.last().answer.fail(ApiFailure(message));
        else
            script.loads.last().answer.fail(std::runtime_error("socket"));
        QTRY_VERIFY(window.part("failure"));
        QCOMPARE(window.part<QLabel>("failure")->text(), message);
        // Kept to compare identity later: a reload must reuse this view and not build another.
        FilePreviewPageView *page = window.viewer()->pageView();
        QTest::mouseClick(window.part("reload"), Qt::LeftButton);
        QCOMPARE(script.loads.size(), 2);
        QCOMPARE(script.loads.last().page, 1);
        // The refresh flag is what tells a retry from a first load; item and page stay the same.
        QVERIFY(script.loads.last().refresh);
        // The same page keeps its view and shows the failure until the reload ends.
        QCOMPARE(window.viewer()->pageView(), page);
        QVERIFY(window.part("failure"));
        script.answerLast(1);
        QTRY_VERIFY(window.part("image"));
        QCOMPARE(window.viewer()->pageView(), page);
        QCOMPARE(window.counter(), QString("1 / 2"));
    }

    void pageImages_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("shown");
        QTest::newRow("png") << pngBytes(300, 200) << true;
        // The PNG signature is right but no valid chunk follows, so the bytes look like an image
        // and still fail to decode.
        QTest::newRow("broken bytes") << QByteArray("\x89PNG\r\n\x1a\n broken", 16) << false;
        // Such an image has 10 thousand million pixels, about 40 GB at four bytes each, so it has
        // to be refused and not decoded.
        QTest::newRow("huge declared size") << pngDeclaring(100000, 100000) << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void pageImages()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, shown);
        Window window;
        window.open({item(window.script, 0)}, 0);
        window.script->answerLast(1, bytes);
        if (shown) {
            QTRY_VERIFY(window.part("image"));
            QCOMPARE(window.viewer()->pageView()->image().size(), QSize(300, 200));
            // The page fits the content slot with its own aspect ratio.
            const QSize slot = window.viewer()->pageView()->size();
            // A 300 x 200 image has the ratio 3:2, so width x 2 equals height x 3. The tolerance
            // of 3 allows the height to be one pixel off through rounding.
            QVERIFY2(qAbs(slot.width() * 2 - slot.height() * 3) <= 3, qPrintable(QString::number(slot.width())));
        } else {
            QTRY_VERIFY(window.part("failure"));
            QCOMPARE(window.part<QLabel>("failure")->text(), QString("凭证加载失败"));
        }
    }

    void wheelZoomsUpToEightTimes()
    {
        Window window;
        window.open({item(window.script, 0)}, 0);
        window.script->answerLast(1, pngBytes(400, 300));
        QTRY_VERIFY(window.part("image"));
        auto *image = window.part<PreviewZoomView>("image");
        const QRectF fitted = image->imageRect();
        const QPoint centre = image->rect().center();
        for (int i = 0; i < 30; ++i) {
            // An angle delta of 120 is one notch of a common wheel. Thirty of them go well past
            // the limit, so the zoom must stop at exactly 8 and not overshoot.
            QWheelEvent wheel(centre, image->mapToGlobal(centre), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(image, &wheel);
        }
        QCOMPARE(image->zoom(), 8.0);
        QCOMPARE(image->imageRect().width(), fitted.width() * 8);
        // A double click returns to the fitted size, and the rectangle has to match the first one
        // with no leftover offset.
        QTest::mouseDClick(image, Qt::LeftButton, {}, centre);
        QCOMPARE(image->zoom(), 1.0);
        QCOMPARE(image->imageRect(), fitted);
    }

    // Decoding stops at what the largest zoom of the slot can show.
    void largePagesDecodeAtTheZoomLimit()
    {
        // The small window keeps the limit below the source: at a pixel ratio of 1 even the full
        // width would give 400 x 8 = 3200 pixels, against 6000 in the file.
        Window window(QSize(400, 300));
        window.open({item(window.script, 0)}, 0);
        window.script->answerLast(1, pngBytes(6000, 600));
        QTRY_VERIFY(window.part("image"));
        const QImage image = window.viewer()->pageView()->image();
        const qreal dpr = window.viewer()->devicePixelRatioF();
        QCOMPARE(image.width(), qRound((400 - 2 * PreviewLayout::plainInset) * 8 * dpr));
        // The source is ten times as wide as high, and the smaller decode keeps that to within a
        // pixel of rounding.
        QVERIFY(qAbs(image.height() - image.width() / 10) <= 1);
    }

    void pageImageFromAddress()
    {
        FakeService service(FakeService::Transport::Https);
        service.on("GET", "/pages/1.png", FakeReply::raw(200, pngBytes(64, 48), "image/png"));
        Window window;
        FilePreviewOptions options = window.options();
        // The service uses its own certificate, which the image download accepts only because the
        // options name it.
        options.imageDownloads.trustedCertificates = {service.certificatePem()};
        window.open({item(window.script, 0)}, 0, options);
        window.script->loads.last().answer.complete(
            FilePreviewPage{ImageSource::fromUrl(service.baseUrl() + "/pages/1.png"), 1});
        QTRY_VERIFY(window.part("image"));
        QCOMPARE(window.viewer()->pageView()->image().size(), QSize(64, 48));
        // The image is the only thing requested from this service, so the first entry is that
        // download. It must carry no credentials.
        QVERIFY(!service.requests().at(0).hasHeader("Authorization"));
    }

    // A saved name is the title, a hyphen, the stem and the extension. The initial stem stands in
    // for the attachment's own only on the one the viewer opened with.
    void downloadCurrentUsesTheInitialStemOnlyThere()
    {
        Window window;
        auto &script = *window.script;
        FilePreviewOptions options = window.options();
        options.downloadTitle = "流水 8";
        options.initialDownloadStem = "首张";
        window.open({item(window.script, 0, "凭证一"), item(window.script, 1, "凭证二")}, 0, options);
        QTest::mouseClick(window.part("download"), Qt::LeftButton);
        QCOMPARE(script.downloadItems, QList<int>{0});
        // One download runs at a time: the pressed button shows the progress and the other is
        // disabled.
        QVERIFY(window.part<AppButton>("download")->loading());
        QVERIFY(!window.part<AppButton>("download-all")->isEnabled());
        // Only the extension of the delivered name is used, with its case kept. The path and
        // "scan" are dropped, which gives "流水 8-首张.PDF".
        script.downloads.last().complete(PickedFile{"x/../scan.PDF", "pdf bytes"});
        QTRY_COMPARE(script.saves.size(), 1);
        QCOMPARE(script.saves.at(0).name, QString("流水 8-首张.PDF"));
        QCOMPARE(script.saves.at(0).bytes, QByteArray("pdf bytes"));
        // The next download can start only after this one has fully ended, so the test waits for
        // the buttons to come back.
        QTRY_VERIFY(window.part<AppButton>("download-all")->isEnabled());

        window.key(Qt::Key_Right, window.viewer());
        QTest::mouseClick(window.part("download"), Qt::LeftButton);
        script.downloads.last().complete(PickedFile{"b.png", "png bytes"});
        QTRY_COMPARE(script.saves.size(), 2);
        QCOMPARE(script.saves.at(1).name, QString("流水 8-凭证二.png"));
    }

    // The second attachment has no load. It therefore gets no place in the pager, yet the archive
    // must still contain it.
    void downloadAllPacksEveryAttachment()
    {
        Window window;
        auto &script = *window.script;
        FilePreviewOptions options = window.options();
        options.downloadTitle = "流水 8";
        window.open({item(window.script, 0), item(window.script, 1, std::nullopt, false)}, 0, options);
        QVERIFY(!window.part("pager"));
        QTest::mouseClick(window.part("download-all"), Qt::LeftButton);
        QVERIFY(window.part<AppButton>("download-all")->loading());
        QVERIFY(!window.part<AppButton>("download")->isEnabled());
        // A second press while it runs starts nothing.
        QTest::mouseClick(window.part("download"), Qt::LeftButton);
        QCOMPARE(script.downloads.size(), 1);
        script.downloads.last().complete(PickedFile{"a.png", "A"});
        // The files are fetched one after the other: the second request appears only once the
        // first is answered.
        QTRY_COMPARE(script.downloads.size(), 2);
        script.downloads.last().complete(PickedFile{"b.pdf", "B"});
        QTRY_COMPARE(script.saves.size(), 1);
        QCOMPARE(script.saves.at(0).name, QString("流水 8.zip"));
        // These four bytes open a ZIP archive that has at least one entry. Entry names are stored
        // uncompressed, so they can be searched for in the raw bytes. The prefixes 01 and 02
        // follow the order of the attachments.
        QVERIFY(script.saves.at(0).bytes.startsWith("PK\x03\x04"));
        QVERIFY(script.saves.at(0).bytes.contains("01-a.png"));
        QVERIFY(script.saves.at(0).bytes.contains("02-b.pdf"));
        QTRY_VERIFY(window.part<AppButton>("download")->isEnabled());
        QVERIFY(!window.part<AppButton>("download-all")->loading());
    }

    // Both buttons follow the same rule: a service failure toasts its own message, anything else a
    // general request to try again.
    void downloadFailuresToast_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("apiFailure");
        QTest::addColumn<QString>("toast");
        QTest::newRow("current, service failure") << "download" << true << "文件超过 30 MB";
        QTest::newRow("current, other failure") << "download" << false << "文件下载失败，请重试";
        QTest::newRow("all, service failure") << "download-all" << true << "文件超过 30 MB";
        QTest::newRow("all, other failure") << "download-all" << false << "文件下载失败，请重试";
    }
    void downloadFailuresToast()
    {
        QFETCH(QString, which);
        QFETCH(bool, apiFailure);
        QFETCH(QString, toast);
        Window window;
        window.open({item(window.script, 0)}, 0);
        QTest::mouseClick(window.part(which), Qt::LeftButton);
        if (apiFailure)
            window.script->downloads.last().fail(ApiFailure(toast));
        else
            window.script->downloads.last().fail(std::runtime_error("reset"));
        // Compares the whole list, so a second toast for the same failure would fail the test.
        QTRY_COMPARE(window.shownToasts, QStringList{toast});
        QCOMPARE(window.toasts->currentToast()->type(), QString("error"));
        QVERIFY(window.script->saves.isEmpty());
        // A failed download must free the button again, or the user could not retry.
        QTRY_VERIFY(window.part<AppButton>(which)->isEnabled());
    }

    // A download that completes after the viewer was covered by another route or closed must
    // neither save a file nor show a toast.
    void resultsAreDroppedOnceNotCurrent_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("close");
        QTest::newRow("covered, current") << "download" << false;
        QTest::newRow("covered, all") << "download-all" << false;
        QTest::newRow("closed, current") << "download" << true;
        QTest::newRow("closed, all") << "download-all" << true;
    }
    void resultsAreDroppedOnceNotCurrent()
    {
        QFETCH(QString, which);
        QFETCH(bool, close);
        Window window;
        window.open({item(window.script, 0), item(window.script, 1)}, 0);
        QTest::mouseClick(window.part(which), Qt::LeftButton);
        if (close) {
            // A click on the blurred surround is the barrier.
            QTest::mouseClick(window.viewer(), Qt::LeftButton, {}, QPoint(3, 3));
            QTRY_VERIFY(window.closed->done);
            // Closing by the barrier is a normal end of the preview's task and not an error.
            QVERIFY(!window.closed->failure);
        } else {
            // The viewer stays open beneath this route but is no longer the top one.
            window.navigator->open(new QLabel("above"));
        }
        // The pointer clears itself if the viewer is destroyed, so the check below is valid in the
        // closed cases too.
        const QPointer<FilePreview> viewer(window.viewer());
        window.script->downloads.last().complete(PickedFile{"a.png", "A"});
        // The download has ended once the viewer (while it lasts) is free for another one.
        QTRY_VERIFY(!viewer || !viewer->runningDownload());
        // With two attachments, downloading all would go on to the second file; a count of one
        // shows that it stopped.
        QCOMPARE(window.script->downloads.size(), 1);
        QVERIFY(window.script->saves.isEmpty());
        QVERIFY(window.shownToasts.isEmpty());
    }

    // There are two attachments, so index 2 is the first one past the end. The last row has a
    // valid index but an attachment that cannot be previewed.
    void refusesAnInitialAttachmentItCannotShow_data()
    {
        QTest::addColumn<int>("initial");
        QTest::addColumn<bool>("previewable");
        QTest::newRow("past the end") << 2 << true;
        QTest::newRow("negative") << -1 << true;
        QTest::newRow("without a load") << 0 << false;
    }
    void refusesAnInitialAttachmentItCannotShow()
    {
        QFETCH(int, initial);
        QFETCH(bool, previewable);
        Window window;
        auto script = window.script;
        QList<FilePreviewItem> items{item(script, 0, std::nullopt, previewable), item(script, 1)};
        // The call has to fail before it changes anything: no route is pushed and no page is
        // requested.
        runTaskExpectingFailure<ArgumentFailure>(showFilePreview(window.home, items, initial, window.options()));
        QVERIFY(window.navigator->routes().isEmpty());
        QVERIFY(script->loads.isEmpty());
    }

    void opensOverABlurredWindow()
    {
        Window window(QSize(800, 600));
        window.open({item(window.script, 0)}, 0);
        const QImage backdrop = window.viewer()->backdrop();
        QVERIFY(!backdrop.isNull());
        // The backdrop is kept at no more than a quarter of the window's device pixels: 800 / 4 =
        // 200 at a ratio of 1, plus one for rounding.
        QVERIFY(backdrop.width() <= 800 * window.viewer()->devicePixelRatioF() / 4 + 1);
        QCOMPARE(window.viewer()->geometry(), window.navigator->rect());
        // The colour is written as alpha, red, green, blue; an alpha of CC is 204 of 255, or 80
        // percent opaque.
        QCOMPARE(window.navigator->topRoute()->barrierColor(), QColor::fromRgba(0xCC080A10));
    }

    // The content and the bar below it are centred as one group. In the first row the height is
    // 400 + 8 + 40 = 448, which leaves (700 - 448) / 2 = 126 above. Stacked, it is 400 + 8 + 30 +
    // 4 + 40 = 482, which leaves 109.
    void layouts_data()
    {
        QTest::addColumn<QSizeF>("area");
        QTest::addColumn<QSizeF>("actions");
        QTest::addColumn<std::optional<QSizeF>>("pager");
        QTest::addColumn<QSizeF>("content"); // natural size, before the maximum
        QTest::addColumn<bool>("stacked");
        QTest::addColumn<QRectF>("contentRect");
        // In one band the pager shares the centre line of the actions: 539 + 15 and 534 + 20 are
        // both 554.
        QTest::addColumn<QRectF>("pagerRect");
        // In one band the actions end at the content's right edge, 600 + 200 = 800; stacked, they
        // are centred below the pager.
        QTest::addColumn<QRectF>("actionsRect");
        // The arrows are centred on the content's height: 126 + 200 - 70 = 256 in the first row.
        QTest::addColumn<QRectF>("previousRect");
        QTest::addColumn<QRectF>("nextRect");
        // 1000 x 700, actions 200 x 40, pager 100 x 30: the content may take
        // 844 x 590. A 600 x 400 page leaves x = 200, y = 126.
        QTest::newRow("one band") << QSizeF(1000, 700) << QSizeF(200, 40) << std::optional<QSizeF>(QSizeF(100, 30))
                                  << QSizeF(600, 400) << false << QRectF(200, 126, 600, 400)
                                  << QRectF(450, 539, 100, 30) << QRectF(600, 534, 200, 40)
                                  << QRectF(200 - 16 - 140, 256, 140, 140) << QRectF(816, 256, 140, 140);
        // A 300 x 400 page is narrower than 100 + 2 x 208: pager above the actions.
        QTest::newRow("stacked band") << QSizeF(1000, 700) << QSizeF(200, 40) << std::optional<QSizeF>(QSizeF(100, 30))
                                      << QSizeF(300, 400) << true << QRectF(350, 109, 300, 400)
                                      << QRectF(450, 517, 100, 30) << QRectF(450, 551, 200, 40)
                                      << QRectF(350 - 24 - 140, 239, 140, 140) << QRectF(674, 239, 140, 140);
        // Without a pager the content may take W - 32, and there are no arrows.
        QTest::newRow("no pager") << QSizeF(1000, 700) << QSizeF(200, 40) << std::optional<QSizeF>()
                                  << QSizeF(2000, 2000) << false << QRectF(16, 16, 968, 620)
                                  << QRectF() << QRectF(784, 644, 200, 40) << QRectF() << QRectF();
        // A tiny area clamps the content to nothing and the arrows to 0.
        QTest::newRow("tiny area") << QSizeF(100, 50) << QSizeF(200, 40) << std::optional<QSizeF>(QSizeF(100, 30))
                                   << QSizeF(600, 400) << true << QRectF(50, -16, 0, 0)
                                   << QRectF(0, -8, 100, 30) << QRectF(-50, 26, 200, 40)
                                   << QRectF(34, -21, 10, 10) << QRectF(56, -21, 10, 10);
    }
    void layouts()
    {
        QFETCH(QSizeF, area);
        QFETCH(QSizeF, actions);
        QFETCH(std::optional<QSizeF>, pager);
        QFETCH(QSizeF, content);
        QFETCH(bool, stacked);
        // The callback ignores the space it is offered and returns the natural size, so the limit
        // has to come from compute() itself: 2000 x 2000 ends as 968 x 620.
        PreviewLayout::Input input{area, actions, pager, [content](const QSizeF &) { return content; }};
        const PreviewLayout layout = PreviewLayout::compute(input);
        QCOMPARE(layout.stacked, stacked);
        // QTEST compares with the column of that name in the current row.
        QTEST(layout.content, "contentRect");
        QTEST(layout.pager, "pagerRect");
        QTEST(layout.actions, "actionsRect");
        QTEST(layout.previous, "previousRect");
        QTEST(layout.next, "nextRect");
    }
};

// Widgets, focus and painting need a full QApplication, which this macro creates.
QTEST_MAIN(FilePreviewViewerTest)
#include "tst_file_preview_viewer.moc"
