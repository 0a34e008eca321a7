/*
 * Checks when an anchored popup closes and where the keyboard focus goes afterwards. A test builds
 * a window, puts the focus in a chosen place, opens a popup on the anchor and moves the focus into
 * it. It then either deletes the anchor or its page, or dismisses the popup, and looks at the
 * focus widget that results. The starting focus has to be set before the popup opens, because that
 * is the place the popup is expected to return to.
 */
#include "foundation/ui/anchored_popup.h"
#include "foundation/ui/root_navigator.h"
#include "support/keys.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// Where the keyboard focus sat when the popup opened.
enum class FocusBefore { Anchor, InsideAnchor, Elsewhere, Nothing };

// A window with a page holding the anchor (a plain button, or a box with a
// text field in it) and a text field outside the page; the page sits in a
// navigator or straight in the window.
struct Window
{
    Window(bool withNavigator, bool anchorIsBox)
        : root(std::make_unique<QWidget>())
    {
        root->resize(640, 480);
        auto *layout = new QVBoxLayout(root.get());
        page = new QWidget;
        page->setObjectName("page");
        auto *pageLayout = new QVBoxLayout(page);
        if (anchorIsBox) {
            anchor = new QWidget(page);
            auto *boxLayout = new QVBoxLayout(anchor);
            auto *edit = new QLineEdit(anchor);
            edit->setObjectName("anchor-edit");
            boxLayout->addWidget(edit);
        } else {
            anchor = new QPushButton("anchor", page);
            anchor->setFocusPolicy(Qt::StrongFocus);
        }
        anchor->setObjectName("anchor");
        pageLayout->addWidget(anchor);
        pageLayout->addStretch(1);
        other = new QLineEdit(root.get());
        other->setObjectName("other");
        if (withNavigator) {
            auto *navigator = new RootNavigator(root.get());
            navigator->setHome(page);
            layout->addWidget(navigator);
        } else {
            layout->addWidget(page);
        }
        layout->addWidget(other);
        root->show();
        // A widget reports the focus only in the active window, so activation is awaited before a
        // test sets any focus.
        QApplication::setActiveWindow(root.get());
        QVERIFY(QTest::qWaitForWindowActive(root.get()));
    }

    // Owns the page, the anchor and the field below through Qt's parent chain. The raw pointers
    // dangle once a test deletes what they point to, and deleting the page takes the anchor with
    // it.
    std::unique_ptr<QWidget> root;
    QWidget *page = nullptr;
    QWidget *anchor = nullptr;
    QLineEdit *other = nullptr;
};

// Returns the popup still closed. Its content is a button that accepts the focus, so a test can
// move the focus into the popup and see what becomes of it.
AnchoredPopup *popupWithButton(QWidget *anchor)
{
    auto *popup = new AnchoredPopup(anchor);
    auto *inside = new QPushButton("inside");
    inside->setObjectName("popup-inside");
    inside->setFocusPolicy(Qt::StrongFocus);
    inside->setFixedSize(120, 40);
    popup->setContent(inside);
    return popup;
}

// InsideAnchor needs a window built with anchorIsBox, since the field it looks up is created only
// there.
void focusBefore(const Window &window, FocusBefore where)
{
    switch (where) {
    case FocusBefore::Anchor:
        window.anchor->setFocus();
        break;
    case FocusBefore::InsideAnchor:
        byKey<QLineEdit>(window.anchor, "anchor-edit")->setFocus();
        break;
    case FocusBefore::Elsewhere:
        window.other->setFocus();
        break;
    case FocusBefore::Nothing:
        // Showing the window can already have given some widget the focus, so starting with none
        // means clearing it.
        if (QApplication::focusWidget())
            QApplication::focusWidget()->clearFocus();
        break;
    }
}

} // namespace

// Lets the enum travel through a test table column. The macro specialises a Qt template, so it has
// to stand outside the namespaces and after the enum.
Q_DECLARE_METATYPE(FocusBefore)

class AnchoredPopupTest : public QObject
{
    Q_OBJECT

private slots:
    void deletingTheAnchorClosesAPopupHoldingTheFocus_data()
    {
        QTest::addColumn<bool>("withNavigator");
        QTest::addColumn<bool>("anchorIsBox");
        QTest::addColumn<FocusBefore>("before");
        QTest::addColumn<bool>("deletePage");
        QTest::newRow("focus came from the anchor") << true << false << FocusBefore::Anchor << false;
        QTest::newRow("focus came from the anchor, no navigator") << false << false << FocusBefore::Anchor << false;
        QTest::newRow("focus came from inside the anchor") << true << true << FocusBefore::InsideAnchor << false;
        QTest::newRow("focus came from elsewhere") << true << false << FocusBefore::Elsewhere << false;
        QTest::newRow("nothing had the focus") << false << false << FocusBefore::Nothing << false;
        // Here the anchor dies as a child of the page and not by a direct delete, while the field
        // that had the focus goes down with both.
        QTest::newRow("the anchor's page is deleted") << false << true << FocusBefore::InsideAnchor << true;
    }

    // The popup lives in the host, not in the anchor: the anchor's end closes
    // it while the anchor is half torn down, and nothing of the anchor may be
    // given the focus back then.
    void deletingTheAnchorClosesAPopupHoldingTheFocus()
    {
        QFETCH(bool, withNavigator);
        QFETCH(bool, anchorIsBox);
        QFETCH(FocusBefore, before);
        QFETCH(bool, deletePage);
        Window window(withNavigator, anchorIsBox);
        focusBefore(window, before);
        // The guarded pointer turns null when the popup is destroyed, so it can still be tested
        // after the anchor is gone.
        QPointer<AnchoredPopup> popup = popupWithButton(window.anchor);
        QSignalSpy closed(popup.data(), &AnchoredPopup::closed);
        popup->open();
        QVERIFY(popup->isOpen());
        // If the popup were a child of the anchor, it would simply be destroyed with it and the
        // closing below would not be exercised.
        QVERIFY(popup->parentWidget() != window.anchor);
        auto *inside = byKey<QPushButton>(popup, "popup-inside");
        inside->setFocus();
        QVERIFY(inside->hasFocus());

        if (deletePage)
            delete window.page;
        else
            delete window.anchor;

        // The signal has to arrive during the delete itself, and once only; no events have been
        // processed in between.
        QCOMPARE(closed.size(), 1);
        QVERIFY(!popup || !popup->isOpen());
        // Delivers pending deleteLater() calls at once, without waiting for the event loop, so the
        // popup must be gone on the next line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!popup);
        QWidget *focused = QApplication::focusWidget();
        // A field outside the anchor survives and must get the focus back. In the other rows the
        // former holder is gone or there was none, so no focus, the window or the other field are
        // all accepted.
        if (before == FocusBefore::Elsewhere)
            QCOMPARE(focused, window.other);
        else
            QVERIFY(!focused || focused == window.root.get() || focused == window.other);

        // The window goes on working.
        window.other->setFocus();
        QTest::keyClicks(window.other, "ok");
        QCOMPARE(window.other->text(), QStringLiteral("ok"));
    }

    void dismissGivesTheFocusBack_data()
    {
        QTest::addColumn<FocusBefore>("before");
        QTest::addColumn<QString>("expected");
        QTest::newRow("to the widget that had it") << FocusBefore::Elsewhere << "other";
        QTest::newRow("to the anchor when nothing had it") << FocusBefore::Nothing << "anchor";
    }

    void dismissGivesTheFocusBack()
    {
        QFETCH(FocusBefore, before);
        QFETCH(QString, expected);
        Window window(true, false);
        focusBefore(window, before);
        auto *popup = popupWithButton(window.anchor);
        popup->open();
        // With the focus inside the popup, dismissing it has to move the focus somewhere, which
        // makes the result below meaningful.
        byKey<QPushButton>(popup, "popup-inside")->setFocus();
        popup->dismiss();
        QVERIFY(QApplication::focusWidget());
        // The widgets are told apart by the object names that Window gave them.
        QCOMPARE(QApplication::focusWidget()->objectName(), expected);
    }
};

QTEST_MAIN(AnchoredPopupTest)
#include "tst_anchored_popup.moc"
