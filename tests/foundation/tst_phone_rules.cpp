/*
 * Checks that phone numbers are judged by rules in a library that is mapped into the process only
 * when the first number is checked, and that the answers hold for known number blocks. The mapping
 * test has to stay the first slot: Qt Test runs slots in the order they are declared, and an
 * earlier check would already have mapped the library.
 */
#include "foundation/phone_rules.h"
#include "foundation/validation.h"
#include "support/mapped_libraries.h"

#include <QTest>

using namespace quorvine::foundation;

using quorvine::testing::mapped;
using quorvine::testing::mappingsReadable;

//! The phone-number rules and their libraries stay out of the process until a
//! number is checked.
class PhoneRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void loadedOnTheFirstCheckOnly()
    {
        if (!mappingsReadable())
            QSKIP("needs /proc/self/maps");
        QVERIFY(!mapped("libphonenumber"));
        QVERIFY(!mapped("libprotobuf"));
        QVERIFY(!mapped(PhoneRules::libraryName));

        QVERIFY(PhoneRules::isChinaMobile(QStringLiteral("13812345678")));
        QVERIFY(mapped(PhoneRules::libraryName));
        QVERIFY(mapped("libphonenumber"));
    }

    void answersAsTheRules_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("mobile");
        QTest::newRow("mobile") << QStringLiteral("13812345678") << true;
        QTest::newRow("newer block") << QStringLiteral("19912345678") << true;
        // The prefix alone would take these; the rules know the blocks.
        QTest::newRow("unassigned 140 block") << QStringLiteral("14012345678") << false;
        QTest::newRow("fixed line") << QStringLiteral("01012345678") << false;
        QTest::newRow("no such block") << QStringLiteral("12012345678") << false;
    }

    void answersAsTheRules()
    {
        QFETCH(QString, digits);
        QFETCH(bool, mobile);
        QCOMPARE(PhoneRules::isChinaMobile(digits), mobile);
        // phoneError must agree with isChinaMobile on each row: it gives no value exactly when the
        // number is a mobile one.
        QCOMPARE(!phoneError(digits).has_value(), mobile);
    }
};

QTEST_GUILESS_MAIN(PhoneRulesTest)
#include "tst_phone_rules.moc"
