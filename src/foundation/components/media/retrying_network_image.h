#pragma once

#include "foundation/async/scheduler.h"
#include "foundation/network/image_cache.h"

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QWidget>

namespace quorvine::foundation {

//! A picture the service names by address, tried up to three times: the
//! address, then after 500 ms the fallback (or the address again), then after
//! another 1,000 ms the same again; after the third failure the error widget
//! is shown and nothing more is fetched until the addresses change. Only
//! addresses `safeDownloadUrl` accepts are fetched: any other shows the error
//! widget at once. While loading and between tries the placeholder is shown.
class RetryingNetworkImage : public QWidget
{
    Q_OBJECT

public:
    enum class Status { Empty, Loading, Waiting, Loaded, Failed };
    enum class Fit { Cover, Contain, Fill };

    //! `cache` and `scheduler` default to the process-wide ones.
    explicit RetryingNetworkImage(QWidget *parent = nullptr, ImageCache *cache = nullptr,
                                  Scheduler *scheduler = nullptr);
    ~RetryingNetworkImage() override;

    //! New addresses cancel a pending retry and start again with the first try.
    void setUrls(const QString &url, const QString &fallbackUrl = {});
    QString url() const { return _url; }
    QString fallbackUrl() const { return _fallbackUrl; }
    void setFit(Fit fit);
    //! Owned; shown while loading and between tries. Null: nothing.
    void setPlaceholder(QWidget *placeholder);
    //! Owned; shown after the last try failed. Null: nothing.
    void setErrorWidget(QWidget *error);
    //! Whether the image paints itself (an avatar paints it through its own clip).
    void setPaintsImage(bool paints);

    Status status() const { return _status; }
    //! The try under way or last made: 0, 1 or 2.
    int attempt() const { return _attempt; }
    //! The address of the current try.
    QString currentAddress() const;
    const QImage &image() const { return _image; }
    //! Draws `image` into `box` with `fit`.
    static void drawFitted(QPainter &painter, const QImage &image, const QRectF &box, Fit fit);

signals:
    void statusChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void start();
    QCoro::Task<> load(QString address, QSize pixelSize, quint64 generation, bool sharper);
    QSize pixelSize() const;
    void reloadIfGrown();
    void failed(const QString &address);
    void setStatus(Status status);
    void syncChildren();

    QPointer<ImageCache> _cache;
    Scheduler *_scheduler;
    QString _url;
    QString _fallbackUrl;
    Fit _fit = Fit::Cover;
    bool _paints = true;
    QPointer<QWidget> _placeholder;
    QPointer<QWidget> _error;
    Status _status = Status::Empty;
    int _attempt = 0;
    quint64 _generation = 0;
    QSize _pixelSize; // what the current picture was decoded to cover
    ScheduledCall _retry;
    QImage _image;
    ImageCache::KeepAlive _keepAlive;
};

} // namespace quorvine::foundation
