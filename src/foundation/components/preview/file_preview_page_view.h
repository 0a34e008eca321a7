#pragma once

#include "foundation/network/image_source.h"

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QSize>
#include <QWidget>

class QLabel;
class QStackedWidget;

namespace quorvine::foundation {

class AppButton;
class FileDownloader;
class PreviewZoomView;


//! The page slot of the file-preview viewer: "正在加载…", the failure view
//! with its reload button, or the page image in a zoom and pan area (up to 8
//! times). A new one is made for every (attachment, page) shown.
class FilePreviewPageView : public QWidget
{
    Q_OBJECT

public:
    enum class State { Loading, Failure, Image };

    static constexpr qreal maximumZoom = 8;

    //! `downloader` fetches address sources.
    FilePreviewPageView(QString accessibleName, FileDownloader *downloader, QWidget *parent = nullptr);

    void showLoading();
    void showFailure(const QString &message);
    //! Decodes `source` in a worker; "正在加载…" until then, the failure view
    //! ("凭证加载失败") when it cannot be decoded. `decodeBox`: the largest
    //! pixel size it is decoded at (the content slot at full zoom).
    void showImage(ImageSource source, QSize decodeBox);

    State state() const { return _state; }
    //! The decoded page; null before decoding or after a failure.
    QImage image() const { return _image; }
    //! The size the page takes within `maximum`: the image fitted with its
    //! aspect ratio once decoded, else all of it.
    QSizeF contentSize(const QSizeF &maximum) const;

signals:
    void reloadRequested();
    //! The natural size changed (an image was decoded).
    void contentSizeChanged();

private:
    QCoro::Task<> decode(int generation, ImageSource source, QSize box);
    void setState(State state);

    QString _name;
    QPointer<FileDownloader> _downloader;
    QStackedWidget *_stack;
    QLabel *_loading;
    QWidget *_failure;
    QLabel *_failureText;
    AppButton *_reload;
    PreviewZoomView *_zoom;
    QImage _image;
    State _state = State::Loading;
    int _generation = 0;
};

//! Fits `source` into `box` (never enlarging) and decodes it at that size;
//! null for anything that cannot or may not be decoded. Runs on any thread.
QImage decodePreviewImage(const QByteArray &bytes, QSize box);

} // namespace quorvine::foundation
