/*
 * Shows the chosen icon on a button and opens a menu of tiles to pick, delete, upload or reorder
 * icons. A change of the selection runs `sync`, which refreshes the anchor and, while the menu is
 * open, calls `syncMenu`; that settles order and size, then `syncTiles` makes the tiles near the
 * view and `placeTiles` puts them in their slots. `tilePressed`, `tileMoved` and `tileReleased`
 * turn a press into a choice or, past the drag distance, into a drag run by `IconMenuDrag`. The
 * popup's closed signal leads to `menuClosed`, which drops the tiles and any drag.
 */
#include "finance/ui/categories/icon_selector.h"

#include "finance/models/categories/finance_icon_selection.h"
#include "finance/ui/categories/delete_icon_mask.h"
#include "finance/ui/categories/icon_menu_drag.h"
#include "finance/ui/categories/icon_tile.h"
#include "finance/ui/flow_icon.h"
#include "foundation/async/task.h"
#include "foundation/components/feedback/app_toast.h"
#include "foundation/components/feedback/tool_tip_text.h"
#include "foundation/components/menus/app_menu_surface.h"
#include "foundation/network/image_cache.h"
#include "foundation/ui/anchored_popup.h"
#include "foundation/ui/material_icons.h"
#include "foundation/ui/ui_metrics.h"
#include "foundation/ui/workspace_appearance.h"

#include <QApplication>
#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace quorvine::finance {

using namespace foundation;

namespace {

// Distance from the left or top edge of one slot to that of the next.
constexpr int slotPitch = IconSelector::tileSide + IconSelector::tileGap;
constexpr std::chrono::milliseconds slideDuration{180};

} // namespace

QString IconSelector::optionKey(const DomainId &id)
{
    return QStringLiteral("finance-icon-option-") + id.value();
}

QString IconSelector::deleteKey(const DomainId &id)
{
    return QStringLiteral("finance-icon-delete-") + id.value();
}

// The last tile of a row has no gap after it, hence the subtraction: two tiles take two sides and
// one gap. Zero tiles would give minus one gap, which is raised to 0.
int IconSelector::tileAreaWidth(int tiles)
{
    return std::max(0, std::min(tiles, tilesPerRow) * slotPitch - tileGap);
}

// Slots run left to right, then down; slot `tilesPerRow` is the first of the second row.
QPoint IconSelector::slotPosition(int slot)
{
    return {(slot % tilesPerRow) * slotPitch, (slot / tilesPerRow) * slotPitch};
}

IconSelector::IconSelector(FinanceIconSelection *selection, bool enabled, const QString &anchorKey,
                           QWidget *placeholder, int anchorSize, ImageCache *images, QWidget *parent)
    : QWidget(parent)
    , _selection(selection)
    , _enabled(enabled)
    , _anchorSize(anchorSize)
    , _images(images)
{
    // A hover change slides the tiles apart to open the new slot; a cancelled drag puts them back
    // without a slide.
    _drag = new IconMenuDrag([this] { placeTiles(true); }, [this] { endDrag(); }, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _anchor = new IconAnchor(anchorSize, this);
    _anchor->setObjectName(anchorKey);
    layout->addWidget(_anchor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _anchorIcon = new FlowIcon(anchorSize, QString(), std::nullopt, images, _anchor);
    // The icon lies over the button, so clicks must fall through it to reach the button; the same
    // holds for the placeholder.
    _anchorIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (placeholder) {
        _placeholder = placeholder;
        placeholder->setParent(_anchor);
        placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
        placeholder->setGeometry(_anchor->rect());
    }
    connect(_anchor, &QAbstractButton::clicked, this, [this] {
        if (menuOpen())
            closeMenu();
        else
            openMenu();
    });
    // Comes last because it runs a first `sync`, which already uses the anchor, its icon and the
    // placeholder.
    listen();
}

IconSelector::~IconSelector()
{
    // The popup lives in the navigator's overlay, not in this control.
    delete _popup.data();
}

void IconSelector::setSelection(FinanceIconSelection *selection)
{
    if (_selection == selection)
        return;
    // Done while the old selection is still set, since the drag's slot numbers refer to its icons.
    endDrag();
    _selection = selection;
    listen();
}

void IconSelector::setControlEnabled(bool enabled)
{
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    syncAnchor();
}

FinanceIconSelection *IconSelector::selection() const
{
    return _selection;
}

QScrollArea *IconSelector::menuScroll() const
{
    return _scroll;
}

QWidget *IconSelector::tileArea() const
{
    return _area;
}

QAbstractButton *IconSelector::anchorButton() const
{
    return _anchor;
}

// Icons plus one slot each for the retry and upload tiles: 10 icons with a load error and upload
// allowed make 12. At zero the anchor is disabled, as the menu would be empty.
int IconSelector::tileCount() const
{
    if (!_selection)
        return 0;
    return int(_selection->icons()->size()) + (_selection->loadError() ? 1 : 0) + (_selection->canUpload() ? 1 : 0);
}

bool IconSelector::menuOpen() const
{
    return _popup && _popup->isOpen();
}

// Drops the old subscription first, so a replaced selection can no longer trigger `sync`. With no
// selection there is nothing to follow, but the anchor is still refreshed to its empty state.
void IconSelector::listen()
{
    disconnect(_subscription);
    if (_selection)
        _subscription = connect(_selection, &ChangeNotifier::changed, this, [this] { sync(); });
    sync();
}

void IconSelector::sync()
{
    reportError();
    syncAnchor();
    if (menuOpen())
        syncMenu();
}

void IconSelector::reportError()
{
    if (!_selection)
        return;
    // Kept on the selection: the page makes a cell's control again on every
    // rebuild of its table, and an error shown once must not show again.
    static const char *const shownProperty = "iconSelectorShownError";
    const std::optional<QString> &error = _selection->actionError();
    const QVariant shown = _selection->property(shownProperty);
    const std::optional<QString> last = shown.isValid() ? std::optional(shown.toString()) : std::nullopt;
    if (error == last)
        return;
    // Stored before the toast, so the error counts as shown even if no toast can appear. An
    // invalid value removes the property once the error clears: the same text is then reported
    // again if it comes back, but not while it merely persists through other changes.
    _selection->setProperty(shownProperty, error ? QVariant(*error) : QVariant());
    if (!error)
        return;
    try {
        AppToast::error(this, *error);
    } catch (const std::exception &) {
        // No toast host above this control (a bare sample): nothing to show on.
    }
}

void IconSelector::syncAnchor()
{
    const bool loading = _selection && _selection->loading();
    _anchor->setToolTip(loading ? QStringLiteral("正在加载图标") : QStringLiteral("选择图标"));
    const bool chosen = _selection && _selection->selectedId();
    const QString url = _selection ? _selection->selectedUrl() : QString();
    const std::optional<QByteArray> bytes = _selection ? _selection->uploadedBytes() : std::nullopt;
    // Uploaded bytes may differ while the url stays the same, so with bytes present the source is
    // set every time.
    if (_anchorIcon->url() != url || bytes)
        _anchorIcon->setSource(url, bytes);
    const bool showPlaceholder = _placeholder && !chosen;
    _anchorIcon->setVisible(!showPlaceholder);
    if (_placeholder)
        _placeholder->setVisible(showPlaceholder);
    // Guards opening only; a menu that is already open is not closed when the control becomes
    // disabled.
    _anchor->setEnabled(_enabled && _selection && !_selection->busy() && tileCount() > 0);
}

// The popup is made once and kept for later openings, while its content is built anew each time.
// The light or dark setting is therefore also refreshed on each opening.
void IconSelector::openMenu()
{
    if (!_selection || menuOpen())
        return;
    if (!_popup) {
        _popup = new AnchoredPopup(_anchor);
        AnchoredPopup::Placement placement;
        placement.gap = 4;
        placement.margin = 8;
        _popup->setPlacement(placement);
        _popup->setOutsideTap(AnchoredPopup::OutsideTap::Consume);
        connect(_popup, &AnchoredPopup::closed, this, [this] { menuClosed(); });
    }
    // Drawn in the appearance of the place the control is in, although the
    // menu lives in the navigator's overlay.
    auto *appearance = _popup->findChild<WorkspaceAppearance *>(QString(), Qt::FindDirectChildrenOnly);
    if (!appearance)
        appearance = new WorkspaceAppearance(_popup);
    appearance->setLight(WorkspaceAppearance::isLight(this));
    buildMenu();
    _popup->open();
    if (!_selection->reordering())
        detach(_selection->load(false), "finance icon menu load");
    // `buildMenu` leaves the tile area empty and `sync` runs only on a change, so the menu is
    // filled here even if the load reports none.
    if (menuOpen())
        syncMenu();
}

// Only dismisses; the clean-up waits for the popup's closed signal.
void IconSelector::closeMenu()
{
    if (_popup)
        _popup->dismiss();
}

// Makes the empty frame of the menu; `syncMenu` sizes it and `syncTiles` fills it. The maps are
// cleared because their pointers belong to the previous content.
void IconSelector::buildMenu()
{
    _tiles.clear();
    _targets.clear();
    _order.clear();
    auto *surface = new AppMenuSurface;
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(false);
    scroll->setAttribute(Qt::WA_TranslucentBackground);
    scroll->viewport()->setAutoFillBackground(false);
    auto *inner = new QWidget;
    inner->setAutoFillBackground(false);
    auto *area = new QWidget(inner);
    area->setObjectName(optionsKey);
    area->move(menuMargin, menuMargin);
    scroll->setWidget(inner);
    // Scrolling brings new slots near the view, and their tiles are made at that moment.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { syncTiles(); });
    surface->setChild(scroll);
    _popup->setContent(surface);
    _scroll = scroll;
    _area = area;
}

// Brings the open menu in line with the selection. The steps depend on each other: a stale drag
// ends first, then the order is replaced, then the sizes are set, and only then can `syncTiles`
// work out what is in view.
void IconSelector::syncMenu()
{
    if (!_selection || !_area)
        return;
    const FinanceIconCatalog::Icons icons = _selection->icons();
    QList<DomainId> order;
    QHash<DomainId, QString> urls; //!< the first record of an id shows
    order.reserve(icons->size());
    urls.reserve(icons->size());
    for (const FinanceIcon &icon : *icons) {
        if (!urls.contains(icon.id)) {
            urls.insert(icon.id, icon.url);
            order.append(icon.id);
        }
    }
    if (_drag->active() && order != _order)
        endDrag(); // the list changed under the drag: its slots no longer hold

    for (auto it = _tiles.begin(); it != _tiles.end();) {
        if (!urls.contains(it.key())) {
            IconTile *gone = it.value();
            // The map is keyed by address. An entry left behind could make a later tile at the
            // same address look already placed.
            _targets.remove(gone);
            gone->hide();
            gone->deleteLater();
            it = _tiles.erase(it);
        } else {
            ++it;
        }
    }
    // Must follow `endDrag` above, which finds the lifted tile by its index in the old order.
    _order = order;
    _urls = std::move(urls);
    if (_selection->loadError()) {
        if (!_retry) {
            auto *retry = new TextTile(glyphs::refresh, QStringLiteral("重试"), false, _area);
            retry->setObjectName(retryKey);
            connect(retry, &QAbstractButton::clicked, this, [this] {
                closeMenu();
                if (_selection)
                    detach(_selection->load(true), "finance icon retry");
            });
            retry->show();
            _retry = retry;
        }
        _retry->setToolTip(escapedToolTip(*_selection->loadError()));
        _retry->setEnabled(!_selection->busy());
    } else if (_retry) {
        _targets.remove(_retry);
        _retry->hide();
        _retry->deleteLater();
    }

    if (_selection->canUpload()) {
        if (!_upload) {
            auto *upload = new TextTile(glyphs::add, QStringLiteral("上传"), true, _area);
            upload->setObjectName(uploadKey);
            connect(upload, &QAbstractButton::clicked, this, [this] {
                closeMenu();
                if (_selection)
                    detach(_selection->upload(), "finance icon upload");
            });
            upload->show();
            _upload = upload;
        }
        _upload->setEnabled(!_selection->busy());
    } else if (_upload) {
        _targets.remove(_upload);
        _upload->hide();
        _upload->deleteLater();
    }

    const int count = tileCount();
    // Rounds up: a full row counts as one and a single tile more as two. Without tiles there are
    // no rows, and the height below is held at 0.
    const int rows = (count + tilesPerRow - 1) / tilesPerRow;
    const QSize areaSize(tileAreaWidth(count), std::max(0, rows * slotPitch - tileGap));
    _area->setFixedSize(areaSize);
    QWidget *inner = _scroll->widget();
    const QSize innerSize = areaSize + QSize(2 * menuMargin, 2 * menuMargin);
    inner->setFixedSize(innerSize);
    const bool scrolls = innerSize.height() > menuMaximumHeight;
    _scroll->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int frame = 2 * _scroll->frameWidth();
    // The bar takes its width from the view, so the menu is widened by as much to keep the last
    // column clear.
    const int bar = scrolls ? _scroll->verticalScrollBar()->sizeHint().width() : 0;
    _scroll->setFixedSize(innerSize.width() + bar + frame, std::min(innerSize.height() + frame, menuMaximumHeight));
    syncTiles();
    if (_popup)
        _popup->reposition();
}

std::pair<int, int> IconSelector::slotsInView() const
{
    if (!_scroll)
        return {0, -1};
    // One row more on either side, so a short scroll shows no gap first.
    const int top = _scroll->verticalScrollBar()->value() - menuMargin;
    const int height = _scroll->viewport()->height();
    // Rows are widened by one and the answer is an inclusive slot range. With the view 4 pitches
    // high and `top` at 3 pitches, the rows are 2 to 8, so the slots run from 2 * `tilesPerRow` to
    // 9 * `tilesPerRow` - 1. That end may lie past the last icon.
    const int firstRow = std::max(0, top / slotPitch - 1);
    const int lastRow = (top + height) / slotPitch + 1;
    return {firstRow * tilesPerRow, (lastRow + 1) * tilesPerRow - 1};
}

// Makes missing tiles near the view and refreshes every tile that exists. Tiles scrolled out of
// view are kept until their icon goes or the menu closes.
void IconSelector::syncTiles()
{
    if (!_selection || !_area)
        return;
    // Only the tiles near the view are made: a catalog of hundreds of icons
    // opens as fast as a few rows.
    const auto [first, last] = slotsInView();
    const std::optional<DomainId> &chosen = _selection->selectedId();
    const std::optional<DomainId> &marked = _selection->deleteCandidate();
    const QPointer<IconSelector> self(this);
    int index = 0;
    for (const DomainId &id : std::as_const(_order)) {
        IconTile *tile = _tiles.value(id);
        // During a drag a tile may be shown in another slot than its own, so either one being near
        // is enough.
        const bool near = (index >= first && index <= last) || (shownSlot(index) >= first && shownSlot(index) <= last);
        if (!tile && !near) {
            ++index;
            continue;
        }
        const QString url = _urls.value(id);
        if (!tile) {
            tile = new IconTile(this, id, url, _images, _area);
            tile->setObjectName(optionKey(id));
            _tiles.insert(id, tile);
            tile->show();
        }
        tile->setPicture(url, chosen == id ? _selection->uploadedBytes() : std::nullopt);
        tile->setPosition(index + 1);
        if (marked == id) {
            // The callback holds a guarded pointer because this control may be gone by the time it
            // runs.
            tile->showMask(_selection->deleting(), [self, id] {
                if (self && self->_selection)
                    detach(self->_selection->deleteIcon(id), "finance icon delete");
            });
            if (tile->mask())
                tile->mask()->setObjectName(deleteKey(id));
        } else {
            tile->hideMask();
        }
        ++index;
    }
    placeTiles(_drag->active());
}

std::optional<int> IconSelector::draggedIndex() const
{
    return _drag->dragged();
}

std::optional<int> IconSelector::hoverSlot() const
{
    return _drag->hover();
}

bool IconSelector::isAutoScrolling() const
{
    return _drag->isAutoScrolling();
}

void IconSelector::setScheduler(Scheduler &scheduler)
{
    _drag->setScheduler(scheduler);
}

// Previews the order as if the tile were dropped now: the dragged tile takes the hover slot and
// those between shift by one towards the gap. Dragging 1 over 3 shows 1 at 3, 2 at 1 and 3 at 2;
// dragging 3 over 1 shows 3 at 1, 1 at 2 and 2 at 3. Without a hover slot every tile is at home.
int IconSelector::shownSlot(int index) const
{
    const std::optional<int> dragged = _drag->dragged();
    const std::optional<int> hover = _drag->hover();
    if (!dragged || !hover)
        return index;
    const int d = *dragged;
    const int h = *hover;
    if (index == d)
        return h;
    if (h <= index && index < d)
        return index + 1;
    if (d < index && index <= h)
        return index - 1;
    return index;
}

void IconSelector::placeTiles(bool animate)
{
    int index = 0;
    for (const DomainId &id : std::as_const(_order)) {
        if (IconTile *tile = _tiles.value(id))
            moveTile(tile, slotPosition(shownSlot(index)), animate);
        // Counted also for icons without a tile, or the ones after them would land in the wrong
        // slot.
        ++index;
    }
    if (_retry)
        moveTile(_retry, slotPosition(index++), false);
    if (_upload)
        moveTile(_upload, slotPosition(index++), false);
}

// Sends a tile to a position, sliding only if asked, if it was placed before and if animation has
// a duration; otherwise it jumps. `_targets` keeps the destination rather than the current
// position, so a repeated call during a slide does not restart it.
void IconSelector::moveTile(QWidget *tile, QPoint to, bool animate)
{
    const auto known = _targets.constFind(tile);
    if (known != _targets.constEnd() && *known == to)
        return; // only tiles whose slot changes move
    const bool placedBefore = known != _targets.constEnd();
    _targets.insert(tile, to);
    auto *running = tile->findChild<QPropertyAnimation *>(QString(), Qt::FindDirectChildrenOnly);
    if (running)
        running->stop();
    const std::chrono::milliseconds duration = UiMetrics::animation(slideDuration);
    if (!animate || !placedBefore || duration.count() == 0) {
        tile->move(to);
        return;
    }
    if (!running)
        running = new QPropertyAnimation(tile, "pos", tile);
    running->setDuration(int(duration.count()));
    running->setEasingCurve(QEasingCurve::OutCubic);
    // A slide stopped halfway goes on from where the tile is now, without a jump.
    running->setStartValue(tile->pos());
    running->setEndValue(to);
    running->start();
}

void IconSelector::menuClosed()
{
    // Needs the tiles and the order to put the lifted tile back, so it comes before they are
    // cleared.
    endDrag();
    if (_selection)
        _selection->cancelDelete();
    // The tiles go with the menu; a later opening builds them again. Never
    // deleted at once: the close may come from a tile's own click.
    if (_popup && _popup->content()) {
        _popup->content()->hide();
        _popup->content()->deleteLater();
    }
    _tiles.clear();
    _targets.clear();
    _order.clear();
    _urls.clear();
    // The null area makes `syncMenu` and `syncTiles` return early until `buildMenu` sets a new
    // one.
    _area = nullptr;
    _scroll = nullptr;
}

void IconSelector::choose(const DomainId &id)
{
    if (!_selection)
        return;
    _selection->cancelDelete();
    // Closed first: choosing may make the owner replace this control.
    const QPointer<IconSelector> self(this);
    closeMenu();
    // `self` is tested first: if closing destroyed this control, its `_selection` must not be
    // read.
    if (self && _selection)
        _selection->select(id);
}

void IconSelector::toggleMark(const DomainId &id)
{
    // A mark cannot change while a tile is being dragged.
    if (_selection && !_drag->active())
        _selection->toggleDeleteCandidate(id);
}

void IconSelector::tilePressed(IconTile *tile, QPointF global)
{
    _pressed = tile;
    _pressAt = global;
}

void IconSelector::tileMoved(QPointF global)
{
    if (_drag->active()) {
        updateDrag(global);
        return;
    }
    if (!_pressed)
        return;
    // Sideways and downward movement are added: 6 right and 4 down count as 10. If no drag is
    // allowed the press is kept, so its release still chooses the icon.
    if ((global - _pressAt).manhattanLength() >= QApplication::startDragDistance() && canDrag()) {
        startDrag(_pressed, global);
        updateDrag(global);
    }
}

void IconSelector::tileReleased(QPointF global)
{
    IconTile *pressed = _pressed;
    // Cleared before `choose`, which may lead to this control being replaced.
    _pressed = nullptr;
    if (_drag->active()) {
        drop(global);
        return;
    }
    if (pressed)
        choose(pressed->id());
}

bool IconSelector::canDrag() const
{
    return _selection && !_selection->loading() && !_selection->reordering() && !_drag->active() && _area && _scroll;
}

// Hands the tile to the drag by its index in `_order`; a tile whose icon is no longer listed is
// ignored. Only icons count as slots, so nothing can be dropped on the retry or upload tile.
void IconSelector::startDrag(IconTile *tile, QPointF global)
{
    const int index = int(_order.indexOf(tile->id()));
    if (index < 0 || !_popup)
        return;
    _pressed = nullptr;
    // The picture follows the pointer over the menu; the tile's own place
    // stays empty.
    _drag->start(index, int(_order.size()), tile->grab(), global, tile->mapFromGlobal(global.toPoint()), _area,
                 _scroll, _popup);
    // Comes after `grab` above, which needs the tile still drawn in its place.
    tile->setLifted(true);
}

void IconSelector::updateDrag(QPointF global)
{
    _drag->move(global);
}

// Slot, index and order are read before `endDrag`, which forgets the drag. Both ids come from the
// order before the move: with A, B, C, D, dragging A to slot 2 calls `reorder` with A and C. A
// release outside the slots changes nothing.
void IconSelector::drop(QPointF global)
{
    const std::optional<int> slot = _drag->dropSlot(global);
    const std::optional<int> dragged = _drag->dragged();
    const QList<DomainId> order = _order;
    endDrag();
    if (!slot || !dragged || !_selection || *dragged >= order.size() || *slot >= order.size())
        return;
    detach(_selection->reorder(order.at(*dragged), order.at(*slot)), "finance icon reorder");
}

// Can be called at any time; without a drag it only forgets the press. That also keeps the release
// after an Escape from choosing the icon.
void IconSelector::endDrag()
{
    _pressed = nullptr;
    const std::optional<int> dragged = _drag->end();
    if (!dragged)
        return;
    if (*dragged < _order.size()) {
        if (IconTile *tile = _tiles.value(_order.at(*dragged)))
            tile->setLifted(false);
    }
    if (_area)
        placeTiles(false);
}

} // namespace quorvine::finance
