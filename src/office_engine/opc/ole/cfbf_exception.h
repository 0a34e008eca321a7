#pragma once

#include "foundation/failure.h"

namespace quorvine::office_engine {

//! A structural fault of a compound file (a cycle, a sector outside the
//! allocation table, a truncated chain). The message is English: it names the
//! fault for a developer, and callers show their own text to the operator.
class CfbfException : public foundation::Failure
{
public:
    using Failure::Failure;

    //! "CfbfException: " and the message, for logs.
    QString debugText() const;
};

} // namespace quorvine::office_engine
