#pragma once

#include "foundation/domain_id.h"

#include <QSet>
#include <QString>

namespace quorvine::authorization {

//! The part of an access snapshot that the workspace layout depends on. Two
//! values are equal when ids, flags and both sets agree, whatever the order
//! in which the service listed permissions and modules.
class AccessCapabilities
{
public:
    AccessCapabilities(foundation::DomainId userId, foundation::DomainId tenantId, bool administrator,
                       bool superAdministrator, QSet<QString> permissions, QSet<QString> moduleCodes);

    const foundation::DomainId &userId() const { return _userId; }
    const foundation::DomainId &tenantId() const { return _tenantId; }
    bool administrator() const { return _administrator; }
    bool superAdministrator() const { return _superAdministrator; }
    const QSet<QString> &permissions() const { return _permissions; }
    const QSet<QString> &moduleCodes() const { return _moduleCodes; }

    friend bool operator==(const AccessCapabilities &, const AccessCapabilities &) = default;

private:
    foundation::DomainId _userId;
    foundation::DomainId _tenantId;
    bool _administrator;
    bool _superAdministrator;
    QSet<QString> _permissions;
    QSet<QString> _moduleCodes;
};

//! Combines the ids, the flags and order-independent hashes of both sets.
size_t qHash(const AccessCapabilities &capabilities, size_t seed = 0);

} // namespace quorvine::authorization
