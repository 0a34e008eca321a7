/*
 * Defines the category under which streams and their reconnections are logged.
 */
#include "foundation/events/events_logging.h"

Q_LOGGING_CATEGORY(lcEvents, "quorvine.events")
