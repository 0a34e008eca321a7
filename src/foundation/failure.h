#pragma once

#include <QString>

#include <exception>
#include <string>

namespace quorvine::foundation {

//! Root of every failure the console throws. `what()` and `message()` are the
//! text an operator (or, for format failures, a developer) reads.
class Failure : public std::exception
{
public:
    explicit Failure(QString message);
    ~Failure() override;

    const QString &message() const { return _message; }
    const char *what() const noexcept override { return _utf8.c_str(); }

private:
    QString _message;
    std::string _utf8;
};

//! A value from the service or a file did not have the expected shape.
//! `source` is the offending input where one is worth keeping for a developer.
class FormatFailure : public Failure
{
public:
    explicit FormatFailure(QString message, QString source = {});

    const QString &source() const { return _source; }

private:
    QString _source;
};

//! An operation was asked for in a state that does not allow it.
class StateFailure : public Failure
{
public:
    using Failure::Failure;
};

//! A caller handed in an argument outside the operation's contract.
class ArgumentFailure : public Failure
{
public:
    using Failure::Failure;
};

//! A read outside a buffer or an index outside a list: a damaged input rather
//! than one of the wrong shape, so it is deliberately no FormatFailure.
class RangeFailure : public Failure
{
public:
    using Failure::Failure;
};

} // namespace quorvine::foundation
