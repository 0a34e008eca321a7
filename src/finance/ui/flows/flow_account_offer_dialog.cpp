/*
 * Asks which of the given entries to keep and returns the chosen ones. Inside the dialog a choice
 * is an index into `_entries`, which is also the row's position. A click on a row goes through
 * toggle() to sync(), which writes the ticks and the button state back from `_chosen`. Closing
 * hands the indexes to offer(), which maps them to entries again.
 */
#include "finance/ui/flows/flow_account_offer_dialog.h"

#include "finance/ui/show_finance_dialog.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/buttons/dialog_action_button.h"
#include "foundation/components/dialogs/app_alert_dialog.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/toggles/check_box_row.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/theme.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

using namespace quorvine::foundation;

namespace quorvine::finance {

FlowAccountOfferDialog::FlowAccountOfferDialog(QList<FinanceFlowAccountEntry> entries, QWidget *parent)
    : QWidget(parent)
    , _entries(std::move(entries))
{
    setObjectName(QStringLiteral("finance-flow-account-offer"));
    setAccessibleName(QStringLiteral("加入常用账号"));
    // Everything starts chosen. Indexes keep entries with equal content apart.
    for (int i = 0; i < _entries.size(); ++i)
        _chosen.insert(i);

    // Closes without a value, which offer() passes on as std::nullopt.
    auto *header = new AppDialogHeader(QStringLiteral("加入常用账号？"), [this] { closeAppDialog(this); });
    header->closeButton()->setObjectName(QStringLiteral("finance-flow-account-offer-close"));

    auto *content = new QWidget;
    content->setFixedWidth(380);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *note = new QLabel(QStringLiteral("收支已保存。以下名称和账号尚未缓存，加入后可在输入时一键带入。"), content);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    QFont small = note->font();
    small.setPixelSize(12);
    note->setFont(small);
    const Theme &theme = AppPalette::of(this);
    QPalette palette = note->palette();
    // Falls back to the plain text colour when the theme has no valid variant.
    palette.setColor(QPalette::WindowText, theme.colors.onSurfaceVariant.isValid() ? theme.colors.onSurfaceVariant
                                                                                   : theme.colors.onSurface);
    note->setPalette(palette);
    column->addWidget(note);
    column->addSpacing(8);
    for (int i = 0; i < _entries.size(); ++i) {
        const FinanceFlowAccountEntry &entry = _entries.at(i);
        auto *row = new CheckBoxRow(QStringLiteral("finance-flow-account-offer-") + QString::number(i), entry.name,
                                    entry.account.isEmpty() ? QStringLiteral("无账号") : entry.account, content);
        row->setObjectName(QStringLiteral("finance-flow-account-offer-row-") + QString::number(i));
        // The row's own new state is ignored: toggle() flips `_chosen`, and sync() sets the tick
        // from that. `i` is captured by value, so each row keeps its index.
        row->setOnChanged([this, i](bool) { toggle(i); });
        // Long names and accounts end in an ellipsis rather than widen the dialog.
        row->titleLabel()->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->subtitleLabel()->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        column->addWidget(row);
        _rows.append(row);
    }

    auto *skip = AppButton::textButton(QStringLiteral("不加入"));
    skip->setObjectName(QStringLiteral("finance-flow-account-offer-skip"));
    // An empty list is an answer, unlike closing by the header. It must be a QList<int>, the type
    // offer() asks showFinanceDialog for.
    connect(skip, &QAbstractButton::clicked, this,
            [this] { closeAppDialog(this, QVariant::fromValue(QList<int>())); });
    _save = new DialogActionButton(QStringLiteral("加入"), [this] {
        // A QSet has no defined order, so the indexes are sorted to return the entries in the
        // order shown: 2 and 0 become 0, 2.
        QList<int> chosen(_chosen.cbegin(), _chosen.cend());
        std::sort(chosen.begin(), chosen.end());
        closeAppDialog(this, QVariant::fromValue(chosen));
    }, QStringLiteral("primary"));
    _save->setObjectName(QStringLiteral("finance-flow-account-offer-save"));

    auto *surface = new AppAlertDialog(header, content, {skip, _save}, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(surface);
    // Needs `_save` and all rows in place; it sets the first ticks and the button's first state.
    sync();
}

void FlowAccountOfferDialog::toggle(int index)
{
    if (_chosen.contains(index))
        _chosen.remove(index);
    else
        _chosen.insert(index);
    sync();
}

void FlowAccountOfferDialog::sync()
{
    // The cast holds because the constructor puts only CheckBoxRow objects into `_rows`.
    for (int i = 0; i < _rows.size(); ++i)
        static_cast<CheckBoxRow *>(_rows.at(i))->setChecked(_chosen.contains(i));
    _save->setEnabled(!_chosen.isEmpty());
}

// `entries` is taken by value, so it lives in the coroutine frame and can still be indexed after
// the wait. The dialog gets a copy of its own, which keeps the returned indexes matched to this
// list.
QCoro::Task<std::optional<QList<FinanceFlowAccountEntry>>>
FlowAccountOfferDialog::offer(QWidget *context, QList<FinanceFlowAccountEntry> entries)
{
    auto *dialog = new FlowAccountOfferDialog(entries);
    auto showing = showFinanceDialog<QList<int>>(context, dialog, true,
                                                 QStringLiteral("finance-flow-account-offer-route"));
    const std::optional<QList<int>> chosen = co_await std::move(showing);
    if (!chosen)
        co_return std::nullopt;
    QList<FinanceFlowAccountEntry> picked;
    for (const int index : *chosen) {
        // Indexes outside the list are skipped, so at() is never called out of range.
        if (index >= 0 && index < entries.size())
            picked.append(entries.at(index));
    }
    co_return picked;
}

} // namespace quorvine::finance
