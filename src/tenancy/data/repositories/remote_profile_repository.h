#pragma once

#include "tenancy/data/repositories/profile_repository.h"

namespace quorvine::foundation {
class HttpApiClient;
}

namespace quorvine::tenancy {

//! ProfileRepository straight over the client: "/me/profile", "/me/avatar"
//! and "/tenant/logo".
class RemoteProfileRepository final : public ProfileRepository
{
public:
    //! `client` must outlive the repository.
    explicit RemoteProfileRepository(foundation::HttpApiClient &client);

    //! GET "/me/profile".
    QCoro::Task<SelfProfile> load() override;
    //! PATCH "/me/profile" with the given keys in the order nickname, phone, email.
    QCoro::Task<SelfProfile> save(std::optional<QString> nickname, std::optional<QString> phone,
                                  std::optional<QString> email) override;
    //! Multipart POST "/me/avatar" with the file under "avatar".
    QCoro::Task<SelfProfile> uploadAvatar(foundation::PickedFile file) override;
    //! Multipart POST "/tenant/logo" with the file under "logo"; answers `logo_url`.
    QCoro::Task<std::optional<QString>> uploadTenantLogo(foundation::PickedFile file) override;

private:
    foundation::HttpApiClient &_client;
};

} // namespace quorvine::tenancy
