/*
 * Shows a small confirm bubble beside a control and waits for a yes or no. `showPopconfirm`
 * measures the control once, pushes the bubble as a route and hands the route a function that
 * works out the bubble's rectangle from the area it is given. The bubble's buttons close that
 * route with true or false, and that value resumes the waiting coroutine. Background, border,
 * shadow and text colours come from the menu style.
 */
#include "foundation/components/dialogs/popconfirm.h"

#include "foundation/components/buttons/action_button.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/menus/app_menu_style.h"
#include "foundation/logging.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/flow_layout.h"
#include "foundation/ui/root_navigator.h"
#include "foundation/ui/workspace_appearance.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace quorvine::foundation {

namespace {

constexpr int areaMargin = 8;
constexpr int anchorGap = 8;
constexpr int bubblePadding = 12;

} // namespace

// With an area of 400 x 300, an anchor at (10, 100) sized 40 x 20 and a bubble of 200 x 80, the
// anchor's centre is 30, so x starts at -70 and is clamped to 8; y is 100 - 8 - 80 = 12 and stays.
// An anchor at y 50 would give -38, so the bubble goes below it, at 50 + 20 + 8 = 78.
QRect popconfirmBubbleRect(QSize areaSize, const QRect &anchor, QSize size)
{
    // The inner max keeps the upper bound from falling below the lower one in a tiny area, which
    // `std::clamp` does not allow.
    const int width = std::clamp(size.width(), 0, std::max(0, areaSize.width() - 2 * areaMargin));
    const int height = std::clamp(size.height(), 0, std::max(0, areaSize.height() - 2 * areaMargin));
    const qreal anchorCentre = anchor.x() + anchor.width() / 2.0;
    int x = int(std::lround(anchorCentre - width / 2.0));
    x = std::clamp(x, areaMargin, std::max(areaMargin, areaSize.width() - width - areaMargin));
    int y = anchor.y() - anchorGap - height;
    if (y < areaMargin)
        y = anchor.y() + anchor.height() + anchorGap;
    // Never past the bottom edge either: a bubble cut off there could not be
    // answered by its buttons.
    y = std::min(y, std::max(areaMargin, areaSize.height() - height - areaMargin));
    return QRect(x, y, width, height);
}

PopconfirmBubble::PopconfirmBubble(const QString &message, const QString &confirmLabel, const QString &cancelLabel,
                                   bool danger, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("popconfirm"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(bubblePadding, bubblePadding, bubblePadding, bubblePadding);
    column->setSpacing(0);
    auto *text = new QLabel(message, this);
    text->setObjectName(QStringLiteral("popconfirm-message"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    _message = text;
    column->addWidget(text);
    column->addSpacing(12);
    _buttons = new QWidget(this);
    auto *row = new FlowLayout(_buttons, 8, 4);
    row->setRowAlignment(FlowLayout::RowAlignment::End);
    // The buttons hold a guarded pointer, so a press handled after the bubble is gone passes null
    // and closes nothing.
    const QPointer<QWidget> self(this);
    auto *cancel = new ActionButton(cancelLabel, [self] { closeAppDialog(self, false); }, QStringLiteral("default"),
                                    false, false, std::nullopt, _buttons);
    cancel->setObjectName(QStringLiteral("popconfirm-cancel"));
    auto *confirm = new ActionButton(confirmLabel, [self] { closeAppDialog(self, true); },
                                     danger ? QStringLiteral("danger") : QStringLiteral("primary"), true, false,
                                     std::nullopt, _buttons);
    confirm->setObjectName(QStringLiteral("popconfirm-confirm"));
    row->addWidget(cancel);
    row->addWidget(confirm);
    column->addWidget(_buttons);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(AppMenuStyle::shadow());
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 6);
    setGraphicsEffect(shadow);
    WorkspaceAppearance::watch(this, [this] {
        QPalette palette = _message->palette();
        palette.setColor(QPalette::WindowText, AppMenuStyle::of(this).itemTextColor());
        _message->setPalette(palette);
        update();
    });
    // Sets the text colour at construction; the watcher above sets it again whenever it runs.
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, AppMenuStyle::of(this).itemTextColor());
    text->setPalette(palette);
    text->setFont(AppPalette::of(this).bodyMedium.font(text->font()));
}

QColor PopconfirmBubble::background() const
{
    return AppMenuStyle::of(this).menuBackground();
}

QColor PopconfirmBubble::borderColor() const
{
    return AppMenuStyle::of(this).shape().borderColor;
}

QSize PopconfirmBubble::sizeHint() const
{
    const QFontMetrics metrics(_message->font());
    int messageWidth = 0;
    // Lines are measured one by one, because the width is set by the longest line and not by the
    // whole text. A longest line of 150 and buttons of 180 give 180 + 24 + 2 = 206.
    for (const QString &line : static_cast<QLabel *>(_message)->text().split(QLatin1Char('\n')))
        messageWidth = std::max(messageWidth, metrics.horizontalAdvance(line));
    const int width = std::max(messageWidth, _buttons->sizeHint().width()) + 2 * bubblePadding + 2;
    return QSize(width, heightForWidth(width));
}

void PopconfirmBubble::paintEvent(QPaintEvent *)
{
    const MenuShape shape = AppMenuStyle::of(this).shape();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), shape.cornerRadius, shape.cornerRadius);
    painter.fillPath(outline, background());
    // The pen is centred on its path, so half the border width is taken off each side, and off the
    // radius, to keep the stroke inside the widget. A border of 1 gives an inset of 0.5.
    const qreal inset = shape.borderWidth / 2;
    painter.setPen(QPen(shape.borderColor, shape.borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), shape.cornerRadius - inset,
                            shape.cornerRadius - inset);
}

QCoro::Task<bool> showPopconfirm(QWidget *context, QString message, QString confirmLabel, QString cancelLabel,
                                 bool danger)
{
    RootNavigator *navigator = dialogNavigatorOf(context, true);
    if (!navigator || !context) {
        qCWarning(lcFoundation) << "confirm bubble not shown: no navigator above its control";
        co_return false;
    }
    // Measured once: moving the window later does not move the bubble.
    const QRect anchor(context->mapTo(navigator, QPoint(0, 0)), context->size());
    RouteSettings route;
    route.kind = RouteKind::Bubble;
    route.barrierDismissible = true;
    route.barrierColor = QColor(Qt::transparent);
    route.barrierResult = false;
    route.key = QStringLiteral("popconfirm-route");
    // When the width is limited, the height is worked out again, since wrapped text grows taller;
    // clamping the width alone could cut it off. An area 300 wide allows 284. The anchor is a
    // copy, so the control is not read again here.
    route.place = [anchor](const QRect &area, const QWidget *content) {
        QSize size = content->sizeHint();
        const int limit = std::max(0, area.width() - 2 * areaMargin);
        if (size.width() > limit)
            size = QSize(limit, content->heightForWidth(limit));
        return popconfirmBubbleRect(area.size(), anchor, size);
    };
    auto *bubble = new PopconfirmBubble(message, confirmLabel, cancelLabel, danger);
    auto waiting = navigator->push(bubble, std::move(route));
    const QVariant result = co_await std::move(waiting);
    // A route that ends without a value counts as a refusal.
    co_return result.isValid() && result.toBool();
}

} // namespace quorvine::foundation
