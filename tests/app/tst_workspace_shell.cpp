/*
 * Drives the workspace shell through real widgets and checks layout, images, theme switching, the
 * mailbox link, the element picker, the tenant logo, the update ring and the avatar. Each test
 * function builds its own ShellRig, feeds the shell through its setters and callbacks, and then
 * finds controls by their keys to click or inspect them. Presses go either straight to a control
 * or through the window, where a covering widget can take them first. Results are read from widget
 * state, callback counters, the rig's stored values and its list of toasts.
 */
#include "app/workspace/rail/rail_avatar.h"
#include "app/workspace/rail/rail_tenant_logo.h"
#include "app/workspace/rail/workspace_rail.h"
#include "app/workspace/sidebar/workspace_sidebar.h"
#include "app/workspace/workspace_shell.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/indicators/ring_progress.h"
#include "foundation/components/menus/source_element_picker.h"
#include "foundation/ui/workspace_appearance.h"

#include "app/shell_fixture.h"
#include "support/keys.h"
#include "support/task_runner.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace quorvine;
using namespace quorvine::testing;
using app::WorkspaceShell;

Q_DECLARE_METATYPE(std::optional<bool>)

namespace {

//! Takes the URLs the shell hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // Has to stay an invokable slot with this name and a QUrl argument, because QDesktopServices
    // calls it by the name given to setUrlHandler().
    void open(const QUrl &url) { opened.append(url); }
};

// The code is derived from the label, so "系统管理" gives "MENU:系统管理". Tests use that code for badges,
// for the selection and, after "menu-", as the key of the menu's widget.
foundation::WorkspaceMenu menuOf(const QString &label)
{
    foundation::WorkspaceMenu menu;
    menu.code = QStringLiteral("MENU:") + label;
    menu.label = label;
    return menu;
}

// Sends the enter or leave event straight to the widget, so the result does not depend on where
// the real pointer is. sendEvent() returns after the widget has handled it, and the effect can be
// checked at once.
void hover(QWidget *widget, bool inside)
{
    if (inside) {
        QEnterEvent enter(QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), widget->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
    }
}

//! Where the window system would deliver a press at the centre of `widget`.
QWidget *hitAtCentre(QWidget *window, QWidget *widget)
{
    const QPoint point = widget->mapTo(window, widget->rect().center());
    // childAt() passes over hidden widgets and those transparent for mouse events, as the window's
    // own delivery does. It gives null where only the window itself lies, hence the fallback
    // below.
    QWidget *hit = window->childAt(point);
    return hit ? hit : window;
}

// Clicks whatever lies on top at the widget's centre, which need not be the widget. The point is
// first mapped to the window and then into the widget that was hit, since mouseClick() expects
// local coordinates. A direct click on the widget would slip past a barrier laid over it.
void clickThroughWindow(QWidget *window, QWidget *widget)
{
    QWidget *hit = hitAtCentre(window, widget);
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(window, widget->mapTo(window, widget->rect().center())));
}

} // namespace

// Functions ending in _data fill the table for the function of the same name, which Qt Test then
// runs once per row.
class WorkspaceShellTest : public QObject
{
    Q_OBJECT

private slots:
    void framesRailSidebarAndContent()
    {
        ShellRig rig;
        rig.shell->setSnapshot(snapshotOf(operatorContext()));
        auto *content = new QWidget;
        rig.shell->setContent(content);
        rig.window->show();
        // The geometry is read only after the window is exposed, when the layout has been applied.
        QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));

        QWidget *rail = byKey(rig.window.get(), QStringLiteral("workspace-rail"));
        QWidget *sidebar = byKey(rig.window.get(), QStringLiteral("workspace-sidebar"));
        QVERIFY(rail && sidebar);
        // A widget's own position is relative to its parent, so it is mapped to the shell before
        // being compared.
        const auto inShell = [&](QWidget *widget) { return QRect(widget->mapTo(rig.shell, QPoint()), widget->size()); };
        // The outer margin is 30 and the gap between columns 20. The rail ends at 30 + 40 = 70,
        // the sidebar starts at 90 and ends at 393, and the content starts at 413, which leaves it
        // 837 wide. All three are 740 high.
        QCOMPARE(inShell(rail), QRect(30, 30, 40, 800 - 60));
        QCOMPARE(inShell(sidebar), QRect(90, 30, 303, 800 - 60));
        QCOMPARE(inShell(content), QRect(413, 30, 1280 - 413 - 30, 800 - 60));
        for (const QString &key : {QStringLiteral("rail-tenant-logo"), QStringLiteral("me-entry"),
                                   QStringLiteral("rail-mail"), QStringLiteral("rail-theme"), QStringLiteral("rail-ai"),
                                   QStringLiteral("rail-logout")}) {
            QWidget *control = byKey(rig.window.get(), key);
            QVERIFY2(control, qPrintable(key));
            QCOMPARE(control->size(), QSize(40, 40));
        }
    }

    void railButtonsDrawTheImagesOfTheLook_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QStringList>("images");
        // The images stand in the same order as the keys in the test: mail, theme, AI, logout. The
        // two lists are matched by index only.
        QTest::newRow("light") << false
                               << QStringList{QStringLiteral("mail-light.png"),
                                              QStringLiteral("theme-toggle-button-dark.png"),
                                              QStringLiteral("icon_AI_off.png"),
                                              QStringLiteral("logout-button-light.png")};
        QTest::newRow("dark") << true
                              << QStringList{QStringLiteral("email-button.png"),
                                             QStringLiteral("theme-toggle-button.png"),
                                             QStringLiteral("icon_AI_off.png"), QStringLiteral("logout-button.png")};
    }

    void railButtonsDrawTheImagesOfTheLook()
    {
        QFETCH(bool, dark);
        QFETCH(QStringList, images);
        ShellRig rig;
        rig.system.setDark(dark);
        const QStringList keys{QStringLiteral("rail-mail"), QStringLiteral("rail-theme"), QStringLiteral("rail-ai"),
                               QStringLiteral("rail-logout")};
        for (int i = 0; i < keys.size(); ++i) {
            auto *button = byKey<foundation::AppButton>(rig.window.get(), keys.at(i));
            QCOMPARE(button->image(), QStringLiteral("assets/images/") + images.at(i));
            // The picture fills the whole button: its centre and its corners
            // are drawn as the asset has them.
            const QImage asset = QImage(QStringLiteral(":/assets/images/") + images.at(i))
                                     .scaled(40, 40, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                     .convertToFormat(QImage::Format_ARGB32);
            QVERIFY(!asset.isNull());
            // grab() renders the button even though the window has not been shown.
            const QImage drawn = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            // The grabbed image is measured in device pixels, so this also requires a scale factor
            // of 1.
            QCOMPARE(drawn.size(), QSize(40, 40));
            // Every fourth pixel in both directions gives 10 x 10 = 100 samples. Pixels that are
            // not fully opaque in the asset are left out, because the background shows through
            // them. Up to three samples may be off by more than 40 grey levels, which leaves room
            // for differences in scaling.
            int differing = 0;
            for (int y = 0; y < 40; y += 4) {
                for (int x = 0; x < 40; x += 4) {
                    const QColor a = asset.pixelColor(x, y);
                    const QColor b = drawn.pixelColor(x, y);
                    if (a.alpha() == 255 && qAbs(qGray(a.rgb()) - qGray(b.rgb())) > 40)
                        ++differing;
                }
            }
            QVERIFY2(differing <= 3, qPrintable(keys.at(i)));
        }
    }

    void themeButtonStoresTheOppositeOfWhatIsShown_data()
    {
        // The stored value says whether light was chosen. An invalid variant means that no choice
        // was made and the desktop decides.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("desktopDark");
        QTest::addColumn<bool>("shownLight");
        QTest::newRow("no choice, light desktop") << QVariant() << false << true;
        QTest::newRow("no choice, dark desktop") << QVariant() << true << false;
        QTest::newRow("light chosen on a dark desktop") << QVariant(true) << true << true;
        QTest::newRow("dark chosen on a light desktop") << QVariant(false) << false << false;
    }

    void themeButtonStoresTheOppositeOfWhatIsShown()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, desktopDark);
        QFETCH(bool, shownLight);
        ShellRig rig;
        // Without a choice the key is left absent instead of being written with an invalid value.
        // Both the store and the desktop are prepared before initialize() runs.
        if (stored.isValid())
            rig.memory.set(ShellRig::themeKey(), stored);
        rig.system.setDark(desktopDark);
        runTask(rig.theme.initialize());
        QCOMPARE(rig.shell->light(), shownLight);
        // The look is also asked of a child widget, to show that it reaches the shell's contents.
        // The sidebar serves when no content has been set.
        QCOMPARE(foundation::WorkspaceAppearance::isLight(rig.shell->content() ? rig.shell->content()
                                                                                : rig.shell->sidebar()),
                 shownLight);

        auto *theme = byKey<foundation::AppButton>(rig.window.get(), QStringLiteral("rail-theme"));
        // While light is shown the button carries the "-dark" image, and the plain one while dark
        // is shown.
        QCOMPARE(theme->image(), shownLight ? QStringLiteral("assets/images/theme-toggle-button-dark.png")
                                            : QStringLiteral("assets/images/theme-toggle-button.png"));
        QTest::mouseClick(theme, Qt::LeftButton);
        // Storing finishes later than the click, so the value is waited for. With light stored on
        // a dark desktop, light is shown and the click must store false; the desktop's own look
        // plays no part.
        QTRY_COMPARE(rig.memory.value(ShellRig::themeKey()), QVariant(!shownLight));
        QCOMPARE(rig.shell->light(), !shownLight);
        QCOMPARE(foundation::WorkspaceAppearance::isLight(rig.shell->sidebar()), !shownLight);
        QTRY_VERIFY(theme->isEnabled());
        QCOMPARE(rig.toasts, QStringList());
    }

    void themeButtonIsDisabledWhileSaving()
    {
        ShellRig rig;
        runTask(rig.theme.initialize());
        auto *theme = byKey<foundation::AppButton>(rig.window.get(), QStringLiteral("rail-theme"));
        // Taken after initialize() and right before the click, so that the operation held back is
        // the one the click causes. Until the gate completes, the controller stays in its saving
        // state.
        auto gate = rig.gated.holdNext();
        QTest::mouseClick(theme, Qt::LeftButton);
        QTRY_VERIFY(rig.theme.saving());
        QVERIFY(!theme->isEnabled());
        // The look changed at once, before the store finished.
        QVERIFY(!rig.shell->light());
        gate.complete();
        QTRY_VERIFY(theme->isEnabled());
    }

    void onlyAFailedStoreIsToasted_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("stored") << QStringLiteral("stored") << QStringList();
        QTest::newRow("store fails") << QStringLiteral("fails")
                                     << QStringList{QStringLiteral("error:") + WorkspaceShell::themeNotStoredText()};
        QTest::newRow("refused by a disposed controller") << QStringLiteral("refused") << QStringList();
    }

    void onlyAFailedStoreIsToasted()
    {
        QFETCH(QString, situation);
        QFETCH(QStringList, toasts);
        ShellRig rig;
        runTask(rig.theme.initialize());
        // Armed only after initialize(), for the write that the click will cause.
        if (situation == QLatin1String("fails"))
            rig.memory.failNextWrite(ShellRig::themeKey());
        // The button is still there and can be clicked, but the controller refuses the change.
        // Unlike a failed write, this must stay silent.
        if (situation == QLatin1String("refused"))
            rig.theme.dispose();
        auto *theme = byKey<foundation::AppButton>(rig.window.get(), QStringLiteral("rail-theme"));
        QTest::mouseClick(theme, Qt::LeftButton);
        QTRY_VERIFY(!rig.theme.saving());
        QTRY_COMPARE(rig.toasts, toasts);
    }

    void mailboxOpensOnlyAnHttpsAddress_data()
    {
        QTest::addColumn<QString>("address");
        // Tells whether the test installs its own URL handler. Without one, the request goes on to
        // the platform, and the row expects that to fail.
        QTest::addColumn<bool>("handled");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << QStringLiteral("https://mail.example/login") << true << true;
        QTest::newRow("https, desktop says no") << QStringLiteral("https://mail.example/login") << false << false;
        QTest::newRow("empty") << QString() << true << false;
        QTest::newRow("plain http") << QStringLiteral("http://mail.example/login") << true << false;
        // The scheme is right, but three slashes leave the host empty, so the address must be
        // refused before the desktop is asked.
        QTest::newRow("no host") << QStringLiteral("https:///login") << true << false;
    }

    void mailboxOpensOnlyAnHttpsAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, handled);
        QFETCH(bool, opened);
        UrlCatcher catcher;
        if (handled) {
            QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
            // Plain http is caught too, so that an address opened against the rule would show up
            // in the list instead of going unnoticed.
            QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
        }
        ShellRig rig(address);
        QTest::mouseClick(byKey(rig.window.get(), QStringLiteral("rail-mail")), Qt::LeftButton);
        // Handlers hold for the whole process. They are removed before the first comparison,
        // because a failing QCOMPARE returns at once and would leave them set for later tests.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));

        // A click ends in exactly one of two ways: the address is opened once without a toast, or
        // nothing is caught and one error toast appears.
        QCOMPARE(catcher.opened, opened ? QList<QUrl>{QUrl(address)} : QList<QUrl>());
        QCOMPARE(rig.toasts, opened ? QStringList()
                                    : QStringList{QStringLiteral("error:") + WorkspaceShell::mailFailureText()});
    }

    void pickerToggleChecksForUpdatesAndStaysUsableWhilePicking()
    {
        ShellRig rig;
        int checks = 0;
        // Counts each use of the toggle: switching the picker on gives 1 and switching it off
        // gives 2.
        rig.shell->setOnCheckForUpdates([&checks] { ++checks; });
        rig.shell->setSnapshot(snapshotOf(operatorContext()));
        rig.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
        auto *toggle = byKey<foundation::AppButton>(rig.window.get(), QStringLiteral("rail-ai"));
        QCOMPARE(toggle->accessibleName(), QStringLiteral("选取前端元素"));
        QVERIFY(toggle->isCheckable());

        // Goes through the window because the picker lays a barrier over it; a direct click could
        // not show what the barrier stops.
        clickThroughWindow(rig.window.get(), toggle);
        QCOMPARE(checks, 1);
        QVERIFY(rig.shell->picking());
        QVERIFY(rig.shell->picker()->active());
        QVERIFY(toggle->isChecked());
        QCOMPARE(toggle->image(), QStringLiteral("assets/images/icon_AI_on.png"));

        // The logout button under the barrier takes nothing; the toggle still does.
        int logouts = 0;
        rig.shell->setOnLogout([&logouts] { ++logouts; });
        clickThroughWindow(rig.window.get(), byKey(rig.window.get(), QStringLiteral("rail-logout")));
        QCOMPARE(logouts, 0);
        // The toggle has to stay above the barrier, or the picker could not be switched off with
        // the mouse.
        QCOMPARE(hitAtCentre(rig.window.get(), toggle), toggle);

        // A label inside a tracked panel resolves to the panel's place in src/.
        QWidget *nickname = byKey(rig.window.get(), QStringLiteral("profile-nickname"));
        QVERIFY(nickname);
        // Emptied first so that text left from earlier cannot pass for a copied source position.
        QGuiApplication::clipboard()->setText(QString());
        QWidget *hit = hitAtCentre(rig.window.get(), nickname);
        QTest::mouseDClick(hit, Qt::LeftButton, {},
                           hit->mapFrom(rig.window.get(), nickname->mapTo(rig.window.get(), nickname->rect().center())));
        const QString copied = QGuiApplication::clipboard()->text();
        // Allows at most one folder below workspace and a line number from 1 without leading
        // zeros. "src/app/workspace/rail/rail_avatar.cpp:12" would match, the same path with ":0"
        // would not.
        QVERIFY2(QRegularExpression(QStringLiteral("^src/app/workspace/([a-z_]+/)?[a-z_]+\\.cpp:[1-9][0-9]*$"))
                     .match(copied)
                     .hasMatch(),
                 qPrintable(copied));
        QCOMPARE(rig.shell->picker()->statusText(), QStringLiteral("已复制 ") + copied);
        QVERIFY(visibleByKey(rig.window.get(), QStringLiteral("source-picker-highlight")));

        clickThroughWindow(rig.window.get(), toggle);
        QCOMPARE(checks, 2);
        QVERIFY(!rig.shell->picking());
        QVERIFY(!toggle->isChecked());
        QVERIFY(!visibleByKey(rig.window.get(), QStringLiteral("source-picker-highlight")));
        // With the barrier gone, the same click that was swallowed before now reaches the logout
        // button.
        clickThroughWindow(rig.window.get(), byKey(rig.window.get(), QStringLiteral("rail-logout")));
        QCOMPARE(logouts, 1);
    }

    void tenantLogoReactsOnlyWhenItMayBeChanged_data()
    {
        QTest::addColumn<bool>("mayUpload");
        QTest::addColumn<bool>("uploading");
        QTest::addColumn<Qt::CursorShape>("cursor");
        QTest::addColumn<bool>("editMaskOnHover");
        QTest::addColumn<int>("uploads");
        // The logo reacts only if an upload is allowed and none is running. In the last row the
        // running upload outweighs the permission, so cursor, mask and click all stay inert.
        QTest::newRow("not an administrator") << false << false << Qt::ArrowCursor << false << 0;
        QTest::newRow("administrator") << true << false << Qt::PointingHandCursor << true << 1;
        QTest::newRow("upload running") << true << true << Qt::ArrowCursor << false << 0;
    }

    void tenantLogoReactsOnlyWhenItMayBeChanged()
    {
        QFETCH(bool, mayUpload);
        QFETCH(bool, uploading);
        QFETCH(Qt::CursorShape, cursor);
        QFETCH(bool, editMaskOnHover);
        QFETCH(int, uploads);
        ShellRig rig;
        rig.shell->setSnapshot(snapshotOf(operatorContext()));
        int started = 0;
        // Permission is expressed by the callback alone: without one the logo is not clickable.
        if (mayUpload)
            rig.shell->setOnUploadTenantLogo([&started] { ++started; });
        rig.shell->setUploadingTenantLogo(uploading);
        rig.window->show();
        auto *logo = byKey<app::RailTenantLogo>(rig.window.get(), QStringLiteral("rail-tenant-logo"));
        QVERIFY(logo);
        QCOMPARE(logo->cursor().shape(), cursor);
        // visibleByKey() gives a pointer, which is turned into a bool so that both sides of the
        // comparison have the same type.
        QCOMPARE(bool(visibleByKey(rig.window.get(), QStringLiteral("rail-tenant-logo-uploading"))), uploading);
        hover(logo, true);
        QCOMPARE(bool(visibleByKey(rig.window.get(), QStringLiteral("tenant-logo-edit-mask"))), editMaskOnHover);
        QTest::mouseClick(logo, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(started, uploads);
        hover(logo, false);
        QVERIFY(!visibleByKey(rig.window.get(), QStringLiteral("tenant-logo-edit-mask")));
        // The name depends on the permission only, so it still offers the change while an upload
        // is running.
        QCOMPARE(logo->accessibleName(),
                 mayUpload ? QStringLiteral("示例公司，更换公司图标") : QStringLiteral("示例公司"));
    }

    void tenantLogoShowsThePlaceholderOfTheLook_data()
    {
        QTest::addColumn<QString>("logoUrl");
        QTest::addColumn<bool>("dark");
        QTest::newRow("no address, light") << QString() << false;
        QTest::newRow("no address, dark") << QString() << true;
        // An address that is present but refused must end in the same placeholder as no address at
        // all.
        QTest::newRow("address refused by the loader") << QStringLiteral("http://cdn.example/logo.png") << false;
    }

    void tenantLogoShowsThePlaceholderOfTheLook()
    {
        QFETCH(QString, logoUrl);
        QFETCH(bool, dark);
        ShellRig rig;
        rig.system.setDark(dark);
        foundation::Json context = operatorContext();
        context["tenant_logo_url"] = logoUrl.toStdString();
        rig.shell->setSnapshot(snapshotOf(context));
        rig.window->show();
        QWidget *placeholder = nullptr;
        // The placeholder is waited for, since it need not be there as soon as the snapshot is
        // set. The assignment keeps the last result for the checks below.
        QTRY_VERIFY((placeholder = visibleByKey(rig.window.get(), QStringLiteral("rail-tenant-logo-placeholder"))));
        QCOMPARE(placeholder->property("asset").toString(),
                 dark ? QStringLiteral(":/assets/images/sidebar/tenant-default-dark.svg")
                      : QStringLiteral(":/assets/images/sidebar/tenant-default-light.svg"));
        // The look follows a later switch too.
        rig.system.setDark(!dark);
        // Reads the widget found before the switch, so the placeholder has to change its asset in
        // place rather than be replaced.
        QCOMPARE(placeholder->property("asset").toString(),
                 !dark ? QStringLiteral(":/assets/images/sidebar/tenant-default-dark.svg")
                       : QStringLiteral(":/assets/images/sidebar/tenant-default-light.svg"));
    }

    void updateRingShowsTheDownload()
    {
        ShellRig rig;
        app::UpdateProgressRing::Progress progress;
        rig.shell->setUpdateProgress(&progress);
        rig.window->show();
        // No percentage has been set yet, and without one the ring is hidden.
        QVERIFY(!visibleByKey(rig.window.get(), QStringLiteral("rail-update-progress")));

        // Progress is given in whole percent: 37 becomes the fraction 0.37 and is announced as
        // "37%".
        progress.set(37);
        auto *ring = visibleByKey<foundation::RingProgress>(rig.window.get(), QStringLiteral("rail-update-progress"));
        QVERIFY(ring);
        QCOMPARE(ring->fraction(), 0.37);
        // The interface belongs to Qt's accessibility cache and must not be deleted here.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(ring);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("37%"));
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("正在下载更新"));
        // The ring lies over the logout button. This attribute makes hit testing skip it, which
        // the click further down relies on.
        QVERIFY(ring->testAttribute(Qt::WA_TransparentForMouseEvents));

        // Busy session: the button is disabled, the ring still shows.
        auto *logout = byKey<foundation::AppButton>(rig.window.get(), QStringLiteral("rail-logout"));
        // An empty callback means that logging out is not possible now, and it disables the
        // button.
        rig.shell->setOnLogout({});
        QVERIFY(!logout->isEnabled());
        QVERIFY(ring->isVisible());
        // With an action, a click on the ring reaches the button beneath.
        int logouts = 0;
        rig.shell->setOnLogout([&logouts] { ++logouts; });
        clickThroughWindow(rig.window.get(), ring);
        QCOMPARE(logouts, 1);

        // Clearing the value hides the same ring again; the pointer from above is still in use.
        progress.set(std::nullopt);
        QVERIFY(!ring->isVisible());
    }

    // Sets up focus, content and an active picker, then changes snapshot, menus, badges, selection
    // and look in turn. None of these may rebuild the shell, as that would lose the focus, the
    // content or the picking mode.
    void settersUpdateInPlace()
    {
        ShellRig rig;
        rig.shell->setSnapshot(snapshotOf(operatorContext()));
        rig.shell->setMenus({menuOf(QStringLiteral("财务收支"))});
        auto *content = new QLineEdit;
        rig.shell->setContent(content);
        rig.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
        // A widget gets the keyboard focus only in an active window, and activation may take a
        // while, so the focus is waited for.
        rig.window->activateWindow();
        content->setFocus();
        QTRY_VERIFY(content->hasFocus());
        clickThroughWindow(rig.window.get(), byKey(rig.window.get(), QStringLiteral("rail-ai")));
        QVERIFY(rig.shell->picking());

        foundation::Json context = operatorContext();
        context["nickname"] = "新的昵称";
        rig.shell->setSnapshot(snapshotOf(context));
        rig.shell->setMenus({menuOf(QStringLiteral("财务收支")), menuOf(QStringLiteral("系统管理"))});
        // Badges are matched by menu code, not by label.
        rig.shell->setBadges({{QStringLiteral("MENU:财务收支"), 3}});
        rig.shell->setSelectedMenu(QStringLiteral("MENU:系统管理"));
        rig.system.setDark(true);

        // The pointer must be the same one, not just a widget of the same kind.
        QCOMPARE(rig.shell->content(), content);
        QCOMPARE(byKey<QLineEdit>(rig.window.get(), QString()), content);
        // Also shows that the click on the picker toggle did not take the focus from the field.
        QVERIFY(content->hasFocus());
        QVERIFY(rig.shell->picking());
        QVERIFY(rig.shell->picker()->active());
        QVERIFY(byKey(rig.window.get(), QStringLiteral("menu-MENU:系统管理")));
    }

    void avatarOpensTheSettingsAndShowsTheEditMaskOnHover()
    {
        ShellRig rig;
        int opened = 0;
        rig.shell->setOnOpenSettings([&opened] { ++opened; });
        rig.shell->setSnapshot(snapshotOf(operatorContext()));
        rig.window->show();
        auto *avatar = byKey<app::RailAvatar>(rig.window.get(), QStringLiteral("me-entry"));
        QVERIFY(avatar);
        hover(avatar, true);
        QVERIFY(visibleByKey(rig.window.get(), QStringLiteral("avatar-edit-mask")));
        QTest::mouseClick(avatar, Qt::LeftButton);
        QCOMPARE(opened, 1);
        hover(avatar, false);
        QVERIFY(!visibleByKey(rig.window.get(), QStringLiteral("avatar-edit-mask")));
    }

    void avatarTakesAPressThatArrivesWithThePointer()
    {
        ShellRig rig;
        int opened = 0;
        rig.shell->setOnOpenSettings([&opened] { ++opened; });
        rig.shell->setSnapshot(snapshotOf(operatorContext()));
        rig.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
        auto *avatar = byKey<app::RailAvatar>(rig.window.get(), QStringLiteral("me-entry"));
        QVERIFY(avatar);
        // No move before: the press itself brings the pointer in, as a tap does.
        const QPoint centre = avatar->mapTo(rig.window.get(), avatar->rect().center());
        // Clicks the native window handle, so Qt itself finds the widget and makes it enter, which
        // a click sent to the avatar would skip. Whatever appears on entering, such as the edit
        // mask, must not take the press.
        QTest::mouseClick(rig.window->windowHandle(), Qt::LeftButton, {}, centre);
        QTRY_COMPARE(opened, 1);
    }

    void theAvatarShowsWhenItHasTheFocus()
    {
        ShellRig rig;
        rig.shell->setSnapshot(snapshotOf(operatorContext()));
        rig.window->show();
        // Focus is given only within the active window, so this comes before setFocus() is tried.
        QApplication::setActiveWindow(rig.window.get());
        auto *avatar = byKey<app::RailAvatar>(rig.window.get(), QStringLiteral("me-entry"));
        QVERIFY(avatar);
        // The pointer may rest there from before, and the window may have
        // given it the first focus: both leave first.
        hover(avatar, false);
        avatar->clearFocus();
        QVERIFY(!visibleByKey(rig.window.get(), QStringLiteral("avatar-edit-mask")));
        // Focus as it arrives with the Tab key has to show the same mask as hovering, so that
        // keyboard users see where they are.
        avatar->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(avatar->hasFocus());
        QVERIFY(visibleByKey(rig.window.get(), QStringLiteral("avatar-edit-mask")));
        avatar->clearFocus();
        QVERIFY(!visibleByKey(rig.window.get(), QStringLiteral("avatar-edit-mask")));
    }
};

// Widgets need a full QApplication, which this macro creates. The moc file included after it
// covers both UrlCatcher and the test class, as both are declared in a source file.
QTEST_MAIN(WorkspaceShellTest)
#include "tst_workspace_shell.moc"
