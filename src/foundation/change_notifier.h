#pragma once

#include <QObject>

namespace quorvine::foundation {

//! A change-notifying object. Listeners connect to `changed()` with a context
//! object. Once disposed it never emits again and has dropped its listeners.
class ChangeNotifier : public QObject
{
    Q_OBJECT

public:
    explicit ChangeNotifier(QObject *parent = nullptr);

    bool disposed() const { return _disposed; }

    void notifyListeners();
    //! Marks the notifier disposed and disconnects every listener. Owners call
    //! `deleteLater()` afterwards.
    virtual void dispose();

signals:
    void changed();

private:
    bool _disposed = false;
};

} // namespace quorvine::foundation
