/*
 * Defines the logging category that console start-up failures are reported under.
 */
#include "app/console_logging.h"

Q_LOGGING_CATEGORY(lcConsole, "quorvine.console")
