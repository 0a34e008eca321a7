/*
 * Builds and paints the small badge that stands for a payment channel. channelIcon lets through
 * only the three known codes and names the badge; the constructor picks the picture for two of
 * them, and painting handles the bank by its code, as it has no picture.
 */
#include "finance/ui/channel_icon.h"

#include "finance/ui/finance_glyphs.h"
#include "foundation/ui/material_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace quorvine::finance {

ChannelBadge::ChannelBadge(QString channel, QWidget *parent)
    : QWidget(parent)
    , _channel(std::move(channel))
{
    setFixedSize(side, side);
    // Decoded once: every row of a list has a badge, and rows are rebound
    // as they scroll.
    static const QImage wechat(QStringLiteral(":/assets/icons/wechat.png"));
    static const QImage alipay(QStringLiteral(":/assets/icons/alipay.png"));
    // QImage shares its pixels on assignment, so each badge holds a cheap reference to the static
    // picture. Any other code leaves the picture null.
    if (_channel == u"WXPAY")
        _picture = wechat;
    else if (_channel == u"ALIPAY")
        _picture = alipay;
}

void ChannelBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF square(0, 0, side, side);
    QPainterPath clip;
    clip.addRoundedRect(square, 2.4, 2.4);
    // Set before either branch draws, so the bank's fill and the scaled pictures get the same
    // rounded corners.
    painter.setClipPath(clip);
    if (_channel == u"BANK") {
        painter.fillRect(square, QColor(0x4C, 0x6E, 0xF5));
        foundation::MaterialIcons::paint(painter, square, glyphs::accountBalance, Qt::white, 12);
        return;
    }
    if (!_picture.isNull())
        painter.drawImage(square, _picture);
}

ChannelBadge *channelIcon(const QString &channel, const QString &key, QWidget *parent)
{
    // The match is exact and case-sensitive. Callers must be ready for null, which means no badge
    // was created.
    if (channel != u"WXPAY" && channel != u"ALIPAY" && channel != u"BANK")
        return nullptr;
    auto *badge = new ChannelBadge(channel, parent);
    if (!key.isEmpty())
        badge->setObjectName(key);
    // After the check above, the last branch can only be the bank.
    badge->setAccessibleName(channel == u"WXPAY" ? QStringLiteral("微信") : channel == u"ALIPAY"
                                                                             ? QStringLiteral("支付宝")
                                                                             : QStringLiteral("银行"));
    return badge;
}

} // namespace quorvine::finance
