/*
 * Implements a scrolling table that builds row widgets for the visible range, or for the whole
 * table when the options call for it, and reuses them through a pool. New options, theme or
 * metrics lead to build, which refreshes header and rows and then calls layoutAll to settle
 * widths, scroll bars and row positions. Scrolling skips the build and just updates and places
 * rows. With automatic heights, rows are measured as they are built, and an anchor keeps the view
 * steady while estimates are replaced. Reordering runs through an application-wide event filter
 * that turns a press into a drag and a drop into a callback.
 */
#include "foundation/components/table/management_table.h"

#include "foundation/components/table/table_cell.h"
#include "foundation/components/table/table_row.h"
#include "foundation/components/table/table_sort_header.h"
#include "foundation/components/table/table_text.h"
#include "foundation/components/table/table_value.h"
#include "foundation/logging.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/ui_metrics.h"
#include "foundation/ui/workspace_appearance.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace quorvine::foundation {

namespace {

// Text beyond the first 200 rows is not measured, so a longer value further down does not widen
// its column.
constexpr int measuredRowLimit = 200;
constexpr qreal sortIconRoom = 20;
constexpr int autoScrollStepPx = 20;
constexpr int autoScrollIntervalMs = 16;
// Half of this counts on either side of the pointer, so scrolling starts 12 pixels before the
// header or the bottom edge is reached.
constexpr int edgeProbeHeight = 24;
constexpr std::chrono::milliseconds shiftDuration{180};

QColor headerColor(const Theme &theme)
{
    return theme.colors.surfaceContainerHighest.isValid() ? theme.colors.surfaceContainerHighest
                                                          : theme.colors.surface;
}

// The 1 px rounded outline drawn over the table's content.
class TableBorder final : public QWidget
{
public:
    explicit TableBorder(QWidget *parent)
        : QWidget(parent)
    {
        // This widget covers the whole table, so without this attribute it would take the clicks
        // meant for the rows.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    QColor color;
    QColor outside;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Moving the frame in by half a pixel centres the 1 px pen on whole pixels and keeps it
        // inside the widget.
        const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath rounded;
        rounded.addRoundedRect(frame, 5, 5);
        // The corners outside the rounded outline take the colour behind the table.
        if (outside.isValid()) {
            QPainterPath corners;
            corners.addRect(QRectF(rect()));
            painter.fillPath(corners.subtracted(rounded), outside);
        }
        painter.setPen(QPen(color, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(rounded);
    }
};

void setFill(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    // The scroll area's viewport paints with Base and Text; the table's own
    // widgets, and what the screens put in them, use Window and WindowText.
    widget->setBackgroundRole(QPalette::Window);
    widget->setForegroundRole(QPalette::WindowText);
    widget->setAutoFillBackground(true);
}

// Column positions round the running edge and not each width, so rounding errors do not add up
// along a row.
int rounded(qreal value)
{
    return int(std::lround(value));
}

} // namespace

ManagementTable::ManagementTable(QWidget *parent)
    : ManagementTable(ManagementTableOptions{}, parent)
{
}

ManagementTable::ManagementTable(ManagementTableOptions options, QWidget *parent)
    : QAbstractScrollArea(parent)
    , _options(std::move(options))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    viewport()->setAutoFillBackground(false);

    // The body is moved sideways for horizontal scrolling, carrying header and rows together. Rows
    // live in a separate clip widget below the header, so a row scrolled partly out of view cannot
    // cover it.
    _body = new QWidget(viewport());
    _body->setObjectName(QStringLiteral("management-table-body"));
    _header = new QWidget(_body);
    _header->setObjectName(QStringLiteral("management-table-header"));
    _rowsClip = new QWidget(_body);
    _border = new TableBorder(this);

    WorkspaceAppearance::watch(this, [this] { build(); });
    connect(&UiMetrics::instance(), &UiMetrics::changed, this, [this] { build(); });
    syncReorderFilter();
    build();
}

ManagementTable::~ManagementTable()
{
    // The filter and the mouse grab reach beyond this widget, so both are given back here in case
    // the table is destroyed during a drag.
    _autoScroll.cancel();
    if (_filterInstalled)
        qApp->removeEventFilter(this);
    if (QWidget::mouseGrabber() == viewport())
        viewport()->releaseMouse();
}

// A running drag survives new options if the dragged key is still at the same index and the row
// count, index column and handle column are unchanged. This must be decided before the options are
// replaced, because it compares old with new.
void ManagementTable::setOptions(ManagementTableOptions options)
{
    bool keepDrag = false;
    if (_drag) {
        const int index = _drag->index;
        keepDrag = options.reorderingEnabled() && options.rowCount == _options.rowCount
                   && options.showIndex == _options.showIndex && options.dragHandleColumn == _options.dragHandleColumn
                   && index < options.rowCount && options.rowKey(index) == _drag->key;
    }
    _options = std::move(options);
    if (_drag && !keepDrag)
        endDrag();
    syncReorderFilter();
    build();
}

// With headers and columns of different lengths the shorter one counts, so indexes below this
// number are valid in both lists.
int ManagementTable::businessColumnCount() const
{
    return int(std::min(_options.headers.size(), _options.columns.size()));
}

QFont ManagementTable::textFont() const
{
    return tableTextFont(AppPalette::of(this));
}

// Brings the table in line with the current options and theme. The order matters: the displayed
// columns come first, measuring needs them, header and rows need their number, and the layout
// needs the measured widths.
void ManagementTable::build()
{
    const int count = businessColumnCount();
    if (_options.headers.size() != _options.columns.size())
        qCWarning(lcFoundation) << "management table: headers and columns differ in length, using" << count;

    _displayed.clear();
    if (_options.showIndex)
        _displayed.append(TableColumn::fixed(_options.indexWidth));
    for (int b = 0; b < count; ++b)
        _displayed.append(_options.columns[b]);

    const Theme &theme = AppPalette::of(this);
    setFill(_body, theme.colors.surface);
    setFill(_header, headerColor(theme));
    auto *border = static_cast<TableBorder *>(_border);
    border->color = theme.colors.outline;
    border->outside = parentWidget() ? parentWidget()->palette().color(QPalette::Window) : QColor();
    border->update();

    if (_options.autoRowHeight) {
        // Heights are measured again for the new rows; the row at the top of
        // the view stays there.
        if (!_pendingAnchor)
            _pendingAnchor = viewAnchor();
        _heights.reset(std::max(_options.rowCount, 0), std::round(_options.rowHeight));
    } else {
        _heights.reset(0, 1);
        _pendingAnchor.reset();
    }
    // Lets updateAutoRows derive a new estimate from the first rows it measures after this build.
    _estimated = false;

    measure();
    buildHeader();

    // Every built row is filled again; rows past the end go back to the pool.
    // Rows make their cells again only when what the cells are made with changed.
    const CellLayout cellLayout{_displayed.size(), _options.showIndex, _options.cellPadding, _options.columnPadding,
                                _options.cellAlignment, _options.dragHandleColumn, _options.reorderingEnabled(),
                                theme.colors.outline};
    const bool freshCells = !(cellLayout == _cellLayout);
    _cellLayout = cellLayout;
    const auto clearCells = [this](TableRow *row) {
        for (TableCell *cell : row->cells())
            retireWidget(cell);
        row->cells().clear();
    };
    // The loop removes entries from the map, so it walks a separate list of the indexes.
    const QList<int> built = builtRows();
    for (int index : built) {
        TableRow *row = _rows.value(index);
        if (freshCells)
            clearCells(row);
        if (index >= _options.rowCount) {
            _rows.remove(index);
            recycle(row);
        }
    }
    // Spare rows must lose their cells as well: fillRow compares just the number of cells, so a
    // pooled row with the old padding or divider colour would otherwise be used as it is.
    if (freshCells) {
        for (TableRow *row : std::as_const(_spareRows))
            clearCells(row);
    }
    for (auto it = _rows.begin(); it != _rows.end(); ++it)
        fillRow(it.value(), it.key());

    setVerticalScrollBarPolicy(_options.shrinkWrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Preferred, _options.shrinkWrap ? QSizePolicy::Fixed : QSizePolicy::Maximum);
    layoutAll();
    // The size hint depends on the measured widths and the horizontal scroll bar, so the parent
    // layout is told after both have settled.
    updateGeometry();
}

// Finds the natural width of the columns that are not fixed: the widest of the header and the cell
// texts, with padding. Index and fixed columns keep the entry 0. A column without a text function
// is measured by its header alone.
void ManagementTable::measure()
{
    const QFont font = textFont();
    const int count = businessColumnCount();
    const int first = _options.showIndex ? 1 : 0;
    const QMargins &padding = _options.cellPadding;
    _measured = QList<qreal>(_displayed.size(), 0);
    const int rows = std::min(std::max(_options.rowCount, 0), measuredRowLimit);
    for (int b = 0; b < count; ++b) {
        const TableColumn &column = _options.columns[b];
        if (column.isFixed())
            continue;
        // Cells may have padding of their own per column, while the header uses the common cell
        // padding, so the two are added separately.
        const QMargins own = _options.columnPadding.value(b, padding);
        qreal widest = tableTextWidth(font, _options.headers[b])
                       + (_options.sortableColumns.contains(b) ? sortIconRoom : 0) + padding.left() + padding.right();
        if (column.text) {
            for (int r = 0; r < rows; ++r) {
                const std::optional<QString> text = column.text(r);
                if (!text || text->isEmpty())
                    continue;
                // For text with line breaks the widest single line counts, not the length of the
                // whole text.
                for (QStringView line : QStringView(*text).split(u'\n'))
                    widest = std::max(widest, tableTextWidth(font, line.toString()) + own.left() + own.right());
            }
        }
        _measured[first + b] = widest + 1;
    }
}

void ManagementTable::resolveWidths()
{
    _widths = resolveTableColumnWidths(_displayed, _measured, viewport()->width());
    _totalWidth = 0;
    for (qreal width : std::as_const(_widths))
        _totalWidth += width;
}

QWidget *ManagementTable::makeHeaderLabel(const QString &text, Qt::Alignment alignment) const
{
    const Theme &theme = AppPalette::of(this);
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    label->setFont(tableTextFont(theme));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, theme.colors.onSurface);
    label->setPalette(palette);
    return label;
}

// Compares what each header cell should show with what it was last made for and replaces the cells
// that differ. Unchanged cells survive, which avoids needless rebuilding and keeps their focus.
void ManagementTable::buildHeader()
{
    // A sort asked for with Space or Enter can replace the header under the
    // focus: the new header of the same column takes it over, so the next
    // key steps the sort on.
    std::optional<int> focusedSortColumn;
    // Focus may be on a child of the sort header, so the search climbs through the parents. The
    // column is remembered now because the widget may be retired below.
    for (QWidget *focused = QApplication::focusWidget(); focused && focused != _header;
         focused = focused->parentWidget()) {
        if (auto *sortHeader = qobject_cast<TableSortHeader *>(focused)) {
            if (_header->isAncestorOf(sortHeader))
                focusedSortColumn = sortHeader->column();
            break;
        }
    }
    const Theme &theme = AppPalette::of(this);
    const int left = _options.cellPadding.left();
    const HeaderStyle style{theme.isDark(),
                            textFont().key(),
                            theme.colors.onSurface,
                            theme.colors.onSurfaceVariant,
                            theme.colors.outline,
                            left};
    // Colours, font and left padding are built into the cells but are not part of their identity,
    // so a change in any of them discards the whole header.
    if (!(style == _headerStyle)) {
        for (TableCell *cell : std::as_const(_headerCells))
            retireWidget(cell);
        _headerCells.clear();
        _headerIdentities.clear();
        _headerStyle = style;
    }
    while (_headerCells.size() > _displayed.size()) {
        retireWidget(_headerCells.takeLast());
        _headerIdentities.removeLast();
    }

    const QMargins padding(left, 0, left, 0);
    const int first = _options.showIndex ? 1 : 0;
    for (int i = 0; i < _displayed.size(); ++i) {
        HeaderIdentity identity;
        // The last cell has no divider on its right. Being last is part of the identity, so adding
        // a column also remakes the cell that used to be last.
        identity.last = i == _displayed.size() - 1;
        QWidget *custom = nullptr;
        if (i < first) {
            identity.kind = HeaderIdentity::Kind::Number;
            identity.text = QStringLiteral("序号");
        } else {
            const int b = i - first;
            identity.text = _options.headers[b];
            // The builder may return null for a column, which then gets the sort header or plain
            // label instead.
            if (_options.headerBuilder)
                custom = _options.headerBuilder(b);
            if (custom) {
                identity.kind = HeaderIdentity::Kind::Custom;
            } else if (_options.sortableColumns.contains(b)) {
                identity.kind = HeaderIdentity::Kind::Sort;
                identity.active = _options.sortColumnIndex == b;
                // An inactive header looks the same in either direction.
                identity.ascending = !identity.active || _options.sortAscending;
                identity.clickable = bool(_options.onSort);
            }
        }
        // A widget from the builder cannot be compared with the previous one, so custom headers
        // are replaced on each build.
        if (!custom && i < _headerIdentities.size() && _headerIdentities[i] == identity) {
            // Kept as it is; a sort header calls the handler of these options.
            if (identity.kind == HeaderIdentity::Kind::Sort) {
                // The callback is not compared, so a kept header is given the current one;
                // otherwise it would go on calling the handler from earlier options.
                if (auto *sort = qobject_cast<TableSortHeader *>(_headerCells[i]->content()))
                    sort->setOnSort(_options.onSort);
            }
            continue;
        }

        QWidget *content = custom;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        switch (identity.kind) {
        case HeaderIdentity::Kind::Number:
            content = makeHeaderLabel(identity.text, Qt::AlignCenter);
            alignment = Qt::AlignCenter;
            break;
        case HeaderIdentity::Kind::Sort:
            content = new TableSortHeader(i - first, identity.text, identity.active, _options.sortAscending,
                                          _options.onSort, theme);
            alignment = Qt::AlignVCenter;
            break;
        case HeaderIdentity::Kind::Label:
            content = makeHeaderLabel(identity.text, Qt::AlignLeft | Qt::AlignVCenter);
            break;
        case HeaderIdentity::Kind::Custom:
            break;
        }
        auto *cell = new TableCell(padding, alignment, !identity.last, theme.colors.outline, _header);
        cell->setContent(content);
        cell->show();
        if (i < _headerCells.size()) {
            retireWidget(_headerCells[i]);
            _headerCells[i] = cell;
            _headerIdentities[i] = identity;
        } else {
            _headerCells.append(cell);
            _headerIdentities.append(identity);
        }
        if (auto *sortHeader = qobject_cast<TableSortHeader *>(content);
            sortHeader && focusedSortColumn == sortHeader->column())
            sortHeader->setFocus(Qt::OtherFocusReason);
    }
}

// Settles column widths, scroll bars, the scroll position and the rows, which all influence one
// another. The loops are bounded at three rounds of three passes, so sizes that keep alternating
// cannot hang the table.
void ManagementTable::layoutAll()
{
    // Changing scroll bars or geometry can lead back here. The nested call just leaves a flag, and
    // the outer one runs another round for it.
    if (_layoutDepth > 0) {
        _relayout = true;
        return;
    }
    ++_layoutDepth;
    std::optional<Anchor> anchor = viewAnchor();
    for (int round = 0; round < 3; ++round) {
        // A build asked for while laying out comes with its own anchor.
        if (_pendingAnchor) {
            anchor = _pendingAnchor;
            _pendingAnchor.reset();
        }
        _relayout = false;
        // Scroll bars appearing or going change the viewport; settle in a few passes.
        for (int pass = 0; pass < 3; ++pass) {
            const QSize before = viewport()->size();
            resolveWidths();

            int x = 0;
            qreal edge = 0;
            for (int i = 0; i < _headerCells.size(); ++i) {
                // Rounding the running edge leaves no gaps: widths of 33.4 three times give edges
                // at 33, 67 and 100, so the cells are 33, 34 and 33 wide.
                edge += _widths.value(i);
                const int next = rounded(edge);
                _headerCells[i]->setGeometry(x, 0, next - x, rounded(_options.headerHeight));
                x = next;
            }
            for (TableRow *row : std::as_const(_rows))
                sizeRow(row);
            updateScrollBars();
            if (viewport()->size() == before)
                break;
        }
        // This follows updateScrollBars because a scroll bar limits its value to its range, and
        // the old range might cut the target off.
        keepAnchor(anchor);

        const int bodyWidth = std::max(rounded(_totalWidth), 0);
        _body->setGeometry(-horizontalScrollBar()->value(), 0, bodyWidth, viewport()->height());
        _header->setGeometry(0, 0, bodyWidth, rounded(_options.headerHeight));
        _rowsClip->setGeometry(0, rounded(_options.headerHeight), bodyWidth,
                               std::max(0, viewport()->height() - rounded(_options.headerHeight)));
        updateRows(anchor);
        placeRows();
        if (!_relayout)
            break;
    }
    _border->raise(); // above the scroll bars that have just appeared
    --_layoutDepth;
    // A horizontal scroll bar takes height from the rows: ask for it.
    const bool scrolls = horizontalScrollBar()->maximum() > 0;
    // The parent is notified just when the bar's need changes, so a layout triggered by that
    // notice does not ask again and again.
    if (scrolls != _horizontalScrolls) {
        _horizontalScrolls = scrolls;
        updateGeometry();
    }
}

void ManagementTable::updateScrollBars()
{
    QScrollBar *horizontal = horizontalScrollBar();
    const qreal excess = _totalWidth - viewport()->width();
    // Overflow of up to half a pixel is taken as rounding and shows no bar: 0.3 gives a range of
    // 0, while 0.7 gives 1.
    horizontal->setRange(0, excess > 0.5 ? int(std::ceil(excess)) : 0);
    horizontal->setPageStep(std::max(1, viewport()->width()));
    horizontal->setSingleStep(20);

    QScrollBar *vertical = verticalScrollBar();
    // A shrink-wrapped table is as tall as its rows, so its vertical range stays empty.
    if (_options.shrinkWrap) {
        vertical->setRange(0, 0);
        return;
    }
    const int clip = std::max(0, viewport()->height() - rounded(_options.headerHeight));
    const qreal overflow = contentHeight() - clip;
    vertical->setRange(0, overflow > 0.5 ? int(std::ceil(overflow)) : 0);
    vertical->setPageStep(std::max(1, clip));
    vertical->setSingleStep(std::max(1, rounded(_options.rowHeight / 2)));
}

qreal ManagementTable::contentHeight() const
{
    if (_options.autoRowHeight)
        return _heights.total();
    return _options.rowHeight * std::max(_options.rowCount, 0);
}

qreal ManagementTable::rowTop(int row) const
{
    if (_options.autoRowHeight)
        return _heights.top(row);
    return row * _options.rowHeight;
}

int ManagementTable::verticalOffset() const
{
    return _options.shrinkWrap ? 0 : verticalScrollBar()->value();
}

// Describes the current scroll place as a row and the distance of the view's top from that row's
// top, which stays meaningful when heights above it change. Fixed heights need no anchor, because
// their row positions do not depend on measuring.
std::optional<ManagementTable::Anchor> ManagementTable::viewAnchor() const
{
    if (!_options.autoRowHeight || _options.shrinkWrap || _heights.count() == 0)
        return std::nullopt;
    const QScrollBar *vertical = verticalScrollBar();
    // At the very end the anchor means the end itself, so the view stays at the bottom when
    // measuring makes the content longer.
    if (vertical->maximum() > 0 && vertical->value() >= vertical->maximum())
        return Anchor{0, 0, true};
    const qreal offset = verticalOffset();
    const std::optional<int> top = _heights.rowAt(offset);
    if (!top)
        return std::nullopt;
    // A measured row in view holds its place better than an estimated one
    // above it, whose own height is still to come.
    const qreal bottom = offset + _rowsClip->height();
    for (int row = *top; row < _heights.count() && _heights.top(row) < bottom; ++row) {
        // The distance can be negative. With the view at 100 and a measured row starting at 120 it
        // is -20; if that row later starts at 150, the view goes to 130 and the row stays where it
        // was on screen.
        if (_heights.isMeasured(row))
            return Anchor{row, offset - _heights.top(row), false};
    }
    return Anchor{*top, offset - _heights.top(*top), false};
}

void ManagementTable::keepAnchor(const std::optional<Anchor> &anchor)
{
    // The anchor row may be gone after new options with fewer rows; the scroll bar's own limits
    // then decide the place.
    if (!anchor || anchor->row >= _heights.count())
        return;
    QScrollBar *vertical = verticalScrollBar();
    // While the thumb is dragged the pointer decides the place; moving the
    // rows under it would pull the thumb away from the pointer.
    if (vertical->isSliderDown())
        return;
    const int target = anchor->atEnd ? vertical->maximum() : rounded(_heights.top(anchor->row) + anchor->within);
    if (vertical->value() != target)
        vertical->setValue(target); // inside a layout: the rows are placed when it is done
}

// Both bounds are inclusive, so the range 0 to -1 sends every built row to the pool.
void ManagementTable::recycleOutside(int first, int last)
{
    const QList<int> built = builtRows();
    for (int index : built) {
        if (index < first || index > last)
            recycle(_rows.take(index));
    }
}

// Returns true when building the row changed its recorded height, which tells the caller that the
// rows below have moved. With fixed heights the result is always false.
bool ManagementTable::buildRow(int index)
{
    if (_rows.contains(index))
        return false;
    TableRow *row = takeRow();
    _rows.insert(index, row);
    fillRow(row, index);
    return sizeRow(row);
}

void ManagementTable::updateRows(std::optional<Anchor> anchor)
{
    const int count = std::max(_options.rowCount, 0);
    if (laysOutEveryRow()) {
        recycleOutside(0, count - 1);
        bool moved = false;
        // The call stands before the flag on purpose: the other way round, the first true result
        // would skip building the remaining rows.
        for (int index = 0; index < count; ++index)
            moved = buildRow(index) || moved;
        if (moved) {
            updateScrollBars();
            updateGeometry();
        }
        return;
    }
    if (_options.autoRowHeight) {
        updateAutoRows(anchor);
        return;
    }
    const qreal height = std::max<qreal>(_options.rowHeight, 1);
    const int offset = verticalOffset();
    const int first = std::max(0, int(std::floor(offset / height)));
    // Subtracting 1 leaves out a row that starts exactly at the lower edge. With rows of 40, an
    // offset of 100 and a visible height of 220, rows 2 to 7 are built; without it row 8 would be
    // too.
    const int last = std::min(count - 1, int(std::floor((offset + _rowsClip->height() - 1) / height)));
    recycleOutside(first, last);
    for (int index = first; index <= last; ++index)
        buildRow(index);
}

// Builds the rows around the view, corrects scroll range and position with the measured heights,
// and looks again, since the visible range may have shifted. It ends when a pass neither builds a
// row nor changes a height, or after eight passes.
void ManagementTable::updateAutoRows(std::optional<Anchor> anchor)
{
    if (!anchor)
        anchor = viewAnchor();
    // Rows within one row's height beyond either edge are built too, so a
    // row is usually measured before it scrolls into view.
    const qreal margin = std::max<qreal>(_options.rowHeight, 1);
    bool moved = false;
    // Measuring can bring more rows into view or take some out; a few passes settle it.
    for (int pass = 0; pass < 8; ++pass) {
        if (_heights.count() == 0) {
            recycleOutside(0, -1);
            break;
        }
        const qreal offset = verticalOffset();
        const int first = _heights.rowAt(std::max<qreal>(0, offset - margin)).value_or(0);
        const int last = _heights.rowAt(offset + _rowsClip->height() + margin).value_or(_heights.count() - 1);
        recycleOutside(first, last);
        bool built = false;
        bool changed = false;
        for (int index = first; index <= last; ++index) {
            if (_rows.contains(index))
                continue;
            built = true;
            changed = buildRow(index) || changed;
        }
        // The estimate is set once per build; changing it later would move the unbuilt rows again.
        // It never goes below the configured height: with 40 configured and a mean of 57.6 it
        // becomes 58.
        if (!_estimated && _heights.measuredCount() > 0) {
            // The rows not built yet count as the rows measured first.
            // Whole pixels keep the rows' places whole.
            _heights.setEstimate(std::round(std::max(_options.rowHeight, *_heights.measuredMean())));
            _estimated = true;
            changed = true;
        }
        if (changed) {
            moved = true;
            updateScrollBars();
            // The anchor is applied in each pass so the next one looks up its rows from the
            // corrected offset.
            keepAnchor(anchor);
        }
        if (!built && !changed)
            break;
    }
    if (moved)
        updateGeometry();
}

// A row from the pool still has its old cells and contents, and a new one has none; fillRow has to
// follow in both cases, and placeRows makes the row visible.
TableRow *ManagementTable::takeRow()
{
    if (!_spareRows.isEmpty())
        return _spareRows.takeLast();
    auto *row = new TableRow(_rowsClip);
    return row;
}

// Callers take the row out of the map before passing it here. The row number -1 and the empty name
// keep a pooled row from being mistaken for a live one.
void ManagementTable::recycle(TableRow *row)
{
    if (!row)
        return;
    row->hide();
    row->setObjectName(QString());
    row->setRow(-1);
    _spareRows.append(row);
    // Keep at most a screenful of spare rows.
    while (_spareRows.size() > std::max<qsizetype>(8, _rows.size())) {
        TableRow *extra = _spareRows.takeFirst();
        retireWidget(extra);
    }
}

QWidget *ManagementTable::makeIndexCell(int row) const
{
    // The sum is made in 64 bits, so a large index base cannot overflow.
    return makeHeaderLabel(QString::number(qint64(_options.indexBase) + row), Qt::AlignCenter);
}

// Turns a new or reused row widget into the row at this index. Cells are kept when their number
// fits, but their contents are made anew on each call, so a cell builder must return a fresh
// widget each time.
void ManagementTable::fillRow(TableRow *row, int index)
{
    const Theme &theme = AppPalette::of(this);
    row->setRow(index);
    row->setObjectName(_options.rowKey ? _options.rowKey(index) : QString());
    // A reused row may still carry the displacement of an earlier drag, which would put it in the
    // wrong place.
    row->resetShift();

    const int first = _options.showIndex ? 1 : 0;
    const bool reordering = _options.reorderingEnabled();
    // Comparing the number is enough here because build clears the cells whenever anything else
    // they are made with has changed.
    if (row->cells().size() != _displayed.size()) {
        for (TableCell *cell : row->cells())
            retireWidget(cell);
        row->cells().clear();
        for (int i = 0; i < _displayed.size(); ++i) {
            const bool index = i < first;
            const int b = i - first;
            const QMargins padding = index ? _options.cellPadding : _options.columnPadding.value(b, _options.cellPadding);
            const Qt::Alignment alignment = index ? Qt::Alignment(Qt::AlignCenter) : _options.cellAlignment;
            auto *cell = new TableCell(padding, alignment, i != _displayed.size() - 1, theme.colors.outline, row);
            // The open hand marks where a drag can start: on the handle column if there is one,
            // otherwise on the whole row.
            if (reordering && _options.dragHandleColumn == i)
                cell->setCursor(Qt::OpenHandCursor);
            cell->show();
            row->cells().append(cell);
        }
        if (reordering && !_options.dragHandleColumn)
            row->setCursor(Qt::OpenHandCursor);
        else
            row->unsetCursor();
    }
    // The cells have their widths before their contents arrive, so each
    // content is laid out at its column's width rather than at a default size.
    placeCells(row, std::max(row->height(), rounded(_options.rowHeight)));
    for (int i = 0; i < _displayed.size(); ++i) {
        QWidget *content = nullptr;
        if (i < first)
            content = makeIndexCell(index);
        else if (_options.cellBuilder)
            content = _options.cellBuilder(index, i - first);
        if (auto *value = qobject_cast<TableValue *>(content); value && value->dark() != theme.isDark())
            value->applyTheme(theme);
        row->cells()[i]->setContent(content);
    }
    std::optional<QColor> color;
    if (_options.rowColor)
        color = _options.rowColor(index);
    const bool dimmed = _options.rowDimmed && _options.rowDimmed(index);
    row->setColors(theme.colors.surface, color, dimmed, blendOver(QColor(Qt::black), 0.12, theme.colors.surface));
}

// With automatic heights the row is as tall as its tallest cell at the current column widths, but
// at least the configured height. The widths must therefore be resolved first, and the row must
// already carry its number, under which the height is recorded.
bool ManagementTable::sizeRow(TableRow *row)
{
    int height = rounded(_options.rowHeight);
    if (_options.autoRowHeight) {
        for (int i = 0; i < row->cells().size(); ++i) {
            const int width = rounded(_widths.value(i));
            height = std::max(height, row->cells()[i]->contentHeight(width));
        }
    }
    placeCells(row, height);
    row->resize(std::max(rounded(_totalWidth), 0), height);
    return _options.autoRowHeight && _heights.setMeasured(row->row(), height);
}

// Uses the same running-edge rounding as the header, so the column dividers of header and rows
// line up to the pixel.
void ManagementTable::placeCells(TableRow *row, int height)
{
    int x = 0;
    qreal edge = 0;
    for (int i = 0; i < row->cells().size(); ++i) {
        edge += _widths.value(i);
        const int next = rounded(edge);
        row->cells()[i]->setGeometry(x, 0, next - x, height);
        x = next;
    }
}

void ManagementTable::placeRows()
{
    // Rows glide during a drag; without one the duration is 0 and they take their places at once.
    const int duration = _drag ? int(UiMetrics::animation(shiftDuration).count()) : 0;
    const int offset = verticalOffset();
    for (auto it = _rows.cbegin(); it != _rows.cend(); ++it) {
        TableRow *row = it.value();
        row->setBaseTop(rowTop(it.key()) - offset);
        // The dragged row is hidden because its picture follows the pointer. It is recognised by
        // key, and its widget keeps its place in the map.
        const bool lifted = _drag && row->key() == _drag->key;
        row->setTargetShift(rowShift(it.key()), duration);
        row->place();
        if (row->isHidden() != lifted)
            row->setVisible(!lifted);
    }
}

// Opens the gap by moving the rows between the old and new place by the dragged row's height.
// Dragging row 2 to 5 moves rows 3 to 5 up; dragging it to 0 moves rows 0 and 1 down.
qreal ManagementTable::rowShift(int row) const
{
    if (!_drag || !_gap || row == _drag->index)
        return 0;
    const int from = _drag->index;
    const int gap = *_gap;
    if (from < row && row <= gap)
        return -_rowOffset;
    if (gap <= row && row < from)
        return _rowOffset;
    return 0;
}

std::optional<int> ManagementTable::dragRow() const
{
    if (!_drag)
        return std::nullopt;
    return _drag->index;
}

// Finds a row among the built ones, so a key that is scrolled far out of view gives null even if
// it exists in the data.
QWidget *ManagementTable::rowForKey(const QString &key) const
{
    for (auto it = _rows.cbegin(); it != _rows.cend(); ++it) {
        if (_options.rowKey && it.value()->key() == key)
            return it.value();
    }
    return nullptr;
}

QWidget *ManagementTable::rowWidget(int row) const
{
    return _rows.value(row);
}

QWidget *ManagementTable::cellWidget(int row, int displayedColumn) const
{
    TableRow *widget = _rows.value(row);
    if (!widget || displayedColumn < 0 || displayedColumn >= widget->cells().size())
        return nullptr;
    return widget->cells()[displayedColumn]->content();
}

QList<int> ManagementTable::builtRows() const
{
    QList<int> rows = _rows.keys();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The position counts from the top of the first row, header excluded and scrolling included.
// Positions above the first row or past the last give nothing.
std::optional<int> ManagementTable::rowAtContentY(qreal y) const
{
    if (y < 0 || _options.rowCount <= 0)
        return std::nullopt;
    if (_options.autoRowHeight)
        return _heights.rowAt(y);
    const int row = int(std::floor(y / std::max<qreal>(_options.rowHeight, 1)));
    if (row >= _options.rowCount)
        return std::nullopt;
    return row;
}

std::optional<int> ManagementTable::rowAt(const QPoint &pos) const
{
    return rowAtGlobal(QPointF(mapToGlobal(pos)), true);
}

std::optional<int> ManagementTable::rowAtGlobal(const QPointF &global, bool requireInside) const
{
    const QPointF inViewport = viewport()->mapFromGlobal(global);
    if (requireInside) {
        if (!QRectF(viewport()->rect()).contains(inViewport) || inViewport.y() < _options.headerHeight)
            return std::nullopt;
        // A table narrower than its viewport leaves empty space at the right, which belongs to no
        // row. Subtracting the body's position accounts for horizontal scrolling.
        if (inViewport.x() - _body->x() >= _totalWidth)
            return std::nullopt;
    }
    return rowAtContentY(inViewport.y() - _options.headerHeight + verticalOffset());
}

QSize ManagementTable::sizeHint() const
{
    qreal natural = 0;
    // Resolving against an available width of 0 leaves no spare room to hand out, so the hint does
    // not depend on the current viewport.
    for (qreal width : resolveTableColumnWidths(_displayed, _measured, 0))
        natural += width;
    qreal rows = 0;
    if (naturalHeight())
        rows = contentHeight();
    else
        rows = _options.rowHeight * std::max(_options.visibleRows.value_or(_options.rowCount), 0);
    int height = int(std::ceil(_options.headerHeight + rows));
    if (horizontalScrollBar()->maximum() > 0)
        height += horizontalScrollBar()->sizeHint().height();
    return {int(std::ceil(natural)), height};
}

QSize ManagementTable::minimumSizeHint() const
{
    int height = int(std::ceil(_options.headerHeight));
    // A shrink-wrapped table cannot scroll vertically, so it must not be squeezed below its full
    // height.
    if (_options.shrinkWrap)
        height = sizeHint().height();
    else if (horizontalScrollBar()->maximum() > 0)
        height += horizontalScrollBar()->sizeHint().height();
    return {std::min(sizeHint().width(), 80), height};
}

bool ManagementTable::viewportEvent(QEvent *event)
{
    // A scroll bar that appears or goes also resizes the viewport; when that happens inside
    // layoutAll, this call merely requests another round.
    if (event->type() == QEvent::Resize)
        layoutAll();
    return QAbstractScrollArea::viewportEvent(event);
}

void ManagementTable::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    _border->setGeometry(rect());
    _border->raise();
}

// Horizontal scrolling moves the body, while vertical scrolling rebuilds the visible range and
// places the rows by the new offset.
void ManagementTable::scrollContentsBy(int, int)
{
    _body->move(-horizontalScrollBar()->value(), 0);
    // The drag picture is a child of the viewport and not of the body, so it has to follow the
    // sideways movement separately.
    if (_feedback)
        _feedback->move(_body->x(), _feedback->y());
    // A layout in progress builds and places the rows when it is done.
    if (_layoutDepth > 0)
        return;
    // Raising the depth keeps scroll bar changes made by updateRows from entering this method or
    // layoutAll again; a layout requested meanwhile runs afterwards.
    ++_layoutDepth;
    updateRows(std::nullopt);
    placeRows();
    --_layoutDepth;
    if (_relayout)
        layoutAll();
}

// ---- Dragging -------------------------------------------------------------

void ManagementTable::syncReorderFilter()
{
    const bool wanted = _options.reorderingEnabled();
    // The filter sits on the application because cell contents may consume mouse events before the
    // table could see them. It is installed just while reordering is possible, as it sees every
    // event of the program.
    if (wanted && !_filterInstalled)
        qApp->installEventFilter(this);
    else if (!wanted && _filterInstalled)
        qApp->removeEventFilter(this);
    _filterInstalled = wanted;
}

// Presses are observed without being consumed, so buttons and links in cells still work. Once a
// drag is running, mouse events are swallowed to keep other widgets from reacting to it.
bool ManagementTable::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // Qt delivers a mouse event to the native window object as well as to the widget; handling
        // widgets alone avoids acting on it twice.
        if (!watched->isWidgetType())
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && !_drag)
            handlePress(static_cast<QWidget *>(watched), mouse->globalPosition());
        return _drag.has_value();
    }
    case QEvent::MouseMove: {
        if (!watched->isWidgetType() || (!_drag && !_press))
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A move without the left button means the release was missed, so the drag is cancelled
        // and nothing is dropped.
        if (!(mouse->buttons() & Qt::LeftButton)) {
            if (_drag)
                endDrag();
            _press.reset();
            return false;
        }
        handleMove(mouse->globalPosition());
        return _drag.has_value();
    }
    case QEvent::MouseButtonRelease: {
        if (!watched->isWidgetType())
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return _drag.has_value();
        _press.reset();
        if (!_drag)
            return false;
        drop(mouse->globalPosition());
        return true;
    }
    case QEvent::KeyPress:
        if (_drag && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            endDrag();
            return true;
        }
        return false;
    case QEvent::WindowDeactivate:
    case QEvent::ApplicationDeactivate:
        if (_drag && (watched == window() || watched == qApp))
            endDrag();
        return false;
    case QEvent::UngrabMouse:
        // Losing the mouse grab to something else cancels the drag. When endDrag releases the grab
        // itself, the drag is already cleared and this does nothing.
        if (_drag && watched == viewport())
            endDrag();
        return false;
    default:
        return false;
    }
}

bool ManagementTable::handlePress(QWidget *target, const QPointF &global)
{
    // The target must lie inside the rows area, so a press on a popup or dialog above the table
    // does not start a drag.
    if (_drag || !_options.reorderingEnabled() || !target || (target != _rowsClip && !_rowsClip->isAncestorOf(target)))
        return false;
    const std::optional<int> row = rowAtGlobal(global, true);
    if (!row || !_rows.contains(*row))
        return false;
    if (_options.dragHandleColumn) {
        // The handle is an index among the displayed columns, so the index column counts when it
        // is shown.
        const int handle = *_options.dragHandleColumn;
        if (handle < 0 || handle >= _widths.size())
            return false;
        qreal left = 0;
        for (int i = 0; i < handle; ++i)
            left += _widths[i];
        const qreal x = _body->mapFromGlobal(global).x();
        if (x < left || x >= left + _widths[handle])
            return false;
    }
    _press = Press{global, *row};
    return true;
}

// Decides by the first clear direction. With a start distance of 10, a movement of 12 across and 4
// down gives up, while 6 across and 11 down starts the drag; equal distances count as vertical.
void ManagementTable::handleMove(const QPointF &global)
{
    if (_drag) {
        updateDrag(global);
        return;
    }
    if (!_press)
        return;
    const QPointF delta = global - _press->global;
    const qreal distance = QApplication::startDragDistance();
    if (std::abs(delta.x()) >= distance && std::abs(delta.x()) > std::abs(delta.y())) {
        _press.reset(); // a sideways gesture is not a drag
        return;
    }
    if (std::abs(delta.y()) >= distance && std::abs(delta.y()) >= std::abs(delta.x())) {
        startDrag();
        if (_drag)
            updateDrag(global);
    }
}

void ManagementTable::startDrag()
{
    const Press press = *_press;
    _press.reset();
    TableRow *row = _rows.value(press.row);
    if (!row || press.row >= _options.rowCount || !_options.reorderingEnabled())
        return;
    _autoScroll.cancel();
    _drag = Drag{_options.rowKey(press.row), press.row};
    _gap = press.row;
    _rowOffset = row->height();

    // The picture must be taken before placeRows hides the row.
    const QPixmap picture = row->grab();
    auto *feedback = new QLabel(viewport());
    feedback->setObjectName(QStringLiteral("management-drag-feedback"));
    feedback->setAttribute(Qt::WA_TransparentForMouseEvents);
    feedback->setPixmap(picture);
    feedback->resize(picture.deviceIndependentSize().toSize());
    auto *shadow = new QGraphicsDropShadowEffect(feedback);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 60));
    feedback->setGraphicsEffect(shadow);
    const int top = rounded(_options.headerHeight + rowTop(press.row) - verticalOffset());
    feedback->move(_body->x(), top);
    // Remembers where in the row it was grabbed: a press at 131 on a row starting at 120 gives 11,
    // and the picture keeps that distance to the pointer.
    _grabOffset = viewport()->mapFromGlobal(press.global).y() - top;
    feedback->show();
    feedback->raise();
    _feedback = feedback;

    placeRows();
    // Grabbing the mouse keeps moves and the release coming when the pointer leaves the table.
    viewport()->grabMouse(Qt::ClosedHandCursor);
}

void ManagementTable::updateDrag(const QPointF &global)
{
    if (!_drag)
        return;
    _lastPointer = global;
    const qreal y = viewport()->mapFromGlobal(global).y();
    if (_feedback)
        _feedback->move(_body->x(), rounded(y - _grabOffset));
    // Outside the rows the last gap is kept open, though a drop there is not accepted.
    if (const std::optional<int> row = rowAtGlobal(global, true))
        hover(*row);

    int direction = 0;
    if (!_options.shrinkWrap && verticalScrollBar()->maximum() > 0) {
        // With a header of 40 and a viewport 400 high, scrolling up starts above 52 and scrolling
        // down below 388.
        if (y - edgeProbeHeight / 2.0 < _options.headerHeight)
            direction = -1;
        else if (y + edgeProbeHeight / 2.0 > viewport()->height())
            direction = 1;
    }
    _autoScrollDirection = direction;
    // A running timer is left alone, since restarting it on each move would keep postponing its
    // next step; it reads the direction when it fires.
    if (direction != 0 && !_autoScroll.active())
        _autoScroll = _scheduler->periodic(std::chrono::milliseconds(autoScrollIntervalMs), this,
                                           [this] { autoScrollStep(); });
    else if (direction == 0)
        _autoScroll.cancel();
}

void ManagementTable::autoScrollStep()
{
    if (!_drag || _autoScrollDirection == 0) {
        _autoScroll.cancel();
        return;
    }
    QScrollBar *vertical = verticalScrollBar();
    vertical->setValue(vertical->value() + _autoScrollDirection * autoScrollStepPx);
    // The rows have moved under a resting pointer, so the gap is worked out again from its last
    // position.
    updateDrag(_lastPointer);
}

bool ManagementTable::accepts(int row) const
{
    if (!_drag || !_options.reorderingEnabled())
        return false;
    const int from = _drag->index;
    // The data may have changed during the drag, so the key is compared again before the index is
    // trusted.
    if (from >= _options.rowCount || _options.rowKey(from) != _drag->key)
        return false;
    // Only an explicit false refuses the move; without a callback or a definite answer it is
    // allowed.
    if (_options.canReorder && _options.canReorder(from, row) == std::optional<bool>(false))
        return false;
    return true;
}

void ManagementTable::hover(int row)
{
    if (!_drag)
        return;
    // Over a refused row the gap returns to the dragged row's own place, which gives the other
    // rows a shift of 0.
    const int gap = accepts(row) ? row : _drag->index;
    if (_gap == gap)
        return;
    _gap = gap;
    placeRows();
}

// The target row, the origin and the callback are read before endDrag clears the drag.
void ManagementTable::drop(const QPointF &global)
{
    if (!_drag)
        return;
    const std::optional<int> row = rowAtGlobal(global, true);
    const bool accepted = row && accepts(*row);
    const int from = _drag->index;
    // A copy of the callback is called because the handler may well set new options, which would
    // replace the stored one while it runs. By then the table is out of its drag state.
    const auto onReorder = _options.onReorder;
    endDrag();
    if (accepted && from != *row && onReorder)
        onReorder(from, *row);
}

// Can be called at any time: without a drag it just stops the timer and forgets the press. It
// reports nothing to the caller's handler, so it also serves as cancel.
void ManagementTable::endDrag()
{
    _autoScroll.cancel();
    _autoScrollDirection = 0;
    _press.reset();
    if (!_drag)
        return;
    // The drag is cleared before the mouse is released, because the resulting ungrab event comes
    // back through the event filter and would otherwise end it a second time.
    _drag.reset();
    _gap.reset();
    if (_feedback)
        retireWidget(_feedback);
    if (QWidget::mouseGrabber() == viewport())
        viewport()->releaseMouse();
    placeRows();
}

// Puts the table into a new box without a parent, which the caller must place or delete. The box
// takes over the table, and the stretch below absorbs spare height so that a short table stays at
// the top.
QWidget *tableAtTop(ManagementTable *table)
{
    auto *box = new QWidget;
    auto *rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(table);
    rows->addStretch(1);
    return box;
}

} // namespace quorvine::foundation
