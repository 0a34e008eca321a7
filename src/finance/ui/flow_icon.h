#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QPainter;

namespace quorvine::foundation {
class ImageCache;
}

namespace quorvine::finance {

class FinanceIconCatalog;
struct FinanceFlowSummary;

//! The square icon of a finance category or flow: bytes held in memory win
//! over the address; without a picture, or when it fails to load or decode,
//! a receipt placeholder. Pictures are decoded to cover `cachePixels` square
//! and cropped to cover the icon; corners 0.15 of the side.
class FlowIcon : public QWidget
{
    Q_OBJECT

public:
    //! `images` (the finance icons' own cache) must outlive the icon; none
    //! shows addresses as the placeholder.
    FlowIcon(qreal size, QString url, std::optional<QByteArray> bytes, foundation::ImageCache *images,
             QWidget *parent = nullptr);
    ~FlowIcon() override;

    //! The icon of a flow: the catalog's address of its icon asset, else the
    //! flow's own `icon_url`.
    static FlowIcon *record(const FinanceFlowSummary &summary, const FinanceIconCatalog *catalog, qreal size,
                            foundation::ImageCache *images, QWidget *parent = nullptr);
    static QString recordUrl(const FinanceFlowSummary &summary, const FinanceIconCatalog *catalog);
    //! The decoded side in physical pixels: ceil(device pixel ratio x 64).
    static int cachePixels(const QWidget *context);

    void setSource(QString url, std::optional<QByteArray> bytes);
    const QString &url() const { return _url; }
    qreal iconSize() const { return _size; }
    qreal cornerRadius() const { return _size * 0.15; }
    int placeholderGlyphSize() const;
    //! No picture is shown (none given, loading, or it failed).
    bool showsPlaceholder() const { return _image.isNull(); }
    //! The decoded picture, null while the placeholder shows.
    const QImage &image() const { return _image; }

    QSize sizeHint() const override;

signals:
    //! A load ended, with or without a picture.
    void loaded();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void reload();
    //! Sets `painter` up to draw within the rounded square.
    void clipped(QPainter &painter) const;
    static QCoro::Task<> loadInto(QPointer<FlowIcon> self, quint64 generation);

    qreal _size;
    QString _url;
    std::optional<QByteArray> _bytes;
    QPointer<foundation::ImageCache> _images;
    QImage _image;
    //! `_image` drawn within the rounded square, and the image it was drawn from.
    QPixmap _drawn;
    qint64 _drawnKey = 0;
    quint64 _generation = 0;
};

} // namespace quorvine::finance
