#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace quorvine::foundation {

//! The local key-value settings of the console. Keys are used exactly as
//! given (dots, slashes and all). Reads answer none for a missing key; every
//! operation fails with a StateFailure when the store cannot be used, and a
//! truth-value read of a value that is not one fails with a FormatFailure.
class Preferences
{
public:
    virtual ~Preferences();

    virtual QCoro::Task<std::optional<QString>> readText(QString key) = 0;
    virtual QCoro::Task<> writeText(QString key, QString value) = 0;
    virtual QCoro::Task<std::optional<bool>> readBool(QString key) = 0;
    virtual QCoro::Task<> writeBool(QString key, bool value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
};

} // namespace quorvine::foundation
