/*
 * Checks how cell text reaches the screen: a tool tip must show it exactly as typed, and a value
 * must show one line that ends in an ellipsis when something is left out. The first test reads
 * back what an escaped tool tip displays; the second uses the same escaping to build the tool tip
 * it expects on a cut value. That second test needs a shown window, as the cut depends on the
 * width and the font.
 */
#include "foundation/components/table/table_text.h"
#include "foundation/components/table/table_value.h"

#include "support/tool_tips.h"

#include <QTest>

using namespace quorvine::foundation;

class TableTextTest : public QObject
{
    Q_OBJECT

private slots:
    void toolTipsShowTheTextAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ampersand") << QStringLiteral("研发 & 测试");
        QTest::newRow("quotes") << QStringLiteral("仅\"超级管理员\"可改");
        QTest::newRow("greater than") << QStringLiteral("级别 > 3");
        // The text already holds an entity, which must come back as its four characters and not as
        // a less-than sign.
        QTest::newRow("markup") << QStringLiteral("<b>粗体</b> &lt;");
        // Rich text normally folds runs of spaces and line feeds into one space, so the escaping
        // has to preserve them.
        QTest::newRow("two lines, spaces kept") << QStringLiteral("第一行  A\n第二行");
    }

    void toolTipsShowTheTextAsTyped()
    {
        QFETCH(QString, text);
        QCOMPARE(quorvine::testing::shownToolTip(escapedToolTip(text)), text);
    }

    void valueWithALineBreakShowsOneCutLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        // Only the start is fixed, because the place where a narrow line is cut depends on the
        // font.
        QTest::addColumn<QString>("shownStart");
        QTest::addColumn<bool>("elided");
        // The first line fits into 300, so the ellipsis stands for the dropped second line and not
        // for missing width.
        QTest::newRow("line feed") << QStringLiteral("第一行备注\n第二行备注") << 300 << QStringLiteral("第一行备注…") << true;
        QTest::newRow("carriage return and line feed")
            << QStringLiteral("第一行备注\r\n第二行备注") << 300 << QStringLiteral("第一行备注…") << true;
        QTest::newRow("line separator") << QStringLiteral("第一行备注\u2028第二行备注") << 300 << QStringLiteral("第一行备注…")
                                        << true;
        QTest::newRow("narrow and broken") << QStringLiteral("第一行备注很长很长很长\n第二行") << 60 << QStringLiteral("第")
                                           << true;
        QTest::newRow("one line that fits") << QStringLiteral("第一行备注") << 300 << QStringLiteral("第一行备注") << false;
        QTest::newRow("one line, too long") << QStringLiteral("很长很长很长很长很长很长很长很长") << 60
                                            << QStringLiteral("很") << true;
    }

    void valueWithALineBreakShowsOneCutLine()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, shownStart);
        QFETCH(bool, elided);
        QWidget window;
        window.resize(width, 40);
        auto *value = new TableValue(text, std::nullopt, &window);
        // No layout is involved, so the width is set by hand before the window is shown.
        value->setGeometry(0, 0, width, value->sizeHint().height());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *line = value->findChild<TableValueLine *>();
        QVERIFY(line);
        QVERIFY(!line->text().contains(QLatin1Char('\n')));
        QVERIFY(!line->text().contains(QLatin1Char('\r')));
        QVERIFY(!line->text().contains(QChar::LineSeparator));
        QVERIFY2(line->text().startsWith(shownStart), qPrintable(line->text()));
        QCOMPARE(line->isElided(), elided);
        QCOMPARE(line->text().endsWith(QChar(0x2026)), elided);
        // The tool tip carries the full text with its line breaks, and is there only when
        // something was cut.
        QCOMPARE(line->toolTip(), elided ? escapedToolTip(text) : QString());
        // The text a label would lay out fits the one-line box it is given.
        const QRect needed = line->fontMetrics().boundingRect(QRect(0, 0, 2000, 2000), 0, line->text());
        // Measuring with flags of 0 lets a line break start a new line, so a break left in the
        // text would make it taller than the box.
        QVERIFY2(needed.height() <= line->height(), qPrintable(QStringLiteral("%1 > %2").arg(needed.height()).arg(line->height())));
        QVERIFY(line->width() <= width);
    }
};

QTEST_MAIN(TableTextTest)
#include "tst_table_text.moc"
