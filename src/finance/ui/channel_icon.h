#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace quorvine::finance {

//! The 16 x 16 badge of a payment channel, corners 2.4: the WeChat Pay and
//! Alipay pictures, or the white bank glyph on #4C6EF5. A picture that
//! fails to load leaves the square empty.
class ChannelBadge : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 16;

    ChannelBadge(QString channel, QWidget *parent = nullptr);

    const QString &channel() const { return _channel; }
    //! The picture drawn, null for the bank or a failed load.
    const QImage &picture() const { return _picture; }

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _channel;
    QImage _picture;
};

//! The badge of "WXPAY", "ALIPAY" or "BANK" keyed `key` (when given); null
//! for every other code, "WECHAT" and the empty text included.
ChannelBadge *channelIcon(const QString &channel, const QString &key = QString(), QWidget *parent = nullptr);

} // namespace quorvine::finance
