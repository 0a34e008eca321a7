#pragma once

#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <string_view>

namespace quorvine::projects {

//! One record of the configuration service: a model definition, a route
//! chain or a price version. It keeps the service's object whole ("id"
//! included) and reads typed values out of it when they are asked for, so a
//! malformed value fails only the read that meets it.
class OrvikConfigurationItem
{
public:
    //! Checks only "id" ("后端 ID 必须字符串化" unless text, then the id's own
    //! check) and keeps the whole object.
    static OrvikConfigurationItem fromJson(const foundation::Json &map);

    const foundation::DomainId &id() const { return _id; }
    //! The object as the service sent it.
    const foundation::Json &raw() const { return *_raw; }

    //! The text under `key`; empty when absent or null; the string failure
    //! of the key for any other value.
    QString text(std::string_view key) const;
    //! "model_name" when not empty, else "name".
    QString name() const;
    QString status() const;
    //! "capabilities" as a list of texts ("接口列表格式不正确" when it is no list).
    QStringList capabilities() const;
    //! The objects of "route_plan" in stored order ("接口列表格式不正确",
    //! "接口对象格式不正确").
    QList<foundation::Json> nodes() const;
    //! "provider" + "/" + "model_id": how models and route nodes are matched.
    QString modelKey() const;
    //! The eight keys provider, model_id, model_name, capabilities, reasoning,
    //! web_search, attachment, status in that order, null where raw lacks one:
    //! the expected state of an edited model.
    foundation::Json definition() const;

    friend bool operator==(const OrvikConfigurationItem &left, const OrvikConfigurationItem &right)
    {
        return left._id == right._id && *left._raw == *right._raw;
    }

private:
    OrvikConfigurationItem(foundation::DomainId id, std::shared_ptr<const foundation::Json> raw);

    foundation::DomainId _id;
    std::shared_ptr<const foundation::Json> _raw;
};

//! The text under `key` of a configuration object such as a route node:
//! empty when absent or null, the string failure of the key otherwise.
QString configurationText(const foundation::Json &map, std::string_view key);

} // namespace quorvine::projects
