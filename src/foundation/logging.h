#pragma once

#include <QLoggingCategory>

// One category per area. Lines carry method, path and status: never a body,
// a token, a password or a credential file.
Q_DECLARE_LOGGING_CATEGORY(lcFoundation)
Q_DECLARE_LOGGING_CATEGORY(lcHttp)
