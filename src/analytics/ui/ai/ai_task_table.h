#pragma once

#include "analytics/data/orvik_ai_task.h"
#include "foundation/components/table/management_table_options.h"

#include <QList>

#include <functional>

namespace quorvine::foundation {
class ManagementTable;
}

namespace quorvine::analytics {

class OrvikUserAiViewModel;

//! The frame of the task table of an analysis, real or placeholder.
foundation::ManagementTable *aiTaskTableFrame(foundation::ManagementTableOptions::CellBuilder cells,
                                              const QString &key, int rowCount);

//! What a press in the task table asks for.
struct AiTaskActions
{
    //! Opens the call records of a task: its history, or its output or input.
    std::function<void(const OrvikAiTask &task, bool history, bool output)> openRecords;
    std::function<void(const OrvikAiTask &task)> rerun;
};

//! The tasks of the shown analysis with tokens, costs, run time and the
//! history and rerun buttons.
foundation::ManagementTable *aiTaskTable(const QList<OrvikAiTask> &tasks, const OrvikUserAiViewModel &model,
                                         AiTaskActions actions);

//! The placeholder of previews and task table while an analysis loads.
QWidget *aiDetailsSkeleton();

} // namespace quorvine::analytics
