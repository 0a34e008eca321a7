/*
 * Drives the login screen with real clicks and keys against a fake service and checks what shows,
 * where the focus goes, what is toasted and which requests leave. LoginScreen joins the session
 * fixture, a window, the navigator and the toast host; a test sets the service's answers first,
 * then opens the view and acts. Input reaches the session through the view, and the session's
 * changes come back as visible rows, tints and toasts. Because that takes turns of the event loop,
 * tests poll with QTRY macros and use a short wait before checking that nothing more happened. The
 * painting tests use the logo alone, without a session.
 */
#include "session_fixture.h"

#include "app/login/login_input.h"
#include "app/login/login_logo.h"
#include "app/login/login_submit_button.h"
#include "app/login/login_view.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/feedback/app_toast_host.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/ui/png_image.h"
#include "foundation/ui/root_navigator.h"
#include "support/keys.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>

using namespace session_testing;
using quorvine::app::LoginInput;
using quorvine::app::LoginLogo;
using quorvine::app::LoginView;
using quorvine::foundation::AppButton;
using quorvine::foundation::AppTextField;
using quorvine::foundation::AppToastHost;
using quorvine::foundation::RootNavigator;
using quorvine::testing::byKey;
using quorvine::testing::runTask;
using quorvine::testing::visibleByKey;

namespace {

// One toast as the host announced it, kept so that a test can compare the whole history in order.
struct Toast
{
    QString message;
    QString type;
    // Lets QCOMPARE compare whole toast lists, so a wrong type, a wrong text, an extra toast or a
    // wrong order fails alike.
    bool operator==(const Toast &) const = default;
};

// QCOMPARE finds this by argument lookup when it reports a failure, and prints a toast as
// "error:网关错误", for example. The returned buffer belongs to the test framework, which frees it.
char *toString(const Toast &toast)
{
    return QTest::toString(toast.type + QLatin1Char(':') + toast.message);
}

//! The login screen as the root shows it: the home of a navigator in a
//! window with a toast host, over a session against the fake service.
class LoginScreen
{
public:
    explicit LoginScreen(SessionFixture::Options options = {})
        : fixture(options)
    {
        // The window and its hosts exist from here on, but the login view is made in open(). A
        // test can thus store a session, start a restore or let the session expire before the view
        // first looks at it.
        window = std::make_unique<QWidget>();
        window->resize(900, 760);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new RootNavigator(window.get());
        layout->addWidget(navigator);
        // Added to the window but not to the layout, so toasts take no room from the navigator. As
        // the later sibling it also starts out above it.
        host = new AppToastHost(window.get());
        // The host is the connection's context, so the connection ends with it. The lambda writes
        // to the toasts member, which therefore has to outlive the window.
        QObject::connect(host, &AppToastHost::toastShown, host,
                         [this](const QString &message, const QString &type) { toasts.append({message, type}); });
    }

    ~LoginScreen()
    {
        // Destroys the widgets while the toasts list and the session are still there. Left to
        // member order, toasts would go first, and a toast announced during teardown would be
        // appended to a dead list.
        window.reset();
    }

    void open()
    {
        // The view keeps working with the fixture's session, so the session has to outlive it.
        view = new LoginView(*fixture.session);
        navigator->setHome(view);
        window->show();
        QApplication::setActiveWindow(window.get());
        // Focus is given only inside an active window, so the keyboard tests depend on this wait.
        // A failing QVERIFY in a helper marks the test as failed but returns just from the helper;
        // the caller goes on.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    // The editor and the field around it share one key, and the requested type picks between them.
    // The result is null while the row has not been made; a row that exists but is hidden is still
    // found.
    QLineEdit *editor(const QString &key) const { return byKey<QLineEdit>(window.get(), key); }
    AppTextField *field(const QString &key) const { return byKey<AppTextField>(window.get(), key); }
    // The tinted box is the parent of the text field and is reached through it. Null when the
    // field is missing or has another kind of parent.
    LoginInput *input(const QString &key) const
    {
        AppTextField *found = field(key);
        return found ? qobject_cast<LoginInput *>(found->parentWidget()) : nullptr;
    }
    // Asks for visibility, not existence: a hidden row gives false here although editor() still
    // returns its widget.
    bool shown(const QString &key) const { return visibleByKey<QWidget>(window.get(), key) != nullptr; }
    AppButton *submitButton() const { return byKey<AppButton>(window.get(), QStringLiteral("login-submit")); }
    AppButton *refreshButton() const { return byKey<AppButton>(window.get(), QStringLiteral("login-offline-refresh")); }

    //! Clicks into the field and types, as the operator does.
    void type(const QString &key, const QString &text)
    {
        // The row must exist already; a test that waits for one to appear has to do so before
        // typing.
        QLineEdit *edit = editor(key);
        QVERIFY(edit);
        QTest::mouseClick(edit, Qt::LeftButton);
        QTRY_VERIFY(edit->hasFocus());
        // The click leaves the caret where the pointer hit, so it is moved to the end and the new
        // text is appended: "xq" typed into "zhou" gives "zhouxq". With an empty text the helper
        // just moves the focus.
        edit->end(false);
        QTest::keyClicks(edit, text);
    }

    // Sends the key straight to the named editor, whether or not it has the focus, and needs that
    // editor to exist.
    void pressEnter(const QString &key) { QTest::keyClick(editor(key), Qt::Key_Return); }

    //! The account typed and confirmed with Enter, and the lookup finished.
    void lookUp(const QString &account, const Json &answer)
    {
        // The answer is set before typing, because Enter starts the request.
        fixture.service.on("POST", lookupPath, FakeService::envelope(answer));
        type(QStringLiteral("login-phone"), account);
        pressEnter(QStringLiteral("login-phone"));
        // Both halves are needed: before the request goes out the session may not be looking up
        // yet, and once it has gone the answer is still to come.
        QTRY_VERIFY(fixture.sent(lookupPath) > 0 && !fixture.session->lookingUpAccount());
    }

    QList<Toast> toastsOf(const QString &type) const
    {
        QList<Toast> result;
        for (const Toast &toast : toasts) {
            if (toast.type == type)
                result.append(toast);
        }
        return result;
    }

    // Declared first, so it is built before the window and destroyed after it; the view refers to
    // the session inside.
    SessionFixture fixture;
    std::unique_ptr<QWidget> window;
    // This pointer and the host are children of the window and are deleted with it. The view is
    // null until open().
    RootNavigator *navigator = nullptr;
    AppToastHost *host = nullptr;
    LoginView *view = nullptr;
    QList<Toast> toasts;
};

//! Pixels where the two images differ by more than a rounding step.
int differingPixels(const QImage &shown, const QImage &fresh)
{
    // Images of different size cannot be compared pixel by pixel, so the whole area counts as
    // different and a caller expecting 0 fails.
    if (shown.size() != fresh.size())
        return shown.width() * shown.height();
    // Both images get the same 32-bit layout, which the loop below needs in order to read scan
    // lines as QRgb values.
    const QImage a = shown.convertToFormat(QImage::Format_ARGB32);
    const QImage b = fresh.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *left = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *right = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            // The largest of the three colour differences decides; alpha is left out. Red 10
            // against 16 with the rest equal is a difference of 6 and passes, 10 against 17
            // counts.
            const int delta = std::max({std::abs(qRed(left[x]) - qRed(right[x])),
                                        std::abs(qGreen(left[x]) - qGreen(right[x])),
                                        std::abs(qBlue(left[x]) - qBlue(right[x]))});
            count += delta > 6 ? 1 : 0;
        }
    }
    return count;
}

//! What the window's backing store holds now, against a fresh render of the
//! same widgets: the pixels that a missed repaint left behind.
int stalePixels(QWidget *window)
{
    // Taken before the fresh render, which goes into a pixmap of its own. A repaint may still be
    // pending at this moment, so callers poll for 0 instead of asking once.
    const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
    const QImage fresh = window->grab().toImage();
    return differingPixels(shown, fresh);
}

//! Drawn pixels of the editor away from its centre, where the caret stands.
int pixelsBesideTheCaret(QLineEdit *edit)
{
    // The grab includes the editor's child widgets and keeps undrawn pixels transparent where the
    // editor has no opaque background, so alpha tells text from empty space.
    const QImage image = edit->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const int middle = image.width() / 2;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Skips six columns on either side of the middle: in an image 200 wide, columns 94 to
            // 106 are ignored. What is left must come from text, and faint edges of alpha 64 or
            // less do not count.
            if (std::abs(x - middle) > 6 && qAlpha(image.pixel(x, y)) > 64)
                ++count;
        }
    }
    return count;
}

QStringList paths(const QList<quorvine::testing::RecordedRequest> &requests)
{
    // Each request becomes one string such as "POST /api/auth/login", so that a sequence of calls
    // compares as a plain list.
    QStringList result;
    for (const auto &request : requests)
        result.append(QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path);
    return result;
}

} // namespace

//! Where the window sends a key now: the focused widget, or the window.
QWidget *keyTarget(const LoginScreen &screen)
{
    // Asked anew for each key, since the focus can move between two keys. With no focused widget
    // the key goes to the window, so it is still delivered and not lost.
    QWidget *focused = QApplication::focusWidget();
    return focused ? focused : screen.window.get();
}

//! Each key goes where the focus is at that moment, as the window system
//! delivers them.
void typeWhereTheFocusIs(const LoginScreen &screen, const QString &text)
{
    // QTest::keyClicks would send the whole text to one widget even if the focus moved halfway.
    // The conversion limits the text to Latin-1 characters.
    for (const QChar character : text)
        QTest::keyClick(keyTarget(screen), character.toLatin1());
}

namespace {

// A focused field's hint is a label over its editor that holds the
// placeholder while it is wanted and nothing otherwise.
bool hintShown(const QLabel *hint)
{
    return hint->isVisible() && !hint->text().isEmpty();
}

// Counts the Show events a widget receives.
struct ShowCounter : QObject
{
    // Counting begins here, so the Show events of the first appearance are not included. Qt drops
    // the filter when either object is destroyed.
    explicit ShowCounter(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The comparison adds 1 for a Show event and 0 for the rest.
        count += event->type() == QEvent::Show;
        // Returning false passes the event on, so watching changes nothing about the widget.
        return false;
    }
    int count = 0;
};

} // namespace

// The slots run in the order they are declared, each row with a screen or logo of its own. What
// they do share is process-wide: the caret setting and the threads already running, which is why
// the order of the first tests matters.
class LoginViewTest : public QObject
{
    Q_OBJECT

private slots:
    // -- keyboard, focus and painting -------------------------------------------------------

    void initTestCase()
    {
        // A steady caret, so that two renders of one state are the same.
        QApplication::setCursorFlashTime(0);
    }

    // The login screen's pictures are painted on the calling thread: Qt's
    // raster engine spreads a large image draw over a pool of threads, one
    // per core, that the first frame would wait to start. Drawn in bands, the
    // glow shows no seam: down every column its alpha changes by at most two
    // steps from one line to the next. Comes first: a pool already started by
    // an earlier test would hide the threads.
    void picturesArePaintedOnTheCallingThread_data()
    {
        // Ratios of the target image to logical size. A fraction is among them because band edges
        // then need not fall on whole device pixels.
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("1x") << 1.0;
        QTest::newRow("1.5x") << 1.5;
        QTest::newRow("2x") << 2.0;
    }

    void picturesArePaintedOnTheCallingThread()
    {
        QFETCH(qreal, ratio);
        // Linux lists one directory here for each thread of the process, so the number of entries
        // is the number of threads.
        const auto threads = [] { return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); };
        if (!QFile::exists(QStringLiteral("/proc/self/task")))
            QSKIP("no /proc/self/task to count threads in");
        // Counted before the first drawing call, so a thread started by the glow, by loading the
        // logo's picture or by drawing it would show up below.
        const qsizetype before = threads();

        const QRect box(400, 300, LoginLogo::logoWidth, LoginLogo::logoHeight);
        const QRect area = LoginLogo::glowArea(box);
        // The canvas is sized in device pixels and then told its ratio, so that painting goes on
        // in logical coordinates. The 300 by 100 logo, for example, gets a canvas of 450 by 150 at
        // ratio 1.5.
        QImage canvas((QSizeF(area.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(ratio);
        canvas.fill(Qt::transparent);
        {
            // The inner block ends the painter before the canvas is examined.
            QPainter painter(&canvas);
            // Shifts the painted area's top-left corner to the canvas origin; the box lies at
            // (400, 300) and would otherwise land mostly elsewhere.
            painter.translate(-area.topLeft());
            LoginLogo::paintGlow(painter, QRectF(box));
        }
        LoginLogo logo;
        QImage logoCanvas((QSizeF(logo.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        logoCanvas.setDevicePixelRatio(ratio);
        logoCanvas.fill(Qt::white);
        // Through a clip that is not one rectangle, as a partial repaint has.
        logo.render(&logoCanvas, QPoint(), QRegion(0, 0, 100, 100).united(QRegion(50, 50, 250, 50)),
                    QWidget::DrawChildren);
        // Fewer threads than before are accepted, as an unrelated one may have ended; one more
        // fails the test.
        QVERIFY2(threads() <= before, qPrintable(QStringLiteral("%1 threads, %2 before").arg(threads()).arg(before)));

        for (const int x : {0, canvas.width() / 4, canvas.width() / 2, canvas.width() - 1}) {
            for (int y = 1; y < canvas.height(); ++y) {
                const int step = std::abs(qAlpha(canvas.pixel(x, y)) - qAlpha(canvas.pixel(x, y - 1)));
                QVERIFY2(step <= 2, qPrintable(QStringLiteral("column %1, line %2: alpha steps by %3").arg(x).arg(y).arg(step)));
            }
        }
    }

    // The logo's glow against the blurred box it stands for (colour 0x80F671FF,
    // blur radius 100 as the design tools convert it), at points from its
    // brightest to where it fades out, within two steps of 8-bit alpha.
    void glowFollowsTheBlurredBox_data()
    {
        QTest::addColumn<QPointF>("offset"); // from the logo's top-left corner
        // Offsets are measured in logical pixels on a logo of 300 by 100, which makes (150, 50)
        // its centre.
        QTest::newRow("logo centre") << QPointF(150, 50);
        QTest::newRow("logo corner") << QPointF(0, 0);
        // The blur's sigma below comes to about 58.2, so 58 to the left and 116 above are one and
        // two sigma outside the box.
        QTest::newRow("one sigma left") << QPointF(-58, 50);
        QTest::newRow("two sigma above") << QPointF(150, -116);
        QTest::newRow("far corner") << QPointF(-170, -170);
        QTest::newRow("right edge") << QPointF(300, 50);
    }

    void glowFollowsTheBlurredBox()
    {
        QFETCH(QPointF, offset);
        const QRect box(400, 300, LoginLogo::logoWidth, LoginLogo::logoHeight);
        const QRect area = LoginLogo::glowArea(box);
        QVERIFY(area.contains(box));
        // One spare pixel is added on each side, and the painter is shifted by (1, 1) to match.
        // The first and last lines thus lie outside the named area and can show paint that spills
        // over it.
        QImage canvas(area.size() + QSize(2, 2), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        {
            QPainter painter(&canvas);
            painter.translate(-area.topLeft() + QPoint(1, 1));
            LoginLogo::paintGlow(painter, QRectF(box));
        }
        // Nothing outside the area it names.
        for (int x = 0; x < canvas.width(); ++x) {
            QCOMPARE(qAlpha(canvas.pixel(x, 0)), 0);
            QCOMPARE(qAlpha(canvas.pixel(x, canvas.height() - 1)), 0);
        }

        // Turns the radius of 100 into the standard deviation of the Gaussian, 58.235.
        const qreal sigma = 100 * 0.57735 + 0.5;
        // The share of a blurred strip that reaches position x: the integral of the Gaussian over
        // the strip from 0 to length, written with two error functions. It is near 1 deep inside a
        // long strip, about one half at its edge and falls towards 0 outside.
        const auto cover = [sigma](qreal x, qreal length) {
            const qreal scale = 1.0 / (sigma * std::sqrt(2.0));
            return 0.5 * (std::erf(x * scale) - std::erf((x - length) * scale));
        };
        const QPoint pixel = (QPointF(box.topLeft()) + offset).toPoint();
        // A Gaussian blur of a rectangle separates into its two directions, so the covers
        // multiply. At the logo centre they are about 0.99 across and 0.61 down, which gives an
        // alpha near 128 × 0.99 × 0.61 = 77. The added 0.5 samples the middle of the pixel, where
        // the painter fills it.
        const qreal expected = (0x80 / 255.0) * cover(pixel.x() + 0.5 - box.left(), box.width())
            * cover(pixel.y() + 0.5 - box.top(), box.height());
        // Uses the same shift as the painter, spare pixel included, so that both speak of the same
        // point.
        const QRgb painted = canvas.pixel(pixel - area.topLeft() + QPoint(1, 1));
        QVERIFY2(std::abs(qAlpha(painted) - expected * 255) <= 2,
                 qPrintable(QStringLiteral("alpha %1, expected %2").arg(qAlpha(painted)).arg(expected * 255)));
        // The canvas holds premultiplied colour, where a channel cannot exceed alpha. At 16 or
        // less that leaves too few levels to recover a hue, so faint points are judged by alpha
        // alone.
        if (qAlpha(painted) > 16)
            QVERIFY(std::abs(QColor::fromRgba(qUnpremultiply(painted)).hue() - QColor::fromRgba(0x80F671FFu).hue()) <= 6);
    }

    // The logo keeps the file's picture only where the screen needs all of
    // it; painted at a lower ratio it holds the picture at that size, and
    // back at a higher one it reads the file again.
    void logoHoldsItsPictureAtThePaintedRatio()
    {
        LoginLogo logo;
        const QImage file = quorvine::foundation::readPng(LoginLogo::imagePath);
        // The file holds the picture at twice the logical size, 600 by 200. The expected sizes and
        // the averaging of four pixels below rest on this.
        QCOMPARE(file.size(), QSize(2 * LoginLogo::logoWidth, 2 * LoginLogo::logoHeight));
        // Paints the whole logo at one ratio and returns the result. Which picture the logo holds
        // changes as a side effect of this call.
        const auto paintAt = [&logo](qreal ratio) {
            QImage canvas((QSizeF(logo.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            canvas.setDevicePixelRatio(ratio);
            canvas.fill(Qt::white);
            logo.render(&canvas, QPoint(), QRegion(), QWidget::DrawChildren);
            return canvas;
        };
        // Going down to 1 shrinks the held picture to 300 by 100, and the last step then needs
        // more than is held. Ratio 3 would want 900 by 300 but stops at the file's own 600 by 200,
        // so the picture is not enlarged in memory.
        const struct
        {
            qreal ratio;
            QSize held;
        } steps[] = {{1, {300, 100}}, {1.5, {450, 150}}, {2, {600, 200}}, {1, {300, 100}}, {3, {600, 200}}};
        for (const auto &step : steps) {
            const QImage painted = paintAt(step.ratio);
            // Asked after painting, because the ratio becomes known to the logo when it paints.
            QCOMPARE(logo.picture().size(), step.held);
            // The logo is drawn, whole: a good share of the box is not the background.
            int drawn = 0;
            for (int y = 0; y < painted.height(); ++y)
                for (int x = 0; x < painted.width(); ++x)
                    drawn += painted.pixel(x, y) != qRgb(255, 255, 255);
            // At ratio 1 the box has 30000 pixels, so more than 1500 of them must differ from the
            // white background.
            QVERIFY2(drawn > painted.width() * painted.height() / 20, qPrintable(QString::number(step.ratio)));
        }
        // At ratio 1 each pixel is the mean of the file's four under it,
        // drawn over the background.
        const QImage once = paintAt(1);
        // Averaging has to happen in premultiplied form: otherwise the hidden colour of
        // transparent pixels would weigh as much as that of opaque ones.
        const QImage source = file.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        int worst = 0;
        for (int y = 0; y < once.height(); ++y)
            for (int x = 0; x < once.width(); ++x) {
                int mean[4] = {0, 0, 0, 0};
                // Pixel (10, 5) of the painted logo, for example, stands for file pixels (20, 10),
                // (21, 10), (20, 11) and (21, 11).
                for (const QPoint &at : {QPoint(2 * x, 2 * y), QPoint(2 * x + 1, 2 * y), QPoint(2 * x, 2 * y + 1),
                                         QPoint(2 * x + 1, 2 * y + 1)}) {
                    const QRgb pixel = source.pixel(at);
                    mean[0] += qRed(pixel), mean[1] += qGreen(pixel), mean[2] += qBlue(pixel), mean[3] += qAlpha(pixel);
                }
                const int alpha = mean[3] / 4;
                const QRgb painted = once.pixel(x, y);
                // Premultiplied colour over white is the colour plus what alpha leaves of 255. Two
                // opaque black and two transparent pixels average to colour 0 and alpha 127, so
                // 128 is expected in each channel.
                const int expected[3] = {mean[0] / 4 + 255 - alpha, mean[1] / 4 + 255 - alpha, mean[2] / 4 + 255 - alpha};
                worst = std::max({worst, std::abs(qRed(painted) - expected[0]), std::abs(qGreen(painted) - expected[1]),
                                  std::abs(qBlue(painted) - expected[2])});
            }
        // The value is the largest deviation over the whole image, so one misplaced pixel is
        // enough to fail. Three steps leave room for the integer divisions and for the scaler's
        // own rounding.
        QVERIFY2(worst <= 3, qPrintable(QString::number(worst)));
    }

    void tabLeavesTheAccountFieldAsEnterDoes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("tab") << int(Qt::Key_Tab) << int(Qt::NoModifier);
        // Qt reports Shift+Tab as its own key with the Shift modifier. It would normally move the
        // focus backwards; from the account field it too has to lead on to the password.
        QTest::newRow("backtab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier);
    }

    void tabLeavesTheAccountFieldAsEnterDoes()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        LoginScreen screen;
        screen.open();
        screen.fixture.service.on("POST", lookupPath, FakeService::envelope(lookupData(true, true)));
        screen.type(QStringLiteral("login-phone"), QStringLiteral("zhouxq"));
        QTest::keyClick(screen.editor(QStringLiteral("login-phone")), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));
        // The password row may not exist until the account is found. Testing visibility first
        // keeps the second half from using a null editor while this is polled.
        QTRY_VERIFY(screen.shown(QStringLiteral("login-password"))
                    && screen.editor(QStringLiteral("login-password"))->hasFocus());
        // Both the key and the loss of focus that follows can ask for a lookup; together they must
        // send one.
        QCOMPARE(screen.fixture.sent(lookupPath), 1);

        // What is typed next is the password, hidden, and the account keeps its text.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("secret1"));
        QCOMPARE(screen.editor(QStringLiteral("login-phone"))->text(), QStringLiteral("zhouxq"));
        QCOMPARE(screen.editor(QStringLiteral("login-password"))->text(), QStringLiteral("secret1"));
        QCOMPARE(screen.editor(QStringLiteral("login-password"))->echoMode(), QLineEdit::Password);
        // Counted again after typing, since neither the moved focus nor the password's keystrokes
        // may look the account up a second time.
        QCOMPARE(screen.fixture.sent(lookupPath), 1);
    }

    void keysTypedDuringTheLookupReachThePassword_data()
    {
        QTest::addColumn<int>("leaveKey");
        QTest::addColumn<bool>("enterAfter");
        QTest::newRow("tab") << int(Qt::Key_Tab) << false;
        QTest::newRow("enter") << int(Qt::Key_Return) << false;
        QTest::newRow("tab, then enter after the password") << int(Qt::Key_Tab) << true;
    }

    void keysTypedDuringTheLookupReachThePassword()
    {
        QFETCH(int, leaveKey);
        QFETCH(bool, enterAfter);
        LoginScreen screen;
        screen.open();
        // The delay keeps the lookup open long enough for the whole password to be typed before
        // the answer arrives.
        screen.fixture.service.on("POST", lookupPath, FakeService::envelope(lookupData(true, true)).delayed(300));
        screen.fixture.service.on("POST", loginPath, FakeService::envelope(signInData()));
        screen.type(QStringLiteral("login-phone"), QStringLiteral("zhouxq"));
        QTest::keyClick(screen.editor(QStringLiteral("login-phone")), Qt::Key(leaveKey));
        // Typed at once, as a fast operator does, while the lookup runs.
        typeWhereTheFocusIs(screen, QStringLiteral("Passw0rd!"));
        if (enterAfter)
            QTest::keyClick(keyTarget(screen), Qt::Key_Return);
        // Proves that the keys above were really typed during the lookup. If it had already
        // finished, the rest would pass without testing anything.
        QVERIFY(screen.fixture.session->lookingUpAccount());

        if (enterAfter) {
            // The Enter typed ahead signs in with the whole password.
            QTRY_COMPARE(screen.fixture.sent(loginPath), 1);
        } else {
            QTRY_VERIFY(screen.shown(QStringLiteral("login-password"))
                        && screen.editor(QStringLiteral("login-password"))->hasFocus());
            // Keys typed ahead fill the field but do not submit it; without an Enter no sign-in is
            // sent.
            QCOMPARE(screen.fixture.sent(loginPath), 0);
        }
        QCOMPARE(screen.editor(QStringLiteral("login-password"))->text(), QStringLiteral("Passw0rd!"));
        // The account must not have picked up characters typed after it was left.
        QCOMPARE(screen.editor(QStringLiteral("login-phone"))->text(), QStringLiteral("zhouxq"));
        QCOMPARE(screen.fixture.sent(lookupPath), 1);
    }

    void aFailedLookupLeavesTheAccountFieldFocused_data()
    {
        QTest::addColumn<int>("leaveKey");
        QTest::newRow("tab") << int(Qt::Key_Tab);
        QTest::newRow("enter") << int(Qt::Key_Return);
    }

    void aFailedLookupLeavesTheAccountFieldFocused()
    {
        QFETCH(int, leaveKey);
        LoginScreen screen;
        screen.open();
        // An answer for an unknown account, delayed so that the following keys fall into the
        // running lookup.
        screen.fixture.service.on("POST", lookupPath, FakeService::envelope(lookupData(false, false)).delayed(300));
        screen.type(QStringLiteral("login-phone"), QStringLiteral("zhouxq"));
        QTest::keyClick(screen.editor(QStringLiteral("login-phone")), Qt::Key(leaveKey));
        // Typed for a password that never comes: it reaches neither the
        // account nor another lookup.
        typeWhereTheFocusIs(screen, QStringLiteral("abc"));
        QTRY_VERIFY(!screen.fixture.session->lookingUpAccount());

        QLineEdit *account = screen.editor(QStringLiteral("login-phone"));
        // Polled, because the focus can return to the account a moment after the lookup is over.
        QTRY_VERIFY(account->hasFocus());
        QCOMPARE(account->text(), QStringLiteral("zhouxq"));
        // One more key shows that the field accepts input again, and that its old text was neither
        // selected nor followed by the discarded "abc".
        typeWhereTheFocusIs(screen, QStringLiteral("1"));
        QCOMPARE(account->text(), QStringLiteral("zhouxq1"));
        // The new character changes the account, but a lookup waits until the field is left or
        // confirmed.
        QCOMPARE(screen.fixture.sent(lookupPath), 1);
    }

    void theAccountFieldTakesTheFocusWhenTheFormAppears()
    {
        // A first start: the window comes up while the restore still runs,
        // with nothing that takes the focus, and the form follows.
        LoginScreen screen;
        const QString keychain = QString::fromLatin1(quorvine::foundation::HostBridge::sessionKeychainName);
        // The hold has to be in place before restore() starts, so that the keychain read stops
        // there and the restore is still under way when the window opens.
        auto gate = screen.fixture.host.holdNext(keychain, QStringLiteral("read"));
        auto restoring = screen.fixture.session->restore();
        screen.open();
        QVERIFY(screen.shown(QStringLiteral("session-restore-loading")));
        // The account editor exists already behind the loading indicator, so the focus has to be
        // given when it becomes visible and not when it is made.
        QVERIFY(!screen.editor(QStringLiteral("login-phone"))->hasFocus());
        // Releasing the held read first is what allows the task below to finish; waiting before
        // that would hang.
        gate.complete();
        runTask(std::move(restoring));
        QTRY_VERIFY(screen.shown(QStringLiteral("login-phone")));
        QTRY_VERIFY(screen.editor(QStringLiteral("login-phone"))->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("zhouxq"));
        QCOMPARE(screen.editor(QStringLiteral("login-phone"))->text(), QStringLiteral("zhouxq"));
    }

    void emptyFieldsShowTheirHintFocusedOrNot()
    {
        LoginScreen screen;
        screen.open();
        QLineEdit *account = screen.editor(QStringLiteral("login-phone"));
        QTRY_VERIFY(account->hasFocus());
        // Focused and empty: the hint is there, not only the caret.
        auto *hint = byKey<QLabel>(screen.window.get(), QStringLiteral("login-phone-focused-hint"));
        QVERIFY(hint);
        // The hint is shown with its field and only ever emptied: a widget
        // shown later under the pointer makes Qt wait on the display server.
        ShowCounter shows(hint);
        QTRY_VERIFY(hintShown(hint));
        QCOMPARE(hint->text(), QStringLiteral("请输入用户名或手机号"));
        // The label's text alone could be set yet not painted, so the pixels are checked as well.
        QVERIFY(pixelsBesideTheCaret(account) > 40);

        QTest::keyClicks(account, QStringLiteral("z"));
        // Checked without polling: the hint has to go with the very keystroke that fills the
        // field, and below come back with the one that empties it.
        QVERIFY(!hintShown(hint));
        QTest::keyClick(account, Qt::Key_Backspace);
        QVERIFY(hintShown(hint));

        // Unfocused, the editor draws its own placeholder.
        screen.fixture.service.on("POST", lookupPath, FakeService::envelope(lookupData(true, true)));
        QTest::keyClicks(account, QStringLiteral("zhouxq"));
        screen.pressEnter(QStringLiteral("login-phone"));
        QTRY_VERIFY(screen.shown(QStringLiteral("login-password")));
        QLineEdit *password = screen.editor(QStringLiteral("login-password"));
        QTRY_VERIFY(password->hasFocus());
        auto *passwordHint = byKey<QLabel>(screen.window.get(), QStringLiteral("login-password-focused-hint"));
        QVERIFY(passwordHint);
        QVERIFY(hintShown(passwordHint));
        QVERIFY(pixelsBesideTheCaret(password) > 40);
        ShowCounter passwordShows(passwordHint);
        // The corner of the view holds no field, so the click just takes the focus away from the
        // password.
        QTest::mouseClick(screen.view, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(!password->hasFocus());
        QVERIFY(!hintShown(passwordHint));
        // The label is empty by now, so the pixels counted here come from the editor's own
        // placeholder.
        QVERIFY(pixelsBesideTheCaret(password) > 40);
        password->setFocus();
        QTRY_VERIFY(hintShown(passwordHint));
        // Through typing, erasing, leaving and returning, neither label received a Show event;
        // only their text changed.
        QCOMPARE(shows.count, 0);
        QCOMPARE(passwordShows.count, 0);
    }

    void whatMovesOrGoesIsRepainted()
    {
        LoginScreen screen;
        screen.open();
        // The first frame must be settled before anything moves, or its own pending paint would be
        // taken for a leftover.
        QTRY_COMPARE(stalePixels(screen.window.get()), 0);

        // The form grows: the logo and its glow move up.
        screen.lookUp(QStringLiteral("zhouxq"), lookupData(true, true));
        QTRY_VERIFY(screen.shown(QStringLiteral("login-password")));
        QTRY_COMPARE(stalePixels(screen.window.get()), 0);

        // A toast comes and goes, for each look it has.
        for (const QString &type : {QStringLiteral("info"), QStringLiteral("error"), QStringLiteral("success")}) {
            // Each type is drawn differently and may cover another area, so its removal is checked
            // separately.
            screen.host->showToast(QStringLiteral("已发送"), type, std::chrono::seconds(2));
            QTRY_COMPARE(stalePixels(screen.window.get()), 0);
            // Takes the toast down by hand, so the test does not have to sit out its two seconds.
            screen.host->dismiss();
            QTRY_COMPARE(stalePixels(screen.window.get()), 0);
        }
    }

    void theWholeSignIn()
    {
        LoginScreen screen;
        // A successful sign-in goes on to load context and modules, so those answers have to be
        // ready as well.
        screen.fixture.routeAccess();
        // The delay holds the signing-in state long enough to check the button's text and the
        // disabled fields.
        screen.fixture.service.on("POST", loginPath, FakeService::envelope(signInData("t-signed")).delayed(150));
        screen.open();
        QVERIFY(screen.shown(QStringLiteral("login-phone")));
        QVERIFY(!screen.shown(QStringLiteral("login-password")));
        QVERIFY(!screen.shown(QStringLiteral("login-submit")));

        screen.fixture.service.on("POST", lookupPath, FakeService::envelope(lookupData(true, true)).delayed(100));
        // The blanks around the name belong to the test: the request checked further down carries
        // "zhouxq" without them.
        screen.type(QStringLiteral("login-phone"), QStringLiteral(" zhouxq "));
        screen.pressEnter(QStringLiteral("login-phone"));
        // While the lookup runs only its indicator is added.
        QTRY_VERIFY(screen.shown(QStringLiteral("login-lookup-indicator")));
        QVERIFY(!screen.shown(QStringLiteral("login-password")));
        // The lookup confirms the account: the password field appears and takes the focus.
        QTRY_VERIFY(screen.shown(QStringLiteral("login-password")));
        QTRY_VERIFY(screen.editor(QStringLiteral("login-password"))->hasFocus());
        QVERIFY(!screen.shown(QStringLiteral("login-lookup-indicator")));
        QVERIFY(!screen.shown(QStringLiteral("login-setup-phone")));
        QVERIFY(!screen.shown(QStringLiteral("login-confirm-password")));
        // An empty password keeps the button disabled although the account is already confirmed.
        QVERIFY(!screen.submitButton()->isEnabled());

        QTest::keyClicks(screen.editor(QStringLiteral("login-password")), QStringLiteral("secret1"));
        QVERIFY(screen.submitButton()->isEnabled());
        QCOMPARE(screen.submitButton()->text(), QStringLiteral("登录"));
        screen.pressEnter(QStringLiteral("login-password"));
        QTRY_COMPARE(screen.submitButton()->text(), QStringLiteral("登录中…"));
        QVERIFY(!screen.submitButton()->isEnabled());
        // Both editors are locked while the request runs, so the text on screen stays what was
        // submitted.
        QVERIFY(!screen.editor(QStringLiteral("login-phone"))->isEnabled());
        QVERIFY(!screen.editor(QStringLiteral("login-password"))->isEnabled());

        QTRY_VERIFY(screen.fixture.session->authenticated());
        // Nothing of the password stays on the screen the root now replaces.
        QCOMPARE(screen.editor(QStringLiteral("login-password"))->text(), QString());
        QCOMPARE(screen.toasts, QList<Toast>());

        const auto sent = screen.fixture.service.requests();
        // Lookup and sign-in have a fixed order. The two requests after them may go out in either
        // order, so they are sorted before being compared.
        QCOMPARE(paths(sent.mid(0, 2)), QStringList({"POST /api/auth/lookup", "POST /api/auth/login"}));
        // Compares the complete body, so a lookup carrying anything besides the account would
        // fail; the sign-in's fields are checked one by one.
        QVERIFY(sent.at(0).json() == Json::object({{"account", "zhouxq"}}));
        QVERIFY(sent.at(1).json().at("account") == Json("zhouxq"));
        QVERIFY(sent.at(1).json().at("password") == Json("secret1"));
        QStringList snapshot = paths(sent.mid(2));
        snapshot.sort();
        QCOMPARE(snapshot, QStringList({"GET /api/me/context", "GET /api/me/modules"}));
        // The token from the sign-in answer must already be in use for the very first requests
        // after it.
        for (const auto &request : sent.mid(2))
            QCOMPARE(request.header("Authorization"), QByteArray("Bearer t-signed"));
    }

    void signingInFromTheAccountFieldRepeatsNoOldError()
    {
        LoginScreen screen;
        screen.fixture.routeAccess();
        // This failure leaves an error in the session, which is the old message that must not be
        // toasted again.
        screen.fixture.service.on("POST", loginPath, FakeService::failure(502, 50200, QStringLiteral("网关错误")));
        screen.open();
        screen.lookUp(QStringLiteral("zhouxq"), lookupData(true, true));
        QTRY_VERIFY(screen.editor(QStringLiteral("login-password"))->hasFocus());
        QTest::keyClicks(screen.editor(QStringLiteral("login-password")), QStringLiteral("secret1"));
        QTest::mouseClick(screen.submitButton(), Qt::LeftButton);
        QTRY_COMPARE(screen.toasts, QList<Toast>({{QStringLiteral("网关错误"), QStringLiteral("error")}}));

        // Back in the account field, the operator tries again with the button:
        // leaving the field on the way must not toast the old failure.
        screen.fixture.service.on("POST", loginPath, FakeService::envelope(signInData()).delayed(100));
        QTest::mouseClick(screen.editor(QStringLiteral("login-phone")), Qt::LeftButton);
        QTRY_VERIFY(screen.editor(QStringLiteral("login-phone"))->hasFocus());
        // Pressing the button takes the focus out of the account field, which elsewhere starts a
        // lookup. The account has not changed, so the click leads straight to the sign-in.
        QTest::mouseClick(screen.submitButton(), Qt::LeftButton);
        QTRY_VERIFY(screen.fixture.session->authenticated());
        // A toast that should not come cannot be waited for, so the event loop gets a short time
        // in which one would appear.
        QTest::qWait(20);
        QCOMPARE(screen.toasts.size(), 1);
        // The one request is from the first lookup; leaving the unchanged field sent no other.
        QCOMPARE(screen.fixture.sent(lookupPath), 1);
    }

    void unreachableServiceShowsTheOfflineBody_data()
    {
        QTest::addColumn<QString>("stage");
        // The requests that pressing refresh must send first, written in sorted order because the
        // test sorts what it finds.
        QTest::addColumn<QStringList>("again");

        // A stored session that cannot be restored: "刷新" restores at once.
        QTest::newRow("restore") << "restore" << QStringList({"GET /api/me/context", "GET /api/me/modules"});
        // A lookup that did not reach the service: "刷新" looks the account up again.
        QTest::newRow("lookup") << "lookup" << QStringList({"POST /api/auth/lookup"});
        // A sign-in that did not reach it: "刷新" signs in again.
        QTest::newRow("sign-in") << "sign-in" << QStringList({"POST /api/auth/login"});
    }

    void unreachableServiceShowsTheOfflineBody()
    {
        QFETCH(QString, stage);
        QFETCH(QStringList, again);
        LoginScreen screen;
        screen.open();
        // Made the first time it is shown, not with the screen.
        QVERIFY(!byKey<QWidget>(screen.window.get(), QStringLiteral("login-offline-body")));
        if (stage == QLatin1String("restore")) {
            // Without a stored session there would be nothing to restore, and the requests set up
            // below would not be made.
            screen.fixture.storeSession();
            screen.fixture.service.on("GET", contextPath, FakeReply::never());
            screen.fixture.service.on("GET", modulesPath, FakeReply::never());
            runTask(screen.fixture.session->restore());
        } else if (stage == QLatin1String("lookup")) {
            screen.fixture.service.on("POST", lookupPath, FakeReply::never());
            screen.type(QStringLiteral("login-phone"), QStringLiteral("zhouxq"));
            screen.pressEnter(QStringLiteral("login-phone"));
        } else {
            // The lookup has to succeed before the sign-in route is cut, because the password row
            // comes with a found account.
            screen.lookUp(QStringLiteral("zhouxq"), lookupData(true, true));
            screen.fixture.service.on("POST", loginPath, FakeReply::never());
            QTest::keyClicks(screen.editor(QStringLiteral("login-password")), QStringLiteral("secret1"));
            screen.pressEnter(QStringLiteral("login-password"));
        }

        // All three ways of losing the service must end in the same session state and the same
        // body.
        QTRY_VERIFY(screen.fixture.session->offline());
        QTRY_VERIFY(screen.shown(QStringLiteral("login-offline-title")));
        QCOMPARE(byKey<QLabel>(screen.window.get(), QStringLiteral("login-offline-title"))->text(),
                 QStringLiteral("网络未连接"));
        QCOMPARE(byKey<QLabel>(screen.window.get(), QStringLiteral("login-offline-message"))->text(),
                 QStringLiteral("请检查你的网络设置后刷新"));
        QVERIFY(!screen.shown(QStringLiteral("login-phone")));
        QVERIFY(!screen.shown(QStringLiteral("session-restore-loading")));
        // The offline body is the whole message, so time is given for a toast that should not
        // come.
        QTest::qWait(20);
        QCOMPARE(screen.toasts, QList<Toast>());
        QVERIFY(screen.refreshButton()->isEnabled());

        // The service is back.
        screen.fixture.routeAccess();
        screen.fixture.service.on("POST", lookupPath, FakeService::envelope(lookupData(true, true)));
        screen.fixture.service.on("POST", loginPath, FakeService::envelope(signInData()));
        // Empties the record, so that what is compared below was sent by the refresh and not by
        // the failed attempt.
        screen.fixture.service.takeRequests();
        QTest::mouseClick(screen.refreshButton(), Qt::LeftButton);
        // Until the click takes effect the session is still offline, so this cannot pass too
        // early.
        QTRY_VERIFY(!screen.fixture.session->offline() && !screen.fixture.session->busy());
        // Keeps as many requests as the row names. A repeated sign-in is followed by the access
        // requests, which are cut off here, while a restore has two to compare.
        QStringList sent = paths(screen.fixture.service.requests()).mid(0, again.size());
        sent.sort();
        QCOMPARE(sent, again);
        QVERIFY(!screen.shown(QStringLiteral("login-offline-title")));
    }

    void theRestoreIndicatorAndTheRestoreErrorAfterTheLastRetry()
    {
        LoginScreen screen;
        screen.fixture.storeSession();
        screen.fixture.routeAccess();
        // Set after routeAccess(), so that it replaces the good context answer while the modules
        // still load.
        screen.fixture.service.on("GET", contextPath, FakeService::failure(503, 50300, QStringLiteral("服务维护中")));
        screen.open();
        // The task runs as far as its first wait before it returns, so the indicator is already up
        // on the next line.
        auto restoring = screen.fixture.session->restore();
        QVERIFY(screen.shown(QStringLiteral("session-restore-loading")));
        QCOMPARE(byKey<QLabel>(screen.window.get(), QStringLiteral("session-restore-text"))->text(),
                 QStringLiteral("正在恢复登录…"));
        QVERIFY(!screen.shown(QStringLiteral("login-phone")));
        runTask(std::move(restoring));

        // Three automatic retries, 2, 5 and 10 seconds apart, none of them toasted.
        for (const auto delay : {2000ms, 5000ms, 10000ms}) {
            // Between two attempts the form is back and can be used; the indicator covers just the
            // attempts themselves.
            QVERIFY(screen.shown(QStringLiteral("login-phone")));
            QTest::qWait(10);
            QCOMPARE(screen.toasts, QList<Toast>());
            // Remembered before the clock moves, so that each delay is seen to cause exactly one
            // more request.
            const int before = screen.fixture.sent(contextPath);
            // Moves the fixture's clock forward instead of waiting, so the 17 seconds of retries
            // take no real time.
            screen.fixture.advance(delay);
            QVERIFY(screen.shown(QStringLiteral("session-restore-loading")));
            QTRY_VERIFY(screen.fixture.sent(contextPath) == before + 1 && !screen.fixture.session->restoring());
        }
        QVERIFY(screen.shown(QStringLiteral("login-phone")));
        // The service's text is held back while another retry is to come and appears once, after
        // the third has failed.
        QTRY_COMPARE(screen.toasts, QList<Toast>({{QStringLiteral("服务维护中"), QStringLiteral("error")}}));
    }

    void fieldsKeepFocusAndTextAcrossNotifications()
    {
        LoginScreen screen;
        screen.open();
        QLineEdit *account = screen.editor(QStringLiteral("login-phone"));
        screen.type(QStringLiteral("login-phone"), QStringLiteral("zhou"));
        // Places the caret inside the word. An update that rebuilt the field or wrote its text
        // again would move it away from 2.
        account->setCursorPosition(2);
        QSignalSpy notified(screen.fixture.session, &quorvine::foundation::ChangeNotifier::changed);
        // There is no error to clear, but the session notifies all the same: three calls, three
        // signals.
        for (int i = 0; i < 3; ++i)
            screen.fixture.session->clearLoginError();
        QCOMPARE(notified.count(), 3);
        // The same pointer means that the editor was kept and not made anew with equal text.
        QCOMPARE(screen.editor(QStringLiteral("login-phone")), account);
        QVERIFY(account->hasFocus());
        QCOMPARE(account->text(), QStringLiteral("zhou"));
        QCOMPARE(account->cursorPosition(), 2);

        // The helper first moves the caret from 2 to the end, so the account becomes "zhouxq" and
        // not "zhxqou".
        screen.lookUp(QStringLiteral("xq"), lookupData(true, true));
        QLineEdit *password = screen.editor(QStringLiteral("login-password"));
        QTRY_VERIFY(password->hasFocus());
        // Every keystroke in the password clears the login errors, which notifies.
        notified.clear();
        QTest::keyClicks(password, QStringLiteral("abc"));
        QCOMPARE(notified.count(), 3);
        QVERIFY(password->hasFocus());
        QCOMPARE(password->text(), QStringLiteral("abc"));
        QCOMPARE(screen.editor(QStringLiteral("login-phone")), account);
        QCOMPARE(account->text(), QStringLiteral("zhouxq"));
    }

    void lookupOutcomes_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QList<Toast>>("toasts");
        QTest::addColumn<bool>("password");
        QTest::addColumn<bool>("activation");
        // Whether the account field turns pink. An unknown account tints it, whereas a service
        // failure says nothing about the account and leaves it white.
        QTest::addColumn<bool>("tinted");

        QTest::newRow("known account") << FakeService::envelope(lookupData(true, true)) << QList<Toast>() << true
                                       << false << false;
        // An account that has no password yet opens the activation rows in addition to the
        // password row.
        QTest::newRow("account without a password")
            << FakeService::envelope(lookupData(true, false)) << QList<Toast>() << true << true << false;
        QTest::newRow("unknown account") << FakeService::envelope(lookupData(false, false))
                                         << QList<Toast>({{QStringLiteral("用户名不存在"), QStringLiteral("error")}})
                                         << false << false << true;
        QTest::newRow("service failure")
            << FakeService::failure(500, 50000, QStringLiteral("服务异常"))
            << QList<Toast>({{QStringLiteral("服务异常"), QStringLiteral("error")}}) << false << false << false;
    }

    void lookupOutcomes()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QList<Toast>, toasts);
        QFETCH(bool, password);
        QFETCH(bool, activation);
        QFETCH(bool, tinted);
        LoginScreen screen;
        screen.open();
        screen.fixture.service.on("POST", lookupPath, reply);
        screen.type(QStringLiteral("login-phone"), QStringLiteral("zhouxq"));
        // Leaving the field with the mouse looks the account up too, without moving on.
        QTest::mouseClick(screen.view, Qt::LeftButton, {}, QPoint(20, 20));
        // Waits for both the request and its end, as the click returns before the answer is in.
        QTRY_VERIFY(screen.fixture.sent(lookupPath) == 1 && !screen.fixture.session->lookingUpAccount());
        QTest::qWait(10);

        QCOMPARE(screen.toasts, toasts);
        QCOMPARE(screen.shown(QStringLiteral("login-password")), password);
        // The submit button comes and goes with the password row, so one expectation serves both.
        QCOMPARE(screen.shown(QStringLiteral("login-submit")), password);
        QCOMPARE(screen.shown(QStringLiteral("login-setup-phone")), activation);
        QCOMPARE(screen.shown(QStringLiteral("login-confirm-password")), activation);
        // Without an account found the password row is not even made.
        const QLineEdit *passwordEditor = screen.editor(QStringLiteral("login-password"));
        QCOMPARE(passwordEditor != nullptr, password);
        // After a mouse click the operator has chosen where to be, so a found account must not
        // pull the focus into the password.
        QVERIFY(!passwordEditor || !passwordEditor->hasFocus());
        QCOMPARE(screen.input(QStringLiteral("login-phone"))->fillColor(),
                 tinted ? QColor::fromRgba(0xFFFFDDE9u) : QColor(Qt::white));
        // The tint says it all: no text under the account field.
        QCOMPARE(screen.field(QStringLiteral("login-phone"))->shownError(), std::nullopt);
    }

    void activationNeedsPhonePasswordAndConfirmation()
    {
        LoginScreen screen;
        screen.fixture.routeAccess();
        screen.fixture.service.on("POST", activatePath, FakeService::envelope(signInData()));
        screen.open();
        // A control the window gains after the login screen, before the
        // rows below the account are made.
        auto *later = new QLineEdit(screen.window.get());
        later->setObjectName(QStringLiteral("made-later"));
        later->show();
        screen.lookUp(QStringLiteral("newcomer"), lookupData(true, false));
        AppButton *submit = screen.submitButton();

        // After the lookup the focus starts in the password, although the phone row stands above
        // it. The test then walks the chain account, phone, password, confirmation, partly
        // backwards.
        QTRY_VERIFY(screen.editor(QStringLiteral("login-password"))->hasFocus());
        // Those rows keep Tab in their visual order, after the account field.
        screen.editor(QStringLiteral("login-setup-phone"))->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(screen.editor(QStringLiteral("login-setup-phone")), Qt::Key_Backtab);
        QVERIFY(screen.editor(QStringLiteral("login-phone"))->hasFocus());
        screen.editor(QStringLiteral("login-setup-phone"))->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(screen.editor(QStringLiteral("login-setup-phone")), Qt::Key_Tab);
        QVERIFY(screen.editor(QStringLiteral("login-password"))->hasFocus());
        QTest::keyClick(screen.editor(QStringLiteral("login-password")), Qt::Key_Tab);
        QVERIFY(screen.editor(QStringLiteral("login-confirm-password"))->hasFocus());
        QTest::keyClick(screen.editor(QStringLiteral("login-confirm-password")), Qt::Key_Backtab);
        QVERIFY(screen.editor(QStringLiteral("login-password"))->hasFocus());
        QTest::keyClicks(screen.editor(QStringLiteral("login-password")), QStringLiteral("secret1"));
        // The button needs all three values; here the phone and the confirmation are still empty.
        QVERIFY(!submit->isEnabled());
        // Enter in the password field moves on to the confirmation in activation.
        screen.pressEnter(QStringLiteral("login-password"));
        QTRY_VERIFY(screen.editor(QStringLiteral("login-confirm-password"))->hasFocus());
        QTest::keyClicks(screen.editor(QStringLiteral("login-confirm-password")), QStringLiteral("secret1"));
        QVERIFY(!submit->isEnabled());
        screen.type(QStringLiteral("login-setup-phone"), QStringLiteral("   "));
        // Three blanks do not count as a phone number.
        QVERIFY(!submit->isEnabled());
        // Typed after the blanks, so the field holds "   13800000000"; the request below carries
        // the number without them.
        QTest::keyClicks(screen.editor(QStringLiteral("login-setup-phone")), QStringLiteral("13800000000"));
        QVERIFY(submit->isEnabled());
        // Enter in the phone field moves to the password field.
        screen.pressEnter(QStringLiteral("login-setup-phone"));
        QTRY_VERIFY(screen.editor(QStringLiteral("login-password"))->hasFocus());
        // The form was complete when Enter was pressed in the phone field, yet the key just moved
        // the focus.
        QCOMPARE(screen.fixture.sent(activatePath), 0);

        // An empty text makes the helper click the field and type nothing, which leaves the
        // confirmation as it was.
        screen.type(QStringLiteral("login-confirm-password"), QString());
        screen.pressEnter(QStringLiteral("login-confirm-password"));
        QTRY_VERIFY(screen.fixture.session->authenticated());
        const auto sent = screen.fixture.service.requests();
        // Other requests surround the activation in the record, so it is searched for by path and
        // not taken by position.
        const auto activation = std::find_if(sent.begin(), sent.end(),
                                             [](const auto &request) { return request.path == activatePath; });
        QVERIFY(activation != sent.end());
        QVERIFY(activation->json().at("account") == Json("newcomer"));
        QVERIFY(activation->json().at("phone") == Json("13800000000"));
        QVERIFY(activation->json().at("password") == Json("secret1"));
        QVERIFY(activation->json().at("confirm_password") == Json("secret1"));
    }

    void aMismatchingConfirmationIsToastedAndNothingSent()
    {
        LoginScreen screen;
        screen.open();
        screen.lookUp(QStringLiteral("newcomer"), lookupData(true, false));
        screen.type(QStringLiteral("login-setup-phone"), QStringLiteral("13800000000"));
        screen.type(QStringLiteral("login-password"), QStringLiteral("secret1"));
        screen.type(QStringLiteral("login-confirm-password"), QStringLiteral("secret2"));
        screen.pressEnter(QStringLiteral("login-confirm-password"));
        // The button's condition looks at filled fields, so two different passwords get this far
        // and are stopped on submitting.
        QTRY_COMPARE(screen.toasts,
                     QList<Toast>({{QStringLiteral("两次输入的密码不一致"), QStringLiteral("error")}}));
        QCOMPARE(screen.fixture.sent(activatePath), 0);
        // The mismatch is reported by the toast alone, with no text under the password.
        QCOMPARE(screen.field(QStringLiteral("login-password"))->shownError(), std::nullopt);
    }

    void signInOutcomes_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QList<Toast>>("toasts");
        // A null string stands for no text under the field and is turned into an absent value for
        // the comparison.
        QTest::addColumn<QString>("underPassword");
        QTest::addColumn<bool>("tinted");
        // How many sign-in requests must have gone out. The last row expects none: its 80 letters
        // take 80 bytes in UTF-8, above the limit of 72.
        QTest::addColumn<int>("sent");

        QTest::newRow("wrong password")
            << "secret1" << FakeService::failure(400, 20003, QStringLiteral("密码错误"))
            << QList<Toast>({{QStringLiteral("密码错误"), QStringLiteral("error")}}) << QString() << true << 1;
        // A text from the service shows under the field and as a toast.
        QTest::newRow("account disabled")
            << "secret1" << FakeService::failure(400, 20010, QStringLiteral("账号已停用"))
            << QList<Toast>({{QStringLiteral("账号已停用"), QStringLiteral("error")}}) << QStringLiteral("账号已停用")
            << false << 1;
        // A server failure is a request error: a toast only.
        QTest::newRow("server failure")
            << "secret1" << FakeService::failure(502, 50200, QStringLiteral("网关错误"))
            << QList<Toast>({{QStringLiteral("网关错误"), QStringLiteral("error")}}) << QString() << false << 1;
        // The service's own text is not shown here: the screen words it differently and as
        // information, not as an error.
        QTest::newRow("signed in elsewhere")
            << "secret1" << FakeService::failure(401, 20015, QStringLiteral("会话已失效"))
            << QList<Toast>({{QStringLiteral("该账号已在别的设备登录"), QStringLiteral("info")}}) << QString() << false
            << 1;
        // A local rule stays under the field, without a toast, and nothing is sent.
        QTest::newRow("password rule") << QString(80, QLatin1Char('a')) << FakeService::envelope(signInData())
                                       << QList<Toast>() << QStringLiteral("密码 UTF-8 编码不能超过 72 字节")
                                       << false << 0;
    }

    void signInOutcomes()
    {
        QFETCH(QString, password);
        QFETCH(FakeReply, reply);
        QFETCH(QList<Toast>, toasts);
        QFETCH(QString, underPassword);
        QFETCH(bool, tinted);
        QFETCH(int, sent);
        LoginScreen screen;
        screen.fixture.routeAccess();
        screen.fixture.service.on("POST", loginPath, reply);
        screen.open();
        // The lookup always succeeds in this test, so the outcome depends on the sign-in answer
        // alone.
        screen.lookUp(QStringLiteral("zhouxq"), lookupData(true, true));
        QTRY_VERIFY(screen.editor(QStringLiteral("login-password"))->hasFocus());
        QTest::keyClicks(screen.editor(QStringLiteral("login-password")), password);
        QTest::mouseClick(screen.submitButton(), Qt::LeftButton);
        // Holds at once when a local rule stops the sign-in, and otherwise waits for the answer.
        QTRY_VERIFY(!screen.fixture.session->busy());
        // Leaves time for a second toast or a late one before the list is compared.
        QTest::qWait(20);

        QCOMPARE(screen.fixture.sent(loginPath), sent);
        QVERIFY(!screen.fixture.session->authenticated());
        QCOMPARE(screen.toasts, toasts);
        QCOMPARE(screen.field(QStringLiteral("login-password"))->shownError(),
                 underPassword.isNull() ? std::nullopt : std::optional<QString>(underPassword));
        // The same pink as for an unknown account marks a wrong password; other refusals keep the
        // field white.
        QCOMPARE(screen.input(QStringLiteral("login-password"))->fillColor(),
                 tinted ? QColor::fromRgba(0xFFFFDDE9u) : QColor(Qt::white));

        // Editing the password clears the tint and the text under it.
        QTest::keyClick(screen.editor(QStringLiteral("login-password")), Qt::Key_Backspace);
        // Read right after the key, without polling, so the mark must go with the first edit.
        QCOMPARE(screen.input(QStringLiteral("login-password"))->fillColor(), QColor(Qt::white));
        QCOMPARE(screen.field(QStringLiteral("login-password"))->shownError(), std::nullopt);
    }

    void aNewAccountEmptiesAndHidesTheRestOfTheForm()
    {
        LoginScreen screen;
        screen.open();
        screen.lookUp(QStringLiteral("newcomer"), lookupData(true, false));
        screen.type(QStringLiteral("login-setup-phone"), QStringLiteral("13800000000"));
        screen.type(QStringLiteral("login-password"), QStringLiteral("secret1"));
        screen.type(QStringLiteral("login-confirm-password"), QStringLiteral("secret1"));

        // Appends one character, which makes "newcomer2": a different account, about which the
        // earlier lookup says nothing.
        screen.type(QStringLiteral("login-phone"), QStringLiteral("2"));
        for (const QString &key : {QStringLiteral("login-setup-phone"), QStringLiteral("login-password"),
                                  QStringLiteral("login-confirm-password")}) {
            // The rows are hidden but not destroyed, so their editors can still be asked. What was
            // typed for the old account must not return if they are shown again.
            QCOMPARE(screen.editor(key)->text(), QString());
            QVERIFY(!screen.shown(key));
        }
        QVERIFY(!screen.shown(QStringLiteral("login-submit")));
        // The session follows the account as it is typed, without waiting for a lookup.
        QCOMPARE(screen.fixture.session->loginAccount(), QStringLiteral("newcomer2"));
    }

    void theSessionNoticeIsShownOnArrival_data()
    {
        QTest::addColumn<QString>("notice");
        // Losing a session is reported as information; an account without access is the one case
        // shown as an error.
        QTest::addColumn<QString>("type");
        QTest::newRow("replaced") << "该账号已在别的设备登录" << "info";
        QTest::newRow("expired") << "登录已失效，请重新登录" << "info";
        QTest::newRow("password changed") << "密码已修改，请使用新密码重新登录" << "info";
        QTest::newRow("no access") << "该账号无访问权限" << "error";
    }

    void theSessionNoticeIsShownOnArrival()
    {
        QFETCH(QString, notice);
        QFETCH(QString, type);
        LoginScreen screen;
        // Runs before the view exists, so the session has to keep the notice until the screen
        // arrives to show it.
        runTask(screen.fixture.session->expire(notice));
        screen.open();
        QTRY_COMPARE(screen.toasts, QList<Toast>({{notice, type}}));
        QTest::qWait(20);
        // The notice is used up by being shown; later updates must not toast it again.
        QCOMPARE(screen.toasts.size(), 1);
    }
};

// Widgets need a full QApplication. The generated file is included below because the class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(LoginViewTest)
#include "tst_login_view.moc"
