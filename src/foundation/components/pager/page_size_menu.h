#pragma once

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

class QVariantAnimation;
class QVBoxLayout;
class QScrollArea;

namespace quorvine::foundation {

class AnchoredPopup;
class AppButton;
class AppMenuSurface;

//! The records-per-page button of the pager ("table-page-size", "N 条/页")
//! and its anchored menu of sizes ("table-page-size-menu" inside the reveal
//! "table-page-size-transition"). The menu opens below the button, or above
//! it when the room below is short and the room above is larger, and
//! animates for 100 ms (0 with reduced motion). A press outside closes it
//! and still reaches the control under the pointer.
class PageSizeMenu : public QWidget
{
    Q_OBJECT

public:
    enum class MenuState { Closed, Opening, Open, Closing };

    //! Where the menu goes and how big its items are.
    struct Geometry
    {
        QRect rect;
        bool upwards = false;
        QSize itemSize;
        bool operator==(const Geometry &) const = default;
    };

    static constexpr int standardSizes[] = {10, 20, 30, 50, 100};

    explicit PageSizeMenu(QWidget *parent = nullptr);
    ~PageSizeMenu() override;

    int pageSize() const { return _pageSize; }
    void setPageSize(int pageSize);
    bool busy() const { return _busy; }
    void setBusy(bool busy);
    //! Called with a newly chosen size; the pager passes the view model's
    //! page-size change (its task detached there).
    void setOnChanged(std::function<void(int)> onChanged) { _onChanged = std::move(onChanged); }

    AppButton *trigger() const { return _trigger; }
    MenuState menuState() const { return _state; }
    bool menuShown() const { return _state != MenuState::Closed; }
    //! The menu's geometry of the last opening, in the overlay's coordinates.
    const Geometry &lastGeometry() const { return _geometry; }

    void openMenu();
    void closeMenu();
    //! The operator chose `size` in the menu.
    void choose(int size);

    //! The standard sizes plus `pageSize` (when at least 1), ascending, once each.
    static QList<int> offeredSizes(int pageSize);
    //! The menu's place for an anchor `anchor` in an overlay of `overlay`
    //! with the window's `insets`, for `itemCount` items of which the widest
    //! needs `widestItem` and the tallest `tallestItem`.
    static Geometry geometryFor(const QRect &anchor, QSize overlay, QMargins insets, int widestItem, int tallestItem,
                                int itemCount);

private:
    void buildMenu();
    void runAnimation(bool forward);
    void animationEnded();
    void setProgress(qreal progress);
    void restyleTrigger();
    void sync();
    bool eventFilter(QObject *watched, QEvent *event) override;

    int _pageSize = 10;
    bool _busy = false;
    std::function<void(int)> _onChanged;
    AppButton *_trigger = nullptr;
    QPointer<AnchoredPopup> _popup;
    QWidget *_reveal = nullptr;
    AppMenuSurface *_surface = nullptr;
    QList<AppButton *> _items;
    QVariantAnimation *_animation = nullptr;
    MenuState _state = MenuState::Closed;
    Geometry _geometry;
    qreal _progress = 0;
};

} // namespace quorvine::foundation
