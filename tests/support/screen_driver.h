#pragma once

// Driving a screen by key: clicks, confirmations and typed Chinese text, and
// the requests of one method.

#include "support/fake_service.h"
#include "support/keys.h"
#include "support/screen_window.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

namespace quorvine::testing {

//! Clicks the enabled button `key`; replaced table cells are deleted at once,
//! so later look-ups find the rebuilt ones.
inline void clickKey(const ScreenWindow &window, const QString &key)
{
    auto *button = window.find<QAbstractButton>(key);
    QVERIFY2(button, qPrintable(key));
    QVERIFY2(button->isEnabled(), qPrintable(key));
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

//! Presses "确认" or the close button of the open confirmation.
inline void answerConfirmation(const ScreenWindow &window, bool confirm)
{
    QWidget *dialog = window.find(QStringLiteral("confirm-dialog"));
    QVERIFY(dialog);
    auto *button =
        byKey<QAbstractButton>(dialog, confirm ? QStringLiteral("dialog-confirm") : QStringLiteral("app-dialog-close"));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

//! Replaces the text of `line` as an input method commits it.
inline void typeText(QLineEdit *line, const QString &text)
{
    QVERIFY(line);
    line->setFocus();
    line->selectAll();
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QCoreApplication::sendEvent(line, &typed);
}

inline QList<RecordedRequest> requestsWith(const FakeService &service, const QByteArray &method)
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : service.requests()) {
        if (request.method == method)
            found.append(request);
    }
    return found;
}

} // namespace quorvine::testing
