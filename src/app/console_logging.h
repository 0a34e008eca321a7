#pragma once

#include <QLoggingCategory>

//! Start-up, the root of the console and its screens outside the session.
Q_DECLARE_LOGGING_CATEGORY(lcConsole)
