/*
 * Builds the task table of an analysis and the placeholder shown while one loads. Both go through
 * one frame function that fixes headers, column widths and row metrics, so skeleton and real table
 * line up column by column. The real table asks the view model for permissions and rerun state
 * once, while it is built, and copies the answers with the tasks into its cell builder. Cells
 * therefore show a snapshot, and a change in the model needs a new table. Presses leave through
 * the callbacks in the actions struct, each with a copy of the task.
 */
#include "analytics/ui/ai/ai_task_table.h"

#include "analytics/models/ai_texts.h"
#include "analytics/models/orvik_user_ai_view_model.h"
#include "analytics/ui/ai/ai_label.h"
#include "analytics/ui/ai/ai_skeleton_block.h"
#include "analytics/ui/ai/orvik_ai_token_cell.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/feedback/tool_tip_text.h"
#include "foundation/components/table/management_table.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvine::analytics {

using foundation::AppButton;
using foundation::TableColumn;

namespace {

//! A text with an optional muted line under it.
QWidget *cell(const QString &text, const std::optional<QString> &secondary = std::nullopt, bool centred = true)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    const Qt::Alignment alignment = (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
    auto *main = aiLabel(text, 12);
    main->setAlignment(alignment);
    main->setWordWrap(true);
    column->addWidget(main);
    // Tested for presence, not for content: an empty but present string still adds a second label.
    if (secondary) {
        auto *muted = aiLabel(*secondary, 11, AiTextTone::secondary);
        muted->setAlignment(alignment);
        muted->setWordWrap(true);
        column->addWidget(muted);
    }
    return box;
}

// Stands in for a value of a task that is still executing. With a key it takes the object name the
// finished cell would have, so a lookup by name finds one or the other.
QWidget *dash(const QString &key = {})
{
    auto *label = aiLabel(QStringLiteral("—"), 12);
    if (!key.isEmpty())
        label->setObjectName(key);
    return label;
}

AppButton *smallButton(const QString &text, const QString &type, QSize minimum)
{
    auto *button = new AppButton(text, type);
    foundation::AppButtonStyle style;
    foundation::AppTextStyle text12;
    text12.size = 12;
    style.textStyle = text12;
    style.minimumSize = minimum;
    button->setButtonStyle(style);
    return button;
}

// Draws bars shaped like the content of the real column. The row matters only for row 0, column 1,
// which gets two 14 high bars and a 9 high one, so the first row looks like a task with more than
// one line of models.
QWidget *skeletonCell(int row, int column)
{
    auto *box = new QWidget;
    // The two action buttons: stretches of 4 and 3 match their minimum widths, 72 to 54, and 30 is
    // their height.
    if (column == 6) {
        auto *pair = new QHBoxLayout(box);
        pair->setContentsMargins(0, 0, 0, 0);
        pair->setSpacing(6);
        pair->addWidget(new AiSkeletonBlock(1.0, 30), 4);
        pair->addWidget(new AiSkeletonBlock(1.0, 30), 3);
        return box;
    }
    auto *stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    const bool leading = column < 2;
    const bool firstModel = row == 0 && column == 1;
    stack->addWidget(new AiSkeletonBlock(leading ? 0.64 : 0.7, firstModel ? 14 : 10));
    if (firstModel)
        stack->addWidget(new AiSkeletonBlock(0.52, 14));
    // Columns 0 to 3 have a small second line in the real table (code, provider, cost); columns 4
    // and 5 keep the single bar.
    if (column < 4)
        stack->addWidget(new AiSkeletonBlock(0.82, 9));
    return box;
}

} // namespace

// The table is returned without a parent, so the caller has to place it in a layout. Cell builders
// switch on the column index, so headers, columns and both builders must keep the same order.
foundation::ManagementTable *aiTaskTableFrame(foundation::ManagementTableOptions::CellBuilder cells,
                                              const QString &key, int rowCount)
{
    foundation::ManagementTableOptions options;
    options.headers = {QStringLiteral("任务"), QStringLiteral("模型"),     QStringLiteral("输入"), QStringLiteral("输出"),
                       QStringLiteral("总成本"), QStringLiteral("任务耗时"), QStringLiteral("操作")};
    // The five fixed columns take 3 × 88 + 80 + 156 = 500; the task and model columns share what
    // is left.
    options.columns = {TableColumn::flexible(146, std::numeric_limits<qreal>::infinity(), {}, 2),
                       TableColumn::flexible(122),
                       TableColumn::fixed(88),
                       TableColumn::fixed(88),
                       TableColumn::fixed(88),
                       TableColumn::fixed(80),
                       TableColumn::fixed(156)};
    options.rowCount = rowCount;
    options.cellBuilder = std::move(cells);
    options.headerHeight = 36;
    options.rowHeight = 50;
    options.autoRowHeight = true;
    options.shrinkWrap = true;
    options.cellPadding = QMargins(8, 6, 8, 6);
    options.cellAlignment = Qt::AlignCenter;
    auto *table = new foundation::ManagementTable(std::move(options));
    table->setObjectName(key);
    return table;
}

foundation::ManagementTable *aiTaskTable(const QList<OrvikAiTask> &tasks, const OrvikUserAiViewModel &model,
                                         AiTaskActions actions)
{
    // Opening records needs a selected avatar and an idle model besides the read permission. While
    // a load or submission runs, the buttons are built without a handler.
    const bool enabled = model.canRead() && model.idle() && model.selectedAvatarId().has_value();
    const bool canWrite = model.canWrite();
    // Asked once per task in list order, so that index and table row agree. The cell builder then
    // needs no reference to the model and cannot outlive one.
    QList<bool> rerunnable;
    for (const OrvikAiTask &task : tasks)
        rerunnable.append(model.canRerunTask(task));
    const std::optional<foundation::DomainId> rerunning = model.rerunningTaskId();

    // Captures by value only. The row is a valid index because the frame gets the size of this
    // same list as its row count.
    const auto cells = [tasks, enabled, canWrite, rerunnable, rerunning, actions](int row, int column) -> QWidget * {
        const OrvikAiTask &task = tasks.at(row);
        const QString id = task.id.value();
        switch (column) {
        case 0:
            return cell(task.taskName, task.taskCode);
        case 1: {
            if (task.models.isEmpty())
                return cell(QStringLiteral("尚无调用"));
            auto *box = new QWidget;
            auto *stack = new QVBoxLayout(box);
            stack->setContentsMargins(0, 0, 0, 0);
            stack->setSpacing(4);
            // One block per model, each with its provider underneath, so a task that used two
            // models shows four lines.
            for (const OrvikAiModel &used : task.models)
                stack->addWidget(cell(used.modelId, used.provider));
            return box;
        }
        case 2:
        case 3: {
            const bool output = column == 3;
            const QString key = (output ? QStringLiteral("ai-task-output-") : QStringLiteral("ai-task-input-")) + id;
            // No token cell, and so no eye button, while the task runs: its records cannot be
            // opened from these columns yet.
            if (task.isExecuting())
                return dash(key);
            // Stays empty when reading is not possible now, which leaves the eye button disabled.
            std::function<void()> open;
            if (enabled && actions.openRecords)
                open = [task, output, openRecords = actions.openRecords] { openRecords(task, false, output); };
            auto *tokens = new OrvikAiTokenCell(output ? task.outputMissing : task.inputMissing,
                                                output ? task.outputTokens : task.inputTokens,
                                                output ? task.outputCostCent : task.inputCostCent, std::move(open));
            tokens->setObjectName(key);
            return tokens;
        }
        case 4: {
            if (task.isExecuting())
                return dash();
            // With 3 unpriced calls the muted line reads "3 次未计价"; with 0 there is no second line
            // at all.
            const std::optional<QString> unpriced =
                task.unpricedCalls >= 1 ? std::optional(QString::number(task.unpricedCalls) + QStringLiteral(" 次未计价"))
                                        : std::nullopt;
            auto *box = cell(aiCost(task.costCent), unpriced);
            box->setObjectName(QStringLiteral("ai-task-cost-") + id);
            return box;
        }
        case 5: {
            auto *box = cell(elapsed(task));
            box->setObjectName(QStringLiteral("ai-task-elapsed-") + id);
            box->setToolTip(foundation::escapedToolTip(QStringLiteral("发起分析时间：") + analysisTime(task.createdAt) +
                                                       QLatin1Char('\n') + QStringLiteral("完成分析时间：") +
                                                       analysisTime(task.finishedAt)));
            return box;
        }
        default: {
            auto *box = new QWidget;
            auto *pair = new QHBoxLayout(box);
            pair->setContentsMargins(0, 0, 0, 0);
            // 72 + 6 + 54 = 132, which fits the 156 wide column even after its 16 of side padding.
            pair->setSpacing(6);
            auto *history = smallButton(QStringLiteral("重跑记录"), QStringLiteral("default"), QSize(72, 30));
            history->setPlain(true);
            history->setObjectName(QStringLiteral("ai-task-history-") + id);
            history->setToolTip(task.historyCount > 1 ? QStringLiteral("查看该头像此任务的全部分析记录")
                                                      : QStringLiteral("该任务只有一条记录，暂无重跑记录"));
            // A count of 1 is the run already shown in this row, so history starts at 2.
            if (enabled && task.historyCount > 1 && actions.openRecords)
                history->setOnPressed([task, openRecords = actions.openRecords] { openRecords(task, true, false); });
            else
                history->setOnPressed({});
            pair->addWidget(history);

            auto *rerun = smallButton(QStringLiteral("重跑"), QStringLiteral("success"), QSize(54, 30));
            rerun->setObjectName(QStringLiteral("ai-task-rerun-") + id);
            // The first reason that applies wins: the missing permission, then the task's own
            // reason, then the plain explanation with its warning about costs.
            const QString tip = !canWrite ? QStringLiteral("重跑任务需要用户管理的编辑权限")
                                          : task.rerunUnavailableReason.value_or(
                                                QStringLiteral("重新执行该任务，成功后更新结果并产生 AI 费用"));
            // Qt shows a tooltip that looks like markup as rich text, and the reason comes with
            // the task's data, so the tip goes through escapedToolTip().
            rerun->setToolTip(foundation::escapedToolTip(tip));
            // An empty optional equals no id, so without a running rerun no row shows the loading
            // state, and otherwise only the matching one does.
            rerun->setLoading(rerunning == task.id);
            if (rerunnable.at(row) && actions.rerun)
                rerun->setOnPressed([task, run = actions.rerun] { run(task); });
            else
                rerun->setOnPressed({});
            pair->addWidget(rerun);
            return box;
        }
        }
    };
    return aiTaskTableFrame(cells, QStringLiteral("ai-avatar-task-table"), int(tasks.size()));
}

QWidget *aiDetailsSkeleton()
{
    auto *skeleton = new QWidget;
    skeleton->setObjectName(QStringLiteral("ai-details-loading-skeleton"));
    skeleton->setAccessibleName(QStringLiteral("正在加载头像任务"));
    auto *column = new QVBoxLayout(skeleton);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *tiles = new QHBoxLayout;
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setSpacing(16);
    // Five tiles of 150 with four gaps of 16 make 814, which fits the 900 wide dialog with its
    // margins of 24 (852).
    for (int i = 0; i < 5; ++i) {
        auto *tile = new AiSkeletonBlock(1.0, 150);
        tile->setFixedWidth(150);
        tile->setObjectName(QStringLiteral("ai-details-preview-skeleton-%1").arg(i));
        tiles->addWidget(tile);
    }
    // Takes the spare width, so the tiles stay at the left.
    tiles->addStretch();
    column->addLayout(tiles);
    column->addSpacing(22);
    column->addWidget(aiTaskTableFrame(skeletonCell, QStringLiteral("ai-details-task-skeleton"), 5));
    return skeleton;
}

} // namespace quorvine::analytics
