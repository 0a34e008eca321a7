/*
 * Supplies the flow dialog with category icon builders, retry buttons and the choice of a paid
 * time. The icon builders return functions that the category controls call later, so they hold
 * guarded pointers or ready values instead of references. For the paid time, the text in the form
 * becomes picker options in wall time, and the picked value is turned back into text.
 */
#include "finance/ui/flows/flow_dialog_sections.h"

#include "finance/models/finance_time.h"
#include "finance/models/flows/finance_detail_view_model.h"
#include "finance/models/flows/finance_view_model.h"
#include "finance/ui/flow_icon.h"
#include "finance/ui/show_finance_dialog.h"
#include "foundation/app_time.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dates/app_date_time_picker_dialog.h"

#include <QPointer>

namespace quorvine::finance {

using namespace foundation;

namespace {

//! The same wall time as a plain value the picker reads field by field.
QDateTime wall(const QDateTime &instant)
{
    const QDateTime shown = AppTime::toDisplay(instant);
    // Only the date and clock fields are kept; UTC is a label here, not a conversion. A displayed
    // 18:30 stays 18:30, so such values may be compared with each other but not with real
    // instants.
    return QDateTime(shown.date(), shown.time(), Qt::UTC);
}

// Serves both as the picker's first day and as the lower limit for a typed time.
const QDate firstPaidDay(2000, 1, 1);

} // namespace

std::function<QWidget *(QWidget *)> FlowCategoryIcons::preview(FinanceViewModel &model, const FinanceCategoryTree &tree,
                                                               const QString &categoryId, ImageCache *images)
{
    if (categoryId.isEmpty())
        return {};
    const auto found = tree.byId().constFind(DomainId(categoryId));
    if (found == tree.byId().cend() || !found->iconAssetId)
        return {};
    // Resolved now, so the returned function needs neither the model nor the tree. An asset
    // without a URL still gets an icon, with an empty URL.
    const QString url = model.catalogIconUrl(*found->iconAssetId).value_or(QString());
    const QPointer<ImageCache> cache(images);
    return [url, cache](QWidget *parent) -> QWidget * {
        auto *icon = new FlowIcon(previewSize, url, std::nullopt, cache, parent);
        icon->setObjectName(previewKey);
        return icon;
    };
}

std::function<QWidget *(const FinanceCategory &, QWidget *)> FlowCategoryIcons::menu(FinanceViewModel &model,
                                                                                      ImageCache *images)
{
    const QPointer<FinanceViewModel> source(&model);
    const QPointer<ImageCache> cache(images);
    return [source, cache](const FinanceCategory &category, QWidget *parent) -> QWidget * {
        if (!category.iconAssetId)
            return nullptr;
        // Unlike the preview, the URL is looked up when each entry is built; if the model is gone
        // by then, it is empty.
        const QString url = source ? source->catalogIconUrl(*category.iconAssetId).value_or(QString()) : QString();
        auto *icon = new FlowIcon(menuSize, url, std::nullopt, cache, parent);
        icon->setObjectName(menuKeyPrefix + category.id.value());
        return icon;
    };
}

AppButton *flowRetryButton(const QString &key, std::function<void()> onPressed)
{
    auto *button = AppButton::textButton(QString(), QStringLiteral("primary"));
    button->setObjectName(key);
    button->setOnPressed(std::move(onPressed));
    // Starts hidden and without text; showFlowRetry() supplies both once there is a message.
    button->hide();
    return button;
}

void showFlowRetry(AppButton *button, const QString &prefix, const std::optional<QString> &message)
{
    // Without a message the old text stays on the button, which is hidden below anyway.
    if (message)
        button->setText(prefix + *message);
    button->setVisible(message.has_value());
}

AppDateTimePickerOptions paidTimePickerOptions(const QString &text, const QDateTime &now)
{
    const QDateTime current = wall(now);
    QDateTime initial = current;
    try {
        const QDateTime typed = parseFinanceFormTime(text);
        const QDateTime typedWall = wall(typed);
        // The upper limit compares instants, the lower one the displayed day. With now at 12:00 on
        // 10 May 2024, a typed 08:00 that day is kept, while 13:00 that day or any time in 1999
        // falls back to now.
        if (typed <= now && typedWall.date() >= firstPaidDay)
            initial = typedWall;
    } catch (const std::exception &) {
        // Not a time yet: the picker starts at now.
    }
    AppDateTimePickerOptions options;
    options.headerTitle = QStringLiteral("选择支付时间");
    options.mode = AppDateTimePickerMode::dateTime;
    options.range = AppDateRange::onOrBeforeToday;
    options.firstDate = QDateTime(firstPaidDay, QTime(0, 0), Qt::UTC);
    options.initial = initial;
    // Start, now and the limits are all in the same wall form, so the picker compares like with
    // like.
    options.now = current;
    options.max = current;
    options.confirmLabel = QStringLiteral("确定");
    options.showSummary = true;
    return options;
}

QString paidTimeText(const QDateTime &value)
{
    // The clock part is written as the value holds it, with leading zeros and no zone change:
    // 8:05:09 becomes 08:05:09.
    return financeDate(value) + QLatin1Char(' ') + value.time().toString(QStringLiteral("HH:mm:ss"));
}

QCoro::Task<std::optional<QString>> pickPaidTime(QWidget *context, QString text, QDateTime now)
{
    auto *picker = new AppDateTimePickerDialog(paidTimePickerOptions(text, now));
    // The picker's own dialog insets; Escape and the barrier leave it open.
    const std::optional<QDateTime> chosen = co_await showFinanceDialog<QDateTime>(
        context, picker, true, QStringLiteral("finance-time-picker-dialog"), QMargins(16, 24, 16, 24));
    // No value means no time was picked, so the caller can tell this from a new text and leave the
    // field alone.
    if (!chosen)
        co_return std::nullopt;
    co_return paidTimeText(*chosen);
}

} // namespace quorvine::finance
