#pragma once

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace quorvine::foundation {
class DisposeGuard;
}

namespace quorvine::app {

//! The control between the workspace and one feature screen. A host makes its
//! view models once, when it is created, starts their first load, shows the
//! feature's view, and ends the view models when it is removed (deleted):
//! each view model in the order it adopted them,
//! `dispose()` and then `deleteLater()`, so that late load results and the
//! view being torn down find them disposed but alive. The workspace replaces a
//! host, and so its view models, by giving it a new key.
class ModulePageHost : public QWidget
{
    Q_OBJECT

public:
    ~ModulePageHost() override;

    //! The view models, in the order they are disposed.
    QList<foundation::DisposeGuard *> models() const;
    //! The feature's screen, the host's only child in its layout.
    QWidget *view() const { return _view; }

    //! Removal: disposes the view models (each `dispose()`, then
    //! `deleteLater()`), once. The workspace calls it when it replaces the
    //! host, before the widget itself is deleted later; deletion calls it too.
    virtual void remove();

protected:
    explicit ModulePageHost(QWidget *parent);

    //! Takes ownership of `model`; answers it.
    foundation::DisposeGuard *adopt(foundation::DisposeGuard *model);
    //! Shows `view` in place of the previous one, which is deleted later.
    void setView(QWidget *view);
    //! Disposes the view models in adoption order, once. A host with clean-up
    //! of its own that must come first overrides `remove`, and its destructor
    //! calls its own `remove` while its members still exist.
    void disposeModels();
    //! Starts a first load; nobody awaits it, and its failure is logged.
    static void startLoad(QCoro::Task<> load, const char *what);

private:
    QList<QPointer<foundation::DisposeGuard>> _models;
    QPointer<QWidget> _view;
};

} // namespace quorvine::app
