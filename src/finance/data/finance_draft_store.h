#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace quorvine::finance {

//! Unsent finance work kept on this machine, as texts under keys of the
//! finance screens (a draft scope, then ".new-" and the record type, or
//! ".custom-icons"). Writes and removals may fail; the screens ignore that.
class FinanceDraftStore
{
public:
    virtual ~FinanceDraftStore();

    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString text) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
};

} // namespace quorvine::finance
