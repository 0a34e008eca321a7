#pragma once

#include "foundation/async/scheduler.h"
#include "foundation/domain_id.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <optional>
#include <utility>

class QAbstractButton;
class QLabel;
class QScrollArea;

namespace quorvine::foundation {
class AnchoredPopup;
class ImageCache;
} // namespace quorvine::foundation

namespace quorvine::finance {

class FinanceIconSelection;
class FlowIcon;
class IconAnchor;
class IconMenuDrag;
class IconTile;

//! The chooser of finance icons: a button showing the current choice that
//! opens a menu of every icon as 64 px tiles, where a click chooses, a drag
//! onto another tile's place reorders, a right click marks an icon for
//! deletion and the last tiles retry a failed load or upload a picture.
//! Every action goes through the selection; the control keeps only the drag.
//!
//! The drag is this control's own mouse tracking inside the menu, so the
//! tiles can slide aside while it runs (a platform drag would hold a nested
//! loop that freezes them).
class IconSelector : public QWidget
{
    Q_OBJECT

public:
    static constexpr int tileSide = 64;
    static constexpr int tileGap = 8;
    static constexpr int tilesPerRow = 6;
    static constexpr int menuMargin = 8;
    static constexpr int menuMaximumHeight = 320;

    static inline const QString optionsKey = QStringLiteral("finance-icon-options");
    static inline const QString uploadKey = QStringLiteral("finance-icon-upload");
    static inline const QString retryKey = QStringLiteral("finance-icon-retry");
    static inline const QString dragPreviewKey = QStringLiteral("finance-icon-drag-preview");
    static QString optionKey(const foundation::DomainId &id);
    static QString deleteKey(const foundation::DomainId &id);
    //! min(tiles, 6) × 72 − 8.
    static int tileAreaWidth(int tiles);
    //! The top-left of slot `slot` in the tile area.
    static QPoint slotPosition(int slot);

    //! `selection` (owned by the caller) may be replaced later; `placeholder`
    //! (taken over) shows in the button while nothing is chosen; `images`
    //! must outlive the control.
    IconSelector(FinanceIconSelection *selection, bool enabled, const QString &anchorKey, QWidget *placeholder,
                 int anchorSize, foundation::ImageCache *images, QWidget *parent = nullptr);
    ~IconSelector() override;

    FinanceIconSelection *selection() const;
    //! Moves the listening to `selection`.
    void setSelection(FinanceIconSelection *selection);
    void setControlEnabled(bool enabled);
    //! Timers of the edge scrolling while dragging (the system's by default).
    void setScheduler(foundation::Scheduler &scheduler);

    QAbstractButton *anchorButton() const;
    //! How many tiles the menu has: the icons, "重试" and "上传".
    int tileCount() const;

    void openMenu();
    void closeMenu();
    bool menuOpen() const;
    //! The menu's tile area, or null while closed.
    QWidget *tileArea() const;
    QScrollArea *menuScroll() const;

    std::optional<int> draggedIndex() const;
    std::optional<int> hoverSlot() const;
    //! The slot the icon at `index` is shown in (where its move ends).
    int shownSlot(int index) const;
    bool isAutoScrolling() const;

private:
    friend class IconTile;

    void listen();
    void sync();
    void syncAnchor();
    void syncMenu();
    void syncTiles();
    //! The first and last slot near the menu's view.
    std::pair<int, int> slotsInView() const;
    void reportError();
    void buildMenu();
    void placeTiles(bool animate);
    void moveTile(QWidget *tile, QPoint to, bool animate);
    void menuClosed();

    void choose(const foundation::DomainId &id);
    void toggleMark(const foundation::DomainId &id);
    void tilePressed(IconTile *tile, QPointF global);
    void tileMoved(QPointF global);
    void tileReleased(QPointF global);
    bool canDrag() const;
    void startDrag(IconTile *tile, QPointF global);
    void updateDrag(QPointF global);
    void drop(QPointF global);
    void endDrag();

    QPointer<FinanceIconSelection> _selection;
    bool _enabled;
    int _anchorSize;
    QPointer<foundation::ImageCache> _images;
    IconAnchor *_anchor;
    FlowIcon *_anchorIcon;
    QPointer<QWidget> _placeholder;
    QMetaObject::Connection _subscription;

    QPointer<foundation::AnchoredPopup> _popup;
    QPointer<QScrollArea> _scroll;
    QPointer<QWidget> _area;
    QList<foundation::DomainId> _order; //!< the icon ids the tiles show, in list order
    QHash<foundation::DomainId, QString> _urls;
    QHash<foundation::DomainId, IconTile *> _tiles; //!< made only near the view
    QPointer<QAbstractButton> _retry;
    QPointer<QAbstractButton> _upload;
    QHash<QWidget *, QPoint> _targets; //!< where each tile is shown or moving to

    // Press and drag.
    QPointer<IconTile> _pressed;
    QPointF _pressAt;
    IconMenuDrag *_drag = nullptr;
};

} // namespace quorvine::finance
