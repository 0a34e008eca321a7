#pragma once

#include "analytics/data/orvik_ai_avatar.h"
#include "analytics/data/orvik_ai_task.h"
#include "foundation/json.h"

#include <QList>

namespace quorvine::analytics {

//! An analysis with its images and tasks.
struct OrvikAiAvatarDetail
{
    OrvikAiAvatar avatar;
    QList<OrvikAiImage> images{};
    QList<OrvikAiTask> tasks{};

    //! Throws FormatFailure.
    static OrvikAiAvatarDetail fromJson(const foundation::Json &map);

    friend bool operator==(const OrvikAiAvatarDetail &, const OrvikAiAvatarDetail &) = default;
};

//! One page of a user's analyses; the reader of every page checks the
//! page fields, the record does not.
struct OrvikAiAvatarsPage
{
    qint64 total = 0;
    qint64 current = 0;
    qint64 pageSize = 0;
    QList<OrvikAiAvatar> data;

    static OrvikAiAvatarsPage fromJson(const foundation::Json &map);

    friend bool operator==(const OrvikAiAvatarsPage &, const OrvikAiAvatarsPage &) = default;
};

} // namespace quorvine::analytics
