/*
 * Checks the form validation rules and the text shown to a user for a failure. A rule takes an
 * optional string and answers with an error message, or with an empty optional when the value is
 * accepted. The failure tests throw real exceptions from the foundation's own readers, capture
 * them and compare the message made from them. Messages are compared word for word, so rewording
 * one means changing its rows here.
 */
#include "foundation/api_failure.h"
#include "foundation/app_time.h"
#include "foundation/domain_id.h"
#include "foundation/failure.h"
#include "foundation/failure_message.h"
#include "foundation/json_readers.h"
#include "foundation/validation.h"

#include <QTest>

#include <stdexcept>

using namespace quorvine::foundation;

// Lets the optional travel through QVariant, which the QFETCH calls and the test table columns
// depend on.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

using Rule = std::optional<QString> (*)(const std::optional<QString> &);

// An empty optional is the "no error" answer, used as the expected result of the rows that pass.
const std::optional<QString> accepted;

// Wraps text as a filled optional, so the table stream gets the exact column type. some(QString())
// is a present but empty value, distinct from the std::optional<QString>() used in the "none"
// rows.
std::optional<QString> some(const QString &text)
{
    return text;
}

// Produces a genuine exception for a named kind and hands it back as an exception_ptr. The readers
// are called with input they refuse, so their own exception types are captured and not imitations
// of them.
std::exception_ptr failureOfKind(const QString &kind)
{
    try {
        if (kind == u"api")
            throw ApiFailure(QStringLiteral("网络错误"), ApiFailure::Details{500, 50000, std::nullopt, false});
        if (kind == u"fields")
            throw FieldFailures({{QStringLiteral("phone"), QStringLiteral("手机号已存在")},
                                 {QStringLiteral("name"), QStringLiteral("名称已存在")}});
        if (kind == u"state")
            throw StateFailure(QStringLiteral("会话已结束"));
        // The total is a string holding digits, not a JSON number.
        if (kind == u"jsonInt")
            jsonInt(Json::parse(R"({"total":"12"})"), "total");
        if (kind == u"domainId")
            DomainId::fromJson(Json(42));
        // The text has a date and a time but no UTC offset.
        if (kind == u"appTime")
            AppTime::parseInstant(QStringLiteral("2024-05-01T08:30:00"));
        // The object is cut off after its colon, so the parser itself throws.
        if (kind == u"decoder")
            const Json truncated = Json::parse("{\"code\":");
        if (kind == u"standard")
            throw std::runtime_error("磁盘已满");
        if (kind == u"not an exception")
            throw 42;
    } catch (...) {
        return std::current_exception();
    }
    // Reached for a name that matches no branch, such as "none". The null pointer stands for a
    // call made without any failure.
    return {};
}

} // namespace

class ValidationTest : public QObject
{
    Q_OBJECT

private slots:
    void rules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<std::optional<QString>>("value");
        QTest::addColumn<std::optional<QString>>("error");

        // White space alone counts as missing, while spaces around real text do not matter. Blank,
        // empty and absent values share one message.
        const auto required = some(QStringLiteral("请填写此项"));
        QTest::newRow("required: text") << "required" << some(QStringLiteral("a")) << accepted;
        QTest::newRow("required: text inside spaces") << "required" << some(QStringLiteral("  张三 ")) << accepted;
        QTest::newRow("required: three spaces") << "required" << some(QStringLiteral("   ")) << required;
        QTest::newRow("required: tab and newline") << "required" << some(QStringLiteral("\t\n")) << required;
        QTest::newRow("required: empty") << "required" << some(QString()) << required;
        QTest::newRow("required: none") << "required" << std::optional<QString>() << required;

        // Limits are inclusive: 2 characters pass and so do 16 + 16 = 32, while 1 and 33 fail.
        // Letters and digits mean ASCII ones, so accented and full-width characters are refused,
        // and a leading space is an error because nothing is trimmed.
        const auto password = some(QStringLiteral("密码须为 2～32 位字母或数字"));
        QTest::newRow("password: a1") << "password" << some(QStringLiteral("a1")) << accepted;
        QTest::newRow("password: 32 characters") << "password" << some(QString(16, u'A') + QString(16, u'9'))
                                                 << accepted;
        QTest::newRow("password: one character") << "password" << some(QStringLiteral("a")) << password;
        QTest::newRow("password: 33 characters") << "password" << some(QString(33, u'a')) << password;
        QTest::newRow("password: space") << "password" << some(QStringLiteral("ab cd")) << password;
        QTest::newRow("password: surrounding space") << "password" << some(QStringLiteral(" abcd")) << password;
        QTest::newRow("password: underscore") << "password" << some(QStringLiteral("ab_cd")) << password;
        QTest::newRow("password: chinese") << "password" << some(QStringLiteral("ab密码")) << password;
        QTest::newRow("password: full-width letter") << "password" << some(QStringLiteral("abｃ")) << password;
        QTest::newRow("password: accented letter") << "password" << some(QStringLiteral("abé")) << password;
        QTest::newRow("password: none") << "password" << std::optional<QString>() << password;

        const auto enter = some(QStringLiteral("请输入密码"));
        // The login limit counts UTF-8 bytes, not characters. A Chinese character here takes 3
        // bytes, so 24 of them make 72 and pass, while 25 make 75 and fail, although both are far
        // below 72 characters.
        const auto tooLong = some(QStringLiteral("密码 UTF-8 编码不能超过 72 字节"));
        QTest::newRow("login: 72 ASCII") << "login" << some(QString(72, u'x')) << accepted;
        QTest::newRow("login: 73 ASCII") << "login" << some(QString(73, u'x')) << tooLong;
        QTest::newRow("login: 24 chinese, 72 bytes") << "login" << some(QString(24, u'密')) << accepted;
        QTest::newRow("login: 25 chinese, 75 bytes") << "login" << some(QString(25, u'密')) << tooLong;
        QTest::newRow("login: 129 characters") << "login" << some(QString(129, u'x')) << tooLong;
        // Spaces count towards the limit: 70 + 2 = 72 bytes pass, and 71 + 2 = 73 in the next row
        // do not.
        QTest::newRow("login: leading spaces count") << "login" << some(QString(70, u' ') + QStringLiteral("ab"))
                                                     << accepted;
        QTest::newRow("login: spaces past the limit") << "login" << some(QString(71, u' ') + QStringLiteral("ab"))
                                                      << tooLong;
        QTest::newRow("login: any symbol") << "login" << some(QStringLiteral(" p@ss word_密")) << accepted;
        // An entry made of white space alone is treated like no entry, even though leading spaces
        // are otherwise kept and counted.
        QTest::newRow("login: blank") << "login" << some(QStringLiteral("  \t ")) << enter;
        QTest::newRow("login: empty") << "login" << some(QString()) << enter;
        QTest::newRow("login: none") << "login" << std::optional<QString>() << enter;

        // White space around the number is ignored, but the rest must be 11 ASCII digits in a
        // mobile block. Length alone is not enough: 01012345678 and 12012345678 both have 11
        // digits and are refused. Separators and a country code are refused too, not stripped.
        const auto phone = some(QStringLiteral("请输入有效的中国大陆手机号"));
        QTest::newRow("phone: mobile") << "phone" << some(QStringLiteral("13812345678")) << accepted;
        QTest::newRow("phone: newer mobile block") << "phone" << some(QStringLiteral("19912345678")) << accepted;
        QTest::newRow("phone: white space around") << "phone" << some(QStringLiteral(" \t13812345678 \n")) << accepted;
        QTest::newRow("phone: 10 digits") << "phone" << some(QStringLiteral("1381234567")) << phone;
        QTest::newRow("phone: 12 digits") << "phone" << some(QStringLiteral("138123456789")) << phone;
        QTest::newRow("phone: hyphens") << "phone" << some(QStringLiteral("138-1234-5678")) << phone;
        QTest::newRow("phone: space inside") << "phone" << some(QStringLiteral("138 12345678")) << phone;
        QTest::newRow("phone: country code") << "phone" << some(QStringLiteral("+8613812345678")) << phone;
        QTest::newRow("phone: country code, no plus") << "phone" << some(QStringLiteral("8613812345678")) << phone;
        QTest::newRow("phone: fixed line of Beijing") << "phone" << some(QStringLiteral("01012345678")) << phone;
        QTest::newRow("phone: fixed line of Shanghai") << "phone" << some(QStringLiteral("02112345678")) << phone;
        QTest::newRow("phone: no such block") << "phone" << some(QStringLiteral("12012345678")) << phone;
        QTest::newRow("phone: full-width digits") << "phone" << some(QStringLiteral("１３８１２３４５６７８")) << phone;
        QTest::newRow("phone: empty") << "phone" << some(QString()) << phone;
        QTest::newRow("phone: none") << "phone" << std::optional<QString>() << phone;
    }

    void rules()
    {
        QFETCH(QString, rule);
        QFETCH(std::optional<QString>, value);
        QFETCH(std::optional<QString>, error);

        // A name other than the first three falls through to phoneError, so a new rule needs its
        // own branch here as well as its rows.
        const Rule check = rule == u"required" ? requiredText
            : rule == u"password"              ? passwordError
            : rule == u"login"                 ? loginPasswordError
                                               : phoneError;
        const std::optional<QString> answer = check(value);
        // Turning both optionals into strings lets a mismatch print the two messages. The marker
        // in angle brackets stands for "no error" and matches none of the expected messages.
        QCOMPARE(answer.value_or(QStringLiteral("<accepted>")), error.value_or(QStringLiteral("<accepted>")));
    }

    void plainTextArgumentsAreAccepted()
    {
        // Fields hand over their QString; it must bind without spelling out the optional.
        const QString typed = QStringLiteral("13812345678");
        QVERIFY(!phoneError(typed));
        // An empty QString converts to a filled optional, so the rule sees an empty value and
        // still reports an error.
        QVERIFY(requiredText(QString()).has_value());
    }

    // Exceptions with text meant for the user show that text, and so does a standard exception.
    // Failed decoding, a thrown value that is not an exception and a null pointer all give the
    // same general message.
    void failureMessage_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shown");

        QTest::newRow("api failure") << "api" << QStringLiteral("网络错误");
        // Of the two fields thrown, phone comes first in the list, so its message wins over the
        // one for name.
        QTest::newRow("field failures: the first field") << "fields" << QStringLiteral("手机号已存在");
        QTest::newRow("state failure") << "state" << QStringLiteral("会话已结束");
        QTest::newRow("jsonInt") << "jsonInt" << QStringLiteral("请联系管理员");
        QTest::newRow("DomainId") << "domainId" << QStringLiteral("请联系管理员");
        QTest::newRow("AppTime") << "appTime" << QStringLiteral("请联系管理员");
        QTest::newRow("undecodable reply") << "decoder" << QStringLiteral("请联系管理员");
        QTest::newRow("standard exception") << "standard" << QStringLiteral("磁盘已满");
        QTest::newRow("thrown value") << "not an exception" << QStringLiteral("请联系管理员");
        QTest::newRow("no failure at all") << "none" << QStringLiteral("请联系管理员");
    }

    void failureMessage()
    {
        QFETCH(QString, kind);
        QFETCH(QString, shown);

        const std::exception_ptr failure = failureOfKind(kind);
        // The full qualification is needed because this slot has the same name and would hide the
        // free function.
        QCOMPARE(quorvine::foundation::failureMessage(failure), shown);
        // Rethrowing gives access to the exception object, so the overload taking a std::exception
        // is held to the same text. A null pointer is skipped, since rethrowing one is not
        // allowed, and the thrown 42 ends in the last handler.
        try {
            if (failure)
                std::rethrow_exception(failure);
        } catch (const std::exception &caught) {
            QCOMPARE(quorvine::foundation::failureMessage(caught), shown);
        } catch (...) {
        }
    }
};

// Needs no widgets, so it runs on a core application without a GUI.
QTEST_GUILESS_MAIN(ValidationTest)
#include "tst_validation.moc"
