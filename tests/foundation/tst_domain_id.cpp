/*
 * Tests DomainId, an identifier kept as the decimal text of a positive 64-bit number. Compile-time
 * assertions rule out mixing it up with QString, while the run-time tests cover which texts are
 * accepted, that JSON input must be a string, and that equality, hashing and order fit together.
 * Both ways in, the constructor and fromJson, report bad input by throwing FormatFailure.
 */
#include "foundation/domain_id.h"
#include "foundation/failure.h"

#include <QHash>
#include <QSet>
#include <QTest>

#include <type_traits>
#include <unordered_map>
#include <unordered_set>

using namespace quorvine::foundation;

// The requires expression turns a comparison that does not compile into false instead of an error,
// which lets the assertions below demand its absence.
template<typename Left, typename Right>
concept EqualityComparable = requires(Left left, Right right) { left == right; };

// An id is never a plain text: no silent conversion, no comparison with one.
static_assert(!std::is_convertible_v<QString, DomainId>);
// Both orders are checked, since the operator could be found for one and not for the other.
static_assert(!EqualityComparable<DomainId, QString> && !EqualityComparable<QString, DomainId>);
// Without a default constructor, an id cannot be created without a value.
static_assert(!std::is_default_constructible_v<DomainId>);

class DomainIdTest : public QObject
{
    Q_OBJECT

private slots:
    void texts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");

        QTest::newRow("one") << QStringLiteral("1") << true;
        QTest::newRow("42") << QStringLiteral("42") << true;
        QTest::newRow("long maximum") << QStringLiteral("9223372036854775807") << true;
        QTest::newRow("just below maximum") << QStringLiteral("9223372036854775806") << true;
        QTest::newRow("19 digits, small") << QStringLiteral("1000000000000000000") << true;
        // This has 19 digits like the maximum, 2^63 - 1, so the length alone cannot decide and the
        // digits must be compared.
        QTest::newRow("one above maximum") << QStringLiteral("9223372036854775808") << false;
        QTest::newRow("19 nines") << QStringLiteral("9999999999999999999") << false;
        QTest::newRow("20 digits") << QStringLiteral("10000000000000000000") << false;
        QTest::newRow("zero") << QStringLiteral("0") << false;
        QTest::newRow("leading zero") << QStringLiteral("007") << false;
        QTest::newRow("negative") << QStringLiteral("-1") << false;
        QTest::newRow("plus sign") << QStringLiteral("+1") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("space before") << QStringLiteral(" 42") << false;
        QTest::newRow("space after") << QStringLiteral("42 ") << false;
        QTest::newRow("letter") << QStringLiteral("4a") << false;
        QTest::newRow("decimal point") << QStringLiteral("42.0") << false;
        // Unicode counts these as digits too, so a check such as QChar::isDigit would let them
        // pass.
        QTest::newRow("full-width digits") << QStringLiteral("４２") << false;
        QTest::newRow("arabic-indic digits") << QStringLiteral("٤٢") << false;
        // The literal is split because "\02" would be read as a single octal escape; the explicit
        // length 3 keeps the text from ending at the nul.
        QTest::newRow("nul inside") << QString::fromUtf16(u"4\0" "2", 3) << false;
    }

    void texts()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);

        // Each text takes both ways in, which must accept and refuse alike. An invalid text has to
        // leave through the exception, or the check on valid right after the construction fails.
        for (const bool viaJson : {false, true}) {
            try {
                const DomainId id = viaJson ? DomainId::fromJson(Json(text.toStdString())) : DomainId(text);
                QVERIFY2(valid, qPrintable(text));
                QCOMPARE(id.value(), text);
                QCOMPARE(id.toString(), text);
            } catch (const FormatFailure &failure) {
                QVERIFY2(!valid, qPrintable(failure.message()));
                QCOMPARE(failure.message(), QStringLiteral("ID 必须为正数 long 的十进制字符串"));
                QCOMPARE(failure.source(), text);
            }
        }
    }

    void fromJsonRefusesEveryValueButText_data()
    {
        QTest::addColumn<QByteArray>("value");

        QTest::newRow("number") << QByteArray("42");
        // As text these digits are a valid id; as a JSON number they are refused, so the type
        // counts and not just the value.
        QTest::newRow("long maximum as number") << QByteArray("9223372036854775807");
        QTest::newRow("float") << QByteArray("42.0");
        QTest::newRow("null") << QByteArray("null");
        QTest::newRow("bool") << QByteArray("true");
        QTest::newRow("list") << QByteArray(R"(["42"])");
        QTest::newRow("object") << QByteArray(R"({"id":"42"})");
    }

    void fromJsonRefusesEveryValueButText()
    {
        QFETCH(QByteArray, value);
        try {
            DomainId::fromJson(Json::parse(value.toStdString()));
            QFAIL("accepted");
        } catch (const FormatFailure &failure) {
            // The message differs from the one for malformed text, which tells a wrong JSON type
            // from a wrong value.
            QCOMPARE(failure.message(), QStringLiteral("后端 ID 必须字符串化"));
        }
    }

    void travelsAsText()
    {
        const DomainId id = DomainId::fromJson(Json::parse(R"("9223372036854775807")"));
        const Json body = {{"roleId", id.toJson()}};
        QCOMPARE(QByteArray::fromStdString(body.dump()), QByteArray(R"({"roleId":"9223372036854775807"})"));
        QCOMPARE(QStringLiteral("/roles/") + id.value(), QStringLiteral("/roles/9223372036854775807"));
        QCOMPARE(DomainId::fromJson(id.toJson()), id);
    }

    void equalityAndHashFollowTheText()
    {
        const DomainId first(QStringLiteral("42"));
        const DomainId second = DomainId::fromJson(Json("42"));
        const DomainId other(QStringLiteral("43"));

        QVERIFY(first == second);
        QVERIFY(!(first != second));
        QVERIFY(first != other);
        QCOMPARE(qHash(first), qHash(second));
        // With a seed as well, the hash equals that of the plain text.
        QCOMPARE(qHash(first, 7), qHash(QStringLiteral("42"), 7));
        QCOMPARE(std::hash<DomainId>{}(first), std::hash<DomainId>{}(second));

        QSet<DomainId> set{first, second, other};
        // first and second are equal, so they share one place in the set.
        QCOMPARE(set.size(), 2);
        QHash<DomainId, QString> names{{first, QStringLiteral("张三")}};
        QCOMPARE(names.value(second), QStringLiteral("张三"));
        QVERIFY(!names.contains(other));

        std::unordered_set<DomainId> standardSet{first, second, other};
        QCOMPARE(standardSet.size(), size_t(2));
        std::unordered_map<DomainId, int> counts;
        ++counts[first];
        ++counts[second];
        QCOMPARE(counts.at(DomainId(QStringLiteral("42"))), 2);
    }

    void ordersByNumber_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("less");
        // Compared as text, "9" would come after "10"; by number the shorter text comes first.
        QTest::newRow("9 before 10") << "9" << "10" << true;
        QTest::newRow("10 after 9") << "10" << "9" << false;
        QTest::newRow("same length by text") << "12" << "21" << true;
        QTest::newRow("equal") << "7" << "7" << false;
        QTest::newRow("largest") << "999999999999999999" << "9223372036854775807" << true;
    }
    void ordersByNumber()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(bool, less);
        QCOMPARE(DomainId(left) < DomainId(right), less);
    }
};

QTEST_GUILESS_MAIN(DomainIdTest)
#include "tst_domain_id.moc"
