#include "foundation/ui/dialog_focus_order.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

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
    QList<Placed> fields;
    QList<Placed> actions;
    QList<QWidget *> closing;
    const QList<QWidget *> children = content->findChildren<QWidget *>();
    for (QWidget *widget : children) {
        if (!takesTabFocus(widget))
            continue;
        if (widget->objectName() == closeButtonKey) {
            closing.append(widget);
            continue;
        }
        const QRect rect(widget->mapTo(content, QPoint(0, 0)), widget->size());
        (isAction(widget) ? actions : fields).append({widget, rect});
    }
    QList<QWidget *> order = inReadingOrder(std::move(fields));
    order += inReadingOrder(std::move(actions));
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
