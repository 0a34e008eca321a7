#include "finance/ui/flows/flow_time_input.h"

#include "finance/models/finance_time.h"

#include <QEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace quorvine::finance {

FlowTimeInput::FlowTimeInput(QLineEdit *edit, std::function<void()> onCompleted)
    : QObject(edit)
    , _edit(edit)
    , _onCompleted(std::move(onCompleted))
    , _accepted(edit->text())
{
    // textChanged follows every change, the ones made here included; the
    // accepted text is always what the field shows.
    connect(edit, &QLineEdit::textChanged, this, [this] { _accepted = _edit ? _edit->text() : QString(); });
    // textEdited comes before textChanged for the same edit, so `_accepted`
    // still holds the text before it.
    connect(edit, &QLineEdit::textEdited, this, [this](const QString &text) { edited(text); });
    edit->installEventFilter(this);
}

void FlowTimeInput::edited(const QString &text)
{
    if (!_edit)
        return;
    const QString before = _accepted;
    if (const std::optional<QString> masked = autoFormatFinanceTime(before, text)) {
        if (*masked != text) {
            _edit->setText(*masked);
            _edit->setCursorPosition(int(masked->size()));
        }
        return;
    }
    if (financeFormTimeInput().match(text).hasMatch() || before.startsWith(text))
        return;
    // Refused: the text goes back to what it was, the cursor where the edit began.
    const int cursor = std::min(_edit->cursorPosition(), int(before.size()));
    _edit->setText(before);
    _edit->setCursorPosition(cursor);
}

bool FlowTimeInput::complete()
{
    if (!_edit)
        return false;
    const QString completed = completeFinanceFormTime(_edit->text());
    if (completed == _edit->text())
        return false;
    _edit->setText(completed);
    _edit->setCursorPosition(int(completed.size()));
    if (_onCompleted)
        _onCompleted();
    return true;
}

bool FlowTimeInput::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _edit && event->type() == QEvent::FocusOut)
        complete();
    return QObject::eventFilter(watched, event);
}

} // namespace quorvine::finance
