/*
 * Drives the pager in a real window: the tests set its state, click and type as a user would, and
 * compare the texts, enabled states and requests that follow. The callbacks only record what was
 * asked and feed no new state back, so the pager keeps the page it was given until a test calls
 * setState itself. Typed text stays in the field as a draft until a jump or a changed state
 * replaces it. Page counting is checked apart, through a static function that needs no window.
 */
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/pager/page_size_menu.h"
#include "foundation/components/pager/table_pagination.h"
#include "foundation/ui/ui_metrics.h"
#include "support/keys.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <limits>
#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// A screen's list footer: the pager under a stand-in for the table, and a
// line edit to move the focus to. Every page and size request is recorded.
struct PagerWindow
{
    // The state is set before the callbacks, so whatever is recorded comes from what the test does
    // later. Both callbacks hold this object's address, so it must stay where it was constructed.
    // The layout makes the widgets children of root, which deletes them; the raw pointers are good
    // only as long as root lives.
    PagerWindow(qint64 page, int pageSize, qint64 total, bool busy = false)
        : root(std::make_unique<QWidget>())
    {
        root->resize(900, 300);
        auto *column = new QVBoxLayout(root.get());
        other = new QLineEdit;
        other->setObjectName("other");
        column->addWidget(other);
        pager = new TablePagination;
        pager->setState(page, pageSize, total, busy);
        pager->setOnPageChanged([this](qint64 target) { pages.append(target); });
        pager->setOnPageSizeChanged([this](int size) { sizes.append(size); });
        column->addWidget(pager);
        column->addStretch(1);
        root->show();
        QApplication::setActiveWindow(root.get());
        // Focus checks depend on an active window. A failure here only warns and lets the test go
        // on, so look for this message first when a focus check fails.
        if (!QTest::qWaitForWindowActive(root.get()))
            qWarning("window not active");
    }

    QLineEdit *input() const { return byKey<QLineEdit>(root.get(), "table-page-input"); }
    AppButton *previous() const { return byKey<AppButton>(root.get(), "table-page-previous"); }
    AppButton *next() const { return byKey<AppButton>(root.get(), "table-page-next"); }
    QLabel *pageCount() const { return byKey<QLabel>(root.get(), "table-total-pages"); }
    QLabel *total() const { return byKey<QLabel>(root.get(), "table-total"); }

    // Replaces the field's content without submitting it. The click gives the focus, and selecting
    // all before Backspace clears the page number already there, so an empty text leaves an empty
    // field.
    void type(const QString &text) const
    {
        QLineEdit *field = input();
        QTest::mouseClick(field, Qt::LeftButton);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        // QTest types Latin-1 only; other text arrives as an input-method commit.
        bool latin = true;
        // Anything from 0x80 up takes the commit path. The full-width digit in the jump rows does,
        // while "12" and "abc" are typed key by key.
        for (const QChar c : text)
            latin = latin && c.unicode() < 0x80;
        if (latin) {
            QTest::keyClicks(field, text);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(field, &commit);
        }
    }
    // Return makes the pager read the field; typing alone leaves a draft there.
    void submit(const QString &text) const
    {
        type(text);
        QTest::keyClick(input(), Qt::Key_Return);
    }

    std::unique_ptr<QWidget> root;
    QLineEdit *other = nullptr;
    TablePagination *pager = nullptr;
    QList<qint64> pages;
    QList<int> sizes;
};

} // namespace

class TablePaginationTest : public QObject
{
    Q_OBJECT

private slots:
    void pageCount_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<qint64>("expected");
        constexpr qint64 most = std::numeric_limits<qint64>::max();
        // The count is at least 1: an empty list, a negative total and a page size that cannot
        // divide all give one page.
        QTest::newRow("empty") << qint64(0) << 10 << qint64(1);
        QTest::newRow("95 by 10") << qint64(95) << 10 << qint64(10);
        QTest::newRow("exact") << qint64(100) << 10 << qint64(10);
        QTest::newRow("one over") << qint64(101) << 10 << qint64(11);
        QTest::newRow("negative total") << qint64(-5) << 10 << qint64(1);
        QTest::newRow("size zero") << qint64(5) << 0 << qint64(1);
        QTest::newRow("size negative") << qint64(5) << -3 << qint64(1);
        QTest::newRow("largest total by 1") << most << 1 << most;
        // Rounds up without overflow, where adding 99 to the largest value before dividing would
        // pass the 64-bit limit. The same form gives 100 / 10 + 1 = 11 for 101 entries by 10.
        QTest::newRow("largest total by 100") << most << 100 << (most - 1) / 100 + 1;
    }
    void pageCount()
    {
        QFETCH(qint64, total);
        QFETCH(int, pageSize);
        QFETCH(qint64, expected);
        QCOMPARE(TablePagination::pageCountFor(total, pageSize), expected);
    }

    // Total 95 at 10 per page (10 pages), on page 3.
    void jump_data()
    {
        // The rows cover three outcomes. A whole number is clamped to 1 to 10 and requested, so 12
        // asks for 10. Text that does not read as a number puts page 3 back and asks nothing. The
        // current page asks nothing either.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Zero is free to mean this because a requested page is at least 1.
        QTest::addColumn<qint64>("requested"); // 0: nothing asked
        QTest::newRow("past the end") << "12" << "10" << qint64(10);
        QTest::newRow("zero") << "0" << "1" << qint64(1);
        QTest::newRow("negative") << "-3" << "1" << qint64(1);
        QTest::newRow("inside") << "7" << "7" << qint64(7);
        QTest::newRow("blanks around") << "  5 " << "5" << qint64(5);
        QTest::newRow("plus sign") << "+4" << "4" << qint64(4);
        QTest::newRow("letters") << "abc" << "3" << qint64(0);
        QTest::newRow("empty") << "" << "3" << qint64(0);
        QTest::newRow("inner blank") << "1 2" << "3" << qint64(0);
        QTest::newRow("full-width digits") << QString::fromUtf8("５") << "3" << qint64(0);
        QTest::newRow("current page") << "3" << "3" << qint64(0);
        // A number too long for 64 bits still has a sign, so it leads to the last or the first
        // page instead of counting as unreadable.
        QTest::newRow("beyond 64 bits") << "99999999999999999999999" << "10" << qint64(10);
        QTest::newRow("below 64 bits") << "-99999999999999999999999" << "1" << qint64(1);
    }
    void jump()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(qint64, requested);
        PagerWindow window(3, 10, 95);
        window.submit(typed);
        // The pager has to correct the field itself, as the recording callback sets no new state.
        QCOMPARE(window.input()->text(), shown);
        // Comparing the whole list also catches a repeated request, such as a second one made when
        // the field loses its focus.
        QCOMPARE(window.pages, requested ? QList<qint64>{requested} : QList<qint64>{});
        // Every jump, even one that asks nothing, gives up the keyboard focus.
        QVERIFY(!window.input()->hasFocus());
    }

    void navigation_data()
    {
        QTest::addColumn<qint64>("page");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("previousEnabled");
        QTest::addColumn<bool>("nextEnabled");
        QTest::newRow("first of ten") << qint64(1) << qint64(95) << false << false << true;
        QTest::newRow("middle") << qint64(5) << qint64(95) << false << true << true;
        QTest::newRow("last of ten") << qint64(10) << qint64(95) << false << true << false;
        QTest::newRow("busy") << qint64(5) << qint64(95) << true << false << false;
        // An empty list still has one page, so page 1 is both the first and the last.
        QTest::newRow("empty list") << qint64(1) << qint64(0) << false << false << false;
    }
    void navigation()
    {
        QFETCH(qint64, page);
        QFETCH(qint64, total);
        QFETCH(bool, busy);
        QFETCH(bool, previousEnabled);
        QFETCH(bool, nextEnabled);
        PagerWindow window(page, 10, total, busy);
        QCOMPARE(window.previous()->isEnabled(), previousEnabled);
        QCOMPARE(window.next()->isEnabled(), nextEnabled);
        // Both clicks count from the same page, since the first request changes no state: page 5
        // records 4 and then 6. A click on a disabled button must add nothing.
        QTest::mouseClick(window.previous(), Qt::LeftButton);
        QTest::mouseClick(window.next(), Qt::LeftButton);
        QList<qint64> expected;
        if (previousEnabled)
            expected.append(page - 1);
        if (nextEnabled)
            expected.append(page + 1);
        QCOMPARE(window.pages, expected);
        QCOMPARE(window.previous()->toolTip(), QStringLiteral("上一页"));
        QCOMPARE(window.next()->toolTip(), QStringLiteral("下一页"));
    }

    void showsTotalsAndCount()
    {
        PagerWindow window(2, 10, 95);
        // 95 entries at 10 each make nine full pages and one of five, hence the 10 pages below.
        QCOMPARE(window.total()->text(), QStringLiteral("共 95 条"));
        QCOMPARE(window.pageCount()->text(), QStringLiteral("10"));
        QCOMPARE(window.pageCount()->toolTip(), QStringLiteral("共 10 页"));
        QCOMPARE(window.input()->text(), QStringLiteral("2"));
        QCOMPARE(window.input()->accessibleName(), QStringLiteral("页码"));
        QVERIFY(window.input()->isEnabled());
        QCOMPARE(byKey<AppButton>(window.root.get(), "table-page-size")->text(), QStringLiteral("10 条/页"));
        QVERIFY(visibleByKey(window.root.get(), "table-pagination-content"));
        QVERIFY(visibleByKey(window.root.get(), "table-page-position"));
    }

    void emptyAndNegativeTotals_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::newRow("zero") << qint64(0);
        QTest::newRow("negative") << qint64(-7);
    }
    // A negative total is shown as 0 entries on one page, with the field and both arrows disabled.
    void emptyAndNegativeTotals()
    {
        QFETCH(qint64, total);
        PagerWindow window(1, 10, total);
        QCOMPARE(window.total()->text(), QStringLiteral("共 0 条"));
        QCOMPARE(window.pageCount()->text(), QStringLiteral("1"));
        QVERIFY(!window.input()->isEnabled());
        QVERIFY(!window.previous()->isEnabled());
        QVERIFY(!window.next()->isEnabled());
    }

    void busyDisablesEverythingAndIgnoresEnter()
    {
        PagerWindow window(3, 10, 95);
        window.type(QStringLiteral("8"));
        // Only the busy flag changes here, so the typed 8 must survive the call.
        window.pager->setState(3, 10, 95, true);
        QVERIFY(!window.input()->isEnabled());
        QVERIFY(!byKey<AppButton>(window.root.get(), "table-page-size")->isEnabled());
        // Enter reaching the pager while busy (a field disabled mid-typing).
        window.pager->jump();
        // The test calls jump directly because a disabled field takes no key input. While busy, a
        // jump must neither ask for page 8 nor put the text back to 3.
        QVERIFY(window.pages.isEmpty());
        QCOMPARE(window.input()->text(), QStringLiteral("8"));
    }

    void typingAloneChangesNothing()
    {
        PagerWindow window(3, 10, 95);
        window.type(QStringLiteral("7"));
        // Moving the focus away ends the editing but must not count as a jump.
        QTest::mouseClick(window.other, Qt::LeftButton);
        QVERIFY(window.other->hasFocus());
        QCOMPARE(window.input()->text(), QStringLiteral("7"));
        QVERIFY(window.pages.isEmpty());
        // The same values again (a repaint, a busy flag flipping) keep the typed text.
        window.pager->setState(3, 10, 95, true);
        window.pager->setState(3, 10, 95, false);
        QCOMPARE(window.input()->text(), QStringLiteral("7"));
    }

    void newValuesReplaceTypedText_data()
    {
        // Each row changes exactly one of the values 3, 10 and 95. With the new size or total,
        // page 3 stays current and still exists, so the draft is dropped because a value changed,
        // not because the page did.
        QTest::addColumn<qint64>("page");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<qint64>("total");
        QTest::newRow("new page") << qint64(4) << 10 << qint64(95);
        QTest::newRow("new size") << qint64(3) << 20 << qint64(95);
        QTest::newRow("new total") << qint64(3) << 10 << qint64(96);
    }
    void newValuesReplaceTypedText()
    {
        QFETCH(qint64, page);
        QFETCH(int, pageSize);
        QFETCH(qint64, total);
        PagerWindow window(3, 10, 95);
        window.type(QStringLiteral("9"));
        window.pager->setState(page, pageSize, total, false);
        QCOMPARE(window.input()->text(), QString::number(page));
        QVERIFY(window.pages.isEmpty());
    }

    void followsTextScale()
    {
        // The scale is shared by the whole process. It goes back to 1 before the first comparison,
        // because a failed QCOMPARE returns at once and would leave later tests at scale 2.
        UiMetrics::instance().setTextScale(2);
        PagerWindow window(1, 10, 95);
        QWidget *position = byKey(window.root.get(), "table-page-position");
        auto *field = byKey<AppTextField>(window.root.get(), "table-page-input");
        const int width = position->width();
        const int height = field->height();
        // The open window must follow within this call, as no events are processed before the
        // halved sizes are read: 288 becomes 144 and 72 becomes 36.
        UiMetrics::instance().setTextScale(1);
        QCOMPARE(width, 288);
        QCOMPARE(height, 72);
        QCOMPARE(position->width(), 144);
        QCOMPARE(field->height(), 36);
    }
};

QTEST_MAIN(TablePaginationTest)
#include "tst_table_pagination.moc"
