/*
 * Checks a count badge alone and attached to a button: the box and accessible name it takes for a
 * count, how it tracks the button's geometry and visibility, and that clicks pass through it. The
 * table-driven test gives the badge a parent directly, while the other tests create it without one
 * and leave its placement to attachTo. It also covers the end of the pair: deleting the button
 * must take the badge with it.
 */
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/indicators/app_count_badge.h"
#include "support/keys.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace quorvine::foundation;
using namespace quorvine::testing;

class CountBadgeTest : public QObject
{
    Q_OBJECT

private slots:
    void sizeAndText_data();
    void sizeAndText();
    void followsItsChildWithoutClipping();
    void clicksReachTheChild();
    void goesWithItsChild();
};

void CountBadgeTest::sizeAndText_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<qreal>("size");
    QTest::addColumn<bool>("shown");
    QTest::newRow("zero") << 0 << 14.0 << false;
    QTest::newRow("negative") << -3 << 14.0 << false;
    QTest::newRow("one") << 1 << 14.0 << true;
    QTest::newRow("1234 in full") << 1234 << 16.0 << true;
}

void CountBadgeTest::sizeAndText()
{
    QFETCH(int, count);
    QFETCH(qreal, size);
    QFETCH(bool, shown);
    QWidget holder;
    auto *badge = new AppCountBadge(&holder);
    badge->setBadgeSize(size);
    badge->setCount(count);
    // The holder is not shown, so isVisible would be false for each row of the table; the
    // collapsed size tells an absent badge instead.
    if (!shown) {
        QCOMPARE(badge->size(), QSize(0, 0));
        QVERIFY(badge->accessibleName().isEmpty());
        return;
    }
    QCOMPARE(badge->height(), int(size));
    QVERIFY(badge->width() >= int(size));
    QCOMPARE(badge->accessibleName(), QStringLiteral("%1 条待处理").arg(count));
    if (count >= 1000)
        QVERIFY(badge->width() > int(size)); // grows, never shortened
}

void CountBadgeTest::followsItsChildWithoutClipping()
{
    QWidget row;
    row.resize(300, 100);
    auto *button = AppButton::iconButton(0xe5c5, QStringLiteral("default"), &row);
    button->setObjectName(QStringLiteral("kol-withdrawals"));
    button->setGeometry(50, 30, 32, 32);
    auto *badge = new AppCountBadge;
    badge->setBadgeSize(16);
    badge->setCount(12);
    badge->setOffset(QPoint(0, 2));
    badge->attachTo(button);
    // isVisible needs shown ancestors, so the row is shown before the checks on visibility.
    row.show();
    QCOMPARE(badge->parentWidget(), &row); // a sibling: the button's box does not clip it
    QVERIFY(badge->isVisible());
    // QRect::right is x + width - 1: the button ends at 50 + 32 - 1 = 81, and the badge with x
    // offset 0 ends there too.
    QCOMPARE(badge->geometry().right(), button->geometry().right());
    QCOMPARE(badge->y(), button->y() + 2);
    button->move(120, 10);
    QCOMPARE(badge->geometry().right(), button->geometry().right());
    QCOMPARE(badge->y(), 12);
    button->resize(60, 40);
    QCOMPARE(badge->geometry().right(), button->geometry().right());
    button->hide();
    QVERIFY(!badge->isVisible());
    button->show();
    QVERIFY(badge->isVisible());
    // The button is showing here, so the count alone hides the badge.
    badge->setCount(0);
    QVERIFY(!badge->isVisible());
}

void CountBadgeTest::goesWithItsChild()
{
    QWidget row;
    row.resize(200, 80);
    auto *button = new AppButton(QStringLiteral("提现"), QStringLiteral("default"), &row);
    auto *badge = new AppCountBadge;
    badge->setCount(3);
    badge->attachTo(button);
    row.show();
    QVERIFY(badge->isVisible());
    const QPointer<AppCountBadge> guard(badge);
    // Qt deletes children with their parent, but the badge is not the button's child, so it has to
    // react to the deletion itself.
    delete button;
    QVERIFY(!badge->isVisible());
    // The badge must vanish at once, yet may be destroyed later from the event loop, hence the
    // polling.
    QTRY_VERIFY(!guard);
    QVERIFY(row.findChildren<AppCountBadge *>().isEmpty());
}

void CountBadgeTest::clicksReachTheChild()
{
    QWidget row;
    row.resize(200, 80);
    auto *button = new AppButton(QStringLiteral("提现"), QStringLiteral("default"), &row);
    button->setGeometry(20, 20, 80, 32);
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    auto *badge = new AppCountBadge;
    badge->setCount(3);
    badge->attachTo(button);
    row.show();
    QVERIFY(badge->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QPoint onBadge = badge->geometry().center();
    // childAt skips widgets that are transparent for mouse events, so it finds the button under
    // the badge.
    QCOMPARE(row.childAt(onBadge), button);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->mapFrom(&row, onBadge));
    QCOMPARE(clicks.size(), 1);
}

QTEST_MAIN(CountBadgeTest)
#include "tst_count_badge.moc"
