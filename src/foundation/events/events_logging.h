#pragma once

#include <QLoggingCategory>

// The event stream logs its path, status and reconnection delays only.
Q_DECLARE_LOGGING_CATEGORY(lcEvents)
