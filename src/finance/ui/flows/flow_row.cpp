/*
 * Draws one row of a flows list, or the list's footer, and reuses the same widget for either as it
 * is bound again. Binding a flow turns it into a list of labels, measures their natural widths,
 * colours them in restyle() and positions them in place(). The labels are not widgets: they are
 * painted into a cached picture that paintEvent() copies to the screen until a bind, resize or
 * appearance change makes it stale. arrange() is the one source of geometry, shared by the static
 * height queries and by place(), so a height measured beforehand fits the row drawn later. Because
 * the texts are painted, accessible interfaces, tooltips and an invisible account button are
 * supplied separately from the same labels.
 */
#include "finance/ui/flows/flow_row.h"

#include "finance/models/finance_codes.h"
#include "finance/models/finance_time.h"
#include "finance/ui/channel_icon.h"
#include "finance/ui/flow_icon.h"
#include "finance/ui/flows/flow_status.h"
#include "finance/ui/metrics.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/feedback/tool_tip_text.h"
#include "foundation/components/indicators/app_spinner.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/theme.h"
#include "foundation/ui/workspace_appearance.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QHelpEvent>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace quorvine::finance {

using namespace foundation;

namespace {

constexpr int lineOneHeight = 22;
constexpr int lineGap = 2;
// Also the step from one tag line to the next, so wrapped tag lines touch without a gap.
constexpr int tagHeight = 19;

//! The row's fonts, made again only when the application font changes.
struct Fonts
{
    QFont base;
    QFont title;
    QFont info;
    QFont refund;
    QFont tag;
    QFont amount;
};

QFont pixelFont(const QFont &base, int size, QFont::Weight weight = QFont::Normal)
{
    QFont font = base;
    font.setPixelSize(size);
    font.setWeight(weight);
    return font;
}

// Returns a reference to one shared set that is refilled in place, so after a change of
// application font the next call updates what earlier callers hold. Measuring and painting both
// come here, which keeps their fonts in step.
const Fonts &fonts()
{
    static Fonts made;
    static bool ready = false;
    const QFont base = QApplication::font();
    if (!ready || made.base != base) {
        ready = true;
        made.base = base;
        made.title = pixelFont(base, 14, QFont::Medium);
        made.info = pixelFont(base, 14);
        made.refund = pixelFont(base, 14, QFont::Medium);
        made.tag = pixelFont(base, 12);
        made.amount = pixelFont(base, 16, QFont::Bold);
        // Digits come from the figure family, and the application's family follows as the fallback
        // for glyphs it lacks.
        made.amount.setFamilies({Metrics::figureFamily, base.family()});
    }
    return made;
}

// Gives place() and paintPicture() the font for a role. It has to agree with the fonts widthsOf()
// measures with, or texts would be cut short or leave gaps.
const QFont &fontOf(FlowRow::Role role)
{
    const Fonts &all = fonts();
    switch (role) {
    case FlowRow::Role::uncategorized:
    case FlowRow::Role::title:
        return all.title;
    case FlowRow::Role::amount:
        return all.amount;
    case FlowRow::Role::refund:
        return all.refund;
    case FlowRow::Role::tag:
        return all.tag;
    case FlowRow::Role::channel:
    case FlowRow::Role::account:
    case FlowRow::Role::paidAt:
        break;
    }
    return all.info;
}

const QString uncategorizedMark = QStringLiteral("【未分类】");
const QString refundText = QStringLiteral("已退款");
const QString unsetAccount = QStringLiteral("待设置");

// A flow counts as uncategorized when id, code and name are all missing; one of them is enough to
// drop the marker. widthsOf() and rebuildLabels() both ask here, so space for the marker and its
// label come and go together.
bool uncategorized(const FinanceFlowSummary &flow)
{
    return !flow.categoryId && flow.categoryCode.isEmpty() && flow.categoryName.isEmpty();
}

// The account's channel wins over the flow's own when it is set, even if it is an empty string.
QString channelOf(const FinanceFlowSummary &flow)
{
    return flow.accountChannel ? *flow.accountChannel : flow.channel;
}

// arrange() and rebuildLabels() share this test, so room is reserved beside the amount exactly
// when a badge label exists. Other channel codes get neither.
bool hasChannelBadge(const QString &channel)
{
    return channel == QLatin1String("WXPAY") || channel == QLatin1String("ALIPAY") || channel == QLatin1String("BANK");
}

// An account name that is present but empty counts as unnamed, which makes the row show the unset
// text and, given an account action, makes that text tappable.
bool named(const FinanceFlowSummary &flow)
{
    return flow.accountShortName && !flow.accountShortName->isEmpty();
}

QString accountTextOf(const FinanceFlowSummary &flow)
{
    return named(flow) ? *flow.accountShortName : unsetAccount;
}

QString amountText(const FinanceFlowSummary &flow)
{
    return QStringLiteral("¥") + flow.amount.yuan();
}

// The order is that of visibleFor(). restyle() walks the same list again to pair tags with their
// colours by position, so filtering or sorting here alone would miscolour them.
QStringList tagTexts(const FinanceFlowSummary &flow)
{
    QStringList texts;
    for (FlowStatus member : flow_status::visibleFor(flow))
        texts.append(QLatin1Char('[') + flow_status::displayCaption(member, flow_status::of(member, flow))
                     + QLatin1Char(']'));
    return texts;
}

// The extra pixel is part of both the reserved width and the test for eliding in place(), so a
// text given its natural width is shown whole.
int advance(const QFont &font, const QString &text)
{
    return QFontMetrics(font).horizontalAdvance(text) + 1;
}

//! `advance` of the texts that recur from row to row (marks, tags, account
//! names), shaped once per font: a list measures every row for its heights.
int recurringAdvance(const QFont &font, const QString &text)
{
    static QHash<QString, int> memo;
    // The font's key is part of the entry, so widths measured with an earlier application font are
    // not found again. The separator keeps font key and text from running together.
    const QString key = font.key() + QChar(0x1f) + text;
    if (const auto found = memo.constFind(key); found != memo.constEnd())
        return *found;
    // Account names are open-ended, so the memo is emptied whole at 1024 entries; texts still in
    // use are simply measured again.
    if (memo.size() >= 1024)
        memo.clear();
    const int width = advance(font, text);
    memo.insert(key, width);
    return width;
}

//! The channel's badge drawn once per channel and pixel ratio.
QPixmap badgePixmap(const QString &channel, qreal ratio)
{
    const QString key = QStringLiteral("finance-channel-badge:") + channel + QLatin1Char('@') + QString::number(ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    // The pixmap is allocated in device pixels and then told its ratio, so it stays sharp on dense
    // screens while callers place it in logical coordinates.
    pixmap = QPixmap(QSize(ChannelBadge::side, ChannelBadge::side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    if (ChannelBadge *badge = channelIcon(channel)) {
        // The empty flags leave out the window background that render() draws by default, so the
        // transparent fill shows around the badge.
        badge->render(&pixmap, QPoint(), QRegion(), QWidget::RenderFlags());
        delete badge;
    }
    // A channel without an icon is stored as a transparent pixmap too, which saves asking for it
    // again at the next paint.
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

//! The account text's tap target: the row draws the text, this carries its
//! key, tooltip, accessible name and the tap on "待设置".
class AccountTarget final : public QAbstractButton
{
public:
    AccountTarget() { setFocusPolicy(Qt::NoFocus); }

protected:
    // The base class leaves painting to its subclasses. Painting nothing lets the account text
    // drawn by the row show through.
    void paintEvent(QPaintEvent *) override {}
};

//! A drawn label as assistive tools see it: a static text of the row.
class LabelAccessible final : public QAccessibleInterface
{
public:
    LabelAccessible(FlowRow *row, int index)
        : _row(row)
        , _index(index)
    {
    }

    // The interface knows its label by index, and a rebind can shrink the list or the row can be
    // destroyed. Both are caught here, and the methods that read a label check this first.
    bool isValid() const override { return _row && _index < _row->labels().size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return _row ? _row->window()->windowHandle() : nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(_row.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text type) const override
    {
        if (!isValid() || type != QAccessible::Name)
            return QString();
        return _row->labels().at(_index).accessibleName;
    }

    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect local = _row->labels().at(_index).rect;
        // Label rectangles are in row coordinates, whereas assistive tools expect screen
        // coordinates.
        return QRect(_row->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override
    {
        // The channel label is a badge without text, so it is reported as a picture whose name
        // comes from its accessible name.
        if (isValid() && _row->labels().at(_index).role == FlowRow::Role::channel)
            return QAccessible::Graphic;
        return QAccessible::StaticText;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !_row || !_row->isVisible();
        state.readOnly = true;
        return state;
    }

private:
    QPointer<FlowRow> _row;
    int _index;
};

//! The row as a button whose children are its widgets, then its labels.
class RowAccessible final : public QAccessibleWidget
{
public:
    explicit RowAccessible(FlowRow *row)
        : QAccessibleWidget(row, QAccessible::Button)
    {
    }

    ~RowAccessible() override
    {
        // Registered interfaces belong to Qt's accessibility cache, not to this object, so they
        // have to be released by id when the row's interface goes.
        for (QAccessible::Id id : std::as_const(_labelIds))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return QAccessibleWidget::childCount() + int(row()->labels().size()); }

    // Indexes below the widget count go to the base class and the rest are offsets into the
    // labels. With 2 widgets, index 3 is label 1.
    QAccessibleInterface *child(int index) const override
    {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        const int label = index - widgets;
        if (label < 0 || label >= row()->labels().size())
            return nullptr;
        // Interfaces are made on demand and without gaps, so that an id's position equals its
        // label's index. They stay across rebinds and then read whichever label now has that
        // index.
        while (_labelIds.size() <= label) {
            auto *made = new LabelAccessible(row(), int(_labelIds.size()));
            _labelIds.append(QAccessible::registerAccessibleInterface(made));
        }
        return QAccessible::accessibleInterface(_labelIds.at(label));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const int found = int(_labelIds.indexOf(QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child))));
        // Ids can outnumber the labels after a bind to a flow with fewer of them, so a leftover
        // interface is not reported as a child.
        if (found >= 0 && found < row()->labels().size())
            return QAccessibleWidget::childCount() + found;
        return QAccessibleWidget::indexOfChild(child);
    }

    QStringList actionNames() const override
    {
        // The widget base class offers no press, although the row reports itself as a button, so
        // the action is added here and carried out in doAction().
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        // click() emits the same signal as a mouse click, so assistive tools reach the detail
        // action by the usual path.
        if (action == pressAction())
            row()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    FlowRow *row() const { return static_cast<FlowRow *>(widget()); }

    mutable QList<QAccessible::Id> _labelIds;
};

// Qt asks a factory about objects of many classes; returning null passes the object on to the
// other factories.
QAccessibleInterface *rowAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String(FlowRow::staticMetaObject.className()))
        if (auto *row = qobject_cast<FlowRow *>(object))
            return new RowAccessible(row);
    return nullptr;
}

} // namespace

// Rectangles in row coordinates for one flow at one width. marker, channel and refund stay null
// when the flow lacks them, and tags has one entry per tag in the order of tagTexts().
struct FlowRow::Geometry
{
    QRect marker;
    QRect title;
    QRect channel;
    QRect amount;
    QRect refund;
    QRect account;
    QRect paidAt;
    QList<QRect> tags;
    int height = 0;
};

// The context is kept as a plain pointer and read again at binds and clicks, so it must outlive
// the row. It may be null, in which case the row is inert and uses the flow's own icon address.
FlowRow::FlowRow(const Context *context, QWidget *parent)
    : QAbstractButton(parent)
    , _context(context)
{
    // A function static runs its initializer once, so the factory is installed with the first row
    // and not again for later ones.
    static const bool accessible = [] {
        QAccessible::installFactory(&rowAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setFocusPolicy(Qt::NoFocus);
    _icon = new FlowIcon(iconSize, QString(), std::nullopt, context ? context->images : nullptr, this);
    _account = new AccountTarget;
    _account->setParent(this);
    // Conditions are tested at the time of the click, because the row may since have been bound to
    // another flow or to the footer. A named account has nothing to set, so its click does
    // nothing.
    connect(_account, &QAbstractButton::clicked, this, [this] {
        if (_flow && _context && _context->onAccount && !named(*_flow))
            _context->onAccount(*_flow);
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_flow && _context && _context->onDetail)
            _context->onDetail(*_flow);
    });
    // restyle() returns early on a footer, so the spinner's colour has to be renewed here.
    WorkspaceAppearance::watch(this, [this] {
        restyle();
        if (_footer && _spinner)
            _spinner->setColor(AppPalette::forAppearance(this).colors.primary);
    });
}

QString FlowRow::announcement(const QString &sideText, const FinanceFlowSummary &flow)
{
    return sideText + QStringLiteral("流水 ") + flow.title + QLatin1Char(' ') + flow.amount.yuan()
        + QStringLiteral(" 元，查看详情");
}

// Without a refund the limit is 0.65 of the width but at least 205, and in no case above 0.75.
// Width 400 gives 260, width 300 gives 205 because 195 is too small, and width 200 gives 150. With
// a refund, width 300 gives 225.
int FlowRow::paymentInfoLimit(bool refund, int width)
{
    const double full = 0.75 * width;
    if (refund)
        return int(std::floor(full));
    return int(std::floor(std::min(full, std::max(0.65 * width, 205.0))));
}

// Texts that repeat between flows go through the memo; amount and time differ from row to row and
// would only fill it up. A width of 0 stands for no marker or no refund.
FlowRow::Widths FlowRow::widthsOf(const FinanceFlowSummary &flow)
{
    const Fonts &all = fonts();
    Widths widths;
    widths.marker = uncategorized(flow) ? recurringAdvance(all.title, uncategorizedMark) : 0;
    widths.amount = advance(all.amount, amountText(flow));
    widths.refund = flow.hasRefund ? recurringAdvance(all.refund, refundText) : 0;
    widths.account = recurringAdvance(all.info, accountTextOf(flow));
    widths.paidAt = advance(all.info, financeListTime(flow.paidAt));
    for (const QString &text : tagTexts(flow))
        widths.tags.append(recurringAdvance(all.tag, text));
    return widths;
}

// Works from the flow, the measured widths and the row width alone, so a list can ask for heights
// without having a widget. The height does not feed back into any rectangle.
FlowRow::Geometry FlowRow::arrange(const FinanceFlowSummary &flow, const Widths &natural, int width)
{
    Geometry geometry;
    const int left = horizontalInset + iconSize + 12;
    // The text column starts at 20 + 38 + 12 = 70 and ends 20 before the right edge. A row 390
    // wide has 300 for content; one narrower than 90 has 0, not a negative width.
    const int contentWidth = std::max(0, width - left - horizontalInset);
    const int top = verticalInset;

    // Line 1: marker, title, 8, amount (at most 0.55 of the width) at the end.
    const int markerWidth = natural.marker;
    const bool badge = hasChannelBadge(channelOf(flow));
    const int amountNatural = (badge ? ChannelBadge::side + 6 : 0) + natural.amount;
    // At content width 300, badge and amount together get at most 165. The title takes what is
    // left: with an amount 100 wide and no marker it has 300 - 8 - 100 = 192.
    const int amountWidth = std::min(amountNatural, int(std::floor(0.55 * contentWidth)));
    const int amountLeft = left + contentWidth - amountWidth;
    if (markerWidth > 0)
        geometry.marker = QRect(left, top, markerWidth, lineOneHeight);
    geometry.title = QRect(left + markerWidth, top, std::max(0, contentWidth - markerWidth - 8 - amountWidth),
                           lineOneHeight);
    int amountX = amountLeft;
    if (badge) {
        geometry.channel = QRect(amountX, top + (lineOneHeight - ChannelBadge::side) / 2, ChannelBadge::side,
                                 ChannelBadge::side);
        amountX += ChannelBadge::side + 6;
    }
    // When the cap applies, the badge keeps its size and the amount's text gives up the space,
    // down to 0.
    geometry.amount = QRect(amountX, top, std::max(0, amountLeft + amountWidth - amountX), lineOneHeight);

    // Line 2: the payment info, wrapping within its limit, then the tags.
    const int lineTwo = top + lineOneHeight + lineGap;
    const int limit = paymentInfoLimit(flow.hasRefund, contentWidth);
    const int itemHeight = QFontMetrics(fonts().info).height();
    QList<int> widths;
    if (flow.hasRefund)
        widths.append(natural.refund);
    widths.append(natural.account);
    widths.append(natural.paidAt);
    QList<QRect> items;
    int x = 0;
    int y = 0;
    int used = 0;
    // Inside the loop, natural is one item's width and hides the parameter of that name. Under a
    // limit of 205, items 100 and 110 wide do not fit side by side, since 100 + 10 + 110 is 220,
    // so the second starts a new line and used ends at 110.
    for (int natural : std::as_const(widths)) {
        const int itemWidth = std::min(natural, limit);
        if (x > 0 && x + itemWidth > limit) {
            x = 0;
            y += itemHeight + 4;
        }
        items.append(QRect(left + x, lineTwo + y, itemWidth, itemHeight));
        used = std::max(used, x + itemWidth);
        x += itemWidth + 10;
    }
    const int infoHeight = y + itemHeight;
    // The items are read back in the order their widths were appended: refund if there is one,
    // then account, then time. Both places have to change together.
    int index = 0;
    if (flow.hasRefund)
        geometry.refund = items.at(index++);
    geometry.account = items.at(index++);
    geometry.paidAt = items.at(index++);

    // Tags fill the rest, right-aligned, wrapping, 6 apart.
    const QList<int> &tagWidths = natural.tags;
    const int tagsLeft = left + used + 8;
    // Tags get the width beside the widest info line. With content width 300 and used 110 that is
    // 300 - 110 - 8 = 182.
    const int tagsWidth = std::max(0, left + contentWidth - tagsLeft);
    int tagsHeight = 0;
    QList<QList<int>> lines;
    int lineWidth = 0;
    for (int tag = 0; tag < tagWidths.size(); ++tag) {
        const int tagWidth = std::min(tagWidths.at(tag), tagsWidth);
        // Tags of 60, 70 and 50 in a width of 182 put the first two on one line at 136, as adding
        // the third would make 192. With no room at all the tags shrink to width 0 and share a
        // single line.
        if (lines.isEmpty() || (lineWidth > 0 && lineWidth + 6 + tagWidth > tagsWidth)) {
            lines.append(QList<int>());
            lineWidth = 0;
        }
        lineWidth += (lineWidth > 0 ? 6 : 0) + tagWidth;
        lines.last().append(tag);
    }
    geometry.tags.resize(tagWidths.size());
    for (int line = 0; line < lines.size(); ++line) {
        int total = 0;
        for (int tag : lines.at(line))
            total += (total > 0 ? 6 : 0) + std::min(tagWidths.at(tag), tagsWidth);
        // A line is summed first so that it can end at the right edge. In that example at row
        // width 390, the first line starts at 370 - 136 = 234 and the second at 320.
        int tagX = left + contentWidth - total;
        for (int tag : lines.at(line)) {
            const int tagWidth = std::min(tagWidths.at(tag), tagsWidth);
            geometry.tags[tag] = QRect(tagX, lineTwo + line * tagHeight, tagWidth, tagHeight);
            tagX += tagWidth + 6;
        }
        tagsHeight = (line + 1) * tagHeight;
    }
    // The icon sets the minimum: 8 + 38 + 8 = 54. Two tag lines of 38 beside lower payment info
    // give 8 + 22 + 2 + 38 + 8 = 78.
    geometry.height =
        verticalInset + std::max(iconSize, lineOneHeight + lineGap + std::max(infoHeight, tagsHeight)) + verticalInset;
    return geometry;
}

int FlowRow::heightFor(const FinanceFlowSummary &flow, int width)
{
    return arrange(flow, widthsOf(flow), width).height;
}

int FlowRow::heightFor(const FinanceFlowSummary &flow, const Widths &widths, int width)
{
    return arrange(flow, widths, width).height;
}

// Gives 42 for the spinner and 54 for the button. The margins and sizes repeat those place() uses
// for the footer, so they must be changed in both.
int FlowRow::footerHeight(Footer footer)
{
    return footer == Footer::loading ? 12 + 18 + 12 : 12 + 30 + 12;
}

QList<FlowRow::Label> FlowRow::labels(Role role) const
{
    QList<Label> found;
    for (const Label &label : _labels) {
        if (label.role == role)
            found.append(label);
    }
    return found;
}

// The pointer leads into the row's own list and is valid until the labels are rebuilt or cleared
// by a bind. An empty key finds nothing, since title, amount, refund and tags carry empty keys.
const FlowRow::Label *FlowRow::label(const QString &key) const
{
    for (const Label &label : _labels) {
        if (!key.isEmpty() && label.key == key)
            return &label;
    }
    return nullptr;
}

QString FlowRow::toolTipAt(const QPoint &position) const
{
    for (const Label &label : _labels) {
        // The account text's own target carries its tooltip.
        if (label.role != Role::account && label.elided() && label.rect.contains(position))
            return escapedToolTip(label.text);
    }
    return QString();
}

void FlowRow::setKeys()
{
    // A pooled row loses its keys; they come back with every bind.
    if (!_flow)
        return;
    const QString id = _flow->id.value();
    setObjectName(QStringLiteral("finance-flow-") + id);
    _account->setObjectName(QStringLiteral("finance-flow-channel-") + id);
}

// Cursor, focus, tooltip and icon are renewed before the check for an unchanged flow, because they
// also depend on the context's actions, which can change while the flow stays equal.
void FlowRow::bindFlow(const FinanceFlowSummary &flow)
{
    const bool tappable = _context && _context->onDetail;
    const bool settable = !named(flow) && _context && _context->onAccount;
    // The footer state must be gone before the labels are rebuilt, since place() would otherwise
    // arrange the footer and leave the labels without rectangles.
    if (_footer) {
        _footer.reset();
        if (_spinner)
            _spinner->hide();
        if (_retry)
            _retry->hide();
        _icon->show();
        _account->show();
        update();
    }
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(tappable ? Qt::TabFocus : Qt::NoFocus);
    _account->setCursor(settable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The tooltip sits on the target, over the drawn text.
    _account->setToolTip(escapedToolTip(named(flow) ? *flow.accountShortName : (settable ? QString() : accountRefused)));
    const QString iconUrl = _context && _context->iconUrl ? _context->iconUrl(flow) : flow.iconUrl;
    if (iconUrl != _icon->url())
        _icon->setSource(iconUrl, std::nullopt);
    // bindFooter() drops the flow, so a row coming back from the footer does not take this
    // shortcut and is rebuilt.
    if (_flow == flow && !_labels.isEmpty()) {
        setKeys();
        return;
    }
    // Stored first, because setKeys() and rebuildLabels() read the flow from the member.
    _flow = flow;
    setKeys();
    setAccessibleName(announcement(_context ? _context->sideText : QString(), flow));
    _account->setAccessibleName(accountTextOf(flow));
    rebuildLabels();
}

// The order of the labels is the order in which they are painted and offered to assistive tools.
// Labels without an accessible name of their own take their text, so the badge, which has no text,
// is given one.
void FlowRow::rebuildLabels()
{
    const FinanceFlowSummary &flow = *_flow;
    const QString id = flow.id.value();
    _labels.clear();
    if (uncategorized(flow))
        _labels.append({Role::uncategorized, QStringLiteral("finance-uncategorized-") + id, uncategorizedMark});
    _labels.append({Role::title, QString(), flow.title});
    const QString channel = channelOf(flow);
    if (hasChannelBadge(channel)) {
        Label badge{Role::channel, QStringLiteral("finance-channel-") + id, QString()};
        badge.accessibleName = financeChannelLabel(channel);
        _labels.append(badge);
    }
    _labels.append({Role::amount, QString(), amountText(flow)});
    if (flow.hasRefund)
        _labels.append({Role::refund, QString(), refundText});
    _labels.append({Role::account, QStringLiteral("finance-flow-channel-") + id, accountTextOf(flow)});
    const QString time = financeListTime(flow.paidAt);
    Label paid{Role::paidAt, QStringLiteral("finance-paid-at-") + id, time};
    paid.accessibleName = QStringLiteral("交易时间 ") + time;
    _labels.append(paid);
    for (const QString &tag : tagTexts(flow))
        _labels.append({Role::tag, QString(), tag});
    for (Label &label : _labels) {
        if (label.accessibleName.isEmpty())
            label.accessibleName = label.text;
    }
    // Measured once per bind; place() and sizeHint() then try other widths without shaping the
    // texts again.
    _widths = widthsOf(flow);
    // The new labels have no rectangles yet, and without this reset place() would skip them
    // whenever the width is unchanged.
    _placedWidth = -1;
    restyle();
    place();
}

// Clearing the flow also switches off painting and both click handlers. The spinner and button are
// created on first use, then kept and merely shown or hidden.
void FlowRow::bindFooter(Footer footer)
{
    _flow.reset();
    _labels.clear();
    _drawn.clear();
    _picture = QPixmap();
    _pictureValid = false;
    _placedWidth = -1;
    _footer = footer;
    setObjectName(QString());
    setAccessibleName(QString());
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    _icon->hide();
    _account->hide();
    if (footer == Footer::loading) {
        if (!_spinner) {
            _spinner = new AppSpinner(this);
            _spinner->setDiameter(18);
            _spinner->setStrokeWidth(2);
        }
        _spinner->setColor(AppPalette::forAppearance(this).colors.primary);
        _spinner->show();
        if (_retry)
            _retry->hide();
    } else {
        if (!_retry) {
            _retry = new ActionButton(QStringLiteral("重试加载"), [this] {
                if (_context && _context->onRetry)
                    _context->onRetry();
            }, QStringLiteral("primary"), false, false, std::nullopt, this);
        }
        _retry->setObjectName(_context ? _context->retryKey : QString());
        _retry->show();
        if (_spinner)
            _spinner->hide();
    }
    update();
    // Comes after show() and hide(), because place() positions whichever footer widget is visible
    // within the row.
    place();
}

// A pending row has a pale background in both appearances, so it keeps the dark red; otherwise the
// dark appearance uses its own colour. Reads _light, which restyle() has to set first.
QColor FlowRow::attentionColor() const
{
    const bool pending = _flow && _flow->pending();
    if (!pending && !_light)
        return pendingColor(this);
    return QColor(0xA5, 0x00, 0x03);
}

void FlowRow::restyle()
{
    if (!_flow)
        return;
    _light = WorkspaceAppearance::isLight(this);
    const bool pending = _flow->pending();
    // Text on a pending row is fixed to dark shades for the same reason: the appearance's text
    // colour could vanish on the pale fill.
    const QColor text = pending ? QColor(0x22, 0x22, 0x22) : AppPalette::textColor(!_light);
    const QColor info = pending || _light ? QColor(0x88, 0x88, 0x88) : QColor(0xB3, 0xB3, 0xB3);
    const QColor attention = attentionColor();
    const QList<FlowStatus> members = flow_status::visibleFor(*_flow);
    qsizetype tag = 0;
    for (Label &label : _labels) {
        switch (label.role) {
        case Role::uncategorized:
            label.color = QColor(0xD0, 0x30, 0x30);
            break;
        case Role::title:
            label.color = text;
            break;
        case Role::amount:
            label.color = _flow->hasRefund ? attention : text;
            break;
        case Role::refund:
            label.color = attention;
            break;
        case Role::account:
            label.color = named(*_flow) ? info : attention;
            break;
        case Role::paidAt:
            label.color = info;
            break;
        case Role::tag:
            // Tag labels and members come from the same list in the same order, so the running
            // index pairs them.
            if (tag < members.size()) {
                label.color = statusColor(this, flow_status::of(members.at(tag), *_flow), pending);
                ++tag;
            }
            break;
        case Role::channel:
            break;
        }
    }
    _pictureValid = false;
    update();
}

// Needs the labels and widths of the current bind. It may be called freely, since labels already
// placed at this width are left alone.
void FlowRow::place()
{
    if (_footer) {
        if (_spinner && _spinner->isVisibleTo(this))
            _spinner->setGeometry((width() - 18) / 2, 12, 18, 18);
        if (_retry && _retry->isVisibleTo(this)) {
            const QSize size = _retry->sizeHint();
            _retry->setGeometry((width() - size.width()) / 2, 12, size.width(), 30);
        }
        return;
    }
    // Done before the width check because the icon is centred by height. A change of height alone
    // moves the icon, while the labels depend on the width.
    _icon->setGeometry(horizontalInset, (height() - iconSize) / 2, iconSize, iconSize);
    if (!_flow || _placedWidth == width())
        return;
    _placedWidth = width();
    const Geometry geometry = arrange(*_flow, _widths, width());
    qsizetype tag = 0;
    // Kept parallel to the labels: paintPicture() takes text and origin from the entry with the
    // label's index.
    _drawn.resize(_labels.size());
    for (qsizetype index = 0; index < _labels.size(); ++index) {
        Label &label = _labels[index];
        switch (label.role) {
        case Role::uncategorized:
            label.rect = geometry.marker;
            break;
        case Role::title:
            label.rect = geometry.title;
            break;
        case Role::channel:
            label.rect = geometry.channel;
            break;
        case Role::amount:
            label.rect = geometry.amount;
            break;
        case Role::refund:
            label.rect = geometry.refund;
            break;
        case Role::account:
            label.rect = geometry.account;
            break;
        case Role::paidAt:
            label.rect = geometry.paidAt;
            break;
        case Role::tag:
            label.rect = tag < geometry.tags.size() ? geometry.tags.at(tag) : QRect();
            ++tag;
            break;
        }
        Drawn &drawn = _drawn[index];
        if (label.role == Role::channel) {
            drawn = Drawn{};
            label.shown = label.text;
            continue;
        }
        const QFont &font = fontOf(label.role);
        const QFontMetrics metrics(font);
        label.shown = advance(font, label.text) > label.rect.width()
            ? metrics.elidedText(label.text, Qt::ElideRight, label.rect.width())
            : label.text;
        // Laying out text is the costly part, so a slot whose shown text is unchanged keeps its
        // prepared layout across resizes.
        if (drawn.text.text() != label.shown) {
            drawn.text.setText(label.shown);
            drawn.text.setTextFormat(Qt::PlainText);
            drawn.text.prepare(QTransform(), font);
        }
        drawn.origin = QPoint(label.rect.x(), label.rect.y() + (label.rect.height() - metrics.height()) / 2);
    }
    // Lays the invisible target exactly over the drawn account text, so that its tap, cursor and
    // tooltip match what is seen.
    _account->setGeometry(geometry.account);
    _pictureValid = false;
    update();
}

QSize FlowRow::sizeHint() const
{
    if (_flow)
        return {width(), heightFor(*_flow, _widths, width())};
    // An unbound row that is no footer either takes the height of the loading footer, 42.
    return {width(), footerHeight(_footer.value_or(Footer::loading))};
}

bool FlowRow::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        // Reported as handled even without a tip, which keeps the base class from showing one of
        // its own.
        return true;
    }
    return QAbstractButton::event(event);
}

void FlowRow::paintEvent(QPaintEvent *)
{
    // In the footer state the spinner and button draw themselves.
    if (!_flow)
        return;
    const qreal ratio = devicePixelRatioF();
    // Besides an explicit invalidation, a new size or a move to a screen with another pixel ratio
    // calls for a new picture. A row of 390 by 54 at ratio 1.5 needs 585 by 81 pixels.
    if (!_pictureValid || _picture.size() != size() * ratio || _picture.devicePixelRatio() != ratio)
        paintPicture();
    QPainter painter(this);
    painter.drawPixmap(QPoint(0, 0), _picture);
}

// Expects a bound flow, which paintEvent() has checked.
void FlowRow::paintPicture()
{
    const qreal ratio = devicePixelRatioF();
    if (_picture.size() != size() * ratio)
        _picture = QPixmap(size() * ratio);
    _picture.setDevicePixelRatio(ratio);
    // Has to cover the whole pixmap, since it may be new and undefined or still hold the previous
    // flow. The transparent fill lets the background behind the row show.
    _picture.fill(_flow->pending() ? QColor(0xFF, 0xEF, 0xEF) : QColor(Qt::transparent));
    _pictureValid = true;
    QPainter painter(&_picture);
    for (qsizetype index = 0; index < _labels.size() && index < _drawn.size(); ++index) {
        const Label &label = _labels.at(index);
        if (label.role == Role::channel) {
            painter.drawPixmap(label.rect.topLeft(), badgePixmap(channelOf(*_flow), ratio));
            continue;
        }
        if (label.shown.isEmpty())
            continue;
        painter.setFont(fontOf(label.role));
        painter.setPen(label.color);
        painter.drawStaticText(_drawn.at(index).origin, _drawn.at(index).text);
    }
}

void FlowRow::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // Labels are arranged again if the width differs; for a change of height the icon, or in a
    // footer its visible widget, is repositioned.
    place();
}

} // namespace quorvine::finance
