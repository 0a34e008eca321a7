/*
 * Edits a private copy of a list's filters and hands back a result when the dialog is applied. The
 * constructor builds the controls and then starts the two requests; each coroutine ends in
 * showTree() or showAccounts(), which give their section either a failure text or a content
 * widget. Edits go into `_selection` and are followed by changed(), which refreshes the controls
 * from it, so the selection stays the one source of what is shown and returned.
 */
#include "finance/ui/flows/filter/flow_filter_dialog.h"

#include "finance/ui/choice.h"
#include "finance/ui/finance_glyphs.h"
#include "finance/ui/flows/filter/filter_contents.h"
#include "finance/ui/flows/filter/filter_section.h"
#include "finance/ui/flows/form_group.h"
#include "finance/ui/sheet_colors.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/dialog_action_button.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/media/glyph_icon.h"
#include "foundation/components/panels/expansion_memory.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/theme.h"
#include "foundation/ui/workspace_appearance.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvine::finance {

using namespace foundation;

namespace {

// The key "*" is the same text as `FlowFilterSelection::any` and leaves the result without a value
// for that status. The empty key is a real choice: it reaches the result as an empty text and
// filters for records not filled in.
const Choice::Options statusOptions = {
    {QStringLiteral("*"), QStringLiteral("全部")},          {QString(), QStringLiteral("未填写")},
    {QStringLiteral("NO_NEED"), QStringLiteral("无需")},    {QStringLiteral("PENDING"), QStringLiteral("未进行")},
    {QStringLiteral("COMPLETED"), QStringLiteral("已完成")},
};

} // namespace

FlowFilterDialog::FlowFilterDialog(const FinanceQuery &query, CategoryRequest categories, AccountRequest accounts,
                                   QWidget *parent)
    : QWidget(parent)
    , _selection(query)
    , _memory(new ExpansionMemory(this))
{
    setObjectName(QStringLiteral("finance-filter-dialog"));
    setAccessibleName(QStringLiteral("筛选收支记录"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto *title = new QWidget;
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(8);
    titleRow->addWidget(new GlyphIcon(glyphs::tune, 20, AppPalette::of(this).colors.onSurface));
    titleRow->addWidget(AppDialogHeader::titleText(QStringLiteral("筛选收支记录")), 1);
    // Guarded copy for the callbacks and coroutines below, which may run when the dialog is
    // already gone.
    const QPointer<FlowFilterDialog> self(this);
    // Closes without a value, so the caller gets no result and the edited copy is dropped.
    auto *header = new AppDialogHeader(title, [self] {
        if (self)
            closeAppDialog(self);
    });
    column->addWidget(header);

    auto *content = new QWidget;
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(12);

    // Builds one status field. The pointer to member selects which text of `_selection` it reads
    // and writes; the change handler captures it by value because this lambda ends with the
    // constructor, while the handler lives on in the field.
    const auto choice = [this](const QString &label, const QString &key, QString FlowFilterSelection::*member) {
        Choice::Settings settings;
        settings.label = label;
        settings.value = _selection.*member;
        settings.options = statusOptions;
        settings.onChanged = [this, member](QString value) {
            _selection.*member = std::move(value);
            changed();
        };
        auto *made = new Choice(std::move(settings));
        // Integer division: (460 - 24) / 3 = 145, so three fields take 435 and leave 25 for the
        // gaps.
        made->setFixedWidth((contentWidth - 24) / 3);
        made->field()->setObjectName(key);
        return made;
    };
    _invoice = choice(QStringLiteral("开票"), QStringLiteral("finance-filter-invoice"), &FlowFilterSelection::invoice);
    _reimbursement = choice(QStringLiteral("报销"), QStringLiteral("finance-filter-reimbursement"),
                            &FlowFilterSelection::reimbursement);
    _tax = choice(QStringLiteral("入账"), QStringLiteral("finance-filter-tax"), &FlowFilterSelection::tax);
    contentColumn->addWidget(new FormGroup({{_invoice, _reimbursement, _tax}}, nullptr, true));

    // Clearing touches only the selection; changed() then brings the count, and the content if it
    // has arrived, in line with it.
    _categories = new FilterSection(QStringLiteral("项目分类"), QStringLiteral("finance-filter-category-clear"), 280,
                                    [this] {
                                        _selection.clearCategories();
                                        changed();
                                    });
    _categories->setObjectName(QStringLiteral("finance-filter-category"));
    contentColumn->addWidget(_categories);
    _accounts = new FilterSection(QStringLiteral("渠道账号"), QStringLiteral("finance-filter-account-clear"), 240,
                                  [this] {
                                      _selection.clearAccounts();
                                      changed();
                                  });
    _accounts->setObjectName(QStringLiteral("finance-filter-account"));
    contentColumn->addWidget(_accounts);
    contentColumn->addStretch(1);

    auto *scroller = new QScrollArea;
    scroller->setObjectName(QStringLiteral("finance-filter-content"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->viewport()->setAutoFillBackground(false);
    // The console's style sheet fills scroll areas; the sheet's colours show through here.
    scroller->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    content->setAutoFillBackground(false);
    scroller->setWidget(content);
    scroller->setFixedWidth(contentWidth);
    scroller->setMinimumHeight(560);
    column->addWidget(scroller, 1);

    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    // The result is computed at the click, so it holds the edits made up to then, whether or not
    // the requests have finished.
    auto *apply = new DialogActionButton(QStringLiteral("应用"), [self] {
        if (self)
            closeAppDialog(self, QVariant::fromValue(self->result()));
    }, QStringLiteral("primary"));
    apply->setObjectName(QStringLiteral("finance-filter-apply"));
    footer->addWidget(apply);
    column->addLayout(footer);

    WorkspaceAppearance::watch(this, [this] { update(); });
    // Shows the statuses and counts of the opening query at once. Both contents are still null
    // here, so changed() skips them.
    changed();

    // Both requests start with the dialog and complete in any order.
    if (categories) {
        // A QCoro task runs at once up to its first suspension. A request that is already complete
        // can therefore reach showTree() inside this constructor, which is why the sections must
        // exist before this point.
        auto treeRequest = categories();
        detach(receiveTree(self, std::move(treeRequest)), "flow filter categories");
    } else {
        // No request function is handled like a failed load: the section gets its error text.
        showTree(std::nullopt);
    }
    if (accounts) {
        auto accountRequest = accounts();
        detach(receiveAccounts(self, std::move(accountRequest)), "flow filter accounts");
    } else {
        showAccounts(std::nullopt);
    }
}

// Static, with its state in parameters, so that the coroutine frame owns all it needs and touches
// the dialog only through `self`.
QCoro::Task<> FlowFilterDialog::receiveTree(QPointer<FlowFilterDialog> self, QCoro::Task<FinanceCategoryTree> request)
{
    std::optional<FinanceCategoryTree> tree;
    try {
        tree = co_await std::move(request);
    } catch (const std::exception &) {
        // An empty optional stands for failure; showTree() turns it into the error text.
        tree.reset();
    }
    // The dialog may have been deleted during the wait, so this check has to come after the
    // co_await.
    if (!self)
        co_return;
    self->showTree(std::move(tree));
}

QCoro::Task<> FlowFilterDialog::receiveAccounts(QPointer<FlowFilterDialog> self,
                                                QCoro::Task<QList<FinanceChannelFilterOption>> request)
{
    std::optional<QList<FinanceChannelFilterOption>> options;
    try {
        options = co_await std::move(request);
    } catch (const std::exception &) {
        // As with the tree, failure travels on as an empty optional.
        options.reset();
    }
    if (!self)
        co_return;
    self->showAccounts(std::move(options));
}

// Stores the tree before building the content, because CategoryFilter works on `_selection` and
// must find the new tree there. The chosen ids stay as they were in either case, so after a
// failure "应用" still returns the categories the dialog opened with.
void FlowFilterDialog::showTree(std::optional<FinanceCategoryTree> tree)
{
    const bool failed = !tree.has_value();
    _selection.setTree(std::move(tree));
    _categories->setError(failed ? std::optional<QString>(categoryFailed) : std::nullopt);
    if (failed) {
        _categories->setContent(nullptr);
        return;
    }
    auto *content = new CategoryFilter(_selection, _memory, [this] { changed(); });
    _categoryContent = content;
    _categories->setContent(content);
    changed();
}

// The options go to the content widget only. `_selection` holds its own copies of the chosen
// accounts, so these remain counted and returned even when loading fails.
void FlowFilterDialog::showAccounts(std::optional<QList<FinanceChannelFilterOption>> options)
{
    _accounts->setError(options ? std::nullopt : std::optional<QString>(accountFailed));
    if (!options)
        return;
    auto *content = new ChannelAccountFilter(_selection, std::move(*options), _memory, [this] { changed(); });
    _accountContent = content;
    _accounts->setContent(content);
    changed();
}

// Called after each edit and each arrival. The contents are synced last and only while they exist:
// their pointers are null until the data is shown, and become null again if the widget is deleted.
void FlowFilterDialog::changed()
{
    _invoice->setValue(_selection.invoice);
    _reimbursement->setValue(_selection.reimbursement);
    _tax->setValue(_selection.tax);
    _categories->setCount(_selection.categoryCount());
    _accounts->setCount(_selection.accountCount());
    if (_categoryContent)
        _categoryContent->sync();
    if (_accountContent)
        _accountContent->sync();
}

// The background colour is looked up on each paint, so the update() requested by the appearance
// watcher is enough to follow a change.
void FlowFilterDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 14, 14);
    painter.fillPath(path, SheetColors::of(this).background);
}

} // namespace quorvine::finance
