/*
 * Defines the two logging categories under their runtime filter names.
 */
#include "foundation/logging.h"

Q_LOGGING_CATEGORY(lcFoundation, "quorvine.foundation")
Q_LOGGING_CATEGORY(lcHttp, "quorvine.http")
