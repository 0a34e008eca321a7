#pragma once

#include "analytics/data/orvik_ai_avatar.h"
#include "analytics/data/orvik_ai_task.h"
#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvine::analytics {

//! Every attempt of one task of one analysis.
struct OrvikAiTaskHistory
{
    //! The analysis the history belongs to.
    foundation::DomainId analysisId;
    QString taskCode{};
    QString subjectType{};
    foundation::DomainId subjectId;
    QList<OrvikAiTask> records{};

    static OrvikAiTaskHistory fromJson(const foundation::Json &map);

    friend bool operator==(const OrvikAiTaskHistory &, const OrvikAiTaskHistory &) = default;
};

//! The readable input and output of one task or one call.
struct OrvikAiTaskContent
{
    OrvikAiTask task;
    std::optional<foundation::DomainId> callId{};
    std::optional<QString> prompt{};
    std::optional<QString> promptIssue{};
    std::optional<QString> output{};
    std::optional<QString> outputIssue{};
    QList<OrvikAiImage> inputImages{};
    std::optional<QString> imageIssue{};

    static OrvikAiTaskContent fromJson(const foundation::Json &map);

    friend bool operator==(const OrvikAiTaskContent &, const OrvikAiTaskContent &) = default;
};

//! The task a rerun created, from the attempt that was rerun.
struct OrvikAiRerunResult
{
    foundation::DomainId taskId;
    foundation::DomainId parentId;
    QString status;

    static OrvikAiRerunResult fromJson(const foundation::Json &map);

    friend bool operator==(const OrvikAiRerunResult &, const OrvikAiRerunResult &) = default;
};

} // namespace quorvine::analytics
