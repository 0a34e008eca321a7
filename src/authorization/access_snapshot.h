#pragma once

#include "authorization/access_capabilities.h"
#include "authorization/product_module.h"
#include "authorization/profile_assignment.h"
#include "authorization/sidebar_role.h"
#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace quorvine::authorization {

//! What the console knows about the signed-in operator: identity, company,
//! assignments, roles, permission codes and readable modules. Immutable; the
//! only ways to a changed value are `withProfile` and `withTenantLogo`.
class AccessSnapshot
{
public:
    //! Builds the snapshot from the `/me/context` object and the `/me/modules`
    //! list. Throws FormatFailure on the first field that does not fit; no
    //! partial snapshot is ever produced.
    static AccessSnapshot fromJson(const foundation::Json &context, const foundation::Json &modules);

    const foundation::DomainId &userId() const { return _userId; }
    const foundation::DomainId &tenantId() const { return _tenantId; }
    const QString &nickname() const { return _nickname; }
    //! Empty when the service sent none.
    const QString &phone() const { return _phone; }
    const QString &tenantName() const { return _tenantName; }
    const std::optional<QString> &staffNo() const { return _staffNo; }
    const std::optional<QString> &avatarUrl() const { return _avatarUrl; }
    const std::optional<QString> &gender() const { return _gender; }
    const std::optional<QString> &tenantLogoUrl() const { return _tenantLogoUrl; }
    const QList<ProfileAssignment> &assignments() const { return _assignments; }
    const QList<SidebarRole> &sidebarRoles() const { return _sidebarRoles; }
    bool administrator() const { return _administrator; }
    bool superAdministrator() const { return _superAdministrator; }
    const QSet<QString> &permissions() const { return _permissions; }
    const QList<ProductModule> &modules() const { return _modules; }
    //! UTC instant at which a scheduled grant or revocation takes effect.
    const std::optional<QDateTime> &nextAccessChangeAt() const { return _nextAccessChangeAt; }

    //! Exact, case-sensitive membership of a permission code such as
    //! "FINANCE_MANAGEMENT-BUSINESS_FLOW.WRITE".
    bool allows(const QString &permissionCode) const;
    AccessCapabilities capabilities() const;

    //! A copy with the operator's own profile fields replaced.
    AccessSnapshot withProfile(QString nickname, std::optional<QString> avatarUrl, QString phone) const;
    //! A copy with the company logo replaced.
    AccessSnapshot withTenantLogo(std::optional<QString> tenantLogoUrl) const;

private:
    AccessSnapshot(foundation::DomainId userId, foundation::DomainId tenantId);

    foundation::DomainId _userId;
    foundation::DomainId _tenantId;
    QString _nickname;
    QString _phone;
    QString _tenantName;
    std::optional<QString> _staffNo;
    std::optional<QString> _avatarUrl;
    std::optional<QString> _gender;
    std::optional<QString> _tenantLogoUrl;
    QList<ProfileAssignment> _assignments;
    QList<SidebarRole> _sidebarRoles;
    bool _administrator = false;
    bool _superAdministrator = false;
    QSet<QString> _permissions;
    QList<ProductModule> _modules;
    std::optional<QDateTime> _nextAccessChangeAt;
};

} // namespace quorvine::authorization
