/*
 * Builds an analysis detail and a page of analyses from reply JSON, one key after another; an
 * exception from a reader leaves no partial record behind.
 */
#include "analytics/data/orvik_ai_avatar_detail.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::analytics {

using namespace foundation;

OrvikAiAvatarDetail OrvikAiAvatarDetail::fromJson(const Json &map)
{
    OrvikAiAvatarDetail detail{.avatar = OrvikAiAvatar::fromJson(checkedObject(fieldOf(map, "avatar")))};
    detail.images = readObjects<OrvikAiImage>(checkedList(fieldOf(map, "images")));
    detail.tasks = readObjects<OrvikAiTask>(checkedList(fieldOf(map, "tasks")));
    // Nothing below is stored: these three keys are read for their checks alone, so dropping a
    // call would let a malformed value through.
    optionalNumber(map, "cost_cent");
    jsonInt(map, "call_count");
    jsonInt(map, "unpriced_calls");
    return detail;
}

OrvikAiAvatarsPage OrvikAiAvatarsPage::fromJson(const Json &map)
{
    OrvikAiAvatarsPage page;
    page.total = jsonInt(map, "total");
    page.current = jsonInt(map, "current");
    page.pageSize = jsonInt(map, "page_size");
    page.data = readObjects<OrvikAiAvatar>(checkedList(fieldOf(map, "data")));
    return page;
}

} // namespace quorvine::analytics
