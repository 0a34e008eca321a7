#pragma once

// What a test states about a request the console sent.

#include "support/fake_service.h"

#include <QByteArray>
#include <QTest>

namespace quorvine::testing {

//! The `body` of a request without one.
inline const QByteArray noBody = QByteArrayLiteral("<none>");

//! Compares what went out: method, raw target (path and query as sent) and
//! the body as text, or no body and no content type for `noBody`.
inline void compareRequest(const RecordedRequest &request, const QByteArray &method, const QByteArray &target,
                           const QByteArray &body)
{
    QCOMPARE(request.method, method);
    QCOMPARE(request.target, target);
    if (body == noBody) {
        QVERIFY2(request.body.isEmpty(), request.body.constData());
        QVERIFY(!request.hasHeader("Content-Type"));
    } else {
        QCOMPARE(request.body, body);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    }
}

} // namespace quorvine::testing
