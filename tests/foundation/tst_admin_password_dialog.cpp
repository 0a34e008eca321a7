#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dialogs/admin_password_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/navigator_route.h"
#include "foundation/ui/root_navigator.h"
#include "support/keys.h"
#include "support/task_runner.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>

using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// The main window as the console builds it: a navigator over a home page,
// and the dialog opened from the home as a screen would.
struct Window
{
    explicit Window(int width = 800)
        : root(std::make_unique<QWidget>())
    {
        root->resize(width, 600);
        auto *layout = new QVBoxLayout(root.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new RootNavigator(root.get());
        layout->addWidget(navigator);
        home = new QWidget;
        home->setObjectName("home");
        navigator->setHome(home);
        root->show();
        QApplication::setActiveWindow(root.get());
        if (!QTest::qWaitForWindowActive(root.get()))
            qWarning("window not active");
    }

    AdminPasswordDialog *dialog() const { return byKey<AdminPasswordDialog>(root.get(), "admin-password-dialog"); }
    QLineEdit *field() const { return byKey<QLineEdit>(root.get(), "admin-password-field"); }
    QWidget *box(int index) const
    {
        return byKey<QWidget>(root.get(), QStringLiteral("admin-password-digit-%1").arg(index));
    }
    AppButton *submit() const { return byKey<AppButton>(root.get(), "admin-password-submit"); }
    NavigatorRoute *route() const { return byKey<NavigatorRoute>(root.get(), "admin-password-dialog-route"); }

    std::unique_ptr<QWidget> root;
    RootNavigator *navigator = nullptr;
    QWidget *home = nullptr;
};

// Types `script` into the field: characters are keystrokes, except "#n"
// (a tap on box n), "⌫" (Backspace), "⌦" (Delete), "←" and "→".
void play(const Window &window, const QString &script)
{
    QLineEdit *field = window.field();
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        if (c == QLatin1Char('#') && i + 1 < script.size()) {
            const int index = script.at(++i).digitValue();
            QTest::mouseClick(window.box(index), Qt::LeftButton);
        } else if (c == QChar(0x232B)) {
            QTest::keyClick(field, Qt::Key_Backspace);
        } else if (c == QChar(0x2326)) {
            QTest::keyClick(field, Qt::Key_Delete);
        } else if (c == QChar(0x2190)) {
            QTest::keyClick(field, Qt::Key_Left);
        } else if (c == QChar(0x2192)) {
            QTest::keyClick(field, Qt::Key_Right);
        } else {
            QTest::keyClick(field, c.toLatin1());
        }
    }
}

QColor activeBorder()
{
    return withOpacity(AppPalette::theme().colors.onSurface, 0.65);
}

QColor restingBorder()
{
    return AppPalette::theme().colors.outline;
}

// What the operator sees in the six boxes: dots for the digits, and the
// active border on `active` only while the field has the focus.
void verifyBoxes(const AdminPasswordDialog *dialog, int digits, int active, bool focused)
{
    for (int index = 0; index < AdminPasswordDialog::digitCount; ++index) {
        QCOMPARE(dialog->boxFilled(index), index < digits);
        const bool highlighted = focused && index == active;
        QCOMPARE(dialog->boxBorderColor(index), highlighted ? activeBorder() : restingBorder());
    }
}

} // namespace

class AdminPasswordDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QGuiApplication::clipboard()->clear(); }

    void opensFocusedAndEmpty()
    {
        Window window;
        auto pending = showAdminPasswordDialog(window.home);
        AdminPasswordDialog *dialog = window.dialog();
        QVERIFY(dialog);
        QVERIFY(window.route());
        QVERIFY(window.navigator->isCurrent(window.route()));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(window.field()));
        QCOMPARE(window.field()->echoMode(), QLineEdit::Password);
        QVERIFY(!window.submit()->isEnabled());
        verifyBoxes(dialog, 0, 0, true);

        // The boxes show the active one only while the field holds the focus.
        dialog->header()->closeButton()->setFocus();
        QVERIFY(!dialog->entryFocused());
        verifyBoxes(dialog, 0, 0, false);
        QTest::mouseClick(window.box(3), Qt::LeftButton);
        QVERIFY(dialog->entryFocused());
        verifyBoxes(dialog, 0, 0, true);
        QVERIFY(!pending.isReady());
    }

    void editing_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("active");

        QTest::newRow("five digits") << "12345" << "12345" << 5;
        QTest::newRow("six digits") << "123456" << "123456" << 5;
        QTest::newRow("seventh digit refused") << "1234567" << "123456" << 5;
        QTest::newRow("other characters dropped") << "1a2 -b3" << "123" << 3;
        QTest::newRow("tap third box, type 9") << "123456#29" << "129456" << 3;
        QTest::newRow("tap third box, backspace") << "123456#2⌫" << "12456" << 2;
        QTest::newRow("tap sixth box after two digits") << "12#5" << "12" << 2;
        QTest::newRow("tap first box, delete") << "123456#0⌦" << "23456" << 0;
        QTest::newRow("arrow back, insert") << "1234←9" << "12394" << 4;
        QTest::newRow("arrows back, delete") << "123←←⌦" << "13" << 1;
        QTest::newRow("arrow forward past the end") << "12→→" << "12" << 2;
        QTest::newRow("backspace on empty") << "⌫" << "" << 0;
        QTest::newRow("backspace, then a sixth digit again") << "123456⌫7" << "123457" << 5;
    }

    void editing()
    {
        QFETCH(QString, script);
        QFETCH(QString, text);
        QFETCH(int, active);

        Window window;
        auto pending = showAdminPasswordDialog(window.home);
        QTRY_VERIFY(window.dialog()->entryFocused());
        play(window, script);

        QCOMPARE(window.field()->text(), text);
        QCOMPARE(window.dialog()->activeIndex(), active);
        QCOMPARE(window.submit()->isEnabled(), text.size() == 6);
        verifyBoxes(window.dialog(), int(text.size()), active, true);
        QVERIFY(!pending.isReady());
    }

    void paste_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("active");

        QTest::newRow("eight digits with separators fill the empty field")
            << "" << "12-34 5a6 78" << "123456" << 5;
        QTest::newRow("no digits at all") << "12" << "ab c" << "12" << 2;
        QTest::newRow("over the selected digit") << "123456#1" << "987" << "198734" << 4;
        QTest::newRow("appended, cut at six") << "1234" << "5678" << "123456" << 5;
        QTest::newRow("full field with the caret at the end") << "123456" << "99" << "123456" << 5;
    }

    void paste()
    {
        QFETCH(QString, before);
        QFETCH(QString, clipboard);
        QFETCH(QString, text);
        QFETCH(int, active);

        Window window;
        auto pending = showAdminPasswordDialog(window.home);
        QTRY_VERIFY(window.dialog()->entryFocused());
        play(window, before);
        QGuiApplication::clipboard()->setText(clipboard);
        QTest::keySequence(window.field(), QKeySequence::Paste);

        QCOMPARE(window.field()->text(), text);
        QCOMPARE(window.dialog()->activeIndex(), active);
        QCOMPARE(window.submit()->isEnabled(), text.size() == 6);
        verifyBoxes(window.dialog(), int(text.size()), active, true);
    }

    void incompleteEntryStaysOpen()
    {
        Window window;
        auto pending = showAdminPasswordDialog(window.home);
        QTRY_VERIFY(window.dialog()->entryFocused());
        play(window, "12345");
        QTest::keyClick(window.field(), Qt::Key_Return);
        QTest::mouseClick(window.submit(), Qt::LeftButton);
        QCoreApplication::processEvents();

        QVERIFY(!pending.isReady());
        QVERIFY(window.navigator->isCurrent(window.route()));
        QCOMPARE(window.field()->text(), QStringLiteral("12345"));
    }

    void submitDelivers_data()
    {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("enter") << true;
        QTest::newRow("confirm button") << false;
    }

    void submitDelivers()
    {
        QFETCH(bool, byEnter);

        Window window;
        auto pending = showAdminPasswordDialog(window.home);
        QTRY_VERIFY(window.dialog()->entryFocused());
        play(window, "123456");
        const QPointer<QLineEdit> field(window.field());
        const QPointer<AdminPasswordDialog> dialog(window.dialog());
        QVERIFY(field->isUndoAvailable());

        if (byEnter)
            QTest::keyClick(field, Qt::Key_Return);
        else
            QTest::mouseClick(window.submit(), Qt::LeftButton);
        // The entry is gone at once, before the caller resumes, and the undo
        // history cannot bring it back.
        QVERIFY(field);
        QCOMPARE(field->text(), QString());
        QVERIFY(!field->isUndoAvailable());
        verifyBoxes(dialog, 0, 0, false);
        // A late second submit (Enter after the click) reaches a closed dialog.
        QTest::keyClick(field, Qt::Key_Return);

        const std::optional<QString> digits = runTask(std::move(pending));
        QCOMPARE(digits, std::optional<QString>(QStringLiteral("123456")));
        QVERIFY(window.navigator->homeIsCurrent());
        QTRY_VERIFY(!dialog);
    }

    void otherClosesYieldNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("header close") << "close";
        QTest::newRow("barrier") << "barrier";
        QTest::newRow("escape") << "escape";
        QTest::newRow("navigator pops everything") << "pop-to-first";
    }

    void otherClosesYieldNothing()
    {
        QFETCH(QString, how);

        Window window;
        auto pending = showAdminPasswordDialog(window.home);
        QTRY_VERIFY(window.dialog()->entryFocused());
        play(window, "123456");
        const QPointer<QLineEdit> field(window.field());
        QVERIFY(field->isUndoAvailable());

        if (how == "close")
            QTest::mouseClick(window.dialog()->header()->closeButton(), Qt::LeftButton);
        else if (how == "barrier")
            QTest::mouseClick(window.route(), Qt::LeftButton, {}, QPoint(5, 5));
        else if (how == "escape")
            QTest::keyClick(field, Qt::Key_Escape);
        else
            window.navigator->popToFirst();

        QVERIFY(field);
        QCOMPARE(field->text(), QString());
        QVERIFY(!field->isUndoAvailable());
        const std::optional<QString> digits = runTask(std::move(pending));
        QCOMPARE(digits, std::nullopt);
        QVERIFY(window.navigator->homeIsCurrent());
    }

    void compactForm_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("dialogWidth");
        QTest::addColumn<int>("padding");
        QTest::addColumn<int>("spacing");

        // The dialog keeps 24 on each side of the window and is at most 520 wide.
        QTest::newRow("wide window") << 1000 << 520 << 32 << 20;
        QTest::newRow("exactly 440 for the dialog") << 488 << 440 << 32 << 20;
        QTest::newRow("just under 440") << 487 << 439 << 20 << 10;
        QTest::newRow("narrow window") << 400 << 352 << 20 << 10;
    }

    void compactForm()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, dialogWidth);
        QFETCH(int, padding);
        QFETCH(int, spacing);

        Window window(windowWidth);
        auto pending = showAdminPasswordDialog(window.home);
        AdminPasswordDialog *dialog = window.dialog();
        QTRY_COMPARE(dialog->width(), dialogWidth);
        QCOMPARE(dialog->compact(), dialogWidth < 440);
        QTRY_COMPARE(dialog->header()->mapTo(dialog, QPoint(0, 0)), QPoint(padding, padding));
        const int stripTop = padding + dialog->header()->height() + 28;
        QCOMPARE(window.box(0)->mapTo(dialog, QPoint(0, 0)), QPoint(padding, stripTop));
        QCOMPARE(window.box(0)->height(), 58);
        for (int index = 1; index < AdminPasswordDialog::digitCount; ++index) {
            const QWidget *left = window.box(index - 1);
            QCOMPARE(window.box(index)->x() - (left->x() + left->width()), spacing);
            QVERIFY(qAbs(window.box(index)->width() - left->width()) <= 1);
        }
        const QWidget *last = window.box(5);
        QCOMPARE(last->mapTo(dialog, QPoint(last->width(), 0)).x(), dialogWidth - padding);
        // The confirm button closes the column at the bottom right, and the
        // whole column fits without scrolling.
        const QRect button(window.submit()->mapTo(dialog, QPoint(0, 0)), window.submit()->size());
        QCOMPARE(button.right() + 1, dialogWidth - padding);
        QCOMPARE(button.top(), window.box(0)->mapTo(dialog, QPoint(0, 58)).y() + 32);
        QCOMPARE(button.bottom() + 1, dialog->height() - padding);
        // Scroll bars show and hide through a queued update.
        QTRY_VERIFY(!byKey<QScrollArea>(dialog, "admin-password-scroll")->verticalScrollBar()->isVisible());
    }

    void confirmButtonLook()
    {
        Window window;
        auto pending = showAdminPasswordDialog(window.home);
        AppButton *button = window.submit();
        const Theme theme = AppPalette::theme();
        QCOMPARE(button->text(), QStringLiteral("确认"));
        QVERIFY(button->round());

        const ButtonLook disabled = button->look();
        QCOMPARE(disabled.background, withOpacity(theme.colors.secondary, 0.22));
        QCOMPARE(disabled.foreground, withOpacity(theme.colors.onSurface, 0.38));

        play(window, "123456");
        const ButtonLook rest = button->lookFor({});
        QCOMPARE(rest.background, theme.colors.secondary);
        QCOMPARE(rest.foreground, QColor::fromRgba(0xFF222222u));
        QCOMPARE(rest.overlay.alpha(), 0);
        QCOMPARE(rest.border.alpha(), 0);
        QCOMPARE(button->lookFor({.hovered = true}).overlay, withOpacity(QColor::fromRgba(0xFF222222u), 0.08));
        QCOMPARE(button->lookFor({.hovered = true, .pressed = true}).overlay,
                 withOpacity(QColor::fromRgba(0xFF222222u), 0.16));
        QVERIFY(button->width() >= 84);
        QVERIFY(button->height() >= 44);
    }
};

QTEST_MAIN(AdminPasswordDialogTest)
#include "tst_admin_password_dialog.moc"
