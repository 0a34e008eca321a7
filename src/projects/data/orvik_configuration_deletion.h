#pragma once

namespace quorvine::projects {

//! How a delete of a configuration ended.
enum class OrvikConfigurationDeletion {
    Deleted,
    //! Refused by the service because the configuration is in use.
    InUse,
    //! Not removed for any other reason.
    Failed,
};

} // namespace quorvine::projects
