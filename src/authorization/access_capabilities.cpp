/*
 * Builds the comparable summary of an operator's access and hashes it for use as a key in Qt's
 * hash containers. The hash draws on the same six members that equality compares, so equal values
 * hash alike.
 */
#include "authorization/access_capabilities.h"

#include <QHashFunctions>

namespace quorvine::authorization {

AccessCapabilities::AccessCapabilities(foundation::DomainId userId, foundation::DomainId tenantId,
                                       bool administrator, bool superAdministrator, QSet<QString> permissions,
                                       QSet<QString> moduleCodes)
    : _userId(std::move(userId))
    , _tenantId(std::move(tenantId))
    , _administrator(administrator)
    , _superAdministrator(superAdministrator)
    , _permissions(std::move(permissions))
    , _moduleCodes(std::move(moduleCodes))
{
}

size_t qHash(const AccessCapabilities &capabilities, size_t seed)
{
    // Iteration order of a QSet depends on its history, so the members are
    // combined commutatively.
    const size_t permissions = qHashRangeCommutative(capabilities.permissions().cbegin(),
                                                     capabilities.permissions().cend(), seed);
    // Insertion order must not count: {A, B} and {B, A} compare equal and therefore need one hash.
    const size_t moduleCodes = qHashRangeCommutative(capabilities.moduleCodes().cbegin(),
                                                     capabilities.moduleCodes().cend(), seed);
    // Each set enters as its own argument, so moving a code from permissions to modules normally
    // changes the result.
    return qHashMulti(seed, capabilities.userId(), capabilities.tenantId(), capabilities.administrator(),
                      capabilities.superAdministrator(), permissions, moduleCodes);
}

} // namespace quorvine::authorization
