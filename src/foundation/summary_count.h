#pragma once

#include <QCoroTask>
#include <QString>

#include <string>

namespace quorvine::foundation {

class HttpApiClient;

//! GET `path` and answer the integer under `key` of the reply data, which must
//! be an object. Transport, service and format failures reach the caller.
//! `client` must outlive the read.
QCoro::Task<qint64> readSummaryCount(HttpApiClient &client, QString path, std::string key);

} // namespace quorvine::foundation
