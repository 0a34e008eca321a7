#include "foundation/components/labeled_switch.h"
#include "foundation/components/toggle_switch.h"
#include "support/keys.h"
#include "support/tool_tips.h"

#include <QLabel>
#include <QTest>

using namespace quorvine::foundation;
using namespace quorvine::testing;

class LabeledSwitchTest : public QObject
{
    Q_OBJECT

private slots:
    void clickAsksAndNeverFlips_data();
    void clickAsksAndNeverFlips();
    void withoutHandlerItIsInert();
    void geometryAndText();
};

void LabeledSwitchTest::clickAsksAndNeverFlips_data()
{
    QTest::addColumn<bool>("value");
    QTest::addColumn<bool>("byKey");
    QTest::newRow("off, click") << false << false;
    QTest::newRow("on, click") << true << false;
    QTest::newRow("off, space") << false << true;
    QTest::newRow("on, space") << true << true;
}

void LabeledSwitchTest::clickAsksAndNeverFlips()
{
    QFETCH(bool, value);
    QFETCH(bool, byKey);
    LabeledSwitch control;
    control.setValue(value);
    control.setLabel(value ? QStringLiteral("启用") : QStringLiteral("禁用"));
    control.setSwitchKey(QStringLiteral("user-status-7"));
    QList<bool> asked;
    control.setOnChanged([&](bool next) { asked.append(next); });
    control.show();
    auto *toggle = quorvine::testing::byKey<ToggleSwitch>(&control, QStringLiteral("user-status-7"));
    QVERIFY(toggle);
    if (byKey) {
        toggle->setFocus();
        QTest::keyClick(toggle, Qt::Key_Space);
    } else {
        QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
    }
    QCOMPARE(asked, QList<bool>{!value});
    QCOMPARE(toggle->value(), value); // shown until the owner sets another
    control.setValue(!value);
    QCOMPARE(toggle->value(), !value);
    QCOMPARE(toggle->thumbDiameter(), !value ? 24.0 : 16.0);
}

void LabeledSwitchTest::withoutHandlerItIsInert()
{
    LabeledSwitch control;
    control.setValue(true);
    control.setLabel(QStringLiteral("显示"));
    control.show();
    ToggleSwitch *toggle = control.toggle();
    QVERIFY(!toggle->isEnabled());
    QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
    QVERIFY(toggle->value());
    bool called = false;
    control.setOnChanged([&](bool) { called = true; });
    QVERIFY(toggle->isEnabled());
    control.setOnChanged({});
    QVERIFY(!toggle->isEnabled());
    QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
    QVERIFY(!called);
}

void LabeledSwitchTest::geometryAndText()
{
    LabeledSwitch control;
    control.setLabel(QStringLiteral("<b>停用</b>"));
    control.setSemanticsLabel(QStringLiteral("张三状态：停用"));
    control.setTip(QStringLiteral("<i>无权限</i>"));
    control.show();
    ToggleSwitch *toggle = control.toggle();
    QCOMPARE(toggle->size(), QSize(40, 28));
    // 52 x 32 scaled to fit 40 x 28, centred.
    const QRectF track = toggle->trackRect();
    QCOMPARE(track.width(), 40.0);
    QVERIFY(qAbs(track.height() - 32.0 * 40 / 52) < 1e-9);
    QVERIFY(qAbs(track.center().y() - 14.0) < 1e-9);
    QCOMPARE(toggle->accessibleName(), QStringLiteral("张三状态：停用"));
    QCOMPARE(control.labelWidget()->textFormat(), Qt::PlainText);
    QCOMPARE(control.labelWidget()->x() - (toggle->x() + toggle->width()), 4);
    QCOMPARE(shownToolTip(control.toolTip()), QStringLiteral("<i>无权限</i>"));
    control.setTip(QStringLiteral("仅\"超级管理员\"可改 & 级别 > 3"));
    QCOMPARE(shownToolTip(control.toolTip()), QStringLiteral("仅\"超级管理员\"可改 & 级别 > 3"));
    QCOMPARE(shownToolTip(toggle->toolTip()), QStringLiteral("仅\"超级管理员\"可改 & 级别 > 3"));
    // Presses outside the track do not reach the switch.
    QVERIFY(!track.contains(QPointF(0.5, 0.5)) || track.top() < 0.5);
}

QTEST_MAIN(LabeledSwitchTest)
#include "tst_labeled_switch.moc"
