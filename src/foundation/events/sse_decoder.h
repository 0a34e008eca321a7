#pragma once

#include "foundation/events/sse_event.h"
#include "foundation/failure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

namespace quorvine::foundation {

//! Turns the bytes of an event stream, in chunks cut anywhere (inside a
//! "\r\n", inside a UTF-8 sequence), into events.
//!
//! Decoding stops at the first fault; the events completed before it are
//! still handed out by `next`, which then throws the fault. One event (its
//! unfinished line plus its data lines) may hold at most `maxEventBytes`, so a
//! stream that never ends a line cannot fill memory.
class SseDecoder
{
public:
    static constexpr qsizetype defaultMaxEventBytes = 1024 * 1024;

    explicit SseDecoder(qsizetype maxEventBytes = defaultMaxEventBytes);

    //! Decodes as much of the input as the chunk completes. Ignored after a
    //! fault or `finish`.
    void feed(QByteArrayView chunk);
    //! The end of the input. An event without its closing empty line is
    //! dropped.
    void finish();

    //! The next decoded event, or none while more input is needed. Throws
    //! the FormatFailure of the fault once every event before it was taken.
    std::optional<SseEvent> next();

    bool failed() const { return _fault.has_value(); }

private:
    void appendToLine(QByteArrayView bytes);
    void takeLine();
    std::optional<QString> lineText();
    void dispatch();
    void fail(QString message);

    qsizetype _maxEventBytes;
    QByteArray _line;
    bool _skipLineFeed = false;
    bool _atStart = true;
    bool _finished = false;
    QString _eventName;
    QStringList _dataLines;
    qsizetype _dataBytes = 0;
    std::deque<SseEvent> _decoded;
    std::optional<FormatFailure> _fault;
};

} // namespace quorvine::foundation
