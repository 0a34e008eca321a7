#pragma once

#include "finance/data/finance_category_tree.h"
#include "finance/finance_flow_services.h"
#include "finance/ui/flows/proof_preview_tile.h"
#include "foundation/components/dates/app_date_time_picker_dialog.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace quorvine::foundation {
class AppButton;
class ImageCache;
class Scheduler;
} // namespace quorvine::foundation

namespace quorvine::finance {

class FinanceViewModel;

//! What the flow dialog takes from the page besides its two models.
struct FlowDialogSettings
{
    //! Opens the category management and completes when it is left; empty:
    //! no "分类管理" link.
    FinanceAction openCategories{};
    //! Opens the channel accounts' screen and completes when it is left;
    //! empty: no "渠道账号管理" link.
    FinanceAction openChannelAccounts{};
    //! The finance icons' cache, for the category icons.
    foundation::ImageCache *icons = nullptr;
    //! Thumbnails and viewer of the proof tiles.
    ProofViewerSettings viewer{};
    //! Timers of the parent search; the system's when none.
    foundation::Scheduler *scheduler = nullptr;
};

//! The category icons of the flow dialog's picker, taken from the icon
//! catalog of `model` at the time they are made.
struct FlowCategoryIcons
{
    static constexpr qreal previewSize = 22;
    static constexpr qreal menuSize = 20;
    static inline const QString previewKey = QStringLiteral("finance-category-icon-preview");
    static inline const QString menuKeyPrefix = QStringLiteral("finance-category-menu-icon-");

    //! The leading icon of the picker for the selected `categoryId`: none
    //! when the tree lacks it or it has no icon asset.
    static std::function<QWidget *(QWidget *)> preview(FinanceViewModel &model, const FinanceCategoryTree &tree,
                                                       const QString &categoryId, foundation::ImageCache *images);
    //! The icon of a category in the menu: none without an icon asset.
    static std::function<QWidget *(const FinanceCategory &, QWidget *)> menu(FinanceViewModel &model,
                                                                              foundation::ImageCache *images);
};

//! A bare text button "`prefix`" + message that retries a failed load;
//! hidden while there is no message.
foundation::AppButton *flowRetryButton(const QString &key, std::function<void()> onPressed);
void showFlowRetry(foundation::AppButton *button, const QString &prefix, const std::optional<QString> &message);

//! The paid-time picker: the field text `text` as the initial value when it
//! reads as a time from 2000 up to `now` (an instant), else now; every value
//! a Beijing wall time.
foundation::AppDateTimePickerOptions paidTimePickerOptions(const QString &text, const QDateTime &now);
//! The field text of a confirmed picker value: YYYY-MM-DD HH:MM:SS.
QString paidTimeText(const QDateTime &value);
//! Opens the paid-time picker as a finance dialog; the field text of the
//! confirmed value, none when it was closed.
QCoro::Task<std::optional<QString>> pickPaidTime(QWidget *context, QString text, QDateTime now);

} // namespace quorvine::finance
