#include "foundation/ui/dialog_focus_order.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace quorvine::foundation {

namespace {

const QString closeButtonKey = QStringLiteral("app-dialog-close");

struct Placed
{
    QWidget *widget;
    QRect rect;
};

bool isAction(const QWidget *widget)
{
    // DialogActionButton is the footer's button everywhere; it lives in the
    // kit above this layer, so it is known by its class name.
    return widget->inherits("quorvine::foundation::DialogActionButton");
}

//! Rows first (a widget starting below the current row's bottom opens the
//! next row), then left to right inside a row: two fields side by side keep
//! their reading order although their tops differ by a few pixels.
QList<QWidget *> inReadingOrder(QList<Placed> placed)
{
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed &a, const Placed &b) { return a.rect.top() < b.rect.top(); });
    QList<QWidget *> ordered;
    qsizetype rowStart = 0;
    while (rowStart < placed.size()) {
        int rowBottom = placed.at(rowStart).rect.bottom();
        qsizetype rowEnd = rowStart + 1;
        while (rowEnd < placed.size() && placed.at(rowEnd).rect.top() < rowBottom) {
            rowBottom = std::max(rowBottom, placed.at(rowEnd).rect.bottom());
            ++rowEnd;
        }
        std::stable_sort(placed.begin() + rowStart, placed.begin() + rowEnd,
                         [](const Placed &a, const Placed &b) { return a.rect.left() < b.rect.left(); });
        for (qsizetype i = rowStart; i < rowEnd; ++i)
            ordered.append(placed.at(i).widget);
        rowStart = rowEnd;
    }
    return ordered;
}

//! The outermost scroll area between `widget` and `root` (both excluded), or null.
QAbstractScrollArea *outermostAreaBelow(const QWidget *root, const QWidget *widget)
{
    QAbstractScrollArea *found = nullptr;
    for (QWidget *up = widget->parentWidget(); up && up != root; up = up->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(up))
            found = area;
    }
    return found;
}

//! `members` (descendants of `root`) in reading order. The members inside a
//! scroll area read as one block where the area stands, in the order of the
//! area's own content: a scrolled body keeps its order and never mixes with
//! the controls around the area (a footer standing at the height of a field
//! scrolled out of view).
QList<QWidget *> readingOrderIn(const QWidget *root, const QList<QWidget *> &members)
{
    QList<Placed> placed;
    QList<QAbstractScrollArea *> areas;
    QHash<const QWidget *, QList<QWidget *>> blocks;
    for (QWidget *widget : members) {
        QAbstractScrollArea *area = outermostAreaBelow(root, widget);
        if (!area) {
            placed.append({widget, QRect(widget->mapTo(root, QPoint(0, 0)), widget->size())});
            continue;
        }
        if (!blocks.contains(area))
            areas.append(area);
        blocks[area].append(widget);
    }
    for (QAbstractScrollArea *area : std::as_const(areas))
        placed.append({area, QRect(area->mapTo(root, QPoint(0, 0)), area->size())});
    QList<QWidget *> ordered;
    for (QWidget *widget : inReadingOrder(std::move(placed))) {
        const auto block = blocks.constFind(widget);
        if (block == blocks.cend())
            ordered.append(widget);
        else
            ordered += readingOrderIn(static_cast<QAbstractScrollArea *>(widget)->viewport(), block.value());
    }
    return ordered;
}

} // namespace

bool takesTabFocus(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->isEnabled() && widget->isVisible()
        && !widget->focusProxy();
}

QWidget *dialogCloseButton(const QWidget *content)
{
    if (!content)
        return nullptr;
    const QList<QWidget *> found = content->findChildren<QWidget *>(closeButtonKey);
    for (QWidget *close : found) {
        if (close->isVisible() && close->isEnabled())
            return close;
    }
    return nullptr;
}

QList<QWidget *> dialogFocusOrder(const QWidget *content)
{
    if (!content)
        return {};
    QList<QWidget *> fields;
    QList<QWidget *> actions;
    QList<QWidget *> closing;
    QList<QWidget *> candidates;
    for (QWidget *widget : content->findChildren<QWidget *>()) {
        if (takesTabFocus(widget))
            candidates.append(widget);
    }
    for (QWidget *widget : std::as_const(candidates)) {
        // A scroll area around the fields takes Tab focus by default; as one
        // tall entry it would merge every row it spans into one, so a widget
        // holding other focusable controls is a container, not a stop.
        if (std::any_of(candidates.cbegin(), candidates.cend(),
                        [widget](const QWidget *other) { return other != widget && widget->isAncestorOf(other); }))
            continue;
        if (widget->objectName() == closeButtonKey) {
            closing.append(widget);
            continue;
        }
        (isAction(widget) ? actions : fields).append(widget);
    }
    QList<QWidget *> order = readingOrderIn(content, fields);
    order += readingOrderIn(content, actions);
    order += closing;
    return order;
}

QWidget *firstEditableField(const QList<QWidget *> &order)
{
    for (QWidget *widget : order) {
        if (auto *line = qobject_cast<QLineEdit *>(widget); line && !line->isReadOnly())
            return widget;
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget); spin && !spin->isReadOnly())
            return widget;
        if (auto *text = qobject_cast<QTextEdit *>(widget); text && !text->isReadOnly())
            return widget;
        if (auto *plain = qobject_cast<QPlainTextEdit *>(widget); plain && !plain->isReadOnly())
            return widget;
    }
    return nullptr;
}

} // namespace quorvine::foundation
