#pragma once

#include <QString>

class QWidget;

namespace quorvine::tenancy {

//! Shows `message` as a toast of `type` ("error" for the error look, else a
//! 2 s toast of that type) above `context`. A screen without a toast host
//! above it shows nothing rather than failing inside a slot.
void screenToast(QWidget *context, const QString &message, const QString &type);

} // namespace quorvine::tenancy
