#include "foundation/admin_password.h"

#include <QTest>

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

using namespace quorvine::foundation;

static_assert(!std::is_copy_constructible_v<AdminPassword>);
static_assert(!std::is_copy_assignable_v<AdminPassword>);
static_assert(std::is_nothrow_move_constructible_v<AdminPassword>);
static_assert(std::is_nothrow_move_assignable_v<AdminPassword>);

namespace {

QString jsonText(const AdminPassword &password)
{
    return QString::fromStdString(password.toJson().dump());
}

//! Storage whose bytes stay readable after the password in it is destroyed.
struct Slot
{
    alignas(AdminPassword) unsigned char bytes[sizeof(AdminPassword)];

    bool holds(const char *digits) const
    {
        const auto *end = bytes + sizeof bytes;
        return std::search(bytes, end, digits, digits + std::strlen(digits)) != end;
    }
};

} // namespace

class AdminPasswordTest : public QObject
{
    Q_OBJECT

private slots:
    void validity_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");

        QTest::newRow("six digits") << QStringLiteral("012345") << true;
        QTest::newRow("five digits") << QStringLiteral("12345") << false;
        QTest::newRow("seven digits") << QStringLiteral("1234567") << false;
        QTest::newRow("a letter") << QStringLiteral("12a456") << false;
        QTest::newRow("full-width digits") << QStringLiteral("１２３４５６") << false;
        QTest::newRow("arabic-indic digits") << QStringLiteral("١٢٣٤٥٦") << false;
        QTest::newRow("trailing line feed") << QStringLiteral("12345\n") << false;
        QTest::newRow("blank inside") << QStringLiteral("123 56") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void validity()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const AdminPassword password(text);
        QCOMPARE(password.isValid(), valid);
        QVERIFY(text.isEmpty());
        QCOMPARE(jsonText(password), valid ? QStringLiteral("\"012345\"") : QStringLiteral("null"));
        // An invalid password holds nothing to find.
        QCOMPARE(password.occursIn(QStringLiteral("x012345x")), valid);
    }

    void occursAnywhere()
    {
        const AdminPassword password(QStringLiteral("123456"));
        QVERIFY(password.occursIn(QStringLiteral("123456")));
        QVERIFY(password.occursIn(QStringLiteral("body {\"admin_password\":\"123456\"}")));
        QVERIFY(!password.occursIn(QStringLiteral("12345")));
        QVERIFY(!password.occursIn(QStringLiteral("12345 6")));
        QVERIFY(!password.occursIn(QStringLiteral("１２３４５６")));
    }

    void sharedTextIsLeftIntact()
    {
        QString text = QStringLiteral("123456");
        text.detach();
        const QString other = text;
        const AdminPassword password(text);
        QVERIFY(text.isEmpty());
        // The buffer was shared: overwriting it would have changed `other`.
        QCOMPARE(other, QStringLiteral("123456"));
        QVERIFY(password.isValid());
    }

    void moveLeavesNothingBehind()
    {
        AdminPassword first(QStringLiteral("123456"));
        AdminPassword second(std::move(first));
        QVERIFY(!first.isValid());
        QCOMPARE(jsonText(first), QStringLiteral("null"));
        QCOMPARE(jsonText(second), QStringLiteral("\"123456\""));

        AdminPassword third(QStringLiteral("654321"));
        third = std::move(second);
        QVERIFY(!second.isValid());
        QCOMPARE(jsonText(third), QStringLiteral("\"123456\""));
    }

    void duplicateIsIndependent()
    {
        std::optional<AdminPassword> original;
        original.emplace(QStringLiteral("123456"));
        const AdminPassword copy = original->duplicate();
        original.reset();
        QVERIFY(copy.isValid());
        QCOMPARE(jsonText(copy), QStringLiteral("\"123456\""));
        QVERIFY(!AdminPassword(QStringLiteral("12")).duplicate().isValid());
    }

    void digitsAreZeroedWhenDestroyed()
    {
        Slot slot;
        auto *password = new (slot.bytes) AdminPassword(QStringLiteral("918273"));
        // The digits are in the object while it lives, so the check below can see them.
        QVERIFY(slot.holds("918273"));
        password->~AdminPassword();
        QVERIFY(!slot.holds("918273"));
        QVERIFY(std::all_of(slot.bytes, slot.bytes + AdminPassword::length, [](unsigned char byte) { return byte == 0; }));
    }

    void digitsAreZeroedWhenMovedFrom()
    {
        Slot slot;
        auto *password = new (slot.bytes) AdminPassword(QStringLiteral("918273"));
        const AdminPassword taker(std::move(*password));
        QVERIFY(!slot.holds("918273"));
        password->~AdminPassword();
        QVERIFY(taker.isValid());
    }
};

QTEST_GUILESS_MAIN(AdminPasswordTest)
#include "tst_admin_password.moc"
