#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace quorvine::foundation {

//! An overlay placed next to its anchor, inside the anchor's window: in the
//! overlay of the nearest `RootNavigator` above every route, or directly in
//! the window when there is no navigator. It never opens a native window and
//! never runs an event loop.
//!
//! A press outside the popup closes it; per popup that press is consumed (the
//! control under it sees nothing) or passed through. Escape closes the
//! topmost popup first. The popup also closes when its anchor is hidden or
//! deleted, when the navigator's top route changes, and when its host is resized.
class AnchoredPopup : public QWidget
{
    Q_OBJECT

public:
    enum class OutsideTap { Consume, PassThrough };

    struct Placement
    {
        int gap = 4;     //!< between the anchor and the popup
        int margin = 8;  //!< kept free at the host's edges
        bool matchAnchorWidth = false;
        bool preferAbove = false;
        //! Top-left on the anchor's top-left instead of beside it (a panel
        //! that covers its own trigger); `gap` and `preferAbove` do not apply.
        bool overAnchor = false;
        //! Moves the popup from the place computed above.
        QPoint offset;
        //! Replaces all of the above: the rectangle from the wanted size and
        //! the anchor's rectangle, both in the host's coordinates.
        std::function<QRect(QSize wanted, QRect anchor, QSize host)> custom;
    };

    //! The popup is deleted with its anchor; an open one is closed then, so
    //! an owner need not close it in its own destructor.
    explicit AnchoredPopup(QWidget *anchor);
    ~AnchoredPopup() override;

    QWidget *anchor() const { return _anchor; }
    //! Takes ownership of `content`, which fills the popup.
    void setContent(QWidget *content);
    QWidget *content() const { return _content; }
    void setPlacement(Placement placement) { _placement = placement; }
    const Placement &placement() const { return _placement; }
    void setOutsideTap(OutsideTap outsideTap) { _outsideTap = outsideTap; }
    OutsideTap outsideTap() const { return _outsideTap; }
    //! False: nothing in the popup ever takes the keyboard focus, so a press
    //! in it leaves the focus where it was (a suggestion panel under the field
    //! being typed in). Applies to content added later too.
    void setTakesFocus(bool takesFocus);
    bool takesFocus() const { return _takesFocus; }
    //! A submenu of `parent`: Escape and the host's back close the whole
    //! chain from its first popup, not only the topmost one.
    void setChainParent(AnchoredPopup *parent) { _chainParent = parent; }
    //! The first popup of the chain this one belongs to (itself when none).
    AnchoredPopup *chainRoot();

    //! Places the popup from the anchor's current rectangle and shows it on top.
    void open();
    //! Closes the popup; emits `closed()` when it was open.
    void dismiss();
    bool isOpen() const { return _open; }
    //! Recomputes the place from the anchor (after the content changed size).
    void reposition();

    //! The rectangle for a popup of `size` next to `anchor`, both in the host's
    //! coordinates, within a host of `hostSize`.
    static QRect placeNextTo(const QRect &anchor, QSize size, QSize hostSize, const Placement &placement);

    //! The topmost open popup hosted at `host` or inside it, or null.
    static AnchoredPopup *topmostIn(const QWidget *host);
    //! Whether `widget` is inside an open popup.
    static bool isInOpenPopup(const QWidget *widget);

signals:
    void opened();
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void anchorDestroyed(QObject *anchor);
    QWidget *resolveHost() const;
    void watchHost(QWidget *host);
    void keepFocusOut(QWidget *widget);

    QPointer<QWidget> _anchor;
    QPointer<QWidget> _content;
    QPointer<QWidget> _host;
    QPointer<QWidget> _focusBefore;
    QMetaObject::Connection _routeConnection;
    Placement _placement;
    QPointer<AnchoredPopup> _chainParent;
    OutsideTap _outsideTap = OutsideTap::Consume;
    bool _takesFocus = true;
    bool _open = false;
};

} // namespace quorvine::foundation
