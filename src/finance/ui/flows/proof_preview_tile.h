#pragma once

#include "finance/ui/flows/proof_position.h"
#include "foundation/components/preview/file_preview.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace quorvine::foundation {
class ImageCache;
}

namespace quorvine::finance {

//! How the proof tiles decode pictures and open the viewer.
struct ProofViewerSettings
{
    //! Saves a downloaded original (the console's save dialog).
    std::function<QCoro::Task<bool>(QString name, QByteArray bytes)> save{};
    //! Fetches the viewer's page images.
    foundation::FileDownloaderOptions imageDownloads = {};
    //! Decodes thumbnails; the shared cache when none is given.
    foundation::ImageCache *images = nullptr;
};

//! The thumbnail of a proof's first page in a rounded frame. It loads once
//! (page 1, thumbnail, no refresh) when made and never again by itself; its
//! retry asks with `refresh`. A click on the picture opens the viewer over
//! the whole gallery at this proof. Compact (the editor): it grows to 1.06
//! under the pointer and retries from one icon.
class ProofPreviewTile : public QWidget
{
    Q_OBJECT

public:
    enum class State { Loading, Failed, Shown };

    static constexpr int decodeWidth = 448;

    //! `items[initial]` is this proof's item; it must have a page loader.
    ProofPreviewTile(ProofPosition position, std::function<QString()> downloadTitle,
                     QList<foundation::FilePreviewItem> items, qsizetype initial, bool compact,
                     ProofViewerSettings viewer, QWidget *parent = nullptr);

    //! A rebuilt gallery: the viewer pages through it; the load stays.
    void setGallery(QList<foundation::FilePreviewItem> items, qsizetype initial);

    State state() const { return _state; }
    const QImage &image() const { return _image; }
    QString failure() const { return _failure; }
    const ProofPosition &position() const { return _position; }
    //! The scale the tile is heading for: 1.06 while a compact tile is hovered.
    qreal zoomTarget() const { return _zoomTarget; }

    //! Loads again, past the loader's cache.
    void retry();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QCoro::Task<> load(bool refresh);
    void setState(State state, QString failure = {});
    void setZoom(qreal target);
    void openViewer();
    QRect contentRect() const;

    ProofPosition _position;
    std::function<QString()> _downloadTitle;
    QList<foundation::FilePreviewItem> _items;
    qsizetype _initial;
    bool _compact;
    ProofViewerSettings _viewer;
    State _state = State::Loading;
    QImage _image;
    QString _failure;
    int _generation = 0;
    QPointer<QWidget> _overlay;
    qreal _zoom = 1.0;
    qreal _zoomTarget = 1.0;
    QVariantAnimation *_zoomAnimation = nullptr;
};

} // namespace quorvine::finance
