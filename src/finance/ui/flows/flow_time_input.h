#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QLineEdit;

namespace quorvine::finance {

//! The typing aid of the paid-time field, kept on its line edit: digits typed
//! at the end are masked as a form time (202601011230 shows 2026-01-01
//! 12:30); other edits stay when they still read as the start of a form time
//! or shorten the text, and are undone otherwise. Leaving the field completes
//! the time (2026-01-01 12:30:00) and runs `onCompleted`.
//!
//! The masking follows `textEdited`, since a validator may not rewrite text.
class FlowTimeInput : public QObject
{
    Q_OBJECT

public:
    //! Owned by `edit`.
    FlowTimeInput(QLineEdit *edit, std::function<void()> onCompleted);

    //! Completes the text now (also the first step of a save); true when it changed.
    bool complete();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void edited(const QString &text);

    QPointer<QLineEdit> _edit;
    std::function<void()> _onCompleted;
    //! The text as last accepted, also after changes made by code.
    QString _accepted;
};

} // namespace quorvine::finance
