#pragma once

#include "foundation/failure.h"
#include "foundation/json.h"

#include <QList>
#include <QPair>

#include <optional>

namespace quorvine::foundation {

//! The one failure of service calls. `status` is the HTTP status, or the
//! envelope code of a 2xx reply that carried an error; `offline` is true only
//! when the service could not be reached at all.
class ApiFailure : public Failure
{
public:
    struct Details
    {
        std::optional<int> status;
        std::optional<qint64> code;
        std::optional<Json> data;
        bool offline = false;
    };

    explicit ApiFailure(QString message);
    ApiFailure(QString message, Details details);

    std::optional<int> status() const { return _details.status; }
    std::optional<qint64> code() const { return _details.code; }
    const std::optional<Json> &data() const { return _details.data; }
    bool offline() const { return _details.offline; }

private:
    Details _details;
};

//! Messages for the named fields of an editor, in insertion order. The first
//! message is the failure's own.
class FieldFailures : public ApiFailure
{
public:
    using Fields = QList<QPair<QString, QString>>;

    explicit FieldFailures(Fields fields);

    const Fields &fields() const { return _fields; }
    //! The message for `key`, or an empty text.
    QString messageFor(const QString &key) const;

private:
    Fields _fields;
};

} // namespace quorvine::foundation
