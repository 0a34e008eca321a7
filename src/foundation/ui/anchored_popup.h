#pragma once

#include <QPointer>
#include <QWidget>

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
    };

    //! The popup is deleted with its anchor.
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
    QWidget *resolveHost() const;
    void watchHost(QWidget *host);

    QPointer<QWidget> _anchor;
    QPointer<QWidget> _content;
    QPointer<QWidget> _host;
    QPointer<QWidget> _focusBefore;
    QMetaObject::Connection _routeConnection;
    Placement _placement;
    OutsideTap _outsideTap = OutsideTap::Consume;
    bool _open = false;
};

} // namespace quorvine::foundation
