/*
 * Defines the `lcFinance` logging category under the name "quorvine.finance", by which filter
 * rules select it.
 */
#include "finance/finance_logging.h"

Q_LOGGING_CATEGORY(lcFinance, "quorvine.finance")
