#pragma once

#include "foundation/change_notifier.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace quorvine::foundation {

//! Shows a view model's error text as an error toast, once per change: the
//! same text notified again is not shown again; after the error changed (to
//! another text, or to none and back) it is. Only the newest of a burst set
//! within one turn of the event loop is shown. Owned by `context`.
class ErrorToastListener : public QObject
{
    Q_OBJECT

public:
    using ErrorReader = std::function<std::optional<QString>()>;

    //! Checks once right away, so an error already present is shown after
    //! the current frame.
    ErrorToastListener(QWidget *context, ChangeNotifier *listenable, ErrorReader error);

    //! Watches another view model: forgets the last error seen and checks again.
    void setListenable(ChangeNotifier *listenable, ErrorReader error);
    //! Replaces the reader for the same view model and checks again.
    void setErrorReader(ErrorReader error);

private:
    void check();
    void showLater(QString text, int change);

    QPointer<QWidget> _context;
    QPointer<ChangeNotifier> _listenable;
    QMetaObject::Connection _subscription;
    ErrorReader _error;
    std::optional<QString> _lastError;
    int _changes = 0;
};

} // namespace quorvine::foundation
