/*
 * Shows the records of one AI task, either as a table of its runs or as the input and output of
 * one run behind two tabs; the view model decides which. Each change of the model runs sync(),
 * which renews the metadata line and replaces the body, a skeleton until the data has arrived. An
 * eye button in the history table opens a further dialog of this class on a view model for that
 * run. Formatted output is cached with its source text, and long output is formatted in the
 * background, after which sync() runs again to show it.
 */
#include "analytics/ui/ai_records/orvik_ai_records_dialog.h"

#include "analytics/models/ai_texts.h"
#include "analytics/models/orvik_ai_records_view_model.h"
#include "analytics/ui/ai/ai_label.h"
#include "analytics/ui/ai/ai_skeleton_block.h"
#include "analytics/ui/ai/ai_skeleton_text_lines.h"
#include "analytics/ui/ai/orvik_ai_token_cell.h"
#include "analytics/ui/ai/orvik_ai_missing_image.h"
#include "analytics/ui/ai_records/ai_history_table.h"
#include "foundation/async/background.h"
#include "foundation/async/task.h"
#include "foundation/components/dialogs/app_alert_dialog.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/feedback/error_toast_listener.h"
#include "foundation/components/media/retrying_network_image.h"
#include "foundation/components/table/management_table.h"
#include "foundation/components/tabs/app_segmented_tabs.h"
#include "foundation/ui/flow_layout.h"
#include "foundation/view_models/end_view_model_after.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace quorvine::analytics {

using namespace foundation;

namespace {

// Exact, case-sensitive match: a status outside these three, an empty one included, counts as no
// longer executing, and its row gets token cells.
bool isExecutingStatus(const QString &status)
{
    return status == QLatin1String("PENDING") || status == QLatin1String("RUNNING") ||
           status == QLatin1String("RESULT_PENDING");
}

QPlainTextEdit *readOnlyText(const QString &text, const QString &key)
{
    auto *edit = new QPlainTextEdit;
    edit->setObjectName(key);
    edit->setReadOnly(true);
    // Set after setReadOnly(), which chooses interaction flags of its own; the other way round,
    // selecting by keyboard would be lost.
    edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    edit->setFrameShape(QFrame::NoFrame);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont font = edit->font();
    font.setPixelSize(13);
    edit->setFont(font);
    // Plain text, so markup in a prompt or an answer appears as written.
    edit->setPlainText(text);
    return edit;
}

// The scroll area takes ownership of the content, so callers keep only the returned widget.
QScrollArea *verticalScroll(QWidget *content)
{
    auto *area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(content);
    // The dialog's surface shows through.
    area->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget(), which switches this property on.
    content->setAutoFillBackground(false);
    return area;
}

// Follows the real cells: one bar for times and cost, two for the model with its provider and for
// tokens with their cost.
QWidget *historySkeletonCell(int column)
{
    auto *cell = new QWidget;
    auto *stack = new QVBoxLayout(cell);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    const auto add = [stack](qreal factor, int height) { stack->addWidget(new AiSkeletonBlock(factor, height)); };
    switch (column) {
    case 0:
    case 1:
        add(0.86, 12);
        break;
    case 2:
        add(0.58, 12);
        add(0.42, 10);
        break;
    case 3:
    case 4:
        add(0.66, 12);
        add(0.72, 10);
        break;
    default:
        add(0.7, 12);
        break;
    }
    return cell;
}

// In history mode the output flag has no effect. Otherwise it chooses between the text lines of an
// output and the pictures with prompt lines of an input.
QWidget *recordsSkeleton(bool history, bool output)
{
    auto *skeleton = new QWidget;
    skeleton->setObjectName(QStringLiteral("ai-record-loading-skeleton"));
    skeleton->setAccessibleName(history ? QStringLiteral("正在加载重跑记录")
                                        : output ? QStringLiteral("正在加载输出内容")
                                                 : QStringLiteral("正在加载输入内容"));
    auto *column = new QVBoxLayout(skeleton);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (history) {
        column->addWidget(aiHistoryTable([](int, int column) { return historySkeletonCell(column); },
                                         QStringLiteral("ai-history-table-skeleton"), 2));
    } else if (output) {
        column->addWidget(new AiSkeletonTextLines(AiSkeletonTextLines::paragraphWidths(), std::nullopt,
                                                  std::nullopt, 1.5));
    } else {
        auto *images = new QWidget;
        auto *flow = new FlowLayout(images, 12, 12);
        // Blocks of 140 × 140 in a flow with gaps of 12 match the real pictures, so the layout
        // hardly moves when they arrive.
        for (int i = 0; i < 4; ++i) {
            auto *block = new AiSkeletonBlock(1.0, 140);
            block->setFixedWidth(140);
            flow->addWidget(block);
        }
        column->addWidget(images);
        column->addSpacing(16);
        column->addWidget(new AiSkeletonTextLines(AiSkeletonTextLines::paragraphWidths()));
    }
    column->addStretch();
    return skeleton;
}

//! A 140 × 140 input picture, fitted inside; the missing picture without an
//! address or after its retries failed.
QWidget *inputImage(const OrvikAiImage &image, int index)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("ai-record-input-image-%1").arg(index));
    box->setAccessibleName(image.label);
    box->setFixedSize(140, 140);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // An absent and an empty address are treated alike: the missing picture is shown at once and
    // no load is started.
    if (!image.url || image.url->isEmpty()) {
        layout->addWidget(new OrvikAiMissingImage);
        return box;
    }
    auto *picture = new RetryingNetworkImage;
    picture->setFit(RetryingNetworkImage::Fit::Contain);
    // Placeholder and error widget are in place before the addresses are set, so a load that
    // starts or fails right away finds them.
    picture->setPlaceholder(new AiSkeletonBlock(1.0, 140));
    picture->setErrorWidget(new OrvikAiMissingImage);
    picture->setUrls(*image.url);
    layout->addWidget(picture);
    return box;
}

// In history mode the title names the mode, and the constructor puts the task code on a line of
// its own; otherwise the code is part of the title.
QString titleOf(const OrvikAiRecordsViewModel &model)
{
    return model.task().taskName + QStringLiteral(" · ") +
           (model.historyMode() ? QStringLiteral("重跑记录") : model.task().taskCode);
}

// Describes the call the content belongs to, not simply the first or last of the task. Without a
// call id, or with one not in the list, no call matches and the fixed sentence is returned. An
// absent token count becomes a dash, as in "… 输入 1200 Token · 输出 — Token".
QString callLine(const OrvikAiTaskContent &content)
{
    const auto &calls = content.task.calls;
    const auto found = std::find_if(calls.begin(), calls.end(), [&](const OrvikAiCall &call) {
        return content.callId && call.id == *content.callId;
    });
    if (found == calls.end())
        return QStringLiteral("尚无调用记录");
    const auto tokens = [](const std::optional<qint64> &count) {
        return count ? QString::number(*count) : QStringLiteral("—");
    };
    return found->provider + QStringLiteral(" / ") + found->modelId + QStringLiteral(" · 输入 ") +
           tokens(found->inputTokens) + QStringLiteral(" Token · 输出 ") + tokens(found->outputTokens) +
           QStringLiteral(" Token");
}

// Only the closing matters here; the value the route returns is dropped.
QCoro::Task<> closeWhenShown(QWidget *context, OrvikAiRecordsDialog *dialog)
{
    AppDialogSettings settings;
    settings.key = QStringLiteral("ai-records-route");
    settings.insets = QMargins(12, 12, 12, 12);
    auto waiting = showAppDialog<bool>(context, dialog, std::move(settings));
    co_await std::move(waiting);
}

} // namespace

OrvikAiRecordsDialog::OrvikAiRecordsDialog(OrvikAiRecordsViewModel *viewModel, bool output, int windowHeight,
                                           QWidget *parent)
    : QWidget(parent)
    , _viewModel(viewModel)
    , _output(output)
{
    setObjectName(QStringLiteral("ai-records-dialog"));
    const QPointer<OrvikAiRecordsDialog> self(this);

    auto *titleBlock = new QWidget;
    // Holds the title and, outside history mode, the metadata line, which syncMetadata() adds at
    // the end and replaces on each sync.
    _subtitle = new QVBoxLayout(titleBlock);
    _subtitle->setContentsMargins(0, 0, 0, 0);
    _subtitle->setSpacing(0);
    auto *title = new QLabel(titleOf(*viewModel));
    title->setObjectName(QStringLiteral("ai-records-title"));
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    font.setPixelSize(18);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    _subtitle->addWidget(title);
    if (viewModel->historyMode()) {
        auto *code = aiLabel(viewModel->task().taskCode, 11, AiTextTone::secondary);
        code->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        _subtitle->addWidget(code);
    } else {
        _subtitle->addSpacing(4);
    }
    _header = new AppDialogHeader(titleBlock, [self] {
        if (self)
            closeAppDialog(self);
    });

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    column->addWidget(_header);
    column->addSpacing(12);
    // History mode has no tabs, since input and output are chosen by the buttons in its rows.
    if (!viewModel->historyMode()) {
        _tabs = new AppSegmentedTabs<bool>;
        _tabs->setObjectName(QStringLiteral("ai-record-tabs"));
        _tabs->setItems({{false, QStringLiteral("输入内容")}, {true, QStringLiteral("输出内容")}});
        _tabs->setSelected(_output);
        _tabs->setBoxSize(QSize(200, 46));
        _tabs->setFontWeights(QFont::Normal, QFont::Medium);
        // The new side is stored before setSelected(), so if that call should report the change
        // again, the comparison above ends it. The body is then rebuilt from content already
        // loaded, without a new request.
        _tabs->setOnChanged([self](bool chosen) {
            if (!self || self->_output == chosen)
                return;
            self->_output = chosen;
            self->_tabs->setSelected(chosen);
            self->sync();
        });
        column->addWidget(_tabs, 0, Qt::AlignLeft);
        column->addSpacing(12);
    }
    _bodyLayout = new QVBoxLayout;
    _bodyLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(_bodyLayout, 1);

    auto *surface = new AppAlertDialog(nullptr, content, {});
    surface->setMaximumWidth(QWIDGETSIZE_MAX);
    surface->layout()->setContentsMargins(0, 0, 0, 0);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(surface);
    // The outer max() keeps the height from going negative when the window is lower than the
    // margin; without a window the height passed in is 0.
    setFixedSize(dialogWidth, std::max(0, std::min(windowHeight - windowMargin, maximumHeight)));

    new ErrorToastListener(this, viewModel, [self]() -> std::optional<QString> {
        return self && self->_viewModel ? self->_viewModel->error() : std::nullopt;
    });
    // Signal first, then one direct sync() for the skeleton, then the load: its first change
    // cannot be missed.
    connect(viewModel, &ChangeNotifier::changed, this, [this] { sync(); });
    sync();
    detach(viewModel->refresh(), "ai records load");
}

OrvikAiRecordsDialog::~OrvikAiRecordsDialog() = default;

void OrvikAiRecordsDialog::sync()
{
    if (!_viewModel)
        return;
    syncMetadata();
    // Built completely before the old body is taken out.
    QWidget *body = buildBody();
    // A press inside the old body, for example on a sortable header, can be what led here, so it
    // is deleted only once control is back in the event loop.
    if (_body) {
        _bodyLayout->removeWidget(_body);
        _body->deleteLater();
        _body->hide();
    }
    _body = body;
    _bodyLayout->addWidget(_body);
}

void OrvikAiRecordsDialog::syncMetadata()
{
    if (_viewModel->historyMode())
        return;
    if (_metadata) {
        _subtitle->removeWidget(_metadata);
        // Deleted at once, unlike the body: a label or skeleton has no handler that could be
        // running. Both branches below assign the member again, so it is not left dangling.
        delete _metadata;
    }
    const auto &content = _viewModel->content();
    if (content) {
        auto *line = aiLabel(callLine(*content), 12, AiTextTone::secondary);
        line->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        line->setObjectName(QStringLiteral("ai-record-metadata"));
        _metadata = line;
    } else {
        _metadata = new AiSkeletonTextLines({0.6}, 1, 12);
        _metadata->setObjectName(QStringLiteral("ai-record-metadata-skeleton"));
    }
    _subtitle->addWidget(_metadata);
}

// Chooses by mode first, then by whether data is there. contentBody() and the bodies it calls
// dereference the content without a test, so the check here must stay ahead of them.
QWidget *OrvikAiRecordsDialog::buildBody()
{
    if (_viewModel->historyMode())
        return _viewModel->history() ? historyBody() : verticalScroll(recordsSkeleton(true, false));
    if (!_viewModel->content())
        return verticalScroll(recordsSkeleton(false, _output));
    return contentBody();
}

QWidget *OrvikAiRecordsDialog::historyBody()
{
    // The cells work on this copy, so row numbers refer to the order the records had when the
    // table was built.
    const QList<OrvikAiTask> records = _viewModel->historyRecords();
    const QPointer<OrvikAiRecordsDialog> self(this);
    const auto cells = [records, self](int row, int column) -> QWidget * {
        const OrvikAiTask &record = records.at(row);
        switch (column) {
        case 0:
        case 1: {
            return aiLabel(analysisTime(column == 0 ? record.createdAt : record.finishedAt), 12);
        }
        case 2: {
            auto *models = new QWidget;
            auto *stack = new QVBoxLayout(models);
            stack->setContentsMargins(0, 0, 0, 0);
            stack->setSpacing(2);
            // Two labels per model, name and provider; a run without models gets an empty cell.
            for (const OrvikAiModel &model : record.models) {
                stack->addWidget(aiLabel(model.modelId, 12));
                stack->addWidget(aiLabel(model.provider, 11, AiTextTone::secondary));
            }
            return models;
        }
        case 3:
        case 4: {
            const bool output = column == 4;
            const QString key = (output ? QStringLiteral("ai-history-output-") : QStringLiteral("ai-history-input-")) +
                                record.id.value();
            // A running record shows a dash under the same object name its token cell will have
            // later.
            if (isExecutingStatus(record.status)) {
                auto *dash = aiLabel(QStringLiteral("—"), 12);
                dash->setObjectName(key);
                return dash;
            }
            auto *cell = new OrvikAiTokenCell(
                output ? record.outputMissing : record.inputMissing, output ? record.outputTokens : record.inputTokens,
                output ? record.outputCostCent : record.inputCostCent, [self, row, output] {
                    if (self)
                        self->openContent(row, output);
                });
            cell->setObjectName(key);
            return cell;
        }
        default:
            return aiLabel(aiCost(record.costCent), 12);
        }
    };
    // Sorting needs the model alone, so it is the model and not the dialog that is guarded here.
    const QPointer<OrvikAiRecordsViewModel> model(_viewModel);
    auto *table = aiHistoryTable(cells, QStringLiteral("ai-task-history-table"), int(records.size()),
                                 _viewModel->sortColumn(), _viewModel->sortAscending(),
                                 [model](int column, std::optional<bool> ascending) {
                                     if (model)
                                         model->sortHistory(column, ascending);
                                 });
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(table);
    // Keeps a table with few rows at the top of the scroll area.
    column->addStretch();
    return verticalScroll(holder);
}

// Opens one run from the history in a dialog on top of this one. The row is an index into the
// records as the table showed them.
void OrvikAiRecordsDialog::openContent(int row, bool output)
{
    if (!_viewModel)
        return;
    const QList<OrvikAiTask> records = _viewModel->historyRecords();
    // The list is read anew at the press; if it has become shorter, a row beyond its end is
    // ignored.
    if (row < 0 || row >= records.size())
        return;
    // Shares the repository and the ids of this dialog but stands for the single run. It is handed
    // over to showOrvikAiRecords(), so it is not kept here.
    auto *nested = new OrvikAiRecordsViewModel(_viewModel->repository(), _viewModel->userId(),
                                               _viewModel->avatarId(), records.at(row), _viewModel->canRead());
    detach(showOrvikAiRecords(this, nested, output), "ai records content");
}

QWidget *OrvikAiRecordsDialog::contentBody()
{
    const OrvikAiTaskContent &content = *_viewModel->content();
    if (_output) {
        // The output itself comes first, then the reason it is missing, then a fixed sentence. An
        // output that is present but empty is shown empty.
        const QString text = content.output    ? *content.output
                             : content.outputIssue ? *content.outputIssue
                                                   : QStringLiteral("暂无输出记录");
        return outputBody(text);
    }
    return inputBody();
}

QWidget *OrvikAiRecordsDialog::outputBody(const QString &text)
{
    // The cache is keyed by the source text, so a change that leaves the output alone, or a switch
    // of tabs and back, does not format it again.
    if (_formattedSource != text) {
        // Formatting a long text here would block the interface. A text of exactly the limit is
        // still formatted directly.
        if (text.size() > largeAiOutput) {
            // sync() may come here several times while the job runs; the flag keeps it to one job.
            // If the text changes meanwhile, the sync() at the end of the job finds a different
            // source and starts the next one.
            if (!_formatting)
                detach(formatLarge(text), "ai output format");
            return verticalScroll(recordsSkeleton(false, true));
        }
        _formatted = formatOutput(text);
        _formattedSource = text;
    }
    return readOnlyText(_formatted, QStringLiteral("ai-record-output"));
}

// Takes the text by value, as the content it came from may be replaced before the job is done.
QCoro::Task<> OrvikAiRecordsDialog::formatLarge(QString text)
{
    const QPointer<OrvikAiRecordsDialog> self(this);
    _formatting = true;
    // Named before the await: a capturing lambda built inside the awaited
    // expression is freed twice by this compiler.
    auto work = [text] { return formatOutput(text); };
    auto formatting = runInBackground(std::move(work));
    QString formatted = co_await std::move(formatting);
    // The dialog may have been closed during the formatting; its members must not be touched then.
    if (!self)
        co_return;
    // Cleared before sync(), which could otherwise not start a job for a text that changed in the
    // meantime.
    _formatting = false;
    _formatted = std::move(formatted);
    // Stored together with the result, so the next sync() finds a matching source and shows the
    // text instead of the skeleton.
    _formattedSource = std::move(text);
    sync();
}

QWidget *OrvikAiRecordsDialog::inputBody()
{
    const OrvikAiTaskContent &content = *_viewModel->content();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The issue does not replace the pictures: with some of them present, both the note and the
    // flow below appear.
    if (content.imageIssue) {
        auto *issue = aiLabel(*content.imageIssue, 12, AiTextTone::secondary);
        issue->setObjectName(QStringLiteral("ai-record-image-issue"));
        issue->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        issue->setWordWrap(true);
        column->addWidget(issue);
    }
    if (!content.inputImages.isEmpty()) {
        auto *images = new QWidget;
        images->setObjectName(QStringLiteral("ai-record-input-images"));
        auto *flow = new FlowLayout(images, 12, 12);
        for (int i = 0; i < content.inputImages.size(); ++i)
            flow->addWidget(inputImage(content.inputImages.at(i), i));
        column->addWidget(images);
        column->addSpacing(16);
    }
    // The same order as for the output: the prompt, the reason it is missing, a fixed sentence.
    const QString prompt = content.prompt        ? *content.prompt
                           : content.promptIssue ? *content.promptIssue
                                                 : QStringLiteral("暂无提示词记录");
    // The text takes the remaining height and scrolls by itself, which is why this body is not
    // wrapped in verticalScroll().
    column->addWidget(readOnlyText(prompt, QStringLiteral("ai-record-prompt")), 1);
    return body;
}

// Not a coroutine itself: it returns the task of endViewModelAfter(), which gets the view model
// together with the function that opens the dialog. Callers hand the view model over and do not
// delete it.
QCoro::Task<> showOrvikAiRecords(QWidget *context, OrvikAiRecordsViewModel *viewModel, bool output)
{
    return endViewModelAfter(viewModel, [context, viewModel, output] {
        const QWidget *window = context ? context->window() : nullptr;
        auto *dialog = new OrvikAiRecordsDialog(viewModel, output, window ? window->height() : 0);
        return closeWhenShown(context, dialog);
    });
}

} // namespace quorvine::analytics
