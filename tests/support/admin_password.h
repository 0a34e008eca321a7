#pragma once

// Answering the administrator password step of a sensitive write: the six
// digits typed into its field and confirmed, or the dialog closed.

#include "support/keys.h"
#include "support/screen_window.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

namespace quorvine::testing {

//! Whether the password dialog is open in `window`.
inline bool adminPasswordShown(const ScreenWindow &window)
{
    return window.find(QStringLiteral("admin-password-dialog")) != nullptr;
}

//! Waits for the password dialog, types `digits` and presses its confirm.
inline void answerAdminPassword(const ScreenWindow &window, const QString &digits = QStringLiteral("123456"))
{
    QTRY_VERIFY(adminPasswordShown(window));
    auto *field = window.find<QLineEdit>(QStringLiteral("admin-password-field"));
    QVERIFY(field);
    field->setFocus();
    QTest::keyClicks(field, digits);
    auto *submit = window.find<QAbstractButton>(QStringLiteral("admin-password-submit"));
    QVERIFY(submit);
    QVERIFY2(submit->isEnabled(), "the password is not complete");
    QTest::mouseClick(submit, Qt::LeftButton);
    QTRY_VERIFY(!adminPasswordShown(window));
}

//! Waits for the password dialog and closes it by its header's close button,
//! which leaves the write unsent.
inline void closeAdminPassword(const ScreenWindow &window)
{
    QTRY_VERIFY(adminPasswordShown(window));
    QWidget *dialog = window.find(QStringLiteral("admin-password-dialog"));
    auto *close = byKey<QAbstractButton>(dialog, QStringLiteral("app-dialog-close"));
    QVERIFY(close);
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(!adminPasswordShown(window));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace quorvine::testing
