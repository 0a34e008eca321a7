/*
 * Builds a button with a cascade menu of related flow records and decides where that menu may
 * stand. relatedMenuPlacement() works only on two rectangles; measure() feeds it the current
 * geometry and stores the result, which the placer given to the menu reads later. The measurement
 * therefore has to come before an opening: open() takes it for a press, the event filter for
 * pointer entry. Choosing a row passes that record's id to the callback.
 */
#include "finance/ui/flows/related_records_menu.h"

#include "finance/models/finance_time.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/menus/cascade_menu.h"

#include <QEvent>
#include <QHBoxLayout>

#include <algorithm>

using namespace quorvine::foundation;

namespace quorvine::finance {

namespace {

constexpr int menuLimit = 320;

} // namespace

// With an anchor at x 500, y 100, sized 120 by 30, and an inner area at the origin of 600 by 400,
// the right edge is min(620, 600) = 600. The offset becomes -20, the maximum width 320 (600 cut to
// the limit) and the maximum height 400 - 130 = 270.
RelatedMenuPlacement relatedMenuPlacement(const QRect &anchor, const QRect &innerArea)
{
    // QRect's right() and bottom() are the last pixels inside: edges are one on.
    const int anchorRight = anchor.x() + anchor.width();
    const int right = std::min(anchorRight, innerArea.x() + innerArea.width());
    RelatedMenuPlacement placement;
    placement.offset = QPoint(std::clamp(right - anchorRight, -menuLimit, 0), 0);
    // The lower bound of zero keeps the size from going negative when the anchor ends below the
    // inner area or the right edge lies left of it.
    placement.maximum = QSize(std::clamp(right - innerArea.x(), 0, menuLimit),
                              std::clamp(innerArea.y() + innerArea.height() - (anchor.y() + anchor.height()), 0,
                                         menuLimit));
    return placement;
}

QString RelatedRecordsMenu::detailOf(const FinanceRelatedFlow &record)
{
    // The first 19 characters reach to the seconds, as in "2026-03-15 10:00:00"; anything after
    // them is cut off.
    return (record.income ? QStringLiteral("收入") : QStringLiteral("支出")) + QStringLiteral(" ¥")
           + record.amount.yuan() + QStringLiteral(" · ") + financeWallTime(record.paidAt).left(19);
}

RelatedRecordsMenu::RelatedRecordsMenu(QList<FinanceRelatedFlow> records, std::function<QRect()> innerArea,
                                       std::function<void(const DomainId &)> onPick, Scheduler *scheduler,
                                       QWidget *parent)
    : QWidget(parent)
    , _innerArea(std::move(innerArea))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    _button = AppButton::textButton(QStringLiteral("查看关联记录"));
    _button->setObjectName(QStringLiteral("finance-related-records"));
    row->addWidget(_button);
    _menu = new CascadeMenu(_button);
    _menu->setMenuKey(QStringLiteral("finance-related-records-menu"));
    _menu->setHoverMode(true, scheduler);
    QList<CascadeMenuEntry> entries;
    for (const FinanceRelatedFlow &record : records) {
        CascadeMenuEntry entry;
        entry.key = QStringLiteral("finance-related-") + record.id.value();
        entry.label = record.title;
        entry.labelLines = 2;
        entry.detail = detailOf(record);
        // The closure needs an id of its own: `record` refers into the list parameter, which ends
        // with the constructor.
        const DomainId id = record.id;
        entry.onChosen = [onPick, id] {
            if (onPick)
                onPick(id);
        };
        entries.append(std::move(entry));
    }
    _menu->setEntries(std::move(entries));
    // _placement is read through `this` at the time of the call, so a new measurement takes effect
    // without setting the placer again. With an anchor ending at 620, an offset of -20 and a width
    // of 300, the menu spans x 300 to 600.
    _menu->setPlacer([this](QSize wanted, QRect anchor, QSize host) {
        // Right-aligned at the anchor's right edge moved left by the offset.
        const int right = anchor.x() + anchor.width() + _placement.offset.x();
        const int width = std::min(wanted.width(), _placement.maximum.width());
        const int height = std::min({wanted.height(), _placement.maximum.height(), host.height()});
        return QRect(std::max(0, right - width), anchor.y() + anchor.height(), width, height);
    });
    _button->setOnPressed([this] { open(); });
    // Pointer entry opens through the menu's hover mode; it opens through
    // `open` too, so the placement is fresh.
    _button->installEventFilter(this);
}

// The event is watched, not consumed, so hover handling still receives it. An open menu is not
// measured again when the pointer comes back to the button.
bool RelatedRecordsMenu::eventFilter(QObject *watched, QEvent *event)
{
    // Seen before the menu's own hover handling, which opens it.
    if (watched == _button && event->type() == QEvent::Enter && !_menu->isOpen())
        measure();
    return QWidget::eventFilter(watched, event);
}

void RelatedRecordsMenu::open()
{
    measure();
    _menu->open();
}

void RelatedRecordsMenu::measure()
{
    // Without a callback, a visible button or a valid inner area the previous placement stays in
    // force, at first no offset and 320 by 320.
    if (_innerArea && _button->isVisible()) {
        // Mapped to the window because _innerArea answers in window coordinates, and both
        // rectangles must share one system.
        const QRect anchor(_button->mapTo(_button->window(), QPoint(0, 0)), _button->size());
        const QRect inner = _innerArea();
        if (inner.isValid())
            _placement = relatedMenuPlacement(anchor, inner);
    }
    _menu->setMaximumSize(_placement.maximum);
}

} // namespace quorvine::finance
