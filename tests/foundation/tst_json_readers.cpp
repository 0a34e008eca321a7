#include "foundation/failure.h"
#include "foundation/json_readers.h"

#include <QTest>

using namespace quorvine::foundation;

namespace {

const QString none = QStringLiteral("<none>");

// Runs one reader and gives its result as text, so one table covers all four.
QString readAsText(const QString &reader, const Json &map, const std::string &key)
{
    if (reader == u"string")
        return jsonString(map, key);
    if (reader == u"optionalString")
        return jsonOptionalString(map, key).value_or(none);
    if (reader == u"int")
        return QString::number(jsonInt(map, key));
    if (reader == u"bool")
        return jsonBool(map, key) ? QStringLiteral("true") : QStringLiteral("false");
    qFatal("unknown reader");
}

} // namespace

class JsonReadersTest : public QObject
{
    Q_OBJECT

private slots:
    void fieldReaders_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("failure");

        const QString notText = QStringLiteral("接口字段 f 必须为字符串");
        const QString notInteger = QStringLiteral("接口字段 f 必须为整数");
        const QString notBool = QStringLiteral("接口字段 f 必须为布尔值");
        auto row = [](const char *name, const char *reader, const char *record, const QString &expected,
                      const QString &failure, const char *key = "f") {
            QTest::newRow(name) << QString::fromLatin1(reader) << QByteArray(record) << QString::fromUtf8(key)
                                << expected << failure;
        };

        row("string", "string", R"({"f":"a b"})", QStringLiteral("a b"), {});
        row("string empty", "string", R"({"f":""})", QString(), {});
        row("string chinese", "string", R"({"f":"张三"})", QStringLiteral("张三"), {});
        row("string escaped", "string", R"({"f":"\u00e9\n"})", QStringLiteral("é\n"), {});
        row("string of number", "string", R"({"f":12})", {}, notText);
        row("string of bool", "string", R"({"f":true})", {}, notText);
        row("string of null", "string", R"({"f":null})", {}, notText);
        row("string absent", "string", R"({"g":"a"})", {}, notText);
        row("string of object", "string", R"({"f":{"a":1}})", {}, notText);

        row("optional text", "optionalString", R"({"f":"x"})", QStringLiteral("x"), {});
        row("optional null", "optionalString", R"({"f":null})", none, {});
        row("optional absent", "optionalString", R"({})", none, {});
        row("optional empty text", "optionalString", R"({"f":""})", QString(), {});
        row("optional number", "optionalString", R"({"f":12})", {}, notText);
        row("optional bool", "optionalString", R"({"f":false})", {}, notText);

        row("int", "int", R"({"f":12})", QStringLiteral("12"), {});
        row("int negative", "int", R"({"f":-5})", QStringLiteral("-5"), {});
        row("int zero", "int", R"({"f":0})", QStringLiteral("0"), {});
        row("int max", "int", R"({"f":9223372036854775807})", QStringLiteral("9223372036854775807"), {});
        row("int min", "int", R"({"f":-9223372036854775808})", QStringLiteral("-9223372036854775808"), {});
        row("int above max", "int", R"({"f":9223372036854775808})", {}, notInteger);
        row("int uint64 max", "int", R"({"f":18446744073709551615})", {}, notInteger);
        row("int written 12.0", "int", R"({"f":12.0})", {}, notInteger);
        row("int with exponent", "int", R"({"f":1e3})", {}, notInteger);
        row("int with fraction", "int", R"({"f":1.5})", {}, notInteger);
        row("int of text", "int", R"({"f":"12"})", {}, notInteger);
        row("int of bool", "int", R"({"f":true})", {}, notInteger);
        row("int of null", "int", R"({"f":null})", {}, notInteger);
        row("int absent", "int", R"({})", {}, notInteger);

        row("bool true", "bool", R"({"f":true})", QStringLiteral("true"), {});
        row("bool false", "bool", R"({"f":false})", QStringLiteral("false"), {});
        row("bool of 1", "bool", R"({"f":1})", {}, notBool);
        row("bool of text", "bool", R"({"f":"true"})", {}, notBool);
        row("bool of null", "bool", R"({"f":null})", {}, notBool);
        row("bool absent", "bool", R"({})", {}, notBool);

        // The key goes into the message as it stands, spaces and all.
        row("key kept unchanged", "int", R"({"用户 id":"1"})", {}, QStringLiteral("接口字段 用户 id 必须为整数"),
            "用户 id");
        row("key is exact", "string", R"({"F":"a","f ":"b"})", {}, notText);
        row("first of the keys", "string", R"({"a":"1","f":"2","z":"3"})", QStringLiteral("2"), {});
        row("map not an object", "string", R"(["f"])", {}, notText);
    }

    void fieldReaders()
    {
        QFETCH(QString, reader);
        QFETCH(QByteArray, record);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QFETCH(QString, failure);

        const Json map = Json::parse(record.toStdString());
        try {
            const QString read = readAsText(reader, map, key.toStdString());
            QVERIFY2(failure.isEmpty(), qPrintable(QStringLiteral("read ") + read));
            QCOMPARE(read, expected);
        } catch (const FormatFailure &caught) {
            QCOMPARE(caught.message(), failure);
        }
    }

    void containerReaders_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("isObject");
        QTest::addColumn<bool>("isList");

        QTest::newRow("object") << QByteArray(R"({"b":1,"a":2})") << true << false;
        QTest::newRow("empty object") << QByteArray("{}") << true << false;
        QTest::newRow("list") << QByteArray(R"([1,"a",null])") << false << true;
        QTest::newRow("empty list") << QByteArray("[]") << false << true;
        QTest::newRow("null") << QByteArray("null") << false << false;
        QTest::newRow("text") << QByteArray(R"("{}")") << false << false;
        QTest::newRow("number") << QByteArray("0") << false << false;
        QTest::newRow("bool") << QByteArray("true") << false << false;
    }

    void containerReaders()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, isObject);
        QFETCH(bool, isList);

        const Json decoded = Json::parse(value.toStdString());
        // Both the copying form and the form that takes over a temporary.
        for (const bool moved : {false, true}) {
            try {
                const Json read = moved ? jsonObject(Json(decoded)) : jsonObject(decoded);
                QVERIFY(isObject);
                QCOMPARE(read.dump(), decoded.dump());
            } catch (const FormatFailure &caught) {
                QVERIFY(!isObject);
                QCOMPARE(caught.message(), QStringLiteral("接口对象格式不正确"));
            }
            try {
                const Json read = moved ? jsonList(Json(decoded)) : jsonList(decoded);
                QVERIFY(isList);
                QCOMPARE(read.dump(), decoded.dump());
            } catch (const FormatFailure &caught) {
                QVERIFY(!isList);
                QCOMPARE(caught.message(), QStringLiteral("接口列表格式不正确"));
            }
        }
    }

    void readersReturnCopiesThatKeepOrder()
    {
        const Json reply = Json::parse(R"({"data":{"z":1,"a":{"n":2},"m":[3]}})");

        Json record = jsonObject(reply.at("data"));
        QCOMPARE(QByteArray::fromStdString(record.dump()), QByteArray(R"({"z":1,"a":{"n":2},"m":[3]})"));
        record["z"] = 9;
        record["a"]["n"] = 8;
        record.erase("m");

        Json list = jsonList(reply.at("data").at("m"));
        list.push_back(4);

        QCOMPARE(QByteArray::fromStdString(reply.dump()), QByteArray(R"({"data":{"z":1,"a":{"n":2},"m":[3]}})"));
    }
};

QTEST_GUILESS_MAIN(JsonReadersTest)
#include "tst_json_readers.moc"
