#pragma once

#include "foundation/ui/navigator_route.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

namespace quorvine::foundation {

//! The main window's central widget: a home widget under a stack of page,
//! dialog and bubble routes, all inside the window. Anchored popups open in
//! its overlay above every route.
//!
//! A dialog's barrier blocks the input below it and keeps the keyboard focus
//! inside the dialog. Escape and the host's "back" reach the topmost layer
//! first: an open popup, then the top route.
class RootNavigator : public QWidget
{
    Q_OBJECT

public:
    explicit RootNavigator(QWidget *parent = nullptr);
    ~RootNavigator() override;

    //! The nearest navigator at `context` or above it, or null.
    static RootNavigator *of(const QWidget *context);

    //! Replaces the home widget (the first route); the old one is deleted.
    void setHome(QWidget *home);
    QWidget *home() const { return _home; }

    //! Pushes `content` as a new top route and answers the route at once.
    NavigatorRoute *open(QWidget *content, RouteSettings settings = {});
    //! Pushes `content` and completes with the route's result when it is popped.
    QCoro::Task<QVariant> push(QWidget *content, RouteSettings settings = {});

    //! Pops the top route with `result`; false when only the home is shown.
    bool pop(QVariant result = {});
    //! Pops `route` only when it is the current route.
    bool popRoute(NavigatorRoute *route, QVariant result = {});
    //! Pops every route, pages and dialogs alike, each without a result.
    void popToFirst();

    //! Whether `route` is the topmost route.
    bool isCurrent(const NavigatorRoute *route) const;
    //! The topmost route, or null when the home is current.
    NavigatorRoute *topRoute() const;
    QList<NavigatorRoute *> routes() const;
    //! No route and no popup stands above the home.
    bool homeIsCurrent() const;

    //! The host's "back": closes the topmost popup; else pops a pushed page
    //! on top; a dialog on top takes the step and does nothing. Answers
    //! false when nothing stood above the home, so the caller may walk its
    //! own history instead.
    bool handleBack();
    //! Escape: closes the topmost popup; else closes the top route when it
    //! may be dismissed by its barrier. Answers whether it closed anything.
    bool handleEscape();

    //! A layer inside a route (or the home), such as an open end drawer:
    //! while `holder` is visible in the current route, back and Escape reach
    //! `step` after the popups and before the route; `step` (true for
    //! Escape) answers whether it took the step. The latest holder goes first.
    void holdBack(QWidget *holder, std::function<bool(bool escape)> step);
    void releaseBack(QWidget *holder);

signals:
    //! After every push and pop; null when the home became current.
    void topRouteChanged(quorvine::foundation::NavigatorRoute *route);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void removeRoutes(QList<NavigatorRoute *> removed, QList<QVariant> results);
    void updateCovering();
    void keepFocusInTopDialog(QWidget *now);
    void forgetRoute(QObject *route);
    //! The step of the latest visible holder in the current route; false when none took it.
    bool offerToHolders(bool escape);

    QPointer<QWidget> _home;
    QList<QPointer<NavigatorRoute>> _routes;
    struct BackHolder
    {
        QPointer<QWidget> holder;
        std::function<bool(bool)> step;
    };
    QList<BackHolder> _backHolders;
    QMetaObject::Connection _focusConnection;
    bool _disposed = false;
};

} // namespace quorvine::foundation
