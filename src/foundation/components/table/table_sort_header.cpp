/*
 * Builds a column header with a label, a sort icon, a tooltip and an accessible value, and reports
 * the next sort state when activated. The sort state is fixed at construction: a click or key
 * press only calls the handler, so showing a new state takes a new header. Without a handler the
 * header sets no focus policy or hand cursor and leaves mouse and key events to the base class.
 */
#include "foundation/components/table/table_sort_header.h"

#include "foundation/components/media/glyph_icon.h"
#include "foundation/components/table/table_text.h"
#include "foundation/ui/theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QPainter>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <utility>

namespace quorvine::foundation {

namespace {

// These code points lie in Unicode's private use area, so they have a picture only in an icon font
// that assigns one.
constexpr char32_t arrowUpward = 0xe5d8;
constexpr char32_t arrowDownward = 0xe5db;
constexpr char32_t unfoldMore = 0xe5d7;

class AccessibleSortHeader final : public QAccessibleWidget
{
public:
    explicit AccessibleSortHeader(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        auto *header = static_cast<TableSortHeader *>(widget());
        // Gives assistive tools the sort state that sighted users read from the icon; other texts
        // keep their default.
        if (t == QAccessible::Value)
            return header->sortValue();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *sortHeaderFactory(const QString &className, QObject *object)
{
    // Qt passes the full class name, so the string has to change along with the class or its
    // namespace. A null result lets Qt go on looking for another interface.
    if (className == QLatin1String("quorvine::foundation::TableSortHeader") && object && object->isWidgetType())
        return new AccessibleSortHeader(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

TableSortHeader::TableSortHeader(int column, const QString &text, bool active, bool ascending, OnSort onSort,
                                 const Theme &theme, QWidget *parent)
    : QWidget(parent)
    , _column(column)
    , _text(text)
    , _active(active)
    , _ascending(ascending)
    , _onSort(std::move(onSort))
    , _focusColor(theme.colors.primary)
{
    installAccessibility();
    setObjectName(QStringLiteral("table-sort-%1").arg(column));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setFont(tableTextFont(theme));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, theme.colors.onSurface);
    label->setPalette(palette);
    // Mouse events over the text go to the header itself, which tracks press and release.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setMinimumWidth(0);
    // The text's own width no longer counts in the layout, so in a narrow column the label gives
    // way and the icon keeps its room.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(label, 1);
    // The icon shows the current state, while the tooltip below names what the next activation
    // will do.
    const char32_t glyph = !active ? unfoldMore : (ascending ? arrowUpward : arrowDownward);
    const QColor muted = theme.colors.onSurfaceVariant.isValid() ? theme.colors.onSurfaceVariant
                                                                 : theme.colors.onSurface;
    auto *icon = new GlyphIcon(glyph, 16, active ? theme.colors.onSurface : muted, this);
    icon->setObjectName(QStringLiteral("table-sort-icon"));
    layout->addWidget(icon);

    const std::optional<bool> next = nextState();
    // This tests whether a state is present, not its value: false is a real state, descending. An
    // inactive header therefore offers 降序, and only an active ascending one offers the default
    // order.
    setToolTip(!next ? QStringLiteral("点击恢复默认排序")
                     : QStringLiteral("点击按") + text + (*next ? QStringLiteral("升序") : QStringLiteral("降序"))
                           + QStringLiteral("排列"));
    setAccessibleName(text);
    // Tab is the only way to gain focus from the user, so a mouse click does not bring up the
    // focus frame.
    if (_onSort) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
}

// Repeated activation runs through default, descending, ascending and back to default, provided
// the caller rebuilds the header with each reported state.
std::optional<bool> TableSortHeader::nextState() const
{
    if (!_active)
        return false;
    if (_ascending)
        return std::nullopt;
    return true;
}

QString TableSortHeader::sortValue() const
{
    if (!_active)
        return QStringLiteral("默认排序");
    return _ascending ? QStringLiteral("升序") : QStringLiteral("降序");
}

void TableSortHeader::installAccessibility()
{
    // The static initialiser runs once, however many headers are built.
    static const bool installed = [] {
        QAccessible::installFactory(sortHeaderFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void TableSortHeader::mousePressEvent(QMouseEvent *event)
{
    if (!_onSort || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    _pressed = true;
    event->accept();
}

void TableSortHeader::mouseReleaseEvent(QMouseEvent *event)
{
    // Cleared on the release of any button, before the checks: pressing left, then clicking right,
    // cancels the pending left click.
    const bool wasPressed = std::exchange(_pressed, false);
    if (!_onSort || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // Releasing outside the header cancels the click, as with an ordinary button.
    if (wasPressed && rect().contains(event->position().toPoint()))
        activate();
}

void TableSortHeader::keyPressEvent(QKeyEvent *event)
{
    if (_onSort && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TableSortHeader::paintEvent(QPaintEvent *)
{
    // Reached by Tab only: the frame shows where Space and Enter go.
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(_focusColor, 2));
    painter.setBrush(Qt::NoBrush);
    // A 2 px pen is centred on its path, so the inset of 1 keeps the whole stroke inside the
    // widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
}

// There is no check for a handler here; the mouse and key paths both test for one before calling.
void TableSortHeader::activate()
{
    // The handler usually rebuilds the table; the table deletes replaced
    // headers later, so this object outlives the call.
    const OnSort onSort = _onSort;
    onSort(_column, nextState());
}

} // namespace quorvine::foundation
