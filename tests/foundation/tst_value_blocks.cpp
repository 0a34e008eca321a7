/*
 * Checks the labelled value with its optional copying, the clipboard helper beneath such copying,
 * and the placeholder shapes shown while content loads. Setting the onCopied callback is what
 * turns copying on for a value, and that changes its tool tip and how a blank value is shown. The
 * clipboard is shared by the whole process, so a test that reads it first puts it into a known
 * state.
 */
#include "foundation/components/feedback/skeleton_bar.h"
#include "foundation/components/feedback/skeleton_block.h"
#include "foundation/components/panels/value_block.h"
#include "foundation/platform/clipboard_text.h"
#include "foundation/ui/ui_metrics.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>
#include <QTextDocument>

using namespace quorvine::foundation;

class ValueBlocksTest : public QObject
{
    Q_OBJECT

private slots:
    void copyingReadsTheTextBack()
    {
        // The surrounding spaces must come back too: copying does not trim.
        QVERIFY(copyToClipboard(QStringLiteral(" 2026 订单 ")));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral(" 2026 订单 "));
    }

    void whatTheValueShows_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("copying");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("a value") << QStringLiteral("T-1") << false << QStringLiteral("T-1") << QString();
        QTest::newRow("empty") << QString() << false << QStringLiteral("未记录") << QString();
        // The same two spaces give different results. A plain block shows them as they are, while
        // a copying block treats a blank value as missing and shows the placeholder.
        QTest::newRow("blank, plain") << QStringLiteral("  ") << false << QStringLiteral("  ") << QString();
        QTest::newRow("blank, copying") << QStringLiteral("  ") << true << QStringLiteral("未记录") << QString();
        // The tool tip names the block's label, here 订单号, and the value keeps its outer spaces.
        QTest::newRow("copying") << QStringLiteral(" T-1 ") << true << QStringLiteral(" T-1 ")
                                 << QStringLiteral("双击复制订单号");
        QTest::newRow("markup") << QStringLiteral("<img src=x><b>a</b>") << false
                                << QStringLiteral("<img src=x><b>a</b>") << QString();
    }
    void whatTheValueShows()
    {
        QFETCH(QString, value);
        QFETCH(bool, copying);
        QFETCH(QString, shown);
        QFETCH(QString, toolTip);
        ValueBlock::Options options;
        // The callback does nothing; its presence is what makes the block a copying one.
        if (copying)
            options.onCopied = [](bool) {};
        ValueBlock block(QStringLiteral("订单号"), value, options);
        QCOMPARE(block.valueLabel()->text(), shown);
        // Plain text format keeps the markup row from being rendered as an image and bold text.
        QCOMPARE(block.valueLabel()->textFormat(), Qt::PlainText);
        QVERIFY(block.valueLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
        // The tool tip is read as HTML and reduced to its visible text, so the comparison does not
        // depend on how it is escaped.
        QTextDocument tip;
        tip.setHtml(block.valueLabel()->toolTip());
        QCOMPARE(tip.toPlainText(), toolTip);
    }

    void aDoubleClickCopiesTheUntrimmedValue()
    {
        // Clearing first proves that the text found later was put there by the double click.
        QGuiApplication::clipboard()->clear();
        QList<bool> reports;
        ValueBlock::Options options;
        options.onCopied = [&reports](bool copied) { reports.append(copied); };
        ValueBlock block(QStringLiteral("订单号"), QStringLiteral(" T-1 "), options);
        block.show();
        QTest::mouseDClick(block.valueLabel(), Qt::LeftButton);
        QCOMPARE(reports, QList<bool>{true});
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral(" T-1 "));

        // Without copying a double click copies nothing.
        ValueBlock plain(QStringLiteral("订单号"), QStringLiteral("T-2"));
        plain.show();
        // The clipboard must still hold the value from the first block; T-2 would show that the
        // plain block had copied.
        QTest::mouseDClick(plain.valueLabel(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral(" T-1 "));
    }

    void barsTakeTheirShareOfTheLine_data()
    {
        QTest::addColumn<qreal>("factor");
        QTest::newRow("half") << 0.5;
        QTest::newRow("proof") << 0.12;
        // A factor above 1 is cut to 1, so on a 200 pixel line the bar is 200 wide and not 300.
        // For comparison, 0.12 gives 24.
        QTest::newRow("clamped") << 1.5;
    }
    void barsTakeTheirShareOfTheLine()
    {
        QFETCH(qreal, factor);
        QWidget host;
        const qreal line = SkeletonBar::lineHeight(&host);
        QVERIFY(line > 10);
        // The host is declared first, so the bar is destroyed before its parent and is not deleted
        // twice.
        SkeletonBar bar(factor, line, &host);
        bar.resize(200, bar.height());
        // The widget takes the line height rounded up to whole pixels, while the painted bar is
        // 0.7 of the unrounded height.
        QCOMPARE(bar.height(), int(std::ceil(line)));
        QCOMPARE(bar.barRect().width(), 200 * std::min<qreal>(factor, 1));
        QCOMPARE(bar.barRect().height(), line * 0.7);
        QCOMPARE(bar.barRect().left(), 0.0);
    }

    void theBlockIsOneNamedRegion()
    {
        // Assistive technology gets one name for the whole block and a property marking it as a
        // live region.
        SkeletonBlock block;
        QCOMPARE(block.accessibleName(), QStringLiteral("正在加载"));
        QVERIFY(block.property("accessibleLiveRegion").toBool());
    }
};

QTEST_MAIN(ValueBlocksTest)
#include "tst_value_blocks.moc"
