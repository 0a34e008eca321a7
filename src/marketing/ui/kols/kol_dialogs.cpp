/*
 * Fills a MarketingDialogs with openers that forward to the real rate, add, invitees and
 * withdrawal request dialogs, so a screen holding the struct needs none of their headers.
 */
#include "marketing/ui/kols/kol_dialogs.h"

#include "marketing/ui/kols/kol_add_dialog.h"
#include "marketing/ui/kols/kol_details_dialog.h"
#include "marketing/ui/kols/kol_rate_dialog.h"
#include "marketing/ui/withdrawals/withdraw_requests_dialog.h"

namespace quorvine::marketing {

MarketingDialogs kolDialogs(WithdrawalRecordFiles files)
{
    MarketingDialogs dialogs;
    dialogs.editRate = [](QWidget *context, MarketingViewModel *model, Kol kol) {
        return showKolRateDialog(context, model, std::move(kol));
    };
    dialogs.add = [](QWidget *context, MarketingCandidateViewModel *model, KolSubmission submit) {
        return showKolAdd(context, model, std::move(submit));
    };
    dialogs.invitees = [](QWidget *context, MarketingDetailViewModel *model) { return showKolDetails(context, model); };
    // The opener outlives this call, so it keeps its own copy of `files`; a reference to the
    // parameter would dangle.
    dialogs.withdrawRequests = [files](QWidget *context, MarketingWithdrawRequestsViewModel *model) {
        return showWithdrawRequests(context, model, files);
    };
    return dialogs;
}

} // namespace quorvine::marketing
