#pragma once

#include "foundation/components/preview/file_preview_item.h"
#include "foundation/network/file_downloader.h"

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace quorvine::foundation {

class AppButton;
class FilePreviewArrow;
class FilePreviewPageView;

//! How `showFilePreview` opens the viewer.
struct FilePreviewOptions
{
    //! Saves a file the operator downloads: (suggested name, bytes) → saved.
    //! The console hands in its save dialog here.
    std::function<QCoro::Task<bool>(QString name, QByteArray bytes)> save;
    //! Put before the name of every saved file, and the archive's name.
    std::optional<QString> downloadTitle;
    //! The stem of the initial attachment while it is shown.
    std::optional<QString> initialDownloadStem;
    //! The viewer's key.
    QString key = QStringLiteral("file-preview");
    //! Fetches page images given by address.
    FileDownloaderOptions imageDownloads;
};

//! The full-window viewer of a record's attachments: one page at a time over
//! the blurred window, always dark, with the side arrows, the pager and the
//! actions "下载全部" and "下载". Keys: "file-preview-" + "previous", "next",
//! "page-previous", "page-next", "counter", "download-all", "download",
//! "reload" (and "pager", "loading", "failure", "image" for the parts).
class FilePreview : public QWidget
{
    Q_OBJECT

public:
    enum class Download { All, Current };

    //! `initial` indexes `items`; it must have a `load`.
    FilePreview(QList<FilePreviewItem> items, qsizetype initial, FilePreviewOptions options, QImage backdrop = {},
                QWidget *parent = nullptr);
    ~FilePreview() override;

    //! The position of the shown attachment among those with a `load`.
    qsizetype shownIndex() const { return _index; }
    int shownPage() const { return _page; }
    //! The page count in effect: the finished load's, else the last known.
    int pageCount() const;
    QString counterText() const;
    std::optional<Download> runningDownload() const { return _download; }
    FilePreviewPageView *pageView() const { return _pageView; }
    const QImage &backdrop() const { return _backdrop; }
    //! Mounted and its route is the navigator's current route.
    bool active() const;

    //! Where an arrow leads: its label and whether it moves.
    struct Navigation
    {
        QString label;
        bool possible = false;
        qsizetype index = 0;
        int page = 1;
        int pages = 1;
    };
    Navigation navigation(int direction, bool large) const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    enum class LoadState { Running, Failed, Done };

    void showAttachment(qsizetype index, int page, int pages);
    void startLoad(bool refresh);
    QCoro::Task<> runLoad(int generation, FilePreviewLoad load, int page, bool refresh);
    QCoro::Task<> runDownload(Download kind);
    void startDownload(Download kind);
    void move(int direction, bool large);
    void rebuildPage();
    void watchKeys(QWidget *widget);
    bool handleKey(QKeyEvent *event);
    void sync();
    void relayout();
    bool hasPager() const;
    QSize decodeBox() const;

    QList<FilePreviewItem> _items;
    QList<qsizetype> _gallery; //!< positions in `_items` of the attachments with a `load`
    qsizetype _initialItem;
    FilePreviewOptions _options;
    QImage _backdrop;
    FileDownloader *_downloader;

    qsizetype _index = 0;
    int _page = 1;
    int _knownPages = 1;
    LoadState _loadState = LoadState::Running;
    int _loadedPages = 1;
    int _generation = 0;
    std::optional<Download> _download;

    FilePreviewPageView *_pageView = nullptr;
    FilePreviewArrow *_previous;
    FilePreviewArrow *_next;
    QWidget *_pager;
    AppButton *_pagePrevious;
    AppButton *_pageNext;
    QLabel *_counter;
    QWidget *_actions;
    AppButton *_downloadAll;
    AppButton *_downloadCurrent;
    bool _pressOnBackground = false;
};

//! Opens the viewer on the root navigator over `context` and completes when
//! it closes. Fails with an `ArgumentFailure`, opening nothing, when
//! `initial` is not a position in `items` or that attachment has no `load`,
//! or when no save operation is given.
QCoro::Task<> showFilePreview(QWidget *context, QList<FilePreviewItem> items, qsizetype initial,
                              FilePreviewOptions options);

} // namespace quorvine::foundation
