#pragma once

#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quorvine::analytics {

//! One AI analysis of a user.
struct OrvikAiAvatar
{
    foundation::DomainId id;
    std::optional<QString> avatarName{};
    std::optional<QString> avatarUrl{};
    std::optional<QString> thumbnailUrl{};
    //! As sent; without it, whether the analysis "FAILED".
    bool hasMissingAiContent = false;
    std::optional<QDateTime> createdAt{};

    //! Throws FormatFailure.
    static OrvikAiAvatar fromJson(const foundation::Json &map);

    friend bool operator==(const OrvikAiAvatar &, const OrvikAiAvatar &) = default;
};

//! An image of an analysis, or an input image of a task.
struct OrvikAiImage
{
    QString label;
    //! As sent; without it derived from the label: "ORIGINAL",
    //! "FOUR_SYMBOLS_MARKED", "NINE_PALACES_MARKED" or "UNKNOWN".
    QString kind;
    std::optional<QString> url;
    std::optional<QString> thumbnailUrl;

    //! Throws FormatFailure.
    static OrvikAiImage fromJson(const foundation::Json &map);
    //! The kind an image labelled `label` has when the service names none.
    static QString kindOfLabel(const QString &label);

    friend bool operator==(const OrvikAiImage &, const OrvikAiImage &) = default;
};

} // namespace quorvine::analytics
