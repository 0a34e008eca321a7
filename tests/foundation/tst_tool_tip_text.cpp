/*
 * Checks that text passed through escapedToolTip is displayed exactly as it was written, by
 * comparing what the tool tip shows with the input.
 */
#include "foundation/components/feedback/tool_tip_text.h"
#include "support/tool_tips.h"

#include <QTest>

using quorvine::foundation::escapedToolTip;
using quorvine::testing::shownToolTip;

class ToolTipTextTest : public QObject
{
    Q_OBJECT

private slots:
    void showsTheTextAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringLiteral("财务收支");
        QTest::newRow("empty") << QString();
        QTest::newRow("ampersand") << QStringLiteral("研发 & 测试");
        QTest::newRow("quotes") << QStringLiteral("仅\"超级管理员\"可改");
        QTest::newRow("greater than") << QStringLiteral("级别 > 3");
        QTest::newRow("markup") << QStringLiteral("<b>研发</b> & <i>测试</i>");
        // Text that already looks like an entity must come out with its ampersand sequence intact,
        // not decoded to a bare &.
        QTest::newRow("an entity") << QStringLiteral("<b>&amp;</b>");
        QTest::newRow("lines") << QStringLiteral("财务收支:流水\n用户管理");
        // The line break and the two leading spaces must both survive, though rich text normally
        // collapses them.
        QTest::newRow("lines with markup") << QStringLiteral("<b>一</b>\n  二 &lt;");
    }

    void showsTheTextAsWritten()
    {
        QFETCH(QString, text);
        QCOMPARE(shownToolTip(escapedToolTip(text)), text);
    }
};

QTEST_MAIN(ToolTipTextTest)
#include "tst_tool_tip_text.moc"
