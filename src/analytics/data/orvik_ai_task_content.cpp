/*
 * Reads a task's attempt history, the content of a task or call, and the result of a rerun from
 * reply JSON. The first two embed whole tasks through OrvikAiTask, so a bad task fails the record
 * that holds it.
 */
#include "analytics/data/orvik_ai_task_content.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::analytics {

using namespace foundation;

OrvikAiTaskHistory OrvikAiTaskHistory::fromJson(const Json &map)
{
    // The locals fix the order of the checks: analysis_id, task_code, subject_type, then
    // subject_id inside the initializer.
    DomainId analysis = requiredId(map, "analysis_id");
    QString taskCode = jsonString(map, "task_code");
    QString subjectType = jsonString(map, "subject_type");
    OrvikAiTaskHistory history{.analysisId = std::move(analysis), .taskCode = std::move(taskCode),
                               .subjectType = std::move(subjectType), .subjectId = requiredId(map, "subject_id")};
    history.records = readObjects<OrvikAiTask>(checkedList(fieldOf(map, "records")));
    return history;
}

OrvikAiTaskContent OrvikAiTaskContent::fromJson(const Json &map)
{
    OrvikAiTaskContent content{.task = OrvikAiTask::fromJson(checkedObject(fieldOf(map, "task")))};
    content.callId = optionalId(map, "call_id");
    content.prompt = jsonOptionalString(map, "prompt");
    content.promptIssue = jsonOptionalString(map, "prompt_issue");
    content.output = jsonOptionalString(map, "output");
    // Checked but not kept; the record carries `output` alone.
    jsonOptionalString(map, "raw_response");
    content.outputIssue = jsonOptionalString(map, "output_issue");
    content.inputImages = readObjects<OrvikAiImage>(checkedList(fieldOf(map, "input_images")));
    content.imageIssue = jsonOptionalString(map, "image_issue");
    return content;
}

OrvikAiRerunResult OrvikAiRerunResult::fromJson(const Json &map)
{
    DomainId task = requiredId(map, "task_id");
    DomainId parent = requiredId(map, "parent_id");
    // Filled by position, so the order must follow the struct's fields. Both ids share one type,
    // and swapping them would still compile.
    return OrvikAiRerunResult{std::move(task), std::move(parent), jsonString(map, "status")};
}

} // namespace quorvine::analytics
