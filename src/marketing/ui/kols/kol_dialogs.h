#pragma once

#include "marketing/ui/kols/marketing_dialogs.h"
#include "marketing/ui/withdrawals/withdrawal_record_dialog.h"

namespace quorvine::marketing {

//! The KOL screen's dialogs as the console opens them; `files` serve the
//! payout records' screenshots.
MarketingDialogs kolDialogs(WithdrawalRecordFiles files = {});

} // namespace quorvine::marketing
