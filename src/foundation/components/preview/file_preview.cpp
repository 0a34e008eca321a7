/*
 * Runs the attachment viewer: it keeps which attachment and page are shown, loads that page in a
 * coroutine and derives the controls from the result. Side arrows, pager buttons and arrow keys
 * all go through `move()`, which asks `navigation()` for the target and starts a load by way of
 * `showAttachment()`. `_index` counts positions in `_gallery`, not in `_items`, so an item is
 * looked up through `_gallery.at(_index)`. Overlapping loads are told apart by `_generation`,
 * while `_download` admits one download at a time. After a state change `sync()` brings labels,
 * enabled states and geometry back in line.
 */
#include "foundation/components/preview/file_preview.h"

#include "foundation/api_failure.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/feedback/app_toast.h"
#include "foundation/components/preview/file_preview_arrow.h"
#include "foundation/components/preview/file_preview_backdrop.h"
#include "foundation/components/preview/file_preview_layout.h"
#include "foundation/components/preview/file_preview_page_view.h"
#include "foundation/files/preview_names.h"
#include "foundation/files/proof_archive.h"
#include "foundation/ui/flow_layout.h"
#include "foundation/ui/material_icons.h"
#include "foundation/ui/navigator_route.h"
#include "foundation/ui/root_navigator.h"
#include "foundation/ui/theme_scope.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace quorvine::foundation {

namespace {

constexpr char32_t downloadGlyph = 0xe2c4; // file_download
// The top byte is the alpha: 0xCC is 204 of 255, so a fifth of the backdrop shows through.
constexpr QRgb barrierColor = 0xCC080A10;
constexpr qreal backdropSigma = 14;

const QString &downloadFailed()
{
    static const QString message = QStringLiteral("文件下载失败，请重试");
    return message;
}

// Arrow keys can carry `KeypadModifier`, as they do on macOS, so that flag is ignored. An arrow
// with Ctrl, Shift or Alt is not taken.
bool isNavigationKey(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) && modifiers == Qt::NoModifier;
}

} // namespace

FilePreview::FilePreview(QList<FilePreviewItem> items, qsizetype initial, FilePreviewOptions options, QImage backdrop,
                         QWidget *parent)
    : QWidget(parent)
    , _items(std::move(items))
    , _initialItem(initial)
    , _options(std::move(options))
    , _backdrop(std::move(backdrop))
    , _downloader(new FileDownloader(_options.imageDownloads, this))
{
    setObjectName(_options.key);
    new ThemeScope(this, true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);

    // The size is read before the append, so it is the place the item is about to get. With three
    // items of which the second has no `load`, and `initial` 2, `_gallery` becomes {0, 2} and
    // `_index` 1.
    for (qsizetype i = 0; i < _items.size(); ++i) {
        if (_items.at(i).load) {
            if (i == initial)
                _index = _gallery.size();
            _gallery.append(i);
        }
    }

    _previous = new FilePreviewArrow(false, this);
    _previous->setObjectName(QStringLiteral("file-preview-previous"));
    _next = new FilePreviewArrow(true, this);
    _next->setObjectName(QStringLiteral("file-preview-next"));
    connect(_previous, &QAbstractButton::clicked, this, [this] { move(-1, true); });
    connect(_next, &QAbstractButton::clicked, this, [this] { move(1, true); });

    _pager = new QWidget(this);
    _pager->setObjectName(QStringLiteral("file-preview-pager"));
    auto *pagerLayout = new QHBoxLayout(_pager);
    pagerLayout->setContentsMargins(0, 0, 0, 0);
    pagerLayout->setSpacing(4);
    _pagePrevious = AppButton::iconButton(glyphs::chevronLeft, QStringLiteral("default"), _pager);
    _pagePrevious->setObjectName(QStringLiteral("file-preview-page-previous"));
    _pagePrevious->setOnPressed([this] { move(-1, false); });
    _counter = new QLabel(_pager);
    _counter->setObjectName(QStringLiteral("file-preview-counter"));
    _counter->setTextFormat(Qt::PlainText);
    QPalette counterPalette = _counter->palette();
    counterPalette.setColor(QPalette::WindowText, Qt::white);
    _counter->setPalette(counterPalette);
    _pageNext = AppButton::iconButton(glyphs::chevronRight, QStringLiteral("default"), _pager);
    _pageNext->setObjectName(QStringLiteral("file-preview-page-next"));
    _pageNext->setOnPressed([this] { move(1, false); });
    pagerLayout->addWidget(_pagePrevious);
    pagerLayout->addWidget(_counter);
    pagerLayout->addWidget(_pageNext);

    _actions = new QWidget(this);
    _actions->setObjectName(QStringLiteral("file-preview-actions"));
    auto *actionsLayout = new FlowLayout(_actions, 10, 4);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    actionsLayout->setRowAlignment(FlowLayout::RowAlignment::End);
    actionsLayout->setCrossAlignment(FlowLayout::CrossAlignment::Center);
    _downloadAll = new AppButton(QStringLiteral("下载全部"), QStringLiteral("default"), _actions);
    _downloadAll->setObjectName(QStringLiteral("file-preview-download-all"));
    _downloadAll->setOnPressed([this] { startDownload(Download::All); });
    _downloadCurrent = new AppButton(QStringLiteral("下载"), QStringLiteral("primary"), _actions);
    _downloadCurrent->setObjectName(QStringLiteral("file-preview-download"));
    _downloadCurrent->setGlyph(downloadGlyph);
    _downloadCurrent->setIconSize(18);
    _downloadCurrent->setOnPressed([this] { startDownload(Download::Current); });
    actionsLayout->addWidget(_downloadAll);
    actionsLayout->addWidget(_downloadCurrent);

    // Has to follow the creation of the arrows, pager and actions, because only children that
    // exist at the call are watched.
    watchKeys(this);
    // `rebuildPage()` and `startLoad()` both index `_gallery`, so they must not run when it is
    // empty; the viewer then has no page view.
    if (!_gallery.isEmpty()) {
        rebuildPage();
        startLoad(false);
    }
    sync();
}

FilePreview::~FilePreview() = default;

QSize FilePreview::sizeHint() const
{
    // Placed as a dialog, the viewer takes the navigator's whole area.
    return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

int FilePreview::pageCount() const
{
    // While a load runs or after it failed, the count carried along by the move applies. Turning
    // from page 2 to 3 of 5 thus keeps the counter at "3 / 5" instead of dropping to the
    // attachment count.
    return _loadState == LoadState::Done ? _loadedPages : _knownPages;
}

bool FilePreview::hasPager() const
{
    const int pages = pageCount();
    // Several pages are enough for a pager; otherwise the attachments decide. One page and three
    // attachments show it, one page and one attachment do not.
    return (pages > 1 ? pages : _gallery.size()) > 1;
}

QString FilePreview::counterText() const
{
    const int pages = pageCount();
    if (pages > 1)
        return QStringLiteral("%1 / %2").arg(_page).arg(pages);
    return QStringLiteral("%1 / %2").arg(_index + 1).arg(_gallery.size());
}

// Works out a step without taking it, so `sync()` can ask for labels and `move()` for the target.
// Take two attachments, the first with 3 pages, shown at page 3: the large forward arrow has no
// page left and leads to attachment 1, page 1, while the small button stays in page mode and is
// not possible. When the shown attachment has a single page, both sizes step between attachments.
FilePreview::Navigation FilePreview::navigation(int direction, bool large) const
{
    const bool backward = direction < 0;
    const int pages = pageCount();
    const bool pageMove = backward ? _page > 1 : _page < pages;
    const bool attachmentMode = pages == 1 || (large && !pageMove && _gallery.size() >= 2);
    Navigation navigation;
    if (large && attachmentMode)
        navigation.label = backward ? QStringLiteral("上一个附件") : QStringLiteral("下一个附件");
    else if (large)
        navigation.label = backward ? QStringLiteral("向前翻页") : QStringLiteral("向后翻页");
    else
        navigation.label = backward ? QStringLiteral("上一页") : QStringLiteral("下一页");
    if (attachmentMode) {
        navigation.possible = backward ? _index > 0 : _index + 1 < _gallery.size();
        // Valid only together with `possible`: a backward step from the first attachment yields -1
        // here.
        navigation.index = _index + direction;
        // The target's page count is unknown until its load finishes, so it starts as a single
        // page. Going back also lands on page 1, not on the last page.
        navigation.page = 1;
        navigation.pages = 1;
    } else {
        navigation.possible = pageMove;
        navigation.index = _index;
        navigation.page = _page + direction;
        navigation.pages = pages;
    }
    return navigation;
}

void FilePreview::move(int direction, bool large)
{
    const Navigation step = navigation(direction, large);
    if (step.possible)
        showAttachment(step.index, step.page, step.pages);
}

void FilePreview::showAttachment(qsizetype index, int page, int pages)
{
    const bool changed = index != _index || page != _page;
    _index = index;
    _page = page;
    _knownPages = std::max(1, pages);
    if (changed)
        rebuildPage();
    startLoad(false);
}

void FilePreview::rebuildPage()
{
    if (_pageView) {
        // The key event being handled may have come through this view or one of its children, so
        // it is hidden now and deleted only once control is back in the event loop.
        _pageView->hide();
        _pageView->deleteLater();
    }
    const FilePreviewItem &item = _items.at(_gallery.at(_index));
    _pageView = new FilePreviewPageView(item.name, _downloader, this);
    connect(_pageView, &FilePreviewPageView::reloadRequested, this, [this] { startLoad(true); });
    connect(_pageView, &FilePreviewPageView::contentSizeChanged, this, [this] { relayout(); });
    watchKeys(_pageView);
    // A new child is stacked on top of its siblings; lowering it keeps the arrows, pager and
    // actions above the page.
    _pageView->lower();
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    _pageView->show();
}

void FilePreview::startLoad(bool refresh)
{
    // Makes a load that is still running stale, so its result is dropped when it returns.
    const int generation = ++_generation;
    // Set before the coroutine starts, because a QCoro task runs at once up to its first
    // suspension. A load that finishes without suspending sets `Done` inside the call below, which
    // a later assignment would overwrite.
    _loadState = LoadState::Running;
    detach(runLoad(generation, _items.at(_gallery.at(_index)).load, _page, refresh), "file preview load");
    sync();
}

// The arguments are taken by value because the coroutine frame outlives the call that started it.
// Failures of the load are turned into a message here and shown in the page view, so they do not
// leave the coroutine.
QCoro::Task<> FilePreview::runLoad(int generation, FilePreviewLoad load, int page, bool refresh)
{
    const QPointer<FilePreview> self(this);
    std::optional<FilePreviewPage> loaded;
    QString failure;
    try {
        auto loading = load(page, false, refresh);
        loaded = co_await std::move(loading);
    } catch (const ApiFailure &apiFailure) {
        failure = apiFailure.message();
    } catch (...) {
        failure = QStringLiteral("凭证加载失败");
    }
    // `self` is tested first, since `_generation` is a member and the viewer may be gone. If page
    // 2 was requested as generation 4 and the operator moved on as generation 5, the late page 2
    // ends here without touching the state.
    if (!self || generation != _generation)
        co_return;
    if (loaded) {
        _loadState = LoadState::Done;
        // A count of 0 is raised to 1 because `navigation()` recognises a single page by exactly
        // 1; with 0 the small buttons would stay in page mode and lead nowhere.
        _loadedPages = std::max(1, loaded->pages);
        // Comes after the state and page count are set: `decodeBox()` asks `hasPager()`, and a
        // pager takes part in the room left for the image.
        _pageView->showImage(std::move(loaded->image), decodeBox());
    } else {
        _loadState = LoadState::Failed;
        _pageView->showFailure(failure);
    }
    sync();
}

// Gives the largest size in device pixels at which the page can be needed, so zooming in stays
// sharp. A slot 800 wide at a pixel ratio of 2 gives 1600 times the maximum zoom. The lower bound
// of 1 by 1 covers a viewer that has no usable area yet.
QSize FilePreview::decodeBox() const
{
    PreviewLayout::Input input;
    input.area = QSizeF(size());
    input.actions = QSizeF(_actions->sizeHint());
    if (hasPager())
        input.pager = QSizeF(_pager->sizeHint());
    const QSizeF slot = PreviewLayout::contentMaximum(input) * FilePreviewPageView::maximumZoom * devicePixelRatioF();
    return slot.toSize().expandedTo(QSize(1, 1));
}

bool FilePreview::active() const
{
    NavigatorRoute *route = NavigatorRoute::enclosing(this);
    if (!route || !route->isActive())
        return false;
    RootNavigator *navigator = route->navigator();
    return navigator && navigator->isCurrent(route);
}

void FilePreview::startDownload(Download kind)
{
    // `runDownload()` sets `_download` before it first suspends, so a second click finds it set
    // and is ignored, whichever button it came from.
    if (_download)
        return;
    detach(runDownload(kind), "file preview download");
}

QCoro::Task<> FilePreview::runDownload(Download kind)
{
    const QPointer<FilePreview> self(this);
    _download = kind;
    sync();
    // Copied into the frame, because the viewer and its `_options` can be destroyed during a wait
    // below.
    const FilePreviewOptions options = _options;
    std::optional<PickedFile> file;
    std::optional<QString> message;
    try {
        if (kind == Download::Current) {
            // Item and stem are fixed before the wait, so moving to another attachment meanwhile
            // does not change the name of the file. `initialDownloadStem` replaces the item's own
            // stem only for the attachment the viewer was opened on.
            const qsizetype item = _gallery.at(_index);
            const std::optional<QString> stem =
                item == _initialItem && options.initialDownloadStem ? options.initialDownloadStem : _items.at(item).stem;
            auto downloading = _items.at(item).download();
            PickedFile downloaded = co_await std::move(downloading);
            if (stem)
                downloaded.name = previewFilename(downloaded.name, stem, options.downloadTitle);
            file = std::move(downloaded);
        } else {
            QList<ProofArchiveItem> entries;
            // Goes over `_items`, not `_gallery`, so attachments without a `load` are archived
            // too, each under its own stem.
            for (const FilePreviewItem &item : std::as_const(_items))
                entries.append(ProofArchiveItem{item.download, item.stem});
            // Captures the `QPointer` rather than `this`, so the check can still be called after
            // the viewer is destroyed and then answers false.
            std::function<bool()> stillWanted = [self] { return self && self->active(); };
            auto archiving = previewArchive(std::move(entries), std::move(stillWanted), options.downloadTitle);
            file = co_await std::move(archiving);
        }
        // If the viewer was closed or covered by another route during the download, the file is
        // dropped and no save starts.
        if (file && self && self->active()) {
            auto saving = options.save(file->name, file->bytes);
            co_await std::move(saving);
        }
    } catch (const ApiFailure &failure) {
        message = failure.message();
    } catch (...) {
        message = downloadFailed();
    }
    if (!self)
        co_return;
    if (message && active()) {
        try {
            AppToast::error(this, *message);
        } catch (const std::exception &) {
            // No toast layer in this window: the failure stays unshown.
        }
    }
    // Reached after success and failure alike. It has to precede `sync()`, which would otherwise
    // leave both buttons disabled.
    _download.reset();
    sync();
}

// A focused button receives a key before the viewer does, so the filter is what lets arrow keys
// work from there. Widgets created later are not covered, which is why `rebuildPage()` calls this
// for each new page view.
void FilePreview::watchKeys(QWidget *widget)
{
    widget->installEventFilter(this);
    const QList<QWidget *> children = widget->findChildren<QWidget *>();
    for (QWidget *child : children)
        child->installEventFilter(this);
}

bool FilePreview::handleKey(QKeyEvent *event)
{
    if (!isNavigationKey(event))
        return false;
    // Only the press moves. For `ShortcutOverride`, accepting is enough: Qt then delivers the key
    // as a normal press instead of firing a shortcut. The key is consumed even when no step is
    // possible.
    if (event->type() == QEvent::KeyPress)
        move(event->key() == Qt::Key_Left ? -1 : 1, true);
    event->accept();
    return true;
}

bool FilePreview::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        if (handleKey(static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QWidget::event(event);
}

bool FilePreview::eventFilter(QObject *watched, QEvent *event)
{
    // `watchKeys(this)` makes the viewer filter itself as well; its own keys are left to
    // `event()`.
    if (watched != this && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        if (handleKey(static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FilePreview::sync()
{
    _counter->setText(counterText());
    const bool pager = hasPager();
    _pager->setVisible(pager);
    _previous->setVisible(pager);
    _next->setVisible(pager);
    const Navigation back = navigation(-1, true);
    const Navigation forth = navigation(1, true);
    _previous->setEnabled(back.possible);
    _previous->setAccessibleName(back.label);
    _next->setEnabled(forth.possible);
    _next->setAccessibleName(forth.label);
    const Navigation pageBack = navigation(-1, false);
    const Navigation pageForth = navigation(1, false);
    _pagePrevious->setEnabled(pageBack.possible);
    _pagePrevious->setToolTip(pageBack.label);
    _pageNext->setEnabled(pageForth.possible);
    _pageNext->setToolTip(pageForth.label);
    _downloadAll->setLoading(_download == Download::All);
    _downloadCurrent->setLoading(_download == Download::Current);
    _downloadAll->setEnabled(!_download);
    // Without a gallery there is no current attachment to look up, whereas downloading all still
    // works from `_items`.
    _downloadCurrent->setEnabled(!_download && !_gallery.isEmpty());
    // Last, because the counter text and the loading marks set above can change the size hints
    // that the layout reads.
    relayout();
}

void FilePreview::relayout()
{
    PreviewLayout::Input input;
    input.area = QSizeF(size());
    // A hint larger than the viewer is cut to it: actions 500 wide in a viewer 400 wide count as
    // 400.
    input.actions = QSizeF(_actions->sizeHint()).boundedTo(input.area);
    if (hasPager())
        input.pager = QSizeF(_pager->sizeHint()).boundedTo(input.area);
    QPointer<FilePreviewPageView> page = _pageView;
    // Lets the layout offer a maximum and the page answer with the size it wants; with no page
    // view the content takes the whole maximum.
    input.content = [page](const QSizeF &maximum) { return page ? page->contentSize(maximum) : maximum; };
    const PreviewLayout layout = PreviewLayout::compute(input);
    if (_pageView)
        _pageView->setGeometry(layout.content.toRect());
    _actions->setGeometry(layout.actions.toRect());
    if (input.pager) {
        _pager->setGeometry(layout.pager.toRect());
        _previous->setGeometry(layout.previous.toRect());
        _next->setGeometry(layout.next.toRect());
    }
}

void FilePreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The backdrop is a single snapshot stretched to the current size, so a resize scales it. When
    // it is null only the tint is painted.
    if (!_backdrop.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(rect()), _backdrop);
    }
    painter.fillRect(rect(), QColor::fromRgba(barrierColor));
}

void FilePreview::resizeEvent(QResizeEvent *)
{
    relayout();
}

void FilePreview::mousePressEvent(QMouseEvent *event)
{
    _pressOnBackground = event->button() == Qt::LeftButton && !childAt(event->position().toPoint());
    event->accept();
}

// A click on the blurred surround is a click on the barrier.
void FilePreview::mouseReleaseEvent(QMouseEvent *event)
{
    // Press and release must both land on bare surround, so a drag that begins on the page or a
    // button and ends outside does not close the viewer.
    const bool close = _pressOnBackground && event->button() == Qt::LeftButton
                       && !childAt(event->position().toPoint()) && rect().contains(event->position().toPoint());
    _pressOnBackground = false;
    event->accept();
    if (close)
        closeAppDialog(this);
}

void FilePreview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setFocus(Qt::OtherFocusReason);
    // Takes the focus again after the events pending at opening have run, unless a child holds it;
    // arrow keys reach the viewer only with focus inside it. With `this` as the context object,
    // the call is dropped if the viewer is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && !isAncestorOf(focusWidget()))
            setFocus(Qt::OtherFocusReason);
    });
}

QCoro::Task<> showFilePreview(QWidget *context, QList<FilePreviewItem> items, qsizetype initial,
                              FilePreviewOptions options)
{
    // This is a coroutine, so a failed check surfaces when the returned task is awaited, not at
    // the call itself.
    if (initial < 0 || initial >= items.size())
        throw ArgumentFailure(QStringLiteral("the initial attachment is not one of the attachments"));
    if (!items.at(initial).load)
        throw ArgumentFailure(QStringLiteral("the initial attachment cannot be previewed"));
    if (!options.save)
        throw ArgumentFailure(QStringLiteral("the viewer needs a save operation"));
    RootNavigator *navigator = dialogNavigatorOf(context, true);
    // Taken before the dialog opens, so the viewer is not part of its own backdrop. Without a
    // navigator the image stays null.
    QImage backdrop = navigator ? blurredBackdrop(navigator, backdropSigma) : QImage();
    AppDialogSettings settings;
    settings.barrierColor = QColor::fromRgba(barrierColor);
    settings.barrierDismissible = true;
    settings.useRootNavigator = true;
    // Reads `options.key` while it is still there; `options` is moved into the viewer below.
    settings.key = options.key + QStringLiteral("-route");
    settings.insets = QMargins();
    auto *viewer = new FilePreview(std::move(items), initial, std::move(options), std::move(backdrop));
    auto waiting = showAppDialog(context, viewer, std::move(settings));
    co_await std::move(waiting);
}

} // namespace quorvine::foundation
