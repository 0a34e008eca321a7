/*
 * Turns a notifier's error text into toasts. Each notification runs check(), which reads the text,
 * compares it with the last one seen and hands a new one to showLater(). The counter _changes ties
 * a queued toast to the state that asked for it, so an outdated toast is dropped.
 */
#include "foundation/components/feedback/error_toast_listener.h"

#include "foundation/components/feedback/app_toast.h"
#include "foundation/logging.h"

#include <QTimer>

#include <exception>

namespace quorvine::foundation {

ErrorToastListener::ErrorToastListener(QWidget *context, ChangeNotifier *listenable, ErrorReader error)
    : QObject(context)
    , _context(context)
{
    setListenable(listenable, std::move(error));
}

void ErrorToastListener::setListenable(ChangeNotifier *listenable, ErrorReader error)
{
    disconnect(_subscription);
    _listenable = listenable;
    _error = std::move(error);
    _lastError.reset();
    // Outdates a toast still queued for the previous notifier, even when the new one has no error.
    ++_changes;
    if (listenable)
        _subscription = connect(listenable, &ChangeNotifier::changed, this, [this] { check(); });
    check();
}

void ErrorToastListener::setErrorReader(ErrorReader error)
{
    _error = std::move(error);
    check();
}

void ErrorToastListener::check()
{
    std::optional<QString> current;
    if (_listenable && _error) {
        try {
            current = _error();
        } catch (const std::exception &failure) {
            // _lastError stays as it was, so the next notification is still compared with the last
            // text read successfully.
            qCWarning(lcFoundation) << "error reader failed:" << failure.what();
            return;
        }
    }
    if (current == _lastError)
        return;
    _lastError = current;
    // A change to none counts too: an error makes this 2, clearing it in the same turn makes it 3,
    // and the queued toast holding 2 gives up.
    const int change = ++_changes;
    if (!current)
        return;
    showLater(*current, change);
}

void ErrorToastListener::showLater(QString text, int change)
{
    // After the current frame: a newer error set meanwhile wins.
    QTimer::singleShot(0, this, [this, text = std::move(text), change] {
        if (!_context || change != _changes)
            return;
        try {
            AppToast::error(_context, text);
        } catch (const std::exception &failure) {
            qCWarning(lcFoundation) << "error toast not shown:" << failure.what();
        }
    });
}

} // namespace quorvine::foundation
