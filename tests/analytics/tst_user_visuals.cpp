/*
 * Puts the marriage badge, metric tooltip, overview strip and user identity into real windows and
 * checks what a user would see or a screen reader would be told. Widgets inside the strip and the
 * tooltip bubble are looked up by key among the visible ones, so a hidden widget counts as absent.
 * Pointer events are built by hand and sent straight to the widget, which keeps the tests
 * independent of the real mouse. Each slot creates its own window, and the children die with it.
 */
#include "analytics/orvik_replies.h"
#include "analytics/ui/users/metric_tooltip.h"
#include "analytics/ui/users/orvik_users_overview.h"
#include "analytics/ui/users/user_identity.h"
#include "analytics/ui/users/user_marriage_badge.h"
#include "foundation/components/media/user_avatar.h"
#include "support/keys.h"

#include <QEnterEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

using namespace quorvine::analytics;
using namespace quorvine::testing;

namespace {

// The figures' family: "DIN Alternate" where the system has it; a font's list
// leaves out a family the system lacks, and the CJK family draws them.
QString figureFamily()
{
    // Looked up at run time, since the expected family depends on the fonts of the machine that
    // runs the test.
    const QString design = QStringLiteral("DIN Alternate");
    return QFontDatabase::hasFamily(design) ? design : QStringLiteral("Noto Sans CJK SC");
}

// Builds the event with the same point in child, window and screen coordinates. sendEvent()
// delivers it before returning, so the caller can check the effect on the next line.
void enter(QWidget *child, QPointF at)
{
    QEnterEvent event(at, child->mapTo(child->window(), at.toPoint()), child->mapToGlobal(at.toPoint()));
    QCoreApplication::sendEvent(child, &event);
}

void leave(QWidget *child)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(child, &event);
}

} // namespace

class UserVisualsTest : public QObject
{
    Q_OBJECT

private slots:
    void marriageBadges_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("single") << QStringLiteral("SINGLE") << QStringLiteral("未婚单身");
        QTest::newRow("divorced") << QStringLiteral("DIVORCED") << QStringLiteral("离婚单身");
        QTest::newRow("in love") << QStringLiteral("IN_LOVE") << QStringLiteral("恋爱中");
        QTest::newRow("married") << QStringLiteral("MARRIED") << QStringLiteral("已婚");
        // A status the badge does not know is treated like none at all: no text and no badge.
        QTest::newRow("unknown") << QStringLiteral("WIDOWED") << QString();
        QTest::newRow("none") << QString() << QString();
    }

    void marriageBadges()
    {
        QFETCH(QString, status);
        QFETCH(QString, text);
        QWidget window;
        // The column holds a QString, which cannot be absent, so a null one stands for the missing
        // status.
        auto *badge = new UserMarriageBadge(status.isNull() ? std::nullopt : std::optional<QString>(status), &window);
        // A child counts as visible only once its window is shown, so this must come before the
        // visibility checks.
        window.show();
        QCOMPARE(badge->text(), text);
        QCOMPARE(badge->isVisible(), !text.isEmpty());
        // An empty size hint keeps a layout from reserving room for a badge that shows nothing.
        QCOMPARE(badge->sizeHint().isEmpty(), text.isEmpty());
        // A known status after an unknown one shows again.
        badge->setStatus(QStringLiteral("MARRIED"));
        QVERIFY(badge->isVisible());
        QCOMPARE(badge->text(), QStringLiteral("已婚"));
    }

    void showsItsBubbleWhileThePointerIsOver_data()
    {
        QTest::addColumn<int>("childLeft");
        QTest::addColumn<bool>("bubbleOnTheRight");
        QTest::newRow("room on the right") << 20 << true;
        // The child ends at 820 + 160 = 980, which leaves 20 pixels on its right in a window of
        // 1000.
        QTest::newRow("near the right edge") << 820 << false;
    }

    void showsItsBubbleWhileThePointerIsOver()
    {
        QFETCH(int, childLeft);
        QFETCH(bool, bubbleOnTheRight);
        QWidget window;
        window.resize(1000, 400);
        auto *child = new QLabel(QStringLiteral("¥12.5"), &window);
        child->setGeometry(childLeft, 100, 160, 40);
        // Contains markup on purpose of the checks below: the tags must appear as typed, not turn
        // the text bold.
        const QString hostile = QStringLiteral("<b>实付</b> ¥1");
        MetricTooltip::attach(child, QStringLiteral("推广分成"), hostile);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The accessible name is set on attaching, so title and text can be read out without
        // hovering.
        QCOMPARE(child->accessibleName(), QStringLiteral("推广分成，") + hostile);
        QVERIFY(!visibleByKey(&window, MetricTooltip::bubbleKey));

        enter(child, QPointF(10, 10));
        QWidget *bubble = visibleByKey(&window, MetricTooltip::bubbleKey);
        QVERIFY(bubble);
        // If the bubble took mouse events, it could draw the pointer away from the child and so
        // cause the Leave that hides it.
        QVERIFY(bubble->testAttribute(Qt::WA_TransparentForMouseEvents));
        // As a child of the window rather than of the label, the bubble is not clipped to the
        // label's small rectangle.
        QCOMPARE(bubble->parentWidget(), &window);
        const QList<QLabel *> labels = bubble->findChildren<QLabel *>();
        QCOMPARE(labels.size(), 2);
        QCOMPARE(labels.at(1)->text(), hostile);
        // QLabel's default format guesses, and would render the tags as rich text.
        QCOMPARE(labels.at(1)->textFormat(), Qt::PlainText);
        QCOMPARE(bubble->geometry().left() >= child->geometry().right(), bubbleOnTheRight);
        // Integer rectangles round their centres, so a difference of one pixel is allowed.
        QVERIFY(qAbs(bubble->geometry().center().y() - child->geometry().center().y()) <= 1);

        leave(child);
        QVERIFY(!visibleByKey(&window, MetricTooltip::bubbleKey));
    }

    void overviewShowsItsFiguresOrASkeleton()
    {
        QWidget window;
        window.resize(600, 300);
        auto *overview = new OrvikUsersOverview(&window);
        overview->setGeometry(0, 0, 600, OrvikUsersOverview::stripHeight);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Until setOverview() is first called, the skeleton stands in for the figures.
        QWidget *loading = visibleByKey(&window, QStringLiteral("users-overview-loading"));
        QVERIFY(loading);
        QCOMPARE(loading->accessibleName(), QStringLiteral("正在加载"));

        overview->setOverview(UsersOverview::fromJson(usersOverview()));
        // The strip need not be there as soon as setOverview() returns; the macro keeps processing
        // events until it appears or time runs out.
        QTRY_VERIFY(visibleByKey(&window, QStringLiteral("users-overview-strip")));
        // Keys count from 1 while the list of metrics counts from 0, so value-2 is the metric at
        // index 1.
        auto *value = visibleByKey<QLabel>(&window, QStringLiteral("users-overview-value-2"));
        QVERIFY(value);
        QCOMPARE(value->text(), QStringLiteral("¥10"));
        QCOMPARE(value->font().family(), figureFamily());
        QCOMPARE(value->accessibleName(), QStringLiteral("推广分成，所有推广用户可获得的分成金额"));
        auto *badge = visibleByKey<QLabel>(&window, QStringLiteral("users-overview-badge-1"));
        QCOMPARE(badge->text(), QStringLiteral("占比25.50%"));
        for (const char *icon : {"users-overview-icon-1", "users-overview-icon-3"}) {
            auto *label = visibleByKey<QLabel>(&window, QString::fromLatin1(icon));
            // A null pixmap would mean that the icon failed to load, which the label alone would
            // not reveal.
            QVERIFY2(!label->pixmap().isNull(), icon);
        }
        // Narrower than the strip: it scrolls sideways.
        QVERIFY(overview->horizontalScrollBar()->maximum() >= OrvikUsersOverview::minimumStripWidth - 600);

        // An overview without figures is still an answer, so it shows six placeholders instead of
        // the skeleton.
        overview->setOverview(UsersOverview{});
        QTRY_VERIFY(visibleByKey<QLabel>(&window, QStringLiteral("users-overview-value-6")));
        for (int i = 1; i <= 6; ++i) {
            auto *empty = visibleByKey<QLabel>(&window, QStringLiteral("users-overview-value-%1").arg(i));
            QCOMPARE(empty->text(), QStringLiteral("暂无数据"));
            // The placeholder has a pixel size of its own; aChangedOverviewKeepsItsStrip() checks
            // that the figure font returns afterwards.
            QCOMPARE(empty->font().pixelSize(), 21);
        }
    }

    void aChangedOverviewKeepsItsStrip()
    {
        QWidget window;
        window.resize(1000, 300);
        auto *overview = new OrvikUsersOverview(&window);
        overview->setGeometry(0, 0, 1000, OrvikUsersOverview::stripHeight);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        quorvine::foundation::Json figures = usersOverview();
        overview->setOverview(UsersOverview::fromJson(figures));
        QTRY_VERIFY(visibleByKey(&window, QStringLiteral("users-overview-strip")));
        // Kept to compare addresses later: the same pointers prove that new figures update the
        // widgets in place instead of rebuilding them.
        QWidget *strip = visibleByKey(&window, QStringLiteral("users-overview-strip"));
        QLabel *icon = visibleByKey<QLabel>(&window, QStringLiteral("users-overview-icon-1"));

        figures["promotion_enabled_users"] = 31;
        figures["total_users"] = 121;
        overview->setOverview(UsersOverview::fromJson(figures));
        QCOMPARE(visibleByKey(&window, QStringLiteral("users-overview-strip")), strip);
        QCOMPARE(visibleByKey<QLabel>(&window, QStringLiteral("users-overview-icon-1")), icon);
        QCOMPARE(visibleByKey<QLabel>(&window, QStringLiteral("users-overview-value-1"))->text(), QStringLiteral("31"));
        // The hint has to follow the new total as well, 121 instead of 120.
        QCOMPARE(visibleByKey<QLabel>(&window, QStringLiteral("users-overview-badge-1"))->accessibleName(),
                 QStringLiteral("推广用户占比，累计121名用户中有推广权限的比例"));

        // From no figures back to figures: the figure font comes back.
        overview->setOverview(UsersOverview{});
        overview->setOverview(UsersOverview::fromJson(figures));
        QCOMPARE(visibleByKey(&window, QStringLiteral("users-overview-strip")), strip);
        auto *value = visibleByKey<QLabel>(&window, QStringLiteral("users-overview-value-2"));
        QCOMPARE(value->text(), QStringLiteral("¥10"));
        QCOMPARE(value->font().family(), figureFamily());
    }

    void identities_data()
    {
        QTest::addColumn<QString>("gender");
        QTest::addColumn<bool>("icon");
        QTest::newRow("male") << QStringLiteral("MALE") << true;
        QTest::newRow("female") << QStringLiteral("FEMALE") << true;
        // A gender other than these two gets no icon, and its label stays hidden.
        QTest::newRow("other") << QStringLiteral("UNKNOWN") << false;
    }

    void identities()
    {
        QFETCH(QString, gender);
        QFETCH(bool, icon);
        QWidget window;
        auto *identity = new UserIdentity(&window);
        OrvikUser user = OrvikUser::fromJson(orvikUser());
        // Without an avatar, the identity must fall back to the substitute that showsFallback()
        // reports.
        user.avatar = QString();
        user.gender = gender;
        user.nickname = QStringLiteral("<i>小明</i>");
        identity->setUser(user);
        window.show();
        QCOMPARE(identity->nickname()->text(), QStringLiteral("<i>小明</i>"));
        // Nicknames are free text, so tags in them must stay literal.
        QCOMPARE(identity->nickname()->textFormat(), Qt::PlainText);
        QCOMPARE(identity->gender()->isVisible(), icon);
        QCOMPARE(!identity->gender()->pixmap().isNull(), icon);
        QVERIFY(identity->avatar()->showsFallback());
        QCOMPARE(identity->marriage()->text(), QStringLiteral("未婚单身"));
    }

    void followsThePointerWhenNotAnchored()
    {
        QWidget window;
        window.resize(800, 600);
        auto *child = new QLabel(QStringLiteral("tile"), &window);
        child->setGeometry(20, 100, 200, 300);
        // The final false turns anchoring off: the bubble then follows the pointer's height rather
        // than the middle of the child.
        MetricTooltip *tooltip = MetricTooltip::attach(child, QStringLiteral("标题"), QStringLiteral("说明"), false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        enter(child, QPointF(50, 20));
        QVERIFY(tooltip->bubble());
        // Following the pointer sets no side limit, and an unlimited width counts as wide.
        QVERIFY(tooltip->position()->wideForm());
        // The child starts at y = 100 and the pointer is 20 into it, so the bubble centres on 120.
        // After the move to 200 it centres on 300.
        QVERIFY(qAbs(tooltip->bubble()->geometry().center().y() - 120) <= 1);
        QMouseEvent move(QEvent::MouseMove, QPointF(50, 200), child->mapToGlobal(QPoint(50, 200)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(child, &move);
        QVERIFY(qAbs(tooltip->bubble()->geometry().center().y() - 300) <= 1);
        // QRect::right() is the last pixel inside, 20 + 200 - 1 = 219. Adding 1 gives the true
        // edge, 220, and the gap of 12 puts the bubble at 232.
        QCOMPARE(tooltip->bubble()->geometry().left(), child->geometry().right() + 1 + 12);
    }
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(UserVisualsTest)
#include "tst_user_visuals.moc"
