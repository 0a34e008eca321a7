/*
 * Paints a table header cell with the chosen filter value and opens a menu below it to pick
 * another. A click toggles the menu; choosing an option dismisses it and passes the value to
 * `onChoose`. The settings do not change after construction, so the cell goes on showing the old
 * value until its owner builds a new one with the new selection. The popup is made afresh at each
 * opening and held by a QPointer, from which the open state and the arrow's direction are read.
 */
#include "analytics/ui/users/column_filter.h"

#include "foundation/components/menus/app_menu_style.h"
#include "foundation/components/menus/menu_row.h"
#include "foundation/ui/anchored_popup.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/material_icons.h"
#include "foundation/ui/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvine::analytics {

using namespace foundation;

namespace {

constexpr int panelPadding = 4;

//! `text` in at most `lines` lines of `width`, the last cut with an ellipsis.
QString elidedLines(const QString &text, const QFont &font, qreal width, int lines)
{
    const QFontMetricsF metrics(font);
    if (lines <= 1 || width <= 0)
        return metrics.elidedText(text, Qt::ElideRight, width);
    // Only the first `lines` − 1 lines are broken by the layout; everything after them goes into
    // one elided line. With 2 lines, the first is wrapped at a word boundary where possible and
    // the second holds the whole rest, cut to `width`.
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList shown;
    int start = 0;
    while (shown.size() < lines - 1) {
        QTextLine line = layout.createLine();
        // The text ran out early, so `start` is at its end and no elided line follows.
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        shown.append(text.mid(line.textStart(), line.textLength()).trimmed());
        start = line.textStart() + line.textLength();
    }
    layout.endLayout();
    if (start < text.size())
        shown.append(metrics.elidedText(text.mid(start), Qt::ElideRight, width));
    return shown.join(QLatin1Char('\n'));
}

//! One option of the menu; checkable, so it is announced as selected.
class FilterRow final : public MenuRow
{
public:
    FilterRow(const QString &label, AppButtonStyle style, QWidget *parent)
        : MenuRow(label, std::move(style), parent)
    {
        setCheckable(true);
        // `openMenu` counts `itemHeight` for each row when it sizes the panel, so a row must not
        // grow with its font or text.
        setFixedHeight(ColumnFilter::itemHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor fill = background();
        if (fill.alpha() > 0)
            painter.fillRect(rect(), fill);
        // The fill covers the whole row, while the text keeps to the padding.
        const QRect box = rect().marginsRemoved(rowStyle().padding.value_or(QMargins(12, 0, 12, 0)));
        painter.setFont(textFont());
        painter.setPen(foreground());
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QFontMetrics(textFont()).elidedText(text(), Qt::ElideRight, box.width()));
    }
};

//! The menu's panel: square at the top where it meets the header, its
//! bottom corners rounded.
class FilterPanel final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppMenuStyle style = AppMenuStyle::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards puts the 1 wide border on pixel centres at the sides and bottom; on
        // whole coordinates, antialiasing would spread it over two pixels.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0, -0.5, -0.5);
        const qreal r = ColumnFilter::menuRadius;
        QPainterPath outline;
        outline.moveTo(box.topLeft());
        outline.lineTo(box.topRight());
        outline.lineTo(box.right(), box.bottom() - r);
        // Angles run counterclockwise from three o'clock, so −90 turns clockwise: this arc goes
        // from the right edge to the bottom, the next from 270 to 180, the left edge. With a
        // radius of 8, each lies in a 16 × 16 square.
        outline.arcTo(QRectF(box.right() - 2 * r, box.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
        outline.lineTo(box.left() + r, box.bottom());
        outline.arcTo(QRectF(box.left(), box.bottom() - 2 * r, 2 * r, 2 * r), 270, -90);
        outline.closeSubpath();
        painter.fillPath(outline, style.menuBackground());
        painter.setPen(QPen(style.borderColor(), 1));
        painter.drawPath(outline);
    }
};

} // namespace

ColumnFilter::ColumnFilter(Settings settings, QWidget *parent)
    : QAbstractButton(parent)
    , _settings(std::move(settings))
{
    setObjectName(keyFor(_settings.name, _settings.selected));
    setCursor(Qt::PointingHandCursor);
    setText(label());
    setAccessibleName(label());
    setToolTip(label().toHtmlEscaped());
    // The cell fills its column; `paintEvent` fits the label into whatever width that gives.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(this, &QAbstractButton::clicked, this, [this] { toggleMenu(); });
}

// An open menu must not outlive its cell. The pointer is null if the popup is already gone.
ColumnFilter::~ColumnFilter()
{
    if (_popup)
        _popup->dismiss();
}

QString ColumnFilter::keyFor(const QString &name, const std::optional<QString> &selected)
{
    return QStringLiteral("orvik-users-filter-") + name + QLatin1Char('-') + selected.value_or(QStringLiteral("all"));
}

QString ColumnFilter::label() const
{
    for (const Option &option : _settings.options) {
        // Two empty optionals are equal, so without a selection this finds the no-filter option
        // and returns its label.
        if (option.value == _settings.selected)
            return option.label;
    }
    return _settings.selected.value_or(QString());
}

bool ColumnFilter::menuOpen() const
{
    return _popup && _popup->isOpen();
}

QFont ColumnFilter::labelFont() const
{
    QFont font = this->font();
    font.setPixelSize(textSize);
    return font;
}

QSize ColumnFilter::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    // The width is that of the label on a single line, even when the header may wrap. With a line
    // spacing of 15 and 2 header lines, the height is max(16, 30) = 30.
    return {metrics.horizontalAdvance(label()) + arrowSize + 4,
            std::max(arrowSize, metrics.lineSpacing() * std::max(1, _settings.headerLines))};
}

QSize ColumnFilter::minimumSizeHint() const
{
    // Much less than the label needs, so a narrow column can shrink the cell and have the text
    // elided.
    return {arrowSize + 8, arrowSize};
}

void ColumnFilter::paintEvent(QPaintEvent *)
{
    const Theme &theme = AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = labelFont();
    // Room for the arrow and a gap of 2 is kept free: a cell 100 wide leaves 82 for the text.
    const QRectF textBox(0, 0, std::max(0, width() - arrowSize - 2), height());
    painter.setFont(font);
    painter.setPen(theme.colors.onSurface);
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                     elidedLines(label(), font, textBox.width(), _settings.headerLines));
    // The width really drawn, after wrapping and eliding, so that the arrow follows the text and
    // not the cell's edge. In a cell 100 wide, a 40 wide text puts the arrow at 42; a full 82 puts
    // it at 84, where its 16 just fit.
    const qreal textWidth = std::min<qreal>(textBox.width(), QFontMetricsF(font).boundingRect(
                                                                  textBox, Qt::AlignLeft | Qt::AlignVCenter,
                                                                  elidedLines(label(), font, textBox.width(),
                                                                              _settings.headerLines))
                                                                  .width());
    const QRectF arrow(textWidth + 2, (height() - arrowSize) / 2.0, arrowSize, arrowSize);
    if (menuOpen()) {
        // Turns the arrow about its own centre, to point up while the menu is open. The painter is
        // not restored, so anything drawn after the icon would be turned too.
        painter.translate(arrow.center());
        painter.rotate(180);
        painter.translate(-arrow.center());
    }
    MaterialIcons::paint(painter, arrow, glyphs::expandMore, theme.colors.onSurfaceVariant, arrowSize);
}

void ColumnFilter::toggleMenu()
{
    if (menuOpen())
        _popup->dismiss();
    else
        openMenu();
}

void ColumnFilter::openMenu()
{
    if (!isVisible())
        return;
    // A closed popup may still exist. It is deleted later, and the pointer moves on to the new one
    // at once.
    if (_popup)
        _popup->deleteLater();
    _popup = new AnchoredPopup(this);
    _popup->setObjectName(QStringLiteral("orvik-users-filter-menu-") + _settings.name);
    // A press on this cell closes the menu; passing it through would open it again.
    _popup->setOutsideTap(AnchoredPopup::OutsideTap::Consume);
    AnchoredPopup::Placement placement;
    placement.gap = 0;
    placement.offset = QPoint(-menuShift, 0);
    _popup->setPlacement(placement);
    // Closing changes no setting, but the arrow has to turn back.
    connect(_popup, &AnchoredPopup::closed, this, [this] { update(); });

    const AppMenuStyle style = AppMenuStyle::of(this);
    AppTextStyle text = style.naturalTextStyle(std::nullopt, textSize);
    auto *panel = new FilterPanel;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, panelPadding, 0, panelPadding);
    column->setSpacing(0);
    // Added up along with the rows, as the panel gets a fixed size. Four options with the divider
    // give 8 + 4 × 30 + 1 = 129.
    int height = 2 * panelPadding;
    const QPointer<ColumnFilter> self(this);
    for (const Option &option : _settings.options) {
        const bool all = !option.value;
        // With `hoverOnlyForAll`, the no-filter row stays unchecked even when no filter is set.
        const bool selected = option.value == _settings.selected && !(all && _settings.hoverOnlyForAll);
        AppButtonStyle rowStyle = style.itemStyle(selected, text);
        rowStyle.padding = QMargins(12, 0, 12, 0);
        auto *row = new FilterRow(option.label, rowStyle, panel);
        row->setObjectName(QStringLiteral("orvik-users-filter-") + _settings.name + QStringLiteral("-option-")
                           + option.value.value_or(QStringLiteral("all")));
        row->setChecked(selected);
        row->setAccessibleName(option.label);
        row->setToolTip(option.label.toHtmlEscaped());
        const std::optional<QString> value = option.value;
        // The handler holds its own copy of the value and dismisses the menu before it reports the
        // choice. Picking the option already chosen is reported as well.
        connect(row, &QAbstractButton::clicked, this, [self, value] {
            if (!self)
                return;
            if (self->_popup)
                self->_popup->dismiss();
            if (self->_settings.onChoose)
                self->_settings.onChoose(value);
        });
        column->addWidget(row);
        height += itemHeight;
        if (all && _settings.showDividerAfterAll) {
            auto *divider = new QWidget(panel);
            divider->setObjectName(QStringLiteral("orvik-users-filter-divider"));
            divider->setFixedHeight(1);
            divider->setAutoFillBackground(true);
            QPalette palette = divider->palette();
            palette.setColor(QPalette::Window, style.borderColor());
            divider->setPalette(palette);
            column->addWidget(divider);
            height += 1;
        }
    }
    // The menu is shifted left by 14 and made 28 wider, so it stands out 14 on both sides: a cell
    // 100 wide gets a panel of 128. The width is the cell's at the moment of opening.
    panel->setFixedSize(width() + 2 * menuShift, height);
    _popup->setContent(panel);
    _popup->open();
    // Repaints the cell with the arrow turned, now that `menuOpen` can report the new popup.
    update();
}

} // namespace quorvine::analytics
