#include "finance/ui/flows/flow_row.h"

#include "finance/models/finance_codes.h"
#include "finance/models/finance_time.h"
#include "finance/ui/channel_icon.h"
#include "finance/ui/elided_text.h"
#include "finance/ui/flow_icon.h"
#include "finance/ui/flows/flow_status.h"
#include "finance/ui/metrics.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/feedback/tool_tip_text.h"
#include "foundation/components/indicators/app_spinner.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/theme.h"
#include "foundation/ui/workspace_appearance.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvine::finance {

using namespace foundation;

namespace {

constexpr int lineOneHeight = 22;
constexpr int lineGap = 2;
constexpr int tagHeight = 19;

QFont pixelFont(int size, QFont::Weight weight = QFont::Normal)
{
    QFont font = QApplication::font();
    font.setPixelSize(size);
    font.setWeight(weight);
    return font;
}

QFont titleFont() { return pixelFont(14, QFont::Medium); }
QFont infoFont() { return pixelFont(14); }
QFont refundFont() { return pixelFont(14, QFont::Medium); }
QFont tagFont() { return pixelFont(12); }

QFont amountFont()
{
    QFont font = pixelFont(16, QFont::Bold);
    font.setFamilies({Metrics::figureFamily, QApplication::font().family()});
    return font;
}

const QString uncategorizedMark = QStringLiteral("【未分类】");
const QString refundText = QStringLiteral("已退款");
const QString unsetAccount = QStringLiteral("待设置");

bool uncategorized(const FinanceFlowSummary &flow)
{
    return !flow.categoryId && flow.categoryCode.isEmpty() && flow.categoryName.isEmpty();
}

QString channelOf(const FinanceFlowSummary &flow)
{
    return flow.accountChannel ? *flow.accountChannel : flow.channel;
}

bool hasChannelBadge(const QString &channel)
{
    return channel == QLatin1String("WXPAY") || channel == QLatin1String("ALIPAY") || channel == QLatin1String("BANK");
}

QString accountTextOf(const FinanceFlowSummary &flow)
{
    return flow.accountShortName && !flow.accountShortName->isEmpty() ? *flow.accountShortName : unsetAccount;
}

QString amountText(const FinanceFlowSummary &flow)
{
    return QStringLiteral("¥") + flow.amount.yuan();
}

QStringList tagTexts(const FinanceFlowSummary &flow)
{
    QStringList texts;
    for (FlowStatus member : flow_status::visibleFor(flow))
        texts.append(QLatin1Char('[') + flow_status::displayCaption(member, flow_status::of(member, flow))
                     + QLatin1Char(']'));
    return texts;
}

int advance(const QFont &font, const QString &text)
{
    return QFontMetrics(font).horizontalAdvance(text) + 1;
}

//! The fonts whose widths `recurringAdvance` keeps.
enum class Recurring { title, refund, info, tag, count };

//! `advance` of the few texts that recur on most rows (tags, "待设置"):
//! a list measures hundreds of rows, and shaping the same text for each
//! costs more than the rest of a row's layout. The row fonts follow the
//! application font, so a new one forgets what was kept.
int recurringAdvance(Recurring role, const QFont &font, const QString &text)
{
    // Kept past the application, which a font must not outlive.
    static auto *measuredWith = new QFont;
    static std::array<QHash<QString, int>, std::size_t(Recurring::count)> known;
    const QFont application = QApplication::font();
    if (application != *measuredWith) {
        *measuredWith = application;
        for (QHash<QString, int> &widths : known)
            widths.clear();
    }
    QHash<QString, int> &widths = known[std::size_t(role)];
    if (const auto found = widths.constFind(text); found != widths.constEnd())
        return *found;
    // Account names are the operator's own: keep the memo small.
    if (widths.size() >= 256)
        widths.clear();
    const int width = advance(font, text);
    widths.insert(text, width);
    return width;
}

//! The account text: the short name with its tooltip, or "待设置", which
//! answers a tap only when the card has an account action.
class AccountText final : public QAbstractButton
{
public:
    ElidedText *text = new ElidedText(QString(), this);

    AccountText()
    {
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

    QSize sizeHint() const override { return text->sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override {}
    void resizeEvent(QResizeEvent *) override { text->setGeometry(rect()); }
};

} // namespace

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

FlowRow::FlowRow(const Context *context, QWidget *parent)
    : QAbstractButton(parent)
    , _context(context)
{
    setFocusPolicy(Qt::NoFocus);
    _icon = new FlowIcon(iconSize, QString(), std::nullopt, context ? context->images : nullptr, this);
    _uncategorized = new QLabel(uncategorizedMark, this);
    _uncategorized->setTextFormat(Qt::PlainText);
    _uncategorized->setFont(titleFont());
    _title = new ElidedText(QString(), this);
    _title->setTextFont(titleFont());
    _amount = new ElidedText(QString(), this);
    _amount->setTextFont(amountFont());
    _refund = new QLabel(refundText, this);
    _refund->setTextFormat(Qt::PlainText);
    _refund->setFont(refundFont());
    auto *account = new AccountText;
    account->setParent(this);
    account->text->setTextFont(infoFont());
    _account = account;
    connect(_account, &QAbstractButton::clicked, this, [this] {
        if (_flow && _context && _context->onAccount && !(_flow->accountShortName && !_flow->accountShortName->isEmpty()))
            _context->onAccount(*_flow);
    });
    _paidAt = new QLabel(this);
    _paidAt->setTextFormat(Qt::PlainText);
    _paidAt->setFont(infoFont());
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_flow && _context && _context->onDetail)
            _context->onDetail(*_flow);
    });
    WorkspaceAppearance::watch(this, [this] { restyle(); });
}

QString FlowRow::announcement(const QString &sideText, const FinanceFlowSummary &flow)
{
    return sideText + QStringLiteral("流水 ") + flow.title + QLatin1Char(' ') + flow.amount.yuan()
        + QStringLiteral(" 元，查看详情");
}

int FlowRow::paymentInfoLimit(bool refund, int width)
{
    const double full = 0.75 * width;
    if (refund)
        return int(std::floor(full));
    return int(std::floor(std::min(full, std::max(0.65 * width, 205.0))));
}

FlowRow::Geometry FlowRow::arrange(const FinanceFlowSummary &flow, int width, const TextWidths &widths)
{
    Geometry geometry;
    const int left = horizontalInset + iconSize + 12;
    const int contentWidth = std::max(0, width - left - horizontalInset);
    const int top = verticalInset;

    // Line 1: marker, title, 8, amount (at most 0.55 of the width) at the end.
    const int markerWidth = widths.marker;
    const bool badge = hasChannelBadge(channelOf(flow));
    const int amountNatural = (badge ? ChannelBadge::side + 6 : 0) + widths.amount;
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
    geometry.amount = QRect(amountX, top, std::max(0, amountLeft + amountWidth - amountX), lineOneHeight);

    // Line 2: the payment info, wrapping within its limit, then the tags.
    const int lineTwo = top + lineOneHeight + lineGap;
    const int limit = paymentInfoLimit(flow.hasRefund, contentWidth);
    const int itemHeight = QFontMetrics(infoFont()).height();
    QList<int> infoWidths;
    if (flow.hasRefund)
        infoWidths.append(widths.refund);
    infoWidths.append(widths.account);
    infoWidths.append(widths.paidAt);
    QList<QRect> items;
    int x = 0;
    int y = 0;
    int used = 0;
    for (int natural : std::as_const(infoWidths)) {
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
    int index = 0;
    if (flow.hasRefund)
        geometry.refund = items.at(index++);
    geometry.account = items.at(index++);
    geometry.paidAt = items.at(index++);

    // Tags fill the rest, right-aligned, wrapping, 6 apart.
    const QList<int> &tagWidths = widths.tags;
    const int tagsLeft = left + used + 8;
    const int tagsWidth = std::max(0, left + contentWidth - tagsLeft);
    int tagsHeight = 0;
    QList<QList<int>> lines;
    int lineWidth = 0;
    for (int tag = 0; tag < tagWidths.size(); ++tag) {
        const int tagWidth = std::min(tagWidths.at(tag), tagsWidth);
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
        int tagX = left + contentWidth - total;
        for (int tag : lines.at(line)) {
            const int tagWidth = std::min(tagWidths.at(tag), tagsWidth);
            geometry.tags[tag] = QRect(tagX, lineTwo + line * tagHeight, tagWidth, tagHeight);
            tagX += tagWidth + 6;
        }
        tagsHeight = (line + 1) * tagHeight;
    }
    geometry.height =
        verticalInset + std::max(iconSize, lineOneHeight + lineGap + std::max(infoHeight, tagsHeight)) + verticalInset;
    return geometry;
}

FlowRow::TextWidths FlowRow::textWidthsOf(const FinanceFlowSummary &flow)
{
    TextWidths widths;
    widths.marker = uncategorized(flow) ? recurringAdvance(Recurring::title, titleFont(), uncategorizedMark) : 0;
    widths.amount = advance(amountFont(), amountText(flow));
    widths.refund = flow.hasRefund ? recurringAdvance(Recurring::refund, refundFont(), refundText) : 0;
    const QFont info = infoFont();
    widths.account = recurringAdvance(Recurring::info, info, accountTextOf(flow));
    widths.paidAt = advance(info, financeListTime(flow.paidAt));
    const QFont tags = tagFont();
    for (const QString &text : tagTexts(flow))
        widths.tags.append(recurringAdvance(Recurring::tag, tags, text));
    return widths;
}

int FlowRow::heightFor(const FinanceFlowSummary &flow, int width)
{
    return heightFor(flow, textWidthsOf(flow), width);
}

int FlowRow::heightFor(const FinanceFlowSummary &flow, const TextWidths &widths, int width)
{
    return arrange(flow, width, widths).height;
}

int FlowRow::footerHeight(Footer footer)
{
    return footer == Footer::loading ? 12 + 18 + 12 : 12 + 30 + 12;
}

void FlowRow::bindFlow(const FinanceFlowSummary &flow)
{
    _flow = flow;
    _textWidths = textWidthsOf(flow);
    _footer.reset();
    if (_spinner)
        _spinner->hide();
    if (_retry)
        _retry->hide();
    const QString id = flow.id.value();
    setObjectName(QStringLiteral("finance-flow-") + id);
    setAccessibleName(announcement(_context ? _context->sideText : QString(), flow));
    const bool tappable = _context && _context->onDetail;
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(tappable ? Qt::TabFocus : Qt::NoFocus);

    _icon->setSource(_context && _context->iconUrl ? _context->iconUrl(flow) : flow.iconUrl, std::nullopt);
    _icon->show();
    _uncategorized->setVisible(uncategorized(flow));
    _uncategorized->setObjectName(QStringLiteral("finance-uncategorized-") + id);
    _title->setText(flow.title);
    _title->show();

    delete _channel;
    _channel = channelIcon(channelOf(flow), QStringLiteral("finance-channel-") + id, this);
    if (_channel) {
        _channel->setAccessibleName(financeChannelLabel(channelOf(flow)));
        _channel->show();
    }
    _amount->setText(amountText(flow));
    _amount->show();
    _refund->setVisible(flow.hasRefund);

    auto *account = static_cast<AccountText *>(_account);
    const bool named = flow.accountShortName && !flow.accountShortName->isEmpty();
    account->setObjectName(QStringLiteral("finance-flow-channel-") + id);
    account->text->setText(accountTextOf(flow));
    const bool settable = !named && _context && _context->onAccount;
    // The tooltip sits on the button: its text lets the mouse through.
    account->setToolTip(escapedToolTip(named ? *flow.accountShortName : (settable ? QString() : accountRefused)));
    account->setCursor(settable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    account->setAccessibleName(accountTextOf(flow));
    account->show();

    const QString time = financeListTime(flow.paidAt);
    _paidAt->setText(time);
    _paidAt->setObjectName(QStringLiteral("finance-paid-at-") + id);
    _paidAt->setAccessibleName(QStringLiteral("交易时间 ") + time);
    _paidAt->show();

    const QStringList tags = tagTexts(flow);
    while (_tags.size() < tags.size()) {
        auto *tag = new QLabel(this);
        tag->setTextFormat(Qt::PlainText);
        tag->setFont(tagFont());
        tag->setAttribute(Qt::WA_TransparentForMouseEvents);
        _tags.append(tag);
    }
    for (qsizetype i = 0; i < _tags.size(); ++i) {
        _tags[i]->setVisible(i < tags.size());
        if (i < tags.size())
            _tags[i]->setText(tags.at(i));
    }
    restyle();
    place();
}

void FlowRow::bindFooter(Footer footer)
{
    _flow.reset();
    _footer = footer;
    setObjectName(QString());
    setAccessibleName(QString());
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    for (QWidget *child : {static_cast<QWidget *>(_icon), static_cast<QWidget *>(_uncategorized),
                           static_cast<QWidget *>(_title), static_cast<QWidget *>(_amount),
                           static_cast<QWidget *>(_refund), static_cast<QWidget *>(_account),
                           static_cast<QWidget *>(_paidAt)})
        child->hide();
    if (_channel)
        _channel->hide();
    for (QLabel *tag : std::as_const(_tags))
        tag->hide();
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
    place();
}

QColor FlowRow::attentionColor() const
{
    const bool pending = _flow && _flow->pending();
    if (!pending && !WorkspaceAppearance::isLight(this))
        return pendingColor(this);
    return QColor(0xA5, 0x00, 0x03);
}

void FlowRow::restyle()
{
    if (!_flow)
        return;
    const bool pending = _flow->pending();
    const bool light = WorkspaceAppearance::isLight(this);
    const QColor text = pending ? QColor(0x22, 0x22, 0x22) : AppPalette::textColor(!light);
    const QColor info = pending || light ? QColor(0x88, 0x88, 0x88) : QColor(0xB3, 0xB3, 0xB3);
    const QColor attention = attentionColor();
    // The console's style sheet colours labels, so the colour goes there too.
    const auto paint = [](QLabel *label, const QColor &color) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
        // Setting a style sheet polishes the label again, even an equal one.
        const QString sheet = QStringLiteral("color: %1;").arg(color.name());
        if (label->styleSheet() != sheet)
            label->setStyleSheet(sheet);
    };
    paint(_uncategorized, QColor(0xD0, 0x30, 0x30));
    _title->setColor(text);
    _amount->setColor(_flow->hasRefund ? attention : text);
    paint(_refund, attention);
    const bool named = _flow->accountShortName && !_flow->accountShortName->isEmpty();
    static_cast<AccountText *>(_account)->text->setColor(named ? info : attention);
    paint(_paidAt, info);
    const QList<FlowStatus> members = flow_status::visibleFor(*_flow);
    for (qsizetype i = 0; i < members.size() && i < _tags.size(); ++i)
        paint(_tags[i], statusColor(this, flow_status::of(members.at(i), *_flow), pending));
    update();
}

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
    if (!_flow)
        return;
    const Geometry geometry = arrange(*_flow, width(), _textWidths);
    _icon->setGeometry(horizontalInset, (height() - iconSize) / 2, iconSize, iconSize);
    if (!geometry.marker.isNull())
        _uncategorized->setGeometry(geometry.marker);
    _title->setGeometry(geometry.title);
    if (_channel)
        _channel->setGeometry(geometry.channel);
    _amount->setGeometry(geometry.amount);
    if (!geometry.refund.isNull())
        _refund->setGeometry(geometry.refund);
    _account->setGeometry(geometry.account);
    _paidAt->setGeometry(geometry.paidAt);
    for (qsizetype i = 0; i < geometry.tags.size() && i < _tags.size(); ++i)
        _tags[i]->setGeometry(geometry.tags.at(i));
}

QSize FlowRow::sizeHint() const
{
    if (_flow)
        return {width(), heightFor(*_flow, width())};
    return {width(), footerHeight(_footer.value_or(Footer::loading))};
}

void FlowRow::paintEvent(QPaintEvent *)
{
    if (_flow && _flow->pending()) {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xFF, 0xEF, 0xEF));
    }
}

void FlowRow::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    place();
}

} // namespace quorvine::finance
