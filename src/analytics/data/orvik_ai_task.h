#pragma once

#include "analytics/data/orvik_user_formats.h"
#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quorvine::analytics {

//! A model a task used.
struct OrvikAiModel
{
    QString provider;
    QString modelId;

    static OrvikAiModel fromJson(const foundation::Json &map);

    friend bool operator==(const OrvikAiModel &, const OrvikAiModel &) = default;
};

//! One model call of a task.
struct OrvikAiCall
{
    foundation::DomainId id;
    QString provider{};
    QString modelId{};
    std::optional<qint64> inputTokens{};
    std::optional<qint64> outputTokens{};

    static OrvikAiCall fromJson(const foundation::Json &map);

    friend bool operator==(const OrvikAiCall &, const OrvikAiCall &) = default;
};

//! One task of an analysis with its latest attempt (the task itself when the
//! service embeds none). Statuses "PENDING", "RUNNING", "RESULT_PENDING"
//! are executing, "SUCCEEDED" and "DEAD" terminal.
struct OrvikAiTask
{
    foundation::DomainId id;
    foundation::DomainId attemptId;
    QString attemptStatus{};
    QString taskCode{};
    QString taskName{};
    //! 1 when the service sent none.
    qint64 historyCount = 1;
    QString subjectType{};
    std::optional<foundation::DomainId> subjectId{};
    QString status{};
    std::optional<QDateTime> createdAt{};
    std::optional<QDateTime> finishedAt{};
    std::optional<qint64> inputTokens{};
    std::optional<qint64> outputTokens{};
    std::optional<OrvikNumber> inputCostCent{};
    std::optional<OrvikNumber> outputCostCent{};
    std::optional<OrvikNumber> costCent{};
    qint64 unpricedCalls = 0;
    bool inputMissing = false;
    bool outputMissing = false;
    bool canRerun = false;
    std::optional<QString> rerunUnavailableReason{};
    QList<OrvikAiModel> models{};
    QList<OrvikAiCall> calls{};

    //! The task's own status (not its attempt's) is executing.
    bool isExecuting() const;

    //! Throws FormatFailure.
    static OrvikAiTask fromJson(const foundation::Json &map);

    friend bool operator==(const OrvikAiTask &, const OrvikAiTask &) = default;
};

//! None for an absent key or null, otherwise the strict integer read.
std::optional<qint64> optionalInt(const foundation::Json &map, std::string_view key);

} // namespace quorvine::analytics
