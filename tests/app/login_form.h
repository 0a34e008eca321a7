#pragma once

// Signing in through the login screen of a started console, as an operator
// does: the account, Return, the password, Return; the service accepts.

#include "foundation/json.h"
#include "support/fake_service.h"
#include "support/keys.h"

#include <QLineEdit>
#include <QTest>

#include <string>

namespace console_testing {

//! `user` is the operator the service signs in.
inline void submitLoginForm(quorvine::testing::FakeService &service, QWidget *window, const std::string &user = "7")
{
    using quorvine::foundation::Json;
    using quorvine::testing::FakeService;
    using quorvine::testing::visibleByKey;
    service.on("POST", QStringLiteral("/api/auth/lookup"),
               FakeService::envelope(Json::object({{"exists", true}, {"password_set", true}})));
    service.on("POST", QStringLiteral("/api/auth/login"),
               FakeService::envelope(Json::object(
                   {{"access_token", "t-new"}, {"token_type", "Bearer"}, {"user_id", user}, {"tenant_id", "9"}})));
    const auto editor = [window](const char *key) { return visibleByKey<QLineEdit>(window, QString::fromLatin1(key)); };
    QTRY_VERIFY(editor("login-phone"));
    QLineEdit *account = editor("login-phone");
    QTest::mouseClick(account, Qt::LeftButton);
    QTest::keyClicks(account, QStringLiteral("zhouxq"));
    QTest::keyClick(account, Qt::Key_Return);
    QTRY_VERIFY(editor("login-password") && editor("login-password")->hasFocus());
    QTest::keyClicks(editor("login-password"), QStringLiteral("secret1"));
    QTest::keyClick(editor("login-password"), Qt::Key_Return);
}

} // namespace console_testing
