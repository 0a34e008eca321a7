/*
 * Builds the import dialog's four pages once and from then on only mirrors the view model: a
 * change notification runs sync(), which picks the page for the stage, fills it and sets the
 * buttons. The buttons start detached coroutines that call the view model and report failures of
 * closing or uploading as toasts. During an upload the view model can ask back through
 * confirmOverwrite(), which parks the upload on a completion until a button, the close control or
 * the destructor answers it. The pending indexes and that completion are set and cleared together.
 * Coroutines that use the dialog after waiting hold it by QPointer.
 */
#include "finance/ui/finance_import_dialog.h"

#include "finance/models/finance_import_view_model.h"
#include "finance/models/import/finance_import_plan.h"
#include "finance/ui/finance_import_file_button.h"
#include "finance/ui/finance_import_stop_confirmation.h"
#include "foundation/async/refused.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/feedback/app_toast.h"
#include "foundation/components/feedback/list_tooltip.h"
#include "foundation/components/fields/input_error_text.h"
#include "foundation/components/indicators/app_progress_bar.h"
#include "foundation/components/panels/selectable_rows_list.h"
#include "foundation/failure_message.h"
#include "foundation/platform/clipboard_text.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/material_icons.h"
#include "foundation/ui/navigator_route.h"
#include "foundation/ui/root_navigator.h"
#include "foundation/ui/theme.h"
#include "foundation/ui/workspace_appearance.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace quorvine::finance {

namespace {

constexpr char32_t kDownloadGlyph = 0xe2c4;
constexpr char32_t kUploadGlyph = 0xe2c6;

// The values are indexes into the page stack, so their order must match the order in which the
// constructor adds the pages to it.
enum Page { PickPage, CheckingPage, ProgressPage, DonePage };

// Only the page in view counts: the hidden pages (the result's two lists
// among them) would otherwise make the body as tall as the tallest page.
class CurrentPageStack final : public QStackedWidget
{
public:
    using QStackedWidget::QStackedWidget;

    QSize sizeHint() const override
    {
        const QWidget *page = currentWidget();
        return page ? page->sizeHint() : QSize();
    }
    QSize minimumSizeHint() const override
    {
        const QWidget *page = currentWidget();
        return page ? page->minimumSizeHint() : QSize();
    }
};

// As tall as its content, uncapped, so the dialog is as tall as it needs and
// the navigator bounds it by the window; it scrolls only below that. Its
// vertical bar is laid beside the content, never over it.
class BodyScrollArea final : public QScrollArea
{
public:
    explicit BodyScrollArea(QWidget *parent)
        : QScrollArea(parent)
    {
        // The bar shows and hides itself as the content outgrows or fits the viewport, so its own
        // Show and Hide events tell when the width has to change.
        verticalScrollBar()->installEventFilter(this);
    }

    // Told true when the vertical bar appears and false when it goes. May stay empty; it is tested
    // before the call.
    std::function<void(bool)> onBarShown;

    QSize sizeHint() const override
    {
        const QWidget *content = widget();
        // The larger of hint and minimum in each direction, plus the frame: a content of 440 by
        // 300 without a frame asks for 440 by 300. Without content only the frame is left to
        // measure.
        const QSize inner = content ? content->sizeHint().expandedTo(content->minimumSizeHint()) : QSize();
        const QMargins frame = contentsMargins();
        return {inner.width() + frame.left() + frame.right(), inner.height() + frame.top() + frame.bottom()};
    }
    // Lets the layout squeeze the area to 80 pixels before anything else must give way; a content
    // of 50 pixels keeps its 50, as there is nothing to scroll.
    QSize minimumSizeHint() const override { return {0, std::min(80, sizeHint().height())}; }

protected:
    // Only listens: the event goes on to the base class, which needs it for its own scroll bar
    // handling.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == verticalScrollBar() && (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            && onBarShown)
            onBarShown(event->type() == QEvent::Show);
        return QScrollArea::eventFilter(watched, event);
    }
};

// Plain text keeps file names and messages that contain markup literal. The "muted" property is
// not used here; the appearance callback in the constructor reads it to choose the text colour.
QLabel *plainLabel(const QString &key, QWidget *parent, bool muted = false, int pixelSize = 14)
{
    auto *label = new QLabel(parent);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setProperty("muted", muted);
    return label;
}

// The trade number is read from the entry's JSON body. An index outside the plan, a missing key
// and a value that is not a string all give an empty string, so callers need no check of their
// own.
QString tradeNumber(const FinanceImportPlan &plan, qint64 index)
{
    if (index < 0 || index >= plan.entries.size())
        return {};
    const foundation::Json &body = plan.entries.at(index).body;
    const auto found = body.find("channel_trans_no");
    if (found == body.end() || !found->is_string())
        return {};
    return QString::fromStdString(found->get<std::string>());
}

QString entryLabel(const FinanceImportPlan &plan, qint64 index)
{
    return index >= 0 && index < plan.entries.size() ? plan.entryRow(index) : QString();
}

} // namespace

FinanceImportDialog::FinanceImportDialog(FinanceImportViewModel *viewModel, QWidget *parent)
    : QWidget(parent)
    , _viewModel(viewModel)
{
    setObjectName(QStringLiteral("finance-import-dialog"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 20);
    outer->setSpacing(16);

    // Title row.
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto *title = plainLabel(QStringLiteral("finance-import-title"), this, false, 18);
    title->setText(QStringLiteral("批量导入收支"));
    title->setWordWrap(false);
    QFont titleFont = title->font();
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    // A click handler cannot wait for a coroutine, so the task is detached and runs on by itself;
    // the same holds for close, choose and upload.
    _download = new foundation::ActionButton(QStringLiteral("下载模板"), [this] { foundation::detach(runTemplate(), "finance import template"); },
                                             QStringLiteral("primary"), false, false, kDownloadGlyph, this);
    _download->setObjectName(QStringLiteral("finance-import-download-template"));
    _close = foundation::AppButton::iconButton(foundation::glyphs::close, QStringLiteral("default"), this);
    _close->setObjectName(QStringLiteral("finance-import-close"));
    connect(_close, &QAbstractButton::clicked, this, [this] { foundation::detach(closeDialog(), "finance import close"); });
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    titleRow->addWidget(_download);
    titleRow->addWidget(_close);
    outer->addLayout(titleRow);

    // Body, scrolling when the window is too low.
    auto *scroll = new BodyScrollArea(this);
    scroll->setObjectName(QStringLiteral("finance-import-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Maximum makes the size hint the upper limit: the area takes no spare height from the dialog
    // but may still shrink and scroll.
    scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // The dialog grows by the bar's width instead of narrowing the content: 440 + 48 + 4 = 492
    // pixels without the bar, and 492 plus the bar's width with it. The 48 are the outer layout's
    // two side margins of 24.
    scroll->onBarShown = [this, scroll](bool shown) {
        setFixedWidth(contentWidth + 48 + 4 + (shown ? scroll->verticalScrollBar()->sizeHint().width() : 0));
    };
    // The area and its content stay transparent so that the rounded background drawn in
    // paintEvent() shows through.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget, #finance-import-content"
                                         " { background: transparent; border: none; }"));
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("finance-import-content"));
    content->setAutoFillBackground(false);
    content->setFixedWidth(contentWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    _body = new CurrentPageStack(content);
    column->addWidget(_body);

    auto *pick = new QWidget;
    auto *pickColumn = new QVBoxLayout(pick);
    pickColumn->setContentsMargins(0, 0, 0, 0);
    pickColumn->setSpacing(10);
    _fileButton = new FinanceImportFileButton(pick);
    _fileButton->setObjectName(QStringLiteral("finance-import-template"));
    connect(_fileButton, &QAbstractButton::clicked, this, [this] { foundation::detach(runChoose(), "finance import choose"); });
    _issues = plainLabel(QStringLiteral("finance-import-issues"), pick);
    _issueRows = new foundation::SelectableRowsList(pick);
    _issueRows->setObjectName(QStringLiteral("finance-import-issue-rows"));
    pickColumn->addWidget(_fileButton);
    pickColumn->addWidget(_issues);
    pickColumn->addWidget(_issueRows);
    pickColumn->addStretch(1);
    _body->addWidget(pick);

    auto *checking = new QWidget;
    auto *checkingColumn = new QVBoxLayout(checking);
    checkingColumn->setContentsMargins(0, 0, 0, 0);
    _checking = plainLabel(QStringLiteral("finance-import-checking"), checking);
    _checking->setText(QStringLiteral("正在检查渠道方订单号（渠道方交易号）…"));
    _overwrite = plainLabel(QStringLiteral("finance-import-overwrite"), checking);
    // QLabel has no signal for a double click, so eventFilter() catches it and copies the trade
    // numbers.
    _overwrite->installEventFilter(this);
    _overwriteTooltip = new foundation::ListTooltip(_overwrite);
    _overwriteTooltip->setObjectName(QStringLiteral("finance-import-overwrite-tooltip"));
    _overwriteTooltip->setHeading(QStringLiteral("双击提示复制全部重复的渠道方订单号（渠道方交易号）"));
    checkingColumn->addWidget(_checking);
    checkingColumn->addWidget(_overwrite);
    checkingColumn->addStretch(1);
    _body->addWidget(checking);

    auto *progress = new QWidget;
    auto *progressColumn = new QVBoxLayout(progress);
    progressColumn->setContentsMargins(0, 0, 0, 0);
    progressColumn->setSpacing(10);
    _progressNames = plainLabel(QStringLiteral("finance-import-progress-files"), progress);
    _progress = new foundation::AppProgressBar(progress);
    _progress->setObjectName(QStringLiteral("finance-import-progress"));
    _status = plainLabel(QStringLiteral("finance-import-status"), progress, true, 12);
    progressColumn->addWidget(_progressNames);
    progressColumn->addWidget(_progress);
    progressColumn->addWidget(_status);
    progressColumn->addStretch(1);
    _body->addWidget(progress);

    auto *done = new QWidget;
    auto *doneColumn = new QVBoxLayout(done);
    doneColumn->setContentsMargins(0, 0, 0, 0);
    doneColumn->setSpacing(10);
    _result = plainLabel(QStringLiteral("finance-import-result"), done);
    _skippedTitle = plainLabel(QStringLiteral("finance-import-skipped"), done);
    _skippedTitle->setText(QStringLiteral("以下行已登记，本次已跳过："));
    _skippedRows = new foundation::SelectableRowsList(done);
    _skippedRows->setObjectName(QStringLiteral("finance-import-skipped-rows"));
    _unlinked = plainLabel(QStringLiteral("finance-import-unlinked"), done);
    _unlinkedRows = new foundation::SelectableRowsList(done);
    _unlinkedRows->setObjectName(QStringLiteral("finance-import-unlinked-rows"));
    for (QWidget *part : std::initializer_list<QWidget *>{_result, _skippedTitle, _skippedRows, _unlinked, _unlinkedRows})
        doneColumn->addWidget(part);
    doneColumn->addStretch(1);
    _body->addWidget(done);

    // Placed below the stack and not on one of its pages, so an error can show whatever the stage
    // is.
    _error = new foundation::InputErrorText({}, content);
    _error->setObjectName(QStringLiteral("finance-import-error"));
    column->addWidget(_error);
    // The scroll area takes ownership of the content and becomes its grandparent, with the
    // viewport between them; sync() relies on that chain.
    scroll->setWidget(content);
    outer->addWidget(scroll);

    // Actions.
    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    _overwriteCancel = new foundation::ActionButton(QStringLiteral("取消"), [this] { answerOverwrite(false); },
                                                    QStringLiteral("default"), false, false, std::nullopt, this);
    _overwriteCancel->setObjectName(QStringLiteral("finance-import-overwrite-cancel"));
    _overwriteConfirm = new foundation::ActionButton(QStringLiteral("覆盖导入"), [this] { answerOverwrite(true); },
                                                     QStringLiteral("danger"), true, true, std::nullopt, this);
    _overwriteConfirm->setObjectName(QStringLiteral("finance-import-overwrite-confirm"));
    _upload = new foundation::ActionButton(QStringLiteral("上传并导入"), [this] { foundation::detach(runUpload(), "finance import upload"); },
                                           QStringLiteral("primary"), true, false, kUploadGlyph, this);
    _upload->setObjectName(QStringLiteral("finance-import-upload"));
    actions->addWidget(_overwriteCancel);
    actions->addWidget(_overwriteConfirm);
    actions->addWidget(_upload);
    outer->addLayout(actions);

    // The width without the scroll bar; the same sum as in onBarShown, and the two have to change
    // together.
    setFixedWidth(contentWidth + 48 + 4);
    if (_viewModel)
        connect(_viewModel, &foundation::ChangeNotifier::changed, this, [this] { sync(); });
    // Labels are found by type, not listed, so a label added later follows the theme too. Each
    // palette is copied and only its text colour replaced.
    foundation::WorkspaceAppearance::watch(this, [this] {
        const foundation::Theme &theme = foundation::AppPalette::of(this);
        for (QLabel *label : findChildren<QLabel *>()) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText,
                             label->property("muted").toBool() ? theme.colors.onSurfaceVariant : theme.textColor);
            label->setPalette(palette);
        }
        update();
    });
    // Until here all parts count as visible and the stack stands on its first page; this first
    // pass sets the page, texts and buttons for the view model's present stage.
    sync();
}

FinanceImportDialog::~FinanceImportDialog()
{
    // The waiting upload resumes inside `complete`: it must not reach this
    // half-destroyed dialog through the view model's notifications.
    if (_viewModel)
        disconnect(_viewModel, nullptr, this, nullptr);
    // Going away counts as a no, so nothing is overwritten without a confirmation. Both members
    // are cleared before completing, which leaves no open question for the resumed code to find.
    if (_answer) {
        auto answer = *_answer;
        _answer.reset();
        _pending.reset();
        answer.complete(false);
    }
}

// False also when the dialog sits in no route or the route has no navigator. Then overwriting is
// declined and the close control does nothing.
bool FinanceImportDialog::isCurrentRoute() const
{
    const foundation::NavigatorRoute *route = foundation::NavigatorRoute::enclosing(this);
    return route && route->navigator() && route->navigator()->isCurrent(route);
}

QCoro::Task<bool> FinanceImportDialog::confirmOverwrite(QList<qint64> indexes)
{
    if (!isVisible() || !isCurrentRoute())
        co_return false;
    // A question still open (it cannot be, the view model asks one at a time)
    // is answered no before the new one replaces it.
    answerOverwrite(false);
    foundation::AsyncCompletion<bool> answer;
    // Set as a pair before sync(), which shows the question as soon as indexes are pending. The
    // stored completion and the local one stand for the same answer, so completing the stored one
    // wakes the wait below.
    _pending = std::move(indexes);
    _answer = answer;
    sync();
    auto waiting = answer.wait();
    co_return co_await std::move(waiting);
}

void FinanceImportDialog::answerOverwrite(bool answer)
{
    // Without an open question this does nothing, which lets confirmOverwrite() and closeDialog()
    // call it unconditionally.
    if (!_answer)
        return;
    // The order matters: the upload resumes inside complete(), so the question is cleared and the
    // widgets are updated first. Nothing may touch a member after complete(), since the resumed
    // code could have led to the dialog's destruction.
    auto completion = *_answer;
    _answer.reset();
    _pending.reset();
    sync();
    completion.complete(answer);
}

// Closing runs in steps: decline an open overwrite question, ask before stopping a running import,
// cancel, and close only if cancel() says so. A step that fails or is refused leaves the dialog
// open.
QCoro::Task<> FinanceImportDialog::closeDialog()
{
    if (!isCurrentRoute() || !_viewModel)
        co_return;
    // Both can vanish during the calls below, the view model because the page owns it. They are
    // checked again after each point where other code may have run.
    const QPointer<FinanceImportDialog> self(this);
    const QPointer<FinanceImportViewModel> viewModel(_viewModel);
    answerOverwrite(false);
    if (!self || !viewModel)
        co_return;
    if (viewModel->requiresStopConfirmation()) {
        auto asking = FinanceImportStopConfirmation::ask(this, viewModel);
        const bool stop = co_await std::move(asking);
        // The import can finish while the user is still deciding. There is nothing left to stop
        // then, so the dialog stays and shows the result.
        if (!stop || !self || !viewModel || viewModel->stage() == FinanceImportStage::Done)
            co_return;
    }
    bool closable = false;
    std::optional<QString> failure;
    try {
        auto cancelling = viewModel->cancel();
        closable = co_await std::move(cancelling);
    } catch (const std::exception &error) {
        failure = foundation::failureMessage(error);
    }
    // Only the dialog is checked, as the view model is not used from here on.
    if (!self)
        co_return;
    if (failure)
        toast(*failure, true);
    else if (closable)
        foundation::closeAppDialog(this);
}

QCoro::Task<> FinanceImportDialog::runUpload()
{
    const QPointer<FinanceImportDialog> self(this);
    if (!_viewModel)
        co_return;
    // The view model may keep this callback longer than the dialog lives. It therefore holds a
    // QPointer and not this, and declines through foundation::refused() once the dialog is gone.
    FinanceImportViewModel::ConfirmOverwrite confirm = [self](QList<qint64> indexes) {
        return self ? self->confirmOverwrite(std::move(indexes)) : foundation::refused();
    };
    std::optional<QString> failure;
    try {
        auto uploading = _viewModel->upload(std::move(confirm));
        co_await std::move(uploading);
    } catch (const std::exception &error) {
        // The import is done; only the page refresh after it failed.
        failure = foundation::failureMessage(error);
    }
    if (self && failure)
        toast(*failure, true);
}

QCoro::Task<> FinanceImportDialog::runChoose()
{
    if (!_viewModel)
        co_return;
    auto choosing = _viewModel->choose();
    // The dialog is not touched after the wait, so no guard is needed here. Add one before using a
    // member below this line.
    co_await std::move(choosing);
}

QCoro::Task<> FinanceImportDialog::runTemplate()
{
    if (!_viewModel)
        co_return;
    auto downloading = _viewModel->downloadTemplate();
    // As in runChoose(), nothing follows the wait that could reach a destroyed dialog.
    co_await std::move(downloading);
}

// The indexes are positions in plan.entries, not row numbers; the numbers shown come from each
// entry's row. Twelve indexes whose first three entries have rows 3, 5 and 9 give "第 3、5、9 行",
// then "等 12 行", then the question. With three or fewer the total is left out, as all are named.
QString FinanceImportDialog::overwritePrompt(const FinanceImportPlan &plan, const QList<qint64> &indexes)
{
    const QList<qint64> first = indexes.mid(0, 3);
    QStringList named;
    // Without entryFiles a bare row number is enough. With them the label from entryRow() is used,
    // and the frame "第 … 行" is dropped.
    if (plan.entryFiles.isEmpty()) {
        // An index outside the plan is shown as row 0 instead of being read.
        for (qint64 index : first)
            named.append(QString::number(index >= 0 && index < plan.entries.size() ? plan.entries.at(index).row : 0));
    } else {
        for (qint64 index : first)
            named.append(entryLabel(plan, index));
    }
    QString text = plan.entryFiles.isEmpty() ? QStringLiteral("第 %1 行").arg(named.join(QStringLiteral("、")))
                                             : named.join(QStringLiteral("、"));
    if (indexes.size() > 3)
        text += QStringLiteral("等 %1 行").arg(indexes.size());
    return text + QStringLiteral("记录已存在，是否覆盖导入？");
}

QStringList FinanceImportDialog::overwriteTooltipLines(const FinanceImportPlan &plan, const QList<qint64> &indexes)
{
    QStringList lines;
    // Starts where the prompt stops naming rows: 12 indexes give 9 lines, three or fewer give
    // none. The 3 here and the two in overwritePrompt() must stay equal, or rows would be missing
    // or named twice.
    for (qsizetype i = 3; i < indexes.size(); ++i)
        lines.append(entryLabel(plan, indexes.at(i)) + QStringLiteral("　") + tradeNumber(plan, indexes.at(i)));
    return lines;
}

// Covers all indexes, also the three named in the prompt. An entry without a trade number leaves
// an empty line, so line n still belongs to index n.
QString FinanceImportDialog::overwriteTradeNumbers(const FinanceImportPlan &plan, const QList<qint64> &indexes)
{
    QStringList numbers;
    for (qint64 index : indexes)
        numbers.append(tradeNumber(plan, index));
    return numbers.join(QLatin1Char('\n'));
}

bool FinanceImportDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The double click ends here; other events on the label pass through, among them those its
    // tooltip may need.
    if (watched == _overwrite && event->type() == QEvent::MouseButtonDblClick) {
        copyTradeNumbers();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FinanceImportDialog::copyTradeNumbers()
{
    // The numbers belong to the open question. Once it is answered, or the plan is gone, there is
    // nothing to copy.
    if (!_pending || !_viewModel || !_viewModel->plan())
        return;
    const QString text = overwriteTradeNumbers(*_viewModel->plan(), *_pending);
    if (foundation::copyToClipboard(text))
        toast(QStringLiteral("已复制全部重复的渠道方订单号（渠道方交易号）"), false);
    else
        toast(QStringLiteral("复制失败，请重试"), true);
}

void FinanceImportDialog::toast(const QString &message, bool failed)
{
    // A message that comes while the dialog is hidden is dropped.
    if (!isVisible())
        return;
    try {
        if (failed)
            foundation::AppToast::error(this, message);
        else
            foundation::AppToast::success(this, message);
    } catch (const std::exception &) {
        // No toast host above the dialog (a bare test window): nothing to show on.
    }
}

void FinanceImportDialog::sync()
{
    if (!_viewModel)
        return;
    // What the widgets show must be covered by this state, or a change to it alone would end at
    // the comparison below. Only the number of pending entries is handed in; answerOverwrite()
    // syncs without a question in between, so a second question of the same size is compared with
    // a state that had none.
    FinanceImportDialogState now = FinanceImportDialogState::of(
        *_viewModel, _pending ? std::optional<qsizetype>(_pending->size()) : std::nullopt);
    if (_shown && *_shown == now)
        return;
    // Stored before the widgets change, so a nested call that finds the same state returns at
    // once.
    _shown = std::move(now);
    ++_syncCount;

    const FinanceImportViewModel &model = *_viewModel;
    const FinanceImportStage stage = model.stage();
    const bool stopping = stage == FinanceImportStage::Stopping;
    // A template can be fetched before an import or after it, but not while files are read,
    // checked, imported or stopped.
    _download->setEnabled(stage == FinanceImportStage::Idle || stage == FinanceImportStage::Selected
                          || stage == FinanceImportStage::Done);
    _close->setToolTip(model.requiresStopConfirmation() || stopping ? QStringLiteral("终止导入")
                                                                     : QStringLiteral("关闭"));
    // While stopping, a second click is blocked. Once an error is reported the control works
    // again, so that closeDialog() can call cancel() another time.
    _close->setEnabled(!(stopping && !model.error()));

    switch (stage) {
    case FinanceImportStage::Idle:
    case FinanceImportStage::Reading:
    case FinanceImportStage::Selected:
        _body->setCurrentIndex(PickPage);
        syncPickPage();
        break;
    case FinanceImportStage::Checking:
        _body->setCurrentIndex(CheckingPage);
        // The two labels share one page: the checking note shows until the view model asks, then
        // the question takes its place.
        _checking->setVisible(!_pending);
        _overwrite->setVisible(_pending.has_value());
        if (_pending && model.plan()) {
            _overwrite->setText(overwritePrompt(*model.plan(), *_pending));
            _overwriteTooltip->setLines(overwriteTooltipLines(*model.plan(), *_pending));
        } else {
            _overwriteTooltip->hide();
        }
        break;
    case FinanceImportStage::Importing:
    case FinanceImportStage::Stopping:
        _body->setCurrentIndex(ProgressPage);
        syncProgressPage();
        break;
    case FinanceImportStage::Done:
        _body->setCurrentIndex(DonePage);
        syncDonePage();
        break;
    }
    // Covers a stage that changes while the question's tooltip is still open; the checking case
    // above handles the rest.
    if (stage != FinanceImportStage::Checking)
        _overwriteTooltip->hide();
    // Only the page in view counts for the height (see CurrentPageStack). The
    // content's layout keeps its measure until told, also while the window is
    // not shown yet, and the scroll area's hint is that measure.
    if (QWidget *page = _body->currentWidget(); page && page->layout())
        page->layout()->invalidate(); // a part it just hid is left out at once
    // The new height has to travel up by hand from the page through the stack and the content to
    // the scroll area. If a link is left out, the dialog keeps the height of the page before.
    _body->updateGeometry();
    if (QWidget *content = _body->parentWidget()) {
        if (content->layout())
            content->layout()->invalidate();
        content->updateGeometry();
        // The content's parent is the viewport and the viewport's parent the scroll area, whose
        // hint the dialog's layout reads.
        if (QWidget *viewport = content->parentWidget(); viewport && viewport->parentWidget())
            viewport->parentWidget()->updateGeometry();
    }

    _error->setText(model.error().value_or(QString()));
    _error->setVisible(model.error().has_value());
    // The two answers stand in for the upload button while a question is open. After the import
    // neither they nor the upload button are shown.
    _overwriteCancel->setVisible(_pending.has_value());
    _overwriteConfirm->setVisible(_pending.has_value());
    _upload->setVisible(!_pending && stage != FinanceImportStage::Done);
    _upload->setEnabled(model.canUpload());
}

void FinanceImportDialog::syncPickPage()
{
    const FinanceImportViewModel &model = *_viewModel;
    const auto &plan = model.plan();
    // The entry count is passed only once a plan exists, so "not read yet" differs from a plan
    // with 0 entries. The last argument is true while files are being picked or read.
    _fileButton->setState(model.fileNames(), plan ? std::optional<qsizetype>(plan->entries.size()) : std::nullopt,
                          model.picking() || model.stage() == FinanceImportStage::Reading);
    _fileButton->setEnabled(model.canChoose());
    const bool issues = plan && !plan->errors.isEmpty();
    _issues->setVisible(issues);
    _issueRows->setVisible(issues);
    // The texts below are left as they are while hidden; they are set again before they next show.
    if (!issues)
        return;
    _issues->setText(QStringLiteral("有 %1 行需要修改，改好后重新选择文件。").arg(plan->errors.size()));
    QStringList lines;
    lines.reserve(plan->errors.size());
    for (qsizetype i = 0; i < plan->errors.size(); ++i) {
        const FinanceImportRowError &error = plan->errors.at(i);
        std::optional<QString> file;
        // errorFiles runs parallel to errors but may be shorter or hold empty names. In both cases
        // the row label is made without a file.
        if (i < plan->errorFiles.size() && !plan->errorFiles.at(i).isEmpty())
            file = plan->errorFiles.at(i);
        lines.append(financeImportRowLabel(file, error.row) + QStringLiteral("：") + error.message);
    }
    _issueRows->setLines(lines);
}

void FinanceImportDialog::syncProgressPage()
{
    const FinanceImportViewModel &model = *_viewModel;
    const QFontMetrics metrics(_progressNames->font());
    QString names = model.fileNames();
    // The label wraps at 440 pixels, so 880 are two full lines. Longer names are cut to 880 less
    // two average characters, for example 866 at 7 pixels each, which leaves slack for the space
    // lost at the line break.
    if (metrics.horizontalAdvance(names) > 2 * contentWidth)
        names = metrics.elidedText(names, Qt::ElideRight, 2 * contentWidth - metrics.averageCharWidth() * 2);
    _progressNames->setText(names);
    // Stopping has no measurable progress, so the bar goes and only the status remains. The bar is
    // shown again below for the other states.
    if (model.stage() == FinanceImportStage::Stopping) {
        _progress->hide();
        _status->setText(QStringLiteral("正在终止导入"));
        return;
    }
    _progress->show();
    const qint64 entries = model.plan() ? model.plan()->entries.size() : 0;
    // Importing has three phases: sending with a percentage, waiting after 100 percent, and
    // counted processing once the job is handed over. The last is tested first because the upload
    // percentage no longer matters then.
    if (model.handedOver()) {
        const QString proofs = model.proofsTotal() == 0
                                   ? QStringLiteral("0")
                                   : QStringLiteral("%1 / %2").arg(model.proofsDone()).arg(model.proofsTotal());
        _status->setText(QStringLiteral("已处理流水 %1 / %2 条，凭证 %3 份").arg(model.rowsDone()).arg(entries).arg(proofs));
        // Rows and proofs weigh the same: 40 entries and 10 proofs with 20 rows and 5 proofs done
        // give 25 / 50 = 0.5. With nothing to count, or all of it counted while the stage still
        // runs, the bar gets no value.
        const qint64 total = entries + model.proofsTotal();
        const qint64 done = model.rowsDone() + model.proofsDone();
        if (total > 0 && done < total)
            _progress->setValue(qreal(done) / qreal(total));
        else
            _progress->setValue(std::nullopt);
    } else if (model.uploadPercent() >= 100) {
        _status->setText(QStringLiteral("正在处理数据..."));
        _progress->setValue(std::nullopt);
    } else {
        // Only %1 is replaced; the percent sign after it stays, so 42 reads "42%" and sets the bar
        // to 0.42.
        _status->setText(QStringLiteral("正在上传数据及凭证（%1%）").arg(model.uploadPercent()));
        _progress->setValue(model.uploadPercent() / 100.0);
    }
}

void FinanceImportDialog::syncDonePage()
{
    const FinanceImportViewModel &model = *_viewModel;
    // New entries are named even when there are 0; replaced and skipped ones only when there are
    // some. With 8, 2 and 1 the line reads "导入完成：新增 8 条，覆盖 2 条，跳过 1 条。"
    QString result = QStringLiteral("导入完成：新增 %1 条").arg(model.created());
    if (model.replaced() != 0)
        result += QStringLiteral("，覆盖 %1 条").arg(model.replaced());
    if (!model.skippedRows().isEmpty())
        result += QStringLiteral("，跳过 %1 条").arg(model.skippedRows().size());
    _result->setText(result + QStringLiteral("。"));
    // The list depends on the labels, while the count in the sentence above comes from
    // skippedRows().
    const bool skipped = !model.skippedLabels().isEmpty();
    _skippedTitle->setVisible(skipped);
    _skippedRows->setVisible(skipped);
    if (skipped)
        _skippedRows->setLines(model.skippedLabels());
    const bool unlinked = !model.unlinkedLabels().isEmpty();
    _unlinked->setVisible(unlinked);
    _unlinkedRows->setVisible(unlinked);
    if (unlinked) {
        // The template wording speaks of parent flows, the other of refunds and their original
        // income. Without a plan the refund wording is used.
        const bool fromTemplate = model.plan() && model.plan()->fromTemplate;
        _unlinked->setText(fromTemplate ? QStringLiteral("以下记录在提交时尚未找到父流水。父流水入账后会自动关联。")
                                        : QStringLiteral("以下退款暂未找到原收入，已入账但未关联。原收入入账后会自动关联。"));
        _unlinkedRows->setLines(model.unlinkedLabels());
    }
}

// Fills only the rounded shape, with radius and colour taken from the current theme at each paint;
// the corners outside it are left unpainted.
void FinanceImportDialog::paintEvent(QPaintEvent *)
{
    const foundation::Theme &theme = foundation::AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), theme.dialog.cornerRadius, theme.dialog.cornerRadius);
    painter.fillPath(shape, theme.dialog.background);
}

} // namespace quorvine::finance
