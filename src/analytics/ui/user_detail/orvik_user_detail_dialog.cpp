/*
 * Shows one user's detail between a fixed header and footer, with a body that syncBody() switches
 * between detail, skeleton and empty text. The view model's own signal rebuilds the body only when
 * something besides the payments differs. The payment notifier instead updates the payments
 * section and the income figure in place, and the refund flow resyncs the payment cells when a
 * request starts or ends. Milestone rows are painted with the same fonts and width formula that
 * measured them. Refund status checks run from construction to destruction, with a pause while an
 * inviter's detail is open on top.
 */
#include "analytics/ui/user_detail/orvik_user_detail_dialog.h"

#include "analytics/data/orvik_user_formats.h"
#include "analytics/models/orvik_user_detail_view_model.h"
#include "analytics/ui/user_detail/order_refund_flow.h"
#include "analytics/ui/user_detail/orvik_user_invitees_dialog.h"
#include "analytics/ui/user_detail/payment_channel_cell.h"
#include "analytics/ui/user_detail/refund_cell.h"
#include "analytics/ui/users/orvik_user_texts.h"
#include "analytics/ui/users/user_asset.h"
#include "analytics/ui/users/user_identity.h"
#include "analytics/ui/users/user_marriage_badge.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/feedback/error_toast_listener.h"
#include "foundation/components/media/user_avatar.h"
#include "foundation/components/table/management_table.h"
#include "foundation/components/table/table_value.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/flow_layout.h"
#include "foundation/ui/theme.h"
#include "foundation/ui/ui_metrics.h"
#include "foundation/view_models/end_view_model_after.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>

namespace quorvine::analytics {

using namespace foundation;

namespace {

// The two factors add up to 1000, so the info column gets 59.6% and the milestones 40.4% of the
// width beside the divider.
constexpr int infoFlex = 596;
constexpr int timelineFlex = 404;
// What a stage row spends besides its texts: 16 for the indicator, 15 up to the percent, 6 up to
// the label and 8 before the time, 45 in all. StageRow paints with it and milestoneHeights()
// measures with it; if the two differed, labels would wrap to more lines than their row has room
// for.
constexpr int stageFixedWidths = 16 + 15 + 6 + 8;
// Only its line count matters to textSize(), and at the width lineHeightOf() passes it stays on
// one line.
const QString lineSample = QStringLiteral("Ag支付0123");

// Sizes are pixels times the text scale: 14 at a scale of 1.25 is 17.5 and becomes 18. The floor
// of 1 is there because Qt rejects a pixel size of zero or less.
QFont fontOf(int size, QFont::Weight weight = QFont::Normal)
{
    QFont font;
    font.setPixelSize(std::max(1, int(std::lround(size * OrvikUserDetailDialog::textScale()))));
    font.setWeight(weight);
    return font;
}

//! The laid-out size of `text` wrapped at `maxWidth`, each line `lineHeight`
//! times the font size high.
QSizeF textSize(const QString &text, const QFont &font, qreal lineHeight, qreal maxWidth)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    qreal widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the next createLine(), since it decides where this line
        // ends and the next one starts.
        line.setLineWidth(maxWidth);
        widest = std::max(widest, line.naturalTextWidth());
        ++lines;
    }
    layout.endLayout();
    // The font's own height wins when it is larger: a font 22 high at size 16 with factor 1.2 gets
    // 22 per line, not 19.2. At least one line is counted, so no text measures zero high.
    const qreal lineBox = std::max(QFontMetricsF(font).height(), font.pixelSize() * lineHeight);
    return {widest, std::max(1, lines) * lineBox};
}

qreal lineHeightOf(const QFont &font, qreal lineHeight)
{
    return textSize(lineSample, font, lineHeight, 1e6).height();
}

struct TableMetrics
{
    int header;
    int row;
};

TableMetrics tableMetrics(int lines, int minRowHeight)
{
    const qreal body = lineHeightOf(fontOf(12, QFont::Medium), 1.25);
    const qreal header = lineHeightOf(fontOf(13, QFont::Medium), 1.25);
    return {std::max(28, int(std::ceil(header)) + 8), std::max(minRowHeight, int(std::ceil(body * lines)) + 11)};
}

// Without a colour the label keeps its inherited palette. Plain text format matters for nicknames
// and other user data, which Qt could otherwise take for rich text.
QLabel *plainLabel(const QString &text, int size, std::optional<QColor> color = std::nullopt,
                   QFont::Weight weight = QFont::Normal)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(fontOf(size, weight));
    if (color) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, *color);
        label->setPalette(palette);
    }
    return label;
}

AppButton *action(const QString &label, std::function<void()> onPressed, const QString &type, int width = 80,
                  int height = 36, std::optional<QColor> background = std::nullopt, bool plain = false,
                  bool round = false)
{
    auto *button = new AppButton(label, type);
    button->setPlain(plain);
    button->setRound(round);
    // The button has a fixed size, so its own padding is cleared to leave the whole of it to the
    // text.
    button->setPadding(QMargins());
    button->setFixedSize(width, height);
    if (background) {
        AppButtonStyle style;
        style.background = *background;
        button->setButtonStyle(style);
    }
    // An empty handler means a disabled button, which is how the save and coupon buttons below are
    // made.
    if (onPressed)
        button->setOnPressed(std::move(onPressed));
    else
        button->setEnabled(false);
    return button;
}

//! A block of the loading skeleton: the text colour at 9%.
class Block final : public QWidget
{
public:
    Block(int width, int height, int radius = 3)
        : _radius(radius)
    {
        // A width of 0 leaves the block free, so the layout stretches it.
        if (width > 0)
            setFixedWidth(width);
        setFixedHeight(height);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor color = AppPalette::of(this).textColor;
        color.setAlphaF(0.09);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(rect()), _radius, _radius);
    }

private:
    int _radius;
};

//! A table placeholder as high as the real table with `rows` rows.
QWidget *skeletonTable(const QString &key, int rows, int lines, int minRowHeight, QList<qreal> weights)
{
    // Uses the same metrics as table(), so replacing the skeleton by a table with as many visible
    // rows does not move what lies below. With a header of 28 and rows of 48, five rows make 28 +
    // 240 = 268.
    const TableMetrics metrics = tableMetrics(lines, minRowHeight);
    auto *box = new QWidget;
    box->setObjectName(key);
    box->setFixedHeight(metrics.header + rows * metrics.row);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Row -1 stands for the header: it gets the header height and thinner blocks.
    for (int r = -1; r < rows; ++r) {
        auto *row = new QWidget;
        row->setFixedHeight(r < 0 ? metrics.header : metrics.row);
        auto *cells = new QHBoxLayout(row);
        cells->setContentsMargins(6, 4, 6, 4);
        cells->setSpacing(12);
        // Stretch factors are whole numbers, so the weights are multiplied by 10: 0.8, 1.2 and 2.0
        // become 8, 12 and 20. A weight with two decimals would lose the second.
        for (qreal weight : weights)
            cells->addWidget(new Block(0, r < 0 ? 10 : 14), int(weight * 10));
        column->addWidget(row);
    }
    return box;
}

//! `_table`: a box high enough for `visibleRows` rows over a fixed-height
//! management table, so only rows in view get widgets.
QWidget *table(const QStringList &headers, int rowCount, ManagementTableOptions::CellBuilder cells, int lines,
               const QString &tableKey, const QString &boxKey, int minRowHeight, int visibleRows, bool shrinkWrap,
               QList<qreal> weights)
{
    const TableMetrics metrics = tableMetrics(lines, minRowHeight);
    auto *box = new QWidget;
    box->setObjectName(boxKey);
    box->setFixedHeight(visibleRows * metrics.row + metrics.header);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    ManagementTableOptions options;
    options.headers = headers;
    // The columns have no minimum and no maximum, so the weights alone divide the width, in the
    // proportions the skeleton uses.
    for (qreal weight : weights)
        options.columns.append(TableColumn::flexible(0, std::numeric_limits<qreal>::infinity(), {}, weight));
    options.rowCount = rowCount;
    options.cellBuilder = std::move(cells);
    // The headers are captured by value because the table may call the builder after this function
    // has returned.
    options.headerBuilder = [headers](int c) -> QWidget * {
        auto *label = plainLabel(headers.at(c), 13, AppPalette::of(nullptr).colors.onSurfaceVariant, QFont::Medium);
        return label;
    };
    options.rowHeight = metrics.row;
    options.headerHeight = metrics.header;
    options.cellPadding = QMargins(6, 4, 6, 4);
    options.cellAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Payments limit the visible rows, so that longer lists scroll inside the box. Coupons
    // shrink-wrap instead, in a box with room for all of their rows.
    if (!shrinkWrap)
        options.visibleRows = visibleRows;
    options.shrinkWrap = shrinkWrap;
    auto *tableWidget = new ManagementTable(std::move(options));
    tableWidget->setObjectName(tableKey);
    column->addWidget(tableWidget);
    return box;
}

//! A bordered strip: a filled column with its icon, then the texts.
class Strip final : public QWidget
{
public:
    Strip(const QString &icon, const QString &title, const QString &subtitle, const QColor &color, bool singleLine)
        : _color(color)
    {
        setMinimumHeight(36);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(2, 2, 2, 2);
        row->setSpacing(0);
        auto *iconBox = new QLabel;
        // Together with the left margin of 2 this makes 36, the width of the column that
        // paintEvent() fills behind the icon. Change the three numbers together or the icon drifts
        // off centre.
        iconBox->setFixedWidth(34);
        iconBox->setAlignment(Qt::AlignCenter);
        iconBox->setPixmap(userSvgAsset(icon, 18, QColor(Qt::white), devicePixelRatioF()));
        row->addWidget(iconBox);
        auto *texts = new QWidget;
        auto *flow = new FlowLayout(texts, 8, singleLine ? 0 : 3);
        flow->setContentsMargins(10, 6, 10, 6);
        _title = plainLabel(title, 14);
        _title->setObjectName(QStringLiteral("strip-title"));
        auto *sub = plainLabel(subtitle, 12, AppPalette::of(nullptr).colors.onSurfaceVariant);
        sub->setObjectName(QStringLiteral("strip-subtitle"));
        flow->addWidget(_title);
        flow->addWidget(sub);
        row->addWidget(texts, 1);
    }

    QColor color() const { return _color; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        // Inset by 1 so that the outer half of the 2 pixel pen still falls inside the widget.
        outline.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
        // Clipping gives the filled column the outline's rounded corners. It is switched off
        // before the stroke, which would otherwise lose the half of its width outside the path.
        painter.setClipPath(outline);
        painter.fillRect(QRectF(0, 0, 36, height()), _color);
        painter.setClipping(false);
        painter.setPen(QPen(_color, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline);
    }

private:
    QColor _color;
    QLabel *_title;
};

//! A metric of the summary under its tooltip, with a coloured left edge.
class Metric final : public QWidget
{
public:
    Metric(const QString &label, const QString &icon, const QColor &color)
        : _color(color)
    {
        setMinimumHeight(42);
        auto *flow = new FlowLayout(this, 8, 5);
        flow->setContentsMargins(17, 4, 14, 4);
        // The value starts out empty and appears with the first set().
        _value = plainLabel({}, 20, std::nullopt, QFont::Medium);
        _value->setObjectName(QStringLiteral("metric-value"));
        flow->addWidget(_value);
        auto *caption = new QWidget;
        auto *row = new QHBoxLayout(caption);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(5);
        auto *iconLabel = new QLabel;
        iconLabel->setPixmap(userSvgAsset(icon, 12, color, devicePixelRatioF()));
        row->addWidget(iconLabel);
        row->addWidget(plainLabel(label, 12));
        flow->addWidget(caption);
    }

    void set(const QString &value, const QString &tooltip)
    {
        // The placeholder is recognised by its exact text and set smaller than a figure. A caller
        // that words it differently gets the large size.
        _value->setFont(fontOf(value == QStringLiteral("暂无数据") ? 16 : 20, QFont::Medium));
        _value->setText(value);
        // Qt guesses whether a tooltip is rich text; escaping keeps a "<" in it from being read as
        // a tag.
        setToolTip(tooltip.toHtmlEscaped());
    }
    QLabel *value() const { return _value; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, 3, height()), _color);
    }

private:
    QColor _color;
    QLabel *_value;
};

//! One stage row: indicator and line, percent, label and time.
class StageRow final : public QWidget
{
public:
    // The height comes from outside, because it depends on the width and on the wrapped label.
    // Timeline replaces the one given here as soon as it measures.
    StageRow(const OrvikUserDetailDialog::Stage &stage, std::optional<QDateTime> time, bool last, int height)
        : _stage(stage)
        , _time(std::move(time))
        , _last(last)
    {
        setObjectName(QStringLiteral("orvik-milestone-%1").arg(stage.percent));
        setAccessibleName(QStringLiteral("%1% %2 %3").arg(stage.percent).arg(stage.label, userTime(_time)));
        setFixedHeight(height);
    }

    bool reached() const { return _time.has_value(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Theme &theme = AppPalette::of(this);
        const QColor color = OrvikUserDetailDialog::stageColor(_stage.percent);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!_last) {
            QColor line = color;
            line.setAlphaF(reached() ? 1.0 : 0.3);
            // The line is centred under the indicator, 6.5 + 1.5 = 8 being half of 16. It runs to
            // the bottom of the row, so it meets the next indicator only while the rows have no
            // spacing between them.
            painter.fillRect(QRectF(6.5, 16, 3, height() - 16), line);
        }
        if (reached()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(QRectF(0, 0, 16, 16));
            // Up to 45 the stage colour is a bright yellow, so the tick is black there and white
            // on the darker colours. The percent text below makes the same split and falls back to
            // the normal text colour.
            painter.setPen(QPen(_stage.percent > 45 ? Qt::white : Qt::black, 1.8));
            painter.drawPolyline(QPolygonF({QPointF(4.5, 8.2), QPointF(7, 10.8), QPointF(11.5, 5.5)}));
        } else {
            QColor ring = color;
            ring.setAlphaF(0.5);
            painter.setPen(QPen(ring, 2));
            painter.setBrush(Qt::NoBrush);
            // Inset by 1 for the 2 pixel pen, so the ring fills the same 16 × 16 box as the filled
            // circle.
            painter.drawEllipse(QRectF(1, 1, 14, 14));
        }
        const QFont percentFont = fontOf(16, QFont::DemiBold);
        const QFont labelFont = fontOf(16);
        const QFont timeFont = fontOf(14);
        const QString percent = QStringLiteral("%1%").arg(_stage.percent);
        const QString time = userTime(_time);
        const qreal percentWidth = textSize(percent, percentFont, 1.1, width()).width();
        const qreal timeWidth = textSize(time, timeFont, 1.4, width()).width();
        painter.setFont(percentFont);
        painter.setPen(_stage.percent > 45 ? color : theme.textColor);
        painter.drawText(QRectF(31, 0, percentWidth + 1, height()), Qt::AlignLeft | Qt::AlignTop, percent);
        const qreal labelLeft = 31 + percentWidth + 6;
        // The label gets what the other parts leave. At a width of 360 with a percent 30 wide and
        // a time 110 wide that is 360 - 45 - 110 - 30 = 175: it runs from 67 to 242, which is 8
        // before the time's measured width begins. The floor of 1 keeps the rectangle valid in a
        // very narrow row.
        const qreal labelWidth = std::max<qreal>(1, width() - stageFixedWidths - timeWidth - percentWidth);
        painter.setFont(labelFont);
        painter.setPen(theme.textColor);
        painter.drawText(QRectF(labelLeft, 0, labelWidth, height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         _stage.label);
        painter.setFont(timeFont);
        painter.setPen(theme.colors.onSurfaceVariant);
        // One extra pixel keeps a fractional text width from being cut off at the rectangle's
        // edge.
        painter.drawText(QRectF(width() - timeWidth - 1, 0, timeWidth + 1, height()), Qt::AlignRight | Qt::AlignTop,
                         time);
    }

private:
    OrvikUserDetailDialog::Stage _stage;
    std::optional<QDateTime> _time;
    bool _last;
};

//! The stage rows of one set of times, re-measured only when the width or
//! the text scale changed.
class Timeline final : public QWidget
{
public:
    // Needs one entry per stage, in the order of stages(), since rows and times are paired by
    // index. stageTimes() returns exactly that.
    Timeline(const QString &key, QList<std::optional<QDateTime>> times)
        : _times(std::move(times))
    {
        setObjectName(key);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        const auto &stages = OrvikUserDetailDialog::stages();
        for (qsizetype i = 0; i < stages.size(); ++i) {
            auto *row = new StageRow(stages.at(i), _times.at(i), i + 1 == stages.size(), 48);
            _rows.append(row);
            column->addWidget(row);
        }
        // Replaces the provisional 48 by heights for an assumed width, so that the size hint is
        // usable before the first resize brings the real width.
        measure(400);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        measure(event->size().width());
    }

private:
    void measure(int width)
    {
        const qreal scale = OrvikUserDetailDialog::textScale();
        // Setting the row heights can cause another resize event at the same width. This test ends
        // that round and also skips the text layout when only the height changed.
        if (width == _measuredWidth && scale == _measuredScale)
            return;
        _measuredWidth = width;
        _measuredScale = scale;
        const QList<int> heights = OrvikUserDetailDialog::milestoneHeights(_times, width);
        for (qsizetype i = 0; i < _rows.size(); ++i)
            _rows.at(i)->setFixedHeight(heights.at(i));
    }

    QList<std::optional<QDateTime>> _times;
    QList<QWidget *> _rows;
    // No real width is -1, so the first call measures in any case.
    int _measuredWidth = -1;
    qreal _measuredScale = 0;
};

QWidget *timelineColumn(QWidget *rows)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(plainLabel(QStringLiteral("产品里程碑"), 17, std::nullopt, QFont::DemiBold));
    column->addSpacing(10);
    column->addWidget(
        plainLabel(QStringLiteral("显示时区  北京UTC+8"), 14, AppPalette::of(nullptr).colors.onSurfaceVariant));
    column->addSpacing(26);
    column->addWidget(rows);
    // Takes up spare height below the rows, so they stay at the top with their lines joined.
    column->addStretch(1);
    return box;
}

//! The info column beside the milestones from 820 × scale, else above them.
class Responsive final : public QWidget
{
public:
    Responsive(QWidget *info, QWidget *timeline)
        : _info(info)
        , _timeline(timeline)
    {
        // The order of insertion matters: apply() addresses the info box as item 0 and the
        // milestones as item 2, with the divider between them.
        _layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
        _layout->setContentsMargins(0, 0, 0, 0);
        _divider = new QWidget;
        _infoBox = new QWidget;
        auto *infoColumn = new QVBoxLayout(_infoBox);
        infoColumn->setContentsMargins(0, 0, 0, 0);
        infoColumn->addWidget(info);
        _layout->addWidget(_infoBox, infoFlex);
        _layout->addWidget(_divider);
        _layout->addWidget(timeline, timelineFlex, Qt::AlignTop);
        // Starts out in two columns before any width is known; the first resize event chooses
        // again from the real one.
        apply(true);
    }

    bool twoColumns() const { return _two; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        apply(OrvikUserDetailDialog::twoColumns(event->size().width(), OrvikUserDetailDialog::textScale()));
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor line = AppPalette::of(this).dividerColor;
        // One pixel right after the info box when side by side, or through the middle of the 32
        // high divider when stacked. It is drawn here because the divider itself is only empty
        // space.
        if (_two)
            painter.fillRect(QRect(_infoBox->geometry().right() + 1, 0, 1, _infoBox->height()), line);
        else
            painter.fillRect(QRect(0, _divider->geometry().center().y(), width(), 1), line);
    }

private:
    void apply(bool two)
    {
        // Most resizes do not cross the breakpoint and stop here. `_applied` makes the first call
        // go through whatever `_two` starts as.
        if (two == _two && _applied)
            return;
        _applied = true;
        _two = two;
        _layout->setDirection(two ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        _layout->setSpacing(0);
        // Side by side the content ends 21 before the divider, which adds another 20 on the far
        // side of the line.
        _infoBox->layout()->setContentsMargins(0, 0, two ? 21 : 0, 0);
        // A fixed size sets the minimum as well as the maximum. When stacked, that would force the
        // page to an enormous width, so the minimum width is put back to 0 right after.
        _divider->setFixedSize(two ? QSize(20, 0) : QSize(QWIDGETSIZE_MAX, 32));
        if (!two)
            _divider->setMinimumWidth(0);
        // The stretch shares out width in columns; stacked it would share out height, so it is set
        // to 0 and each part keeps the height it needs.
        _layout->setStretch(0, two ? infoFlex : 0);
        _layout->setStretch(2, two ? timelineFlex : 0);
        _layout->setAlignment(_timeline, two ? Qt::AlignTop : Qt::Alignment());
        update();
    }

    QWidget *_info;
    QWidget *_timeline;
    QWidget *_infoBox;
    QWidget *_divider;
    QBoxLayout *_layout;
    bool _two = false;
    bool _applied = false;
};

//! A scroll view as high as its content, so the dialog shrinks to a short
//! body and scrolls a long one within the window.
class ContentScroll final : public QScrollArea
{
public:
    // QScrollArea caps its own hint at a modest size, which would leave a long body with a small
    // viewport even in a tall window. The content's full height is reported instead, and the
    // dialog limits it to the space there is.
    QSize sizeHint() const override
    {
        const QSize content = widget() ? widget()->sizeHint() : QSize();
        return {content.width(), content.height() + 2};
    }
};

QString sourceText(const OrvikUserDetail &detail)
{
    // The default also covers a source type not listed below. The inviter's nickname is appended
    // to any of the texts, so "USER_INVITE" with the nickname "abc" gives "用户邀请：abc".
    QString text = QStringLiteral("暂无记录");
    if (detail.sourceType == QStringLiteral("KOL_INVITE"))
        text = QStringLiteral("KOL邀请");
    else if (detail.sourceType == QStringLiteral("USER_INVITE"))
        text = QStringLiteral("用户邀请");
    else if (detail.sourceType == QStringLiteral("ORGANIC"))
        text = QStringLiteral("自然访问");
    if (detail.inviterNickname && !detail.inviterNickname->isEmpty())
        text += QStringLiteral("：") + *detail.inviterNickname;
    return text;
}

//! The detail with its payment rows left out, for telling a change of the
//! detail from a change of its payments.
OrvikUserDetail withoutPayments(OrvikUserDetail detail)
{
    // Works on a copy, since the detail is passed by value. Only these two fields have their own
    // update path through the payment notifier. A field left in place stays part of the comparison
    // in syncBody(), so a new revenue still rebuilds the body.
    detail.user.paymentRecords.clear();
    detail.refundCent = 0;
    return detail;
}

//! The payments section over `paymentNotifier`: the skeleton while orders
//! load or failed, else the table of every order.
class Payments final : public QWidget
{
public:
    // `fallback` is the detail the body was built from; its user is shown when the model has no
    // data at the time of a sync.
    Payments(OrvikUserDetailViewModel *model, OrderRefundFlow *flow, OrvikUserDetail fallback)
        : _model(model)
        , _flow(flow)
        , _fallback(std::move(fallback))
    {
        _column = new QVBoxLayout(this);
        _column->setContentsMargins(0, 0, 0, 0);
        connect(&model->paymentNotifier(), &ChangeNotifier::changed, this, [this] { sync(); });
        sync();
    }

    void sync()
    {
        if (!_model)
            return;
        const std::optional<OrvikUserDetail> current = _model->data();
        const OrvikUser &user = current ? current->user : _fallback.user;
        const bool skeleton = _model->paymentsLoading() || _model->paymentError().has_value();
        // The table stays when it is already the real one, told from the skeleton by its object
        // name, and shows the same rows. Keeping it preserves the scroll position and the built
        // cells while a refund's state changes.
        if (!skeleton && _content && _content->objectName() == QStringLiteral("orvik-payment-list")
            && sameShownRows(*_orders, user.paymentRecords)) {
            // Rows not built yet read the new orders when they scroll into view.
            *_orders = user.paymentRecords;
            resyncCells();
            return;
        }
        // The old content goes before the new one is added, so the layout never holds both. On the
        // first run the pointer is null and this does nothing.
        delete _content;
        if (skeleton) {
            _orders = std::make_shared<QList<UserOrder>>();
            // The orders may not be there yet, so the height follows the record count of the user,
            // limited in the same way as the real table.
            _content = skeletonTable(QStringLiteral("orvik-payment-loading"),
                                     OrvikUserDetailDialog::visiblePaymentRows(user.paymentRecordCount), 2, 48,
                                     {0.8, 1.2, 2.0});
        } else {
            // A fresh list of its own: cells of the table being replaced never see it.
            _orders = std::make_shared<QList<UserOrder>>(user.paymentRecords);
            const QPointer<OrvikUserDetailViewModel> model(_model);
            OrderRefundFlow *flow = _flow;
            // The builder shares the list instead of copying it. The assignment in sync() changes
            // the contents behind this pointer, which is how rows built later and buttons pressed
            // later see current orders.
            const std::shared_ptr<const QList<UserOrder>> orders = _orders;
            auto cells = [model, flow, orders](int row, int column) -> QWidget * {
                const UserOrder &order = orders->at(row);
                if (column == 0) {
                    auto *cell = new TableValueLine(OrvikUserDetailDialog::itemText(order.description), false);
                    return cell;
                }
                // Amounts are in cents: 12345 is shown as ¥123.45, with the time of payment as the
                // second line.
                if (column == 1)
                    return new TableValue(
                        QStringLiteral("¥") + QString::number(double(order.amountCent) / 100, 'f', 2),
                        userTime(order.paidAt));
                // The refund reads the order as it is when pressed, not as it was when built.
                auto *cell = new PaymentChannelCell(order.id.value(), [model, flow, orders, row] {
                    // The row is checked against the list as it is at the press, and the model may
                    // be gone by then.
                    if (model && row < orders->size())
                        detach(flow->refund(orders->at(row)), "order refund");
                });
                // A cell built while its order is being refunded starts in that state at once, for
                // example when it scrolls into view during the request.
                if (model)
                    cell->sync(RefundCell::of(*model, order, flow->submitting(order.id.value())));
                return cell;
            };
            _content = table({QStringLiteral("付费项目"), QStringLiteral("付费金额"), QStringLiteral("付费渠道")},
                             int(_orders->size()), std::move(cells), 2, QStringLiteral("orvik-payment-table"),
                             QStringLiteral("orvik-payment-list"), 48,
                             OrvikUserDetailDialog::visiblePaymentRows(_orders->size()), false, {0.8, 1.2, 2.0});
        }
        _column->addWidget(_content);
    }

private:
    //! Whether `next` shows the same rows as `shown` in the same places, with
    //! only their refund state possibly changed: then the built cells stay.
    static bool sameShownRows(const QList<UserOrder> &shown, const QList<UserOrder> &next)
    {
        if (shown.size() != next.size())
            return false;
        // Rows are compared place by place, so the same orders in another sequence count as a
        // change. The fields are the id and what the first two columns show; a field newly added
        // to those columns belongs here too, or the built cells would keep the old text.
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const UserOrder &a = shown.at(i);
            const UserOrder &b = next.at(i);
            if (a.id != b.id || a.description != b.description || a.amountCent != b.amountCent
                || a.paidAt != b.paidAt)
                return false;
        }
        return true;
    }

    //! The refund state changes without new rows: only the built cells. A
    //! cell whose order is unchanged is synced too, since the view model's
    //! own refund records (receipts, submissions) may have changed.
    void resyncCells()
    {
        auto *tableWidget = _content->findChild<ManagementTable *>();
        if (!tableWidget)
            return;
        for (int row : tableWidget->builtRows()) {
            // Column 2 is the channel column of the builder in sync(). Rows without a built cell
            // are left out and read the current state once they are built.
            if (auto *cell = qobject_cast<PaymentChannelCell *>(tableWidget->cellWidget(row, 2)))
                cell->sync(RefundCell::of(*_model, _orders->at(row), _flow->submitting(_orders->at(row).id.value())));
        }
    }

    QPointer<OrvikUserDetailViewModel> _model;
    // Not owned: the dialog creates the flow as its own child and keeps it when the body is
    // replaced.
    OrderRefundFlow *_flow;
    OrvikUserDetail _fallback;
    QVBoxLayout *_column;
    QPointer<QWidget> _content;
    // Shared with the cell builder of the current table. Assign through the pointer to update that
    // table; set a new pointer only together with new content.
    std::shared_ptr<QList<UserOrder>> _orders = std::make_shared<QList<UserOrder>>();
};

QWidget *coupons(const QList<UserCoupon> &list)
{
    // The list is captured by value, because cells may be built after the detail it came from is
    // gone.
    auto cells = [list](int row, int column) -> QWidget * {
        const UserCoupon &coupon = list.at(row);
        const QString text = column == 0   ? coupon.name
                             : column == 1 ? QString::number(coupon.available)
                                           : QString::number(coupon.used);
        return new TableValueLine(text, false);
    };
    // An empty list still gets the height of one row. Single-line rows need only 32, against 48
    // for the two-line payment rows.
    return table({QStringLiteral("折扣券"), QStringLiteral("可用数量"), QStringLiteral("使用数量")},
                 int(list.size()), std::move(cells), 1, QStringLiteral("orvik-coupon-table"),
                 QStringLiteral("orvik-coupon-list"), 32, std::max(1, int(list.size())), true, {1.0, 1.0, 1.0});
}

// Takes over the parts as children of the line and lets them wrap when the info column is narrow.
QWidget *wrapLine(int spacing, QList<QWidget *> parts)
{
    auto *line = new QWidget;
    auto *flow = new FlowLayout(line, spacing, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    for (QWidget *part : parts)
        flow->addWidget(part);
    return line;
}

} // namespace

const QList<OrvikUserDetailDialog::Stage> &OrvikUserDetailDialog::stages()
{
    // Built once, so the returned reference stays valid. Times and heights are matched to these
    // entries by index, and the last entry is the one drawn without a line below it.
    static const QList<Stage> table = {
        {9, QStringLiteral("首次登录"), QStringLiteral("首次登录")},
        {18, QStringLiteral("首次传高清头像"), QStringLiteral("上传高清头像")},
        {27, QStringLiteral("首次选性别"), QStringLiteral("提交性别信息")},
        {36, QStringLiteral("首次加载解析"), QStringLiteral("进入头像分析")},
        {45, QStringLiteral("查看头像解析"), QStringLiteral("查看头像分析")},
        {54, QStringLiteral("填年龄状态"), QStringLiteral("提交婚恋信息")},
        {63, QStringLiteral("解锁改善思路"), QStringLiteral("申请解锁Morvane")},
        {72, QStringLiteral("加载改善思路"), QStringLiteral("加载Morvane方案")},
        {81, QStringLiteral("查看改善思路"), QStringLiteral("查看Morvane方案")},
        {90, QStringLiteral("检查候选头像"), QStringLiteral("提交头像检查")},
        {99, QStringLiteral("申请AI生图内测"), QString()},
        {100, QStringLiteral("用AI生成头像"), QString()},
    };
    return table;
}

// Yellow up to 45, blue from there to 81, violet for exactly 90 and green for everything else. A
// stage added at 85 would therefore come out green, not blue or violet.
QColor OrvikUserDetailDialog::stageColor(int percent)
{
    if (percent <= 45)
        return QColor(0xFFE500);
    if (percent <= 81)
        return QColor(0x0095FF);
    if (percent == 90)
        return QColor(0x963EFF);
    return QColor(0x0EBA00);
}

int OrvikUserDetailDialog::insetFor(int windowWidth)
{
    // Shares its breakpoint with paddingFor(): a window 700 wide gets an inset of 4 and a padding
    // of 30, one of 699 gets 12 and 20.
    return windowWidth >= 700 ? 4 : 12;
}

int OrvikUserDetailDialog::paddingFor(int windowWidth)
{
    return windowWidth >= 700 ? 30 : 20;
}

qreal OrvikUserDetailDialog::textScale()
{
    // The interface scale can enlarge the texts here but not shrink them below their nominal size.
    return std::max(1.0, UiMetrics::scale());
}

bool OrvikUserDetailDialog::twoColumns(int availableWidth, qreal scale)
{
    // 820 × 1.1 is 902 on paper, a hair above it in floating point.
    return availableWidth >= 820 * scale - 1e-6;
}

QString OrvikUserDetailDialog::itemText(const QString &items)
{
    // Drops a count of one and keeps the others: "A ×1、B ×2" becomes "A、B ×2". The lookahead
    // demands a separator or the end, so "A ×12" is not cut down to "A2".
    static const QRegularExpression single(QStringLiteral(" ×1(?=、|$)"));
    QString text = items;
    return text.remove(single);
}

int OrvikUserDetailDialog::visiblePaymentRows(qint64 count)
{
    // At least one row, even for a count of zero or less, and at most the maximum. The limits are
    // applied in 64 bits before narrowing, so a huge count cannot overflow the int.
    return int(std::max<qint64>(1, std::min<qint64>(maximumPaymentRows, count)));
}

QList<std::optional<QDateTime>> OrvikUserDetailDialog::stageTimes(const QList<UserMilestone> &milestones)
{
    QList<std::optional<QDateTime>> times;
    for (const Stage &stage : stages()) {
        // Matches by the milestone's label; with duplicates the first one counts. A stage without
        // a match gets none, so the result always has one entry per stage.
        const auto match = std::find_if(milestones.begin(), milestones.end(),
                                        [&stage](const UserMilestone &m) { return m.label == stage.milestone; });
        times.append(match == milestones.end() ? std::nullopt : match->occurredAt);
    }
    return times;
}

QList<int> OrvikUserDetailDialog::milestoneHeights(const QList<std::optional<QDateTime>> &times, int width)
{
    const QFont label = fontOf(16);
    const QFont time = fontOf(14);
    const QFont percent = fontOf(16, QFont::DemiBold);
    QList<int> heights;
    const auto &all = stages();
    for (qsizetype i = 0; i < all.size(); ++i) {
        // value() gives none past the end of the list, so a shorter list of times is measured as
        // not reached.
        const QSizeF timeSize = textSize(userTime(times.value(i)), time, 1.4, width);
        const QSizeF percentSize = textSize(QStringLiteral("%1%").arg(all.at(i).percent), percent, 1.1, width);
        // The same calculation as in StageRow's paintEvent(); the two have to change together.
        const qreal labelWidth = std::max<qreal>(1, width - stageFixedWidths - timeSize.width() - percentSize.width());
        const QSizeF labelSize = textSize(all.at(i).label, label, 1.2, labelWidth);
        const int natural =
            int(std::ceil(std::max({24.0, labelSize.height(), timeSize.height(), percentSize.height()}))) + 4;
        heights.append(i + 1 == all.size() ? natural : std::max(natural, 48));
    }
    return heights;
}

OrvikUserDetailDialog::OrvikUserDetailDialog(OrvikUserDetailViewModel *viewModel, DeleteAction onDelete,
                                             QWidget *parent)
    : QWidget(parent)
    , _viewModel(viewModel)
    , _onDelete(std::move(onDelete))
{
    setObjectName(QStringLiteral("orvik-user-detail-dialog"));
    setAccessibleName(QStringLiteral("查看用户详情"));
    // A refund request starting or ending changes only the rows' cells.
    _flow = new OrderRefundFlow(
        viewModel, this,
        [this] {
            // There is no payments section while the skeleton or the empty text is shown. The
            // static cast relies on this object name being given to a Payments widget alone.
            if (auto *payments = findChild<QWidget *>(QStringLiteral("orvik-detail-payments")))
                static_cast<Payments *>(payments)->sync();
        },
        this);

    const QPointer<OrvikUserDetailDialog> self(this);
    auto *title = plainLabel(QStringLiteral("Orvik用户 · 查看用户详情"), 21, std::nullopt, QFont::DemiBold);
    auto *header = new AppDialogHeader(title, [self] {
        if (self)
            closeAppDialog(self);
    });

    _surface = new QWidget;
    _surface->setObjectName(QStringLiteral("orvik-user-detail-surface"));
    _surface->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(_surface);
    column->setSpacing(0);
    column->addWidget(header);
    column->addSpacing(12);
    // A lasting slot for the body: syncBody() swaps what is inside, while header and footer keep
    // their places.
    _bodyHolder = new QVBoxLayout;
    _bodyHolder->setContentsMargins(0, 0, 0, 0);
    column->addLayout(_bodyHolder, 1);
    auto *divider = new QWidget;
    divider->setFixedHeight(32);
    column->addWidget(divider);

    auto *footer = new QHBoxLayout;
    footer->setSpacing(0);
    _footerText = plainLabel({}, 12, AppPalette::of(this).colors.onSurfaceVariant);
    _footerText->setObjectName(QStringLiteral("orvik-detail-footer-text"));
    footer->addWidget(_footerText, 1);
    // The delete button exists only when the caller passed an action, which is why syncFooter()
    // tests for it.
    if (_onDelete) {
        footer->addSpacing(12);
        _delete = action(QStringLiteral("删除"), [this] { runDelete(); }, QStringLiteral("danger"), 80, 40, std::nullopt,
                         true, true);
        _delete->setObjectName(QStringLiteral("orvik-user-detail-delete"));
        footer->addWidget(_delete);
    }
    footer->addSpacing(12);
    // The empty handler leaves this button disabled; its tooltip says that there is nothing to
    // save.
    auto *save = action(QStringLiteral("保存"), {}, QStringLiteral("default"), 80, 40, std::nullopt, false, true);
    save->setObjectName(QStringLiteral("orvik-user-detail-save"));
    save->setToolTip(QStringLiteral("当前资料没有可保存的修改"));
    footer->addWidget(save);
    column->addLayout(footer);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(_surface);

    new ErrorToastListener(this, viewModel, [self]() -> std::optional<QString> {
        return self && self->_viewModel ? self->_viewModel->error() : std::nullopt;
    });
    new ErrorToastListener(this, &viewModel->paymentNotifier(), [self]() -> std::optional<QString> {
        if (!self || !self->_viewModel)
            return std::nullopt;
        // Refund and payment errors arrive through the same notifier. When both are set, the
        // refund error is the one reported.
        if (self->_viewModel->refundError())
            return self->_viewModel->refundError();
        return self->_viewModel->paymentError();
    });
    connect(viewModel, &ChangeNotifier::changed, this, [this] { syncBody(); });

    // Starts with the values of a wide window; applyWindowWidth() corrects the limit for the
    // actual one.
    setMaximumWidth(boxWidth + 2 * 30 + 2 * 4);
    applyWindowWidth();
    // Puts up a body from what the model already holds, so the dialog is not blank while the
    // refresh started below is running. Later changes arrive through the signal connected above.
    syncBody();
    viewModel->startRefundStatusChecks();
    detach(viewModel->refresh(), "user detail load");
}

OrvikUserDetailDialog::~OrvikUserDetailDialog()
{
    // Ends the checks started in the constructor, unless the model was destroyed first.
    if (_viewModel)
        _viewModel->stopRefundStatusChecks();
}

QSize OrvikUserDetailDialog::sizeHint() const
{
    // Asks for the full permitted width, so the dialog is as wide as the window allows instead of
    // following its content.
    return {maximumWidth(), QWidget::sizeHint().height()};
}

void OrvikUserDetailDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyWindowWidth();
}

void OrvikUserDetailDialog::showEvent(QShowEvent *event)
{
    // At construction the dialog may not be inside its window yet. By the time it is shown
    // window() is the real one, so the margins are worked out again.
    QWidget::showEvent(event);
    applyWindowWidth();
}

void OrvikUserDetailDialog::applyWindowWidth()
{
    const QWidget *top = window();
    // The breakpoint looks at the window, not at the dialog. Only a dialog that is its own window
    // uses its own width.
    const int windowWidth = top && top != this ? top->width() : width();
    const int inset = insetFor(windowWidth);
    const int padding = paddingFor(windowWidth);
    // Changing the margins can lead to another resize event; leaving when nothing changed keeps
    // that from going round.
    if (inset == _inset && padding == _padding)
        return;
    _inset = inset;
    _padding = padding;
    layout()->setContentsMargins(inset, inset, inset, inset);
    _surface->layout()->setContentsMargins(padding, padding, padding, padding);
    // The limit includes the margins, so the content may reach `boxWidth` in either case: 4 and 30
    // add 68, 12 and 20 add 64.
    setMaximumWidth(boxWidth + 2 * (inset + padding));
}

void OrvikUserDetailDialog::syncFooter()
{
    const std::optional<OrvikUserDetail> data = _viewModel ? _viewModel->data() : std::nullopt;
    _footerText->setText(data ? QStringLiteral("最近访问 ") + userTime(data->user.lastVisitTime) +
                                    QStringLiteral("   共访问") + QString::number(data->user.visitCount) +
                                    QStringLiteral("次")
                              : QStringLiteral("时间按北京时间显示"));
    // Off while a deletion runs, so it cannot be started twice from here.
    if (_delete)
        _delete->setEnabled(!_deleting);
}

void OrvikUserDetailDialog::syncBody()
{
    syncFooter();
    if (!_viewModel)
        return;
    const std::optional<OrvikUserDetail> data = _viewModel->data();
    // Existing data wins over loading and errors, so a refresh does not throw the user back to the
    // skeleton. A failure without data keeps the skeleton, and its message appears as a toast.
    const BodyKind kind = data                                                        ? BodyKind::Detail
                          : _viewModel->loading() || _viewModel->error().has_value() ? BodyKind::Skeleton
                                                                                      : BodyKind::Empty;
    // Keeps the body, with its scroll position and built cells, when at most the payments differ;
    // those have their own update path. Reading `_shown` is valid here because a detail body is
    // only ever set together with its data.
    if (kind == _bodyKind && (kind != BodyKind::Detail || withoutPayments(*data) == withoutPayments(*_shown)))
        return;
    _bodyKind = kind;
    _shown = data;
    // Takes the payments section and the income figure with it, and Qt drops the connections made
    // in their name.
    delete _body;
    const Theme &theme = AppPalette::of(this);
    const QColor secondary = theme.colors.onSurfaceVariant;

    if (kind == BodyKind::Empty) {
        _body = plainLabel(QStringLiteral("暂无可显示数据"), 14);
        static_cast<QLabel *>(_body)->setAlignment(Qt::AlignCenter);
        _body->setFixedHeight(120);
        _body->setObjectName(QStringLiteral("orvik-detail-empty"));
        _bodyHolder->addWidget(_body);
        return;
    }

    if (kind == BodyKind::Skeleton) {
        // The block sizes repeat the detail built further down: 64 for the avatar, 46 × 30 for the
        // coupon button, 36 high strips beside 80 wide buttons and 42 for the metrics. Change both
        // together, or the page jumps when the data arrives.
        auto *info = new QWidget;
        auto *infoColumn = new QVBoxLayout(info);
        infoColumn->setContentsMargins(0, 0, 0, 0);
        infoColumn->setSpacing(0);
        auto *profile = new QHBoxLayout;
        profile->addWidget(new Block(64, 64), 0, Qt::AlignTop);
        profile->addSpacing(14);
        auto *lines = new QVBoxLayout;
        lines->setSpacing(8);
        lines->addWidget(new Block(220, 17));
        lines->addWidget(new Block(180, 17));
        lines->addWidget(new Block(240, 17));
        profile->addLayout(lines, 1);
        profile->addWidget(new Block(46, 30), 0, Qt::AlignTop);
        infoColumn->addLayout(profile);
        infoColumn->addSpacing(20);
        for (int strip = 0; strip < 2; ++strip) {
            auto *row = new QHBoxLayout;
            row->addWidget(new Block(0, 36), 1);
            row->addSpacing(15);
            row->addWidget(new Block(80, 36));
            infoColumn->addLayout(row);
            infoColumn->addSpacing(strip == 0 ? 15 : 20);
        }
        infoColumn->addWidget(new Block(0, 42));
        infoColumn->addSpacing(12);
        infoColumn->addWidget(skeletonTable(QStringLiteral("orvik-detail-skeleton-payments"), 5, 2, 48,
                                            {0.8, 1.2, 2.0}));
        infoColumn->addSpacing(12);
        infoColumn->addWidget(
            skeletonTable(QStringLiteral("orvik-detail-skeleton-coupons"), 3, 1, 32, {1.0, 1.0, 1.0}));
        infoColumn->addStretch(1);

        // Each stage gets a sample time, because the width of the time text decides how much room
        // the label has and so how high its row is.
        QList<std::optional<QDateTime>> times;
        // 2026-12-31 23:59 in Beijing.
        const QDateTime sample(QDate(2026, 12, 31), QTime(15, 59), Qt::UTC);
        for (qsizetype i = 0; i < stages().size(); ++i)
            times.append(sample);
        auto *milestones = new QWidget;
        milestones->setObjectName(QStringLiteral("orvik-detail-skeleton-milestones"));
        auto *milestoneColumn = new QVBoxLayout(milestones);
        milestoneColumn->setContentsMargins(0, 0, 0, 0);
        milestoneColumn->setSpacing(0);
        auto *timeline = new Timeline(QStringLiteral("orvik-detail-skeleton-stage-rows"), times);
        timeline->setVisible(false);
        // The rows' heights, measured with one time text for every stage.
        for (int height : milestoneHeights(times, 360)) {
            auto *row = new QWidget;
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            // A radius of 8 on a 16 square gives a circle, placed with the same gap of 15 as the
            // indicator of a real row.
            line->addWidget(new Block(16, 16, 8), 0, Qt::AlignTop);
            line->addSpacing(15);
            line->addWidget(new Block(0, 16), 1, Qt::AlignTop);
            row->setFixedHeight(height);
            milestoneColumn->addWidget(row);
        }
        delete timeline;
        auto *skeleton = new Responsive(info, timelineColumn(milestones));
        skeleton->setObjectName(QStringLiteral("orvik-detail-skeleton"));
        skeleton->setAccessibleName(QStringLiteral("正在加载"));
        // Clears the names of everything inside, so that assistive tools find the one loading text
        // set on the skeleton.
        for (QWidget *child : skeleton->findChildren<QWidget *>())
            child->setAccessibleName(QString());
        _body = skeleton;
        _bodyHolder->addWidget(_body);
        return;
    }

    // The references point into a local copy and end with this call. Handlers that run later
    // capture values or the guarded `self` instead.
    const OrvikUserDetail &detail = *data;
    const OrvikUser &user = detail.user;
    const QPointer<OrvikUserDetailDialog> self(this);

    auto *info = new QWidget;
    auto *infoColumn = new QVBoxLayout(info);
    infoColumn->setContentsMargins(0, 0, 0, 0);
    infoColumn->setSpacing(0);

    // Profile
    auto *profile = new QHBoxLayout;
    profile->setSpacing(0);
    auto *avatar = new UserAvatar;
    avatar->setObjectName(QStringLiteral("orvik-detail-avatar"));
    avatar->setAvatarSize(64);
    avatar->setRadius(2.5);
    avatar->setFallbackAsset(UserIdentity::defaultAvatar);
    avatar->setUrls(user.avatar.value_or(QString()));
    profile->addWidget(avatar, 0, Qt::AlignTop);
    profile->addSpacing(14);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(8);
    QList<QWidget *> first{plainLabel(QStringLiteral("微信名称"), 14, secondary), plainLabel(user.nickname, 14)};
    first.last()->setObjectName(QStringLiteral("orvik-detail-nickname"));
    // Any other value gets no icon at all rather than a default one.
    if (user.gender == QStringLiteral("MALE") || user.gender == QStringLiteral("FEMALE")) {
        auto *gender = new QLabel;
        gender->setObjectName(QStringLiteral("orvik-detail-gender"));
        gender->setPixmap(userAsset(user.gender == QStringLiteral("MALE") ? QStringLiteral("male")
                                                                          : QStringLiteral("female"),
                                    14, devicePixelRatioF()));
        first.append(gender);
    }
    if (user.age)
        first.append(plainLabel(QString::number(*user.age) + QStringLiteral("岁"), 14));
    first.append(new UserMarriageBadge(user.marriageStatus));
    lines->addWidget(wrapLine(8, first));
    lines->addWidget(wrapLine(10, {plainLabel(QStringLiteral("注册数据"), 14, secondary),
                                   plainLabel(userTime(user.registeredAt), 14, secondary)}));
    auto *origin = plainLabel(sourceText(detail), 14);
    origin->setObjectName(QStringLiteral("orvik-detail-origin"));
    QList<QWidget *> third{plainLabel(QStringLiteral("访问来源"), 14, secondary), origin};
    // The button appears only when there is an inviter to open; a nickname alone is shown as text.
    if (detail.inviterId) {
        auto *inviter = AppButton::textButton(QStringLiteral("查看该用户"), QStringLiteral("primary"));
        inviter->setObjectName(QStringLiteral("orvik-detail-inviter"));
        inviter->setPadding(QMargins());
        const DomainId inviterId = *detail.inviterId;
        inviter->setOnPressed([self, inviterId] {
            if (self)
                detach(self->openInviter(inviterId), "inviter detail");
        });
        third.append(inviter);
    }
    lines->addWidget(wrapLine(10, third));
    profile->addLayout(lines, 1);
    profile->addSpacing(10);
    // No handler, so the button is disabled, and the tooltip gives the reason.
    auto *coupon = action(QStringLiteral("发券"), {}, QStringLiteral("warning"), 46, 30);
    coupon->setObjectName(QStringLiteral("orvik-detail-coupon-action"));
    coupon->setToolTip(QStringLiteral("尚未接入发券操作"));
    profile->addWidget(coupon, 0, Qt::AlignTop);
    infoColumn->addLayout(profile);
    infoColumn->addSpacing(20);

    // AI strip
    const bool missing = user.hasMissingAiContent;
    // One flag decides the strip's colour and the type and background of the button beside it, so
    // the two turn red together.
    const QColor aiColor(missing ? 0xB51000 : 0x4854FF);
    auto *aiRow = new QHBoxLayout;
    auto *aiStrip = new Strip(QStringLiteral("ic_ai"),
                              QStringLiteral("AI成本 ") + userMoney(std::optional<OrvikNumber>(detail.aiCostCent), 6),
                              QStringLiteral("输入") + tokenCount(detail.inputTokens) + QStringLiteral(" 输出") +
                                  tokenCount(detail.outputTokens),
                              aiColor, true);
    aiStrip->setObjectName(QStringLiteral("orvik-detail-ai-strip"));
    aiRow->addWidget(aiStrip, 1);
    aiRow->addSpacing(15);
    auto *aiButton = action(QStringLiteral("查看详情"), [] {}, missing ? QStringLiteral("danger") : QStringLiteral("default"),
                            80, 36, missing ? std::optional<QColor>(aiColor) : std::nullopt);
    aiButton->setObjectName(QStringLiteral("orvik-detail-ai-open"));
    aiRow->addWidget(aiButton);
    infoColumn->addLayout(aiRow);
    infoColumn->addSpacing(15);

    // Invitation strip
    auto *inviteRow = new QHBoxLayout;
    auto *inviteStrip = new Strip(QStringLiteral("ic_share"),
                                  QStringLiteral("邀请新用户 ") + QString::number(user.invitedCount) + QStringLiteral(" 人"),
                                  QStringLiteral("邀请访问数 ") + QString::number(detail.inviteVisitors),
                                  QColor(0x222222), false);
    inviteStrip->setObjectName(QStringLiteral("orvik-detail-invite-strip"));
    inviteRow->addWidget(inviteStrip, 1);
    inviteRow->addSpacing(15);
    auto *inviteButton = action(
        QStringLiteral("查看详情"),
        [self] {
            // The dialog and its model may both be gone by the time of a press, so they are tested
            // then.
            if (self && self->_viewModel)
                detach(showOrvikUserInvitees(self, self->_viewModel->invitees()), "user invitees");
        },
        QStringLiteral("default"));
    inviteButton->setObjectName(QStringLiteral("orvik-detail-invitees-open"));
    inviteRow->addWidget(inviteButton);
    infoColumn->addLayout(inviteRow);
    infoColumn->addSpacing(20);

    // Metrics
    auto *metrics = new QHBoxLayout;
    metrics->setSpacing(0);
    auto *income = new Metric(QStringLiteral("收入"), QStringLiteral("income"), QColor(0xC87700));
    income->setObjectName(QStringLiteral("orvik-detail-income"));
    // Prefers the model's current data and falls back to the captured copy of the detail. It needs
    // this update of its own because syncBody() ignores a changed refund total and leaves the
    // metric standing.
    auto syncIncome = [income, model = _viewModel, detail] {
        const std::optional<OrvikUserDetail> current = model ? model->data() : std::nullopt;
        const OrvikUserDetail &shown = current ? *current : detail;
        // The figure is net: 10000 cents paid and 2500 refunded show as 7500 cents, with both
        // parts in the tooltip.
        income->set(userMoney(std::optional<qint64>(shown.revenueCent - shown.refundCent)),
                    QStringLiteral("实付 ") + userMoney(std::optional<qint64>(shown.revenueCent)) +
                        QStringLiteral("，成功退款 ") + userMoney(std::optional<qint64>(shown.refundCent)));
    };
    // Called once by hand, since the notifier reports only later changes. With the metric as the
    // context, the connection below ends when the body is replaced.
    syncIncome();
    connect(&_viewModel->paymentNotifier(), &ChangeNotifier::changed, income, syncIncome);
    metrics->addWidget(income, 1);
    auto *cost = new Metric(QStringLiteral("总成本"), QStringLiteral("cost"), QColor(0xFFA400));
    cost->set(QStringLiteral("暂无数据"), QStringLiteral("尚无完整成本账本"));
    metrics->addWidget(cost, 1);
    auto *roi = new Metric(QStringLiteral("ROI"), QStringLiteral("roi"), QColor(0xFFE100));
    roi->set(QStringLiteral("暂无数据"), QStringLiteral("尚无完整成本账本"));
    metrics->addWidget(roi, 1);
    infoColumn->addLayout(metrics);
    infoColumn->addSpacing(12);

    auto *payments = new Payments(_viewModel, _flow, detail);
    // The refund callback set up in the constructor finds the section by this name; renaming only
    // one of the two would stop the cells from updating.
    payments->setObjectName(QStringLiteral("orvik-detail-payments"));
    infoColumn->addWidget(payments);
    infoColumn->addSpacing(12);
    infoColumn->addWidget(coupons(detail.coupons));
    infoColumn->addStretch(1);

    auto *rows = new Timeline(QStringLiteral("orvik-detail-milestone-list"), stageTimes(detail.milestones));
    auto *layout = new Responsive(info, timelineColumn(rows));
    layout->setObjectName(QStringLiteral("orvik-detail-columns"));

    auto *scroll = new ContentScroll;
    scroll->setObjectName(QStringLiteral("orvik-detail-body"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Not needed sideways: the content follows the viewport's width and stacks its columns when
    // that gets narrow.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(layout);
    _body = scroll;
    _bodyHolder->addWidget(_body);
}

void OrvikUserDetailDialog::runDelete()
{
    // Stops a second call while a deletion is still being awaited, independent of the button's own
    // state.
    if (_deleting || !_onDelete)
        return;
    detach(deleteUser(), "user delete");
}

QCoro::Task<> OrvikUserDetailDialog::deleteUser()
{
    const QPointer<OrvikUserDetailDialog> self(this);
    // Set before the action starts, so the button is already disabled while the action waits.
    _deleting = true;
    syncFooter();
    auto running = _onDelete();
    const bool deleted = co_await std::move(running);
    // The dialog can be closed during the wait; no member may be touched before this test.
    if (!self)
        co_return;
    // After a deletion the dialog closes with its button still disabled. Otherwise the flag is
    // cleared and the user can try again.
    if (deleted) {
        closeAppDialog(this);
        co_return;
    }
    _deleting = false;
    syncFooter();
}

QCoro::Task<> OrvikUserDetailDialog::openInviter(DomainId inviterId)
{
    const QPointer<OrvikUserDetailDialog> self(this);
    if (!_viewModel)
        co_return;
    // This detail lies covered while the inviter's is open, so its refund checks pause until that
    // one closes.
    _viewModel->stopRefundStatusChecks();
    OrvikUserDetailViewModel *inviter = _viewModel->another(std::move(inviterId));
    // Holds an exception back until the checks are running again; it is then passed on to the
    // caller.
    std::exception_ptr failure;
    try {
        auto shown = showOrvikUserDetail(this, inviter);
        co_await std::move(shown);
    } catch (...) {
        failure = std::current_exception();
    }
    // Restarted after success and failure alike, but only if this dialog and its model outlived
    // the inviter's.
    if (self && self->_viewModel)
        self->_viewModel->startRefundStatusChecks();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> showOrvikUserDetail(QWidget *context, OrvikUserDetailViewModel *viewModel,
                                  OrvikUserDetailDialog::DeleteAction onDelete)
{
    // The lambda is mutable so that it can move the captured action into the dialog, which makes
    // it good for a single call.
    return endViewModelAfter(viewModel, [context, viewModel, onDelete = std::move(onDelete)]() mutable {
        auto *dialog = new OrvikUserDetailDialog(viewModel, std::move(onDelete));
        AppDialogSettings settings;
        settings.key = QStringLiteral("orvik-user-detail-route");
        const QWidget *window = context ? context->window() : nullptr;
        // Without a window the width counts as 0, which gives the narrow inset of 12.
        const int inset = OrvikUserDetailDialog::insetFor(window ? window->width() : 0);
        settings.insets = QMargins(0, inset, 0, inset);
        return showAppDialog<bool>(context, dialog, std::move(settings));
    });
}

} // namespace quorvine::analytics
