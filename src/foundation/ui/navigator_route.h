#pragma once

#include "foundation/async/async_completion.h"

#include <QMargins>
#include <QColor>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

namespace quorvine::foundation {

class RootNavigator;

enum class RouteKind {
    Page,   //!< covers the whole navigator area
    Dialog, //!< modal content over a barrier
    Bubble, //!< a dialog route placed next to its anchor, over a transparent barrier by default
};

//! How a route is shown and how it may be dismissed.
struct RouteSettings
{
    RouteKind kind = RouteKind::Page;
    //! A click on the barrier, and Escape, close the route with `barrierResult`.
    bool barrierDismissible = false;
    //! Dialog and bubble routes only. None: the standard dim barrier for a
    //! dialog, transparent for a bubble.
    std::optional<QColor> barrierColor;
    //! The result of a route closed by its barrier or by Escape.
    QVariant barrierResult;
    //! Where the content goes, given the navigator's area. None: a page fills
    //! the area and a dialog is centred inside the standard insets.
    std::function<QRect(const QRect &area, const QWidget *content)> place;
    //! The route's objectName.
    QString key;
};

//! One entry of a `RootNavigator`: the layer that holds a page, a dialog and
//! its barrier, or a bubble. Created and owned by the navigator; deleted once
//! popped.
class NavigatorRoute : public QWidget
{
    Q_OBJECT

public:
    ~NavigatorRoute() override;

    RouteKind kind() const { return _settings.kind; }
    //! Dialogs and bubbles: the routes `closeAppDialog` may close.
    bool isDialog() const { return _settings.kind != RouteKind::Page; }
    const RouteSettings &settings() const { return _settings; }
    QWidget *content() const { return _content; }
    RootNavigator *navigator() const;
    //! False once the route has been popped.
    bool isActive() const { return _active; }
    QColor barrierColor() const;

    //! Completes with the value the route is popped with (an invalid
    //! QVariant when popped without one). Safe to await after the route is gone.
    QCoro::Task<QVariant> result() const;
    AsyncCompletion<QVariant> completion() const { return _completion; }

    //! The route holding `widget` (or `widget` itself when it is one), or null.
    static NavigatorRoute *enclosing(const QWidget *widget);
    //! The toolkit's standard dim barrier: black at 54%.
    static QColor standardBarrierColor();
    //! The standard placement of dialog content: its preferred size within
    //! 40 px side and 24 px top and bottom insets, at least 280 wide, centred.
    static QRect centredDialogRect(const QRect &area, const QWidget *content);
    //! The same placement within `insets` of the area.
    static QRect centredDialogRect(const QRect &area, const QWidget *content, const QMargins &insets);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    //! Keeps Tab and Backtab inside a dialog: the focus trap.
    bool focusNextPrevChild(bool next) override;

private:
    friend class RootNavigator;

    NavigatorRoute(RootNavigator *navigator, QWidget *content, RouteSettings settings);
    void layoutContent();
    bool onBarrier(const QPoint &position) const;
    //! Marks the route popped; the completion is finished separately so that
    //! the navigator can settle its state before awaiters resume.
    void markPopped() { _active = false; }
    void finish(const QVariant &result);
    //! Tab order: a dialog's visual order, a page's focus chain.
    QList<QWidget *> focusChain() const;
    //! A dialog hands the focus to its first editable field while the layer
    //! itself holds it. Answers whether a field took it.
    bool focusFirstField();

    RouteSettings _settings;
    QPointer<QWidget> _content;
    QPointer<QWidget> _focusBefore;
    AsyncCompletion<QVariant> _completion;
    bool _active = true;
    bool _pressOnBarrier = false;
};

} // namespace quorvine::foundation
