/*
 * Reads tasks, their model calls and the models they used from reply JSON. A task record mixes two
 * sources: its own object supplies the identity, status, tokens and costs, while the latest
 * attempt supplies the attempt's id and status and the rerun fields. Several keys are read without
 * being kept, so that their checks still apply.
 */
#include "analytics/data/orvik_ai_task.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::analytics {

using namespace foundation;

// Tests for a value first, because jsonInt demands an integer; a value that is present but wrong
// still fails there rather than turning into none.
std::optional<qint64> optionalInt(const Json &map, std::string_view key)
{
    if (!hasValue(map, key))
        return std::nullopt;
    return jsonInt(map, key);
}

OrvikAiModel OrvikAiModel::fromJson(const Json &map)
{
    OrvikAiModel model;
    model.provider = jsonString(map, "provider");
    model.modelId = jsonString(map, "model_id");
    return model;
}

OrvikAiCall OrvikAiCall::fromJson(const Json &map)
{
    OrvikAiCall call{.id = requiredId(map)};
    call.provider = jsonString(map, "provider");
    call.modelId = jsonString(map, "model_id");
    // Checked and dropped, like the costs and times further down.
    jsonString(map, "call_status");
    call.inputTokens = optionalInt(map, "input_tokens");
    call.outputTokens = optionalInt(map, "output_tokens");
    optionalNumber(map, "input_cost_cent");
    optionalNumber(map, "output_cost_cent");
    optionalNumber(map, "cost_cent");
    optionalInstant(map, "created_at");
    optionalInstant(map, "finished_at");
    return call;
}

bool OrvikAiTask::isExecuting() const
{
    // Any other text, an unknown status included, counts as not executing.
    return status == QLatin1String("PENDING") || status == QLatin1String("RUNNING")
           || status == QLatin1String("RESULT_PENDING");
}

OrvikAiTask OrvikAiTask::fromJson(const Json &map)
{
    const Json &latest = fieldOf(map, "latest_attempt");
    // With a null latest_attempt the task stands in for its own attempt, so id 7 gives both id 7
    // and attemptId 7; an embedded attempt with id 9 gives attemptId 9.
    const Json &attempt = latest.is_null() ? map : checkedObject(latest);

    // Read ahead of the attempt's id, so when both are bad the task's failure is the one reported.
    DomainId id = requiredId(map);
    OrvikAiTask task{.id = std::move(id), .attemptId = requiredId(attempt)};
    task.attemptStatus = jsonString(attempt, "status");
    task.taskCode = jsonString(map, "task_code");
    task.taskName = jsonString(map, "task_name");
    optionalId(map, "parent_id");
    // The default replaces only a missing count; a 0 that was sent stays 0.
    task.historyCount = optionalInt(map, "history_count").value_or(1);
    task.subjectType = jsonString(map, "subject_type");
    task.subjectId = optionalId(map, "subject_id");
    jsonOptionalString(map, "avatar_url");
    task.status = jsonString(map, "status");
    task.createdAt = optionalInstant(map, "created_at");
    task.finishedAt = optionalInstant(map, "finished_at");
    task.inputTokens = optionalInt(map, "input_tokens");
    task.outputTokens = optionalInt(map, "output_tokens");
    task.inputCostCent = optionalNumber(map, "input_cost_cent");
    task.outputCostCent = optionalNumber(map, "output_cost_cent");
    task.costCent = optionalNumber(map, "cost_cent");
    jsonInt(map, "call_count");
    task.unpricedCalls = jsonInt(map, "unpriced_calls");
    task.inputMissing = trueFlag(map, "input_missing");
    task.outputMissing = trueFlag(map, "output_missing");
    // Both rerun fields come from the attempt, not from the task around it.
    task.canRerun = jsonBool(attempt, "can_rerun");
    task.rerunUnavailableReason = jsonOptionalString(attempt, "rerun_unavailable_reason");
    task.models = readObjects<OrvikAiModel>(checkedList(fieldOf(map, "models")));
    task.calls = readObjects<OrvikAiCall>(checkedList(fieldOf(map, "calls")));
    return task;
}

} // namespace quorvine::analytics
