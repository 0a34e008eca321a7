#include "foundation/failure.h"
#include "foundation/record_fields.h"

#include <QTest>

using namespace quorvine::foundation;

namespace {

const Json &sample()
{
    static const Json map = Json::parse(R"({
        "id": "42", "number_id": 42, "null_id": null, "bad_id": "042",
        "at": "2026-03-07T01:05:00Z", "null_at": null,
        "items": [{"id": "1"}, {"id": "2"}], "null_items": null, "not_items": {"id": "1"},
        "mixed": [{"id": "1"}, 3],
        "yes": true, "no": false, "text_true": "true", "one": 1, "nothing": null
    })");
    return map;
}

struct Entry
{
    DomainId id;
    static Entry fromJson(const Json &map) { return Entry{requiredId(map)}; }
};

//! The message a read fails with, or "ok".
template<typename Read>
QString outcome(Read read)
{
    try {
        read();
    } catch (const Failure &failure) {
        return failure.message();
    }
    return QStringLiteral("ok");
}

} // namespace

class RecordFieldsTest : public QObject
{
    Q_OBJECT

private slots:
    void presence()
    {
        const Json &map = sample();
        QVERIFY(hasField(map, "nothing"));
        QVERIFY(!hasValue(map, "nothing"));
        QVERIFY(!hasField(map, "absent"));
        QVERIFY(fieldOf(map, "absent").is_null());
        QVERIFY(fieldOf(Json::array(), "id").is_null());
        QCOMPARE(&fieldOf(map, "items"), &map["items"]);
    }

    void ids()
    {
        const Json &map = sample();
        QCOMPARE(requiredId(map).value(), QStringLiteral("42"));
        QVERIFY(!optionalId(map, "null_id"));
        QVERIFY(!optionalId(map, "absent"));
        QCOMPARE(outcome([&] { requiredId(map, "null_id"); }), QStringLiteral("后端 ID 必须字符串化"));
        QCOMPARE(outcome([&] { optionalId(map, "number_id"); }), QStringLiteral("后端 ID 必须字符串化"));
        QCOMPARE(outcome([&] { optionalId(map, "bad_id"); }), outcome([] { DomainId::fromJson("042"); }));
    }

    void instants()
    {
        const Json &map = sample();
        QCOMPARE(requiredInstant(map, "at"), QDateTime(QDate(2026, 3, 7), QTime(1, 5), Qt::UTC));
        QVERIFY(!optionalInstant(map, "null_at"));
        QCOMPARE(outcome([&] { requiredInstant(map, "null_at"); }), QStringLiteral("接口字段 null_at 必须为字符串"));
    }

    void lists()
    {
        const Json &map = sample();
        QCOMPARE(optionalList(map, "items").size(), size_t(2));
        QVERIFY(optionalList(map, "null_items").empty());
        QCOMPARE(outcome([&] { optionalList(map, "not_items"); }), QStringLiteral("接口列表格式不正确"));
        const QList<Entry> entries = readObjects<Entry>(optionalList(map, "items"));
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(1).id.value(), QStringLiteral("2"));
        QCOMPARE(outcome([&] { readObjects<Entry>(map["mixed"]); }), QStringLiteral("接口对象格式不正确"));
    }

    void flags_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<QString>("strict");

        QTest::newRow("true") << QStringLiteral("yes") << true << QStringLiteral("true");
        QTest::newRow("false") << QStringLiteral("no") << false << QStringLiteral("false");
        QTest::newRow("null") << QStringLiteral("nothing") << false << QStringLiteral("false");
        QTest::newRow("absent") << QStringLiteral("absent") << false << QStringLiteral("false");
        QTest::newRow("text") << QStringLiteral("text_true") << false
                              << QStringLiteral("接口字段 text_true 必须为布尔值");
        QTest::newRow("number") << QStringLiteral("one") << false << QStringLiteral("接口字段 one 必须为布尔值");
    }

    void flags()
    {
        QFETCH(QString, key);
        QFETCH(bool, flag);
        QFETCH(QString, strict);
        const std::string name = key.toStdString();
        QCOMPARE(trueFlag(sample(), name), flag);
        QString read;
        const QString failure = outcome([&] { read = optionalBool(sample(), name) ? "true" : "false"; });
        QCOMPARE(failure == QStringLiteral("ok") ? read : failure, strict);
    }
};

QTEST_GUILESS_MAIN(RecordFieldsTest)
#include "tst_record_fields.moc"
