#include "foundation/components/toggles/labeled_switch.h"
#include "foundation/components/toggles/toggle_switch.h"
#include "support/keys.h"
#include "support/tool_tips.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QToolTip>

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
    void onlyTheTrackTakesPresses_data();
    void onlyTheTrackTakesPresses();
    void aLabelTooLongIsElidedWithItsWholeTextAsTip_data();
    void aLabelTooLongIsElidedWithItsWholeTextAsTip();
};

void LabeledSwitchTest::aLabelTooLongIsElidedWithItsWholeTextAsTip_data()
{
    // The room is given against the label's own width, whatever the font.
    QTest::addColumn<int>("spare");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("elided");
    QTest::addColumn<QString>("shownTip"); // as the tool tip reads, plain
    QTest::newRow("too narrow") << -40 << QString() << true << QStringLiteral("已分配（未生效）");
    QTest::newRow("too narrow, with a reason")
        << -40 << QStringLiteral("当前不可更改此绑定") << true << QStringLiteral("已分配（未生效）\n当前不可更改此绑定");
    QTest::newRow("room enough") << 20 << QString() << false << QString();
}

void LabeledSwitchTest::aLabelTooLongIsElidedWithItsWholeTextAsTip()
{
    QFETCH(int, spare);
    QFETCH(QString, tip);
    QFETCH(bool, elided);
    QFETCH(QString, shownTip);
    const QString label = QStringLiteral("已分配（未生效）");
    QWidget cell;
    auto *control = new LabeledSwitch(&cell);
    control->setLabel(label);
    const int width = control->toggle()->sizeHint().width() + 4
                      + control->labelWidget()->fontMetrics().horizontalAdvance(label) + spare;
    cell.resize(width, 76);
    if (!tip.isEmpty())
        control->setTip(tip);
    auto *column = new QHBoxLayout(&cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(control);
    cell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cell));
    QLabel *shown = control->labelWidget();
    QCOMPARE(control->label(), label);
    QVERIFY(shown->geometry().right() < width);
    QCOMPARE(shown->text() == label, !elided);
    QCOMPARE(shown->text().endsWith(QChar(0x2026)), elided);
    QVERIFY(shown->fontMetrics().horizontalAdvance(shown->text()) <= shown->width());
    if (!elided)
        return;
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, shown->rect().center(), shown->mapToGlobal(shown->rect().center()));
    QApplication::sendEvent(shown, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(shownToolTip(QToolTip::text()), shownTip);
    QToolTip::hideText();
}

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
}

void LabeledSwitchTest::onlyTheTrackTakesPresses_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("asks");
    // The track is 40 x 24.6 centred in the 40 x 28 box: 1.7 px of box above and below it.
    QTest::newRow("centre of the track") << QPoint(20, 14) << true;
    QTest::newRow("just inside the top") << QPoint(20, 3) << true;
    QTest::newRow("box above the track") << QPoint(20, 1) << false;
    QTest::newRow("box below the track") << QPoint(20, 27) << false;
}

void LabeledSwitchTest::onlyTheTrackTakesPresses()
{
    QFETCH(QPoint, at);
    QFETCH(bool, asks);
    LabeledSwitch control;
    int asked = 0;
    control.setOnChanged([&asked](bool) { ++asked; });
    control.show();
    ToggleSwitch *toggle = control.toggle();
    QCOMPARE(toggle->size(), QSize(40, 28));
    QTest::mouseClick(toggle, Qt::LeftButton, {}, at);
    QCOMPARE(asked, asks ? 1 : 0);
}

QTEST_MAIN(LabeledSwitchTest)
#include "tst_labeled_switch.moc"
