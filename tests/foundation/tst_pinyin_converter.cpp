/*
 * Checks the conversion of Chinese text to Latin letters, above all that a repeated call gives the
 * same answer and that a placeholder given to one call does not show up in the next. If the
 * transliterator is missing, initTestCase fails and Qt Test skips the other slots.
 */
#include "foundation/pinyin_converter.h"

#include <QTest>

using namespace quorvine::foundation;

class PinyinConverterTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(PinyinConverter::available(), "ICU has no Han-Latin transliterator"); }

    void aTextSeenBeforeReadsTheSame_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("latin");
        QTest::newRow("a name") << "用户管理" << "yong hu guan li";
        // A prefix of the text above must get its own reading, not the longer one.
        QTest::newRow("the start of that name") << "用户" << "yong hu";
        QTest::newRow("another name") << "计划" << "ji hua";
        QTest::newRow("mixed") << "A仓库9" << "A cang ku9";
    }

    void aTextSeenBeforeReadsTheSame()
    {
        QFETCH(QString, text);
        QFETCH(QString, latin);
        const QString first = PinyinConverter::toLatin(text);
        // Spacing is evened out for the expected reading, but the second call must match the first
        // exactly.
        QCOMPARE(first.simplified(), latin);
        QCOMPARE(PinyinConverter::toLatin(text), first);
    }

    void eachCallGetsItsOwnPlaceholder()
    {
        // U+9FFF has no reading: it stays Chinese after the transliterator.
        const QString text = QStringLiteral("用") + QChar(0x9FFF);
        QCOMPARE(PinyinConverter::toLatin(text, QLatin1Char('#')).remove(QLatin1Char(' ')), QStringLiteral("yong#"));
        QCOMPARE(PinyinConverter::toLatin(text, QLatin1Char('?')).remove(QLatin1Char(' ')), QStringLiteral("yong?"));
        QCOMPARE(PinyinConverter::toLatin(text, QLatin1Char('#')).remove(QLatin1Char(' ')), QStringLiteral("yong#"));
    }
};

QTEST_GUILESS_MAIN(PinyinConverterTest)
#include "tst_pinyin_converter.moc"
