/*
 * Shows a table cell of one or two text lines that are cut with an ellipsis when the column is too
 * narrow. A line first measures its text, which fixes its size hint, then fits it to the width it
 * has, which decides the shown text, the tooltip and whether selecting is possible. The cell
 * places its lines by their hints, so they take a theme's font before they are placed. A font
 * change repeats the measuring, a resize only the fitting.
 */
#include "foundation/components/table/table_value.h"

#include "foundation/components/table/table_text.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/theme_manager.h"

#include <QEvent>
#include <algorithm>
#include <cmath>
#include <QFontMetricsF>

namespace quorvine::foundation {

namespace {
constexpr int lineGap = 4;
}

// The label itself gets no text here: measure() only prepares it, and the first fit() puts it in.
TableValueLine::TableValueLine(QString text, bool secondary, QWidget *parent)
    : QLabel(parent)
    , _fullText(std::move(text))
    , _secondary(secondary)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    measure();
}

QSize TableValueLine::sizeHint() const
{
    return _hint;
}

// Shaping the text is the expensive part of a cell: done once per font.
void TableValueLine::measure()
{
    const QFontMetricsF &metrics = tableFontMetrics(font());
    // A label would honour a line break and show two half lines in the one-line
    // box: a text with a break shows its first line, cut there with an ellipsis.
    const auto breaks = [](QChar c) {
        return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    };
    // Without a break find_if ends at cend(), so the position equals the size and nothing is cut.
    // "ab\r\ncd" breaks at 2 and gives "ab" plus the ellipsis; a break at the very end counts too.
    const qsizetype lineBreak = std::find_if(_fullText.cbegin(), _fullText.cend(), breaks) - _fullText.cbegin();
    _broken = lineBreak < _fullText.size();
    _oneLine = _broken ? _fullText.left(lineBreak) + QChar(0x2026) : _fullText;
    _fullWidth = tableTextWidth(font(), _oneLine);
    // Rounded up with one spare pixel, so that rounding does not cut a line given its full hint: a
    // width of 80.2 asks for 82.
    _hint = QSize(int(std::ceil(_fullWidth)) + 1, int(std::ceil(metrics.height())));
}

QSize TableValueLine::minimumSizeHint() const
{
    // Width 0 lets a layout squeeze the line below its text, which fit() then shortens.
    return {0, sizeHint().height()};
}

void TableValueLine::applyTheme(const Theme &theme)
{
    setFont(tableTextFont(theme));
    QPalette palette = this->palette();
    const QColor muted = theme.colors.onSurfaceVariant.isValid() ? theme.colors.onSurfaceVariant
                                                                 : theme.colors.onSurface;
    palette.setColor(QPalette::WindowText, _secondary ? muted : theme.colors.onSurface);
    palette.setColor(QPalette::Text, _secondary ? muted : theme.colors.onSurface);
    setPalette(palette);
    fit();
}

void TableValueLine::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fit();
}

void TableValueLine::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        measure();
        fit();
    }
}

void TableValueLine::fit()
{
    const qreal room = contentsRect().width();
    // Half a pixel of tolerance: with 80 px of room a width of 80.4 still shows whole and 80.6 is
    // cut. A broken text counts as elided even when its first line fits.
    const bool cut = _fullWidth > room + 0.5;
    const bool elided = cut || _broken;
    const QString shown = cut ? tableFontMetrics(font()).elidedText(_oneLine, Qt::ElideRight, room) : _oneLine;
    if (elided != _elided || !toolTip().isEmpty() != elided)
        setToolTip(elided ? escapedToolTip(_fullText) : QString());
    _elided = elided;
    // Selecting in a cut line would copy the shortened text, so it is switched off; event() can
    // turn it on again once the text fits.
    if (elided)
        setTextInteractionFlags(Qt::NoTextInteraction);
    if (text() != shown)
        setText(shown);
}

bool TableValueLine::event(QEvent *event)
{
    // Selecting needs a text control per label; it is made when the pointer
    // first comes over a line that shows its whole text, not for every cell.
    if (event->type() == QEvent::Enter && isSelectable()
        && !(textInteractionFlags() & Qt::TextSelectableByMouse))
        setTextInteractionFlags(Qt::TextSelectableByMouse);
    return QLabel::event(event);
}

TableValue::TableValue(const QString &text, std::optional<QString> secondaryText, QWidget *parent)
    : QWidget(parent)
{
    _primary = new TableValueLine(text, false, this);
    // An empty string still makes a second line; only a missing value leaves the cell at one.
    if (secondaryText)
        _secondary = new TableValueLine(*secondaryText, true, this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    applyTheme(AppPalette::shared(ThemeManager::instance().isDark()));
}

void TableValue::applyTheme(const Theme &theme)
{
    _dark = theme.isDark();
    _primary->applyTheme(theme);
    if (_secondary)
        _secondary->applyTheme(theme);
    // The hints may have changed while the cell keeps its size, and then no resize event would
    // move the lines.
    placeLines();
    updateGeometry();
}

QSize TableValue::sizeHint() const
{
    QSize size = _primary->sizeHint();
    if (_secondary) {
        const QSize second = _secondary->sizeHint();
        size = QSize(std::max(size.width(), second.width()), size.height() + lineGap + second.height());
    }
    return size;
}

QSize TableValue::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void TableValue::resizeEvent(QResizeEvent *)
{
    placeLines();
}

// The lines stack from the top, each as wide as its text allows.
void TableValue::placeLines()
{
    const int first = _primary->sizeHint().height();
    _primary->setGeometry(0, 0, std::min(width(), _primary->sizeHint().width()), first);
    if (_secondary)
        _secondary->setGeometry(0, first + lineGap, std::min(width(), _secondary->sizeHint().width()),
                                _secondary->sizeHint().height());
}

} // namespace quorvine::foundation
