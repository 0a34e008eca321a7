#pragma once

#include "foundation/picked_file.h"
#include "tenancy/data/self_profile.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace quorvine::tenancy {

//! The signed-in operator's own profile, avatar and company logo.
//! Stateless; failures reach the caller.
class ProfileRepository
{
public:
    virtual ~ProfileRepository() = default;

    virtual QCoro::Task<SelfProfile> load() = 0;
    //! Sends only the values given (none given: an empty object) and answers
    //! the saved profile.
    virtual QCoro::Task<SelfProfile> save(std::optional<QString> nickname, std::optional<QString> phone,
                                          std::optional<QString> email) = 0;
    virtual QCoro::Task<SelfProfile> uploadAvatar(foundation::PickedFile file) = 0;
    //! The new logo's address, or none when the reply names none.
    virtual QCoro::Task<std::optional<QString>> uploadTenantLogo(foundation::PickedFile file) = 0;
};

} // namespace quorvine::tenancy
