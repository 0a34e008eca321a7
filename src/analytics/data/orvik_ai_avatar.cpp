/*
 * Reads AI analyses and their images from JSON, filling in two fields when the service leaves them
 * out. An avatar's missing-content flag falls back to its status, and an image's kind falls back
 * to its label through kindOfLabel().
 */
#include "analytics/data/orvik_ai_avatar.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::analytics {

using namespace foundation;

OrvikAiAvatar OrvikAiAvatar::fromJson(const Json &map)
{
    OrvikAiAvatar avatar{.id = requiredId(map)};
    avatar.avatarName = jsonOptionalString(map, "avatar_name");
    avatar.avatarUrl = jsonOptionalString(map, "avatar_url");
    avatar.thumbnailUrl = jsonOptionalString(map, "thumbnail_url");
    const QString status = jsonString(map, "status");
    // A flag that was sent wins over the status: false together with "FAILED" stays false. The
    // status itself is not kept.
    avatar.hasMissingAiContent = hasValue(map, "has_missing_ai_content") ? jsonBool(map, "has_missing_ai_content")
                                                                          : status == QLatin1String("FAILED");
    avatar.createdAt = optionalInstant(map, "created_at");
    return avatar;
}

// Labels are compared whole, so one with extra text or spaces around it becomes "UNKNOWN". A new
// wording from the service has to be added here to be recognised.
QString OrvikAiImage::kindOfLabel(const QString &label)
{
    if (label == QStringLiteral("原头像") || label == QStringLiteral("原始头像") || label == QStringLiteral("原图"))
        return QStringLiteral("ORIGINAL");
    if (label == QStringLiteral("四象图") || label == QStringLiteral("四象标记图"))
        return QStringLiteral("FOUR_SYMBOLS_MARKED");
    if (label == QStringLiteral("九宫图") || label == QStringLiteral("九宫标记图"))
        return QStringLiteral("NINE_PALACES_MARKED");
    return QStringLiteral("UNKNOWN");
}

OrvikAiImage OrvikAiImage::fromJson(const Json &map)
{
    OrvikAiImage image;
    image.label = jsonString(map, "label");
    std::optional<QString> kind = jsonOptionalString(map, "kind");
    // A kind that was sent is kept as it is, without a check against the four known names, so code
    // that compares kinds must allow for others.
    image.kind = kind ? std::move(*kind) : kindOfLabel(image.label);
    image.url = jsonOptionalString(map, "url");
    image.thumbnailUrl = jsonOptionalString(map, "thumbnail_url");
    return image;
}

} // namespace quorvine::analytics
