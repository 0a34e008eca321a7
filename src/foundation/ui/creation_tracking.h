#pragma once

#include <QString>

#include <optional>
#include <source_location>

class QWidget;

namespace quorvine::foundation {

//! Where a control was created: the compiler's file name (absolute or
//! relative, as the build passed it) and the line.
struct CreationPlace
{
    QString file;
    int line = 0;

    friend bool operator==(const CreationPlace &, const CreationPlace &) = default;
};

//! Records on `widget` the place of the call as dynamic properties and returns
//! `widget`, so a creation reads `auto *label = track(new QLabel(this));`.
//! A later call overwrites the record: the innermost factory that calls it
//! first loses to the screen that tracks the result.
template<typename W>
W *track(W *widget, std::source_location where = std::source_location::current());

//! The record of `widget` itself, or none; untracked widgets are resolved by
//! the caller through their parents.
std::optional<CreationPlace> creationPlace(const QWidget *widget);

namespace detail {
void recordCreationPlace(QWidget *widget, const char *file, int line);
}

template<typename W>
W *track(W *widget, std::source_location where)
{
    detail::recordCreationPlace(widget, where.file_name(), static_cast<int>(where.line()));
    return widget;
}

} // namespace quorvine::foundation
