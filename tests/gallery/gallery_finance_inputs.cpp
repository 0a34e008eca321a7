// Gallery page of the flow editor's inputs: proof tiles, the saved-account
// and related-flow suggestion panels, the parent chips, the proof section of
// a new and of an edited flow, the cascade picker and its menu, and the offer
// to save new accounts. The panels and sections run over the fake service.

#include "gallery_registry.h"

#include "finance/flow_editor_harness.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "finance/models/flows/finance_view_model.h"
#include "finance/ui/flows/category_picker.h"
#include "finance/ui/flows/flow_account_offer_dialog.h"
#include "finance/ui/flows/parent_numbers_field.h"
#include "finance/ui/flows/preview_loading.h"
#include "finance/ui/flows/proof_attachments.h"
#include "finance/ui/flows/proof_preview_tile.h"
#include "finance/ui/flows/saved_account_autocomplete.h"
#include "foundation/api_failure.h"
#include "foundation/async/task.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/menus/cascade_menu.h"
#include "foundation/ui/root_navigator.h"
#include "support/keys.h"
#include "support/task_runner.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <span>
#include <utility>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

QByteArray receiptPicture()
{
    QImage image(600, 420, QImage::Format_ARGB32);
    image.fill(QColor(0xF4, 0xF1, 0xEA));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(0x88, 0x88, 0x88), 6));
    // Draws five lines, at y = 80, 140, 200, 260 and 320; the next value, 380, ends the loop.
    for (int y = 80; y < 380; y += 60)
        painter.drawLine(60, y, 540, y);
    painter.setBrush(QColor(0xD3, 0x2F, 0x2F));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(430, 260, 120, 120));
    // The painter has to let go of the image before it is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix to derive it from.
    image.save(&buffer, "PNG");
    return bytes;
}

// A loader that finishes without suspending, so the only wait left for a tile is the decoding of
// the picture.
QCoro::Task<FilePreviewPage> shownPage(int, bool, bool)
{
    co_return FilePreviewPage{ImageSource::fromBytes(receiptPicture()), 1};
}

QCoro::Task<FilePreviewPage> failedPage(int, bool, bool)
{
    throw ApiFailure(QStringLiteral("凭证预览已关闭"));
    // Never reached, but it makes this function a coroutine. Without it the throw would leave the
    // call itself instead of being stored in the task and raised where the tile awaits it.
    co_return FilePreviewPage{};
}

// Builds a tile for a single file whose content comes from `load`. The result is always a
// ProofPreviewTile, which tiles() relies on when it casts the pointer back.
QWidget *tile(FilePreviewLoad load, bool compact)
{
    FilePreviewItem item;
    item.name = QStringLiteral("发票凭证 1");
    item.load = std::move(load);
    auto *shown = new ProofPreviewTile({QStringLiteral("发票凭证"), 1}, {}, {item}, 0, compact, {});
    shown->setFixedSize(compact ? QSize(56, 56) : QSize(134, 100));
    return shown;
}

// Puts the loading, failed and loaded states side by side, in the small editor size (56 by 56) or
// the larger details size (134 by 100).
QWidget *tiles(bool compact)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setSpacing(12);
    // The loading state as the tile shows it before its first answer.
    auto *loading = new PreviewLoading;
    loading->setFixedSize(compact ? QSize(56, 56) : QSize(134, 100));
    auto *failed = tile(&failedPage, compact);
    auto *shown = tile(&shownPage, compact);
    // The picture decodes in a worker: wait for it, bounded.
    const QDeadlineTimer deadline(3000);
    // Events are processed in slices of up to 20 ms so that the worker's result can be delivered.
    // After three seconds the loop gives up and the row is built with the tile as it is, so a
    // stuck decode cannot hang the gallery.
    while (static_cast<ProofPreviewTile *>(shown)->state() == ProofPreviewTile::State::Loading
           && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    row->addWidget(loading);
    row->addWidget(failed);
    row->addWidget(shown);
    row->addStretch(1);
    return box;
}

// Three top-level entries, of which only the first has children. OpenMenuSample depends on that
// entry having the id "1" and a submenu.
QList<CascadeItem> categories()
{
    // Stands in for an icon. Each call makes a new widget owned by the given parent, so one
    // builder can serve every entry.
    auto box = [](QWidget *parent) {
        auto *empty = new QWidget(parent);
        empty->setFixedSize(20, 20);
        return empty;
    };
    return {CascadeItem{QStringLiteral("1"), QStringLiteral("主营收入"),
                        {CascadeItem{QStringLiteral("11"), QStringLiteral("会员费"), {}, box},
                         CascadeItem{QStringLiteral("12"), QStringLiteral("服务费"), {}, box}},
                        box},
            CascadeItem{QStringLiteral("2"), QStringLiteral("房租"), {}, box},
            CascadeItem{QStringLiteral("3"), QStringLiteral("办公用品"), {}, box}};
}

// A picker inside a navigator whose menu opens once shown, its first
// entry's submenu too.
class OpenMenuSample final : public QWidget
{
public:
    // Sets up the picker but leaves the menu closed; opening it is left to showEvent(). The
    // navigator must be an ancestor of the picker, so the picker goes into `home`, which becomes
    // the navigator's home page.
    OpenMenuSample()
    {
        setFixedSize(520, 300);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *navigator = new RootNavigator(this);
        layout->addWidget(navigator);
        auto *home = new QWidget;
        auto *column = new QVBoxLayout(home);
        CascadePickerSettings settings;
        settings.key = QStringLiteral("finance-category-picker");
        settings.title = QStringLiteral("收支分类");
        settings.shownValue = QStringLiteral("主营收入");
        settings.managementLabel = QStringLiteral("分类管理");
        settings.fullText = true;
        settings.items = categories();
        // The sample is only looked at, so choosing and managing do nothing.
        settings.onSelect = [](const QString &) {};
        settings.onManage = [] {};
        _picker = new CascadePicker(settings);
        _picker->setFixedWidth(240);
        column->addWidget(_picker);
        column->addStretch(1);
        navigator->setHome(home);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        // Queued so that the menu opens after the show event has been handled. With `this` as
        // context, the call is dropped if the sample is destroyed first.
        QTimer::singleShot(0, this, [this] {
            _picker->openMenu();
            // Menu entries are found by the picker's key, a dash and the item's id, here
            // "finance-category-picker-1". The lookup follows openMenu() directly, so the entry
            // must exist by then; if it is not found, only the first level stays open.
            if (QWidget *parent = findChild<QWidget *>(QStringLiteral("finance-category-picker-1"))) {
                // The Right key opens the submenu as a keyboard user would. sendEvent() delivers
                // at once and takes no ownership, so the event can live on the stack.
                QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
                QCoreApplication::sendEvent(parent, &right);
            }
        });
    }

private:
    CascadePicker *_picker;
};

// A task that is complete as soon as it is called, for callbacks that must return something to
// await.
QCoro::Task<> noWork()
{
    co_return;
}

void settle(const std::function<bool()> &done, const char *what)
{
    settleSample(done, what);
}

//! One sample and its world: the fake service behind the finance repository,
//! flow editors, a finance view model made on first use, and a navigator
//! whose overlay hosts the suggestion panels. The world lives as long as the
//! sample.
class InputsSample final : public QWidget
{
public:
    using Step = std::function<void(InputsSample &)>;

    // Sets up an empty page inside the navigator. Callers add their controls to `column`, which
    // puts them below the navigator and so under its overlay.
    explicit InputsSample(QSize size)
    {
        setFixedSize(size);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        _navigator = new RootNavigator(this);
        layout->addWidget(_navigator);
        auto *home = new QWidget;
        column = new QVBoxLayout(home);
        column->setContentsMargins(16, 16, 16, 16);
        _navigator->setHome(home);
    }

    ~InputsSample() override
    {
        // The controls go before the world they talk to.
        delete _navigator;
        // The model has no parent and holds pointers into `world` and `_catalog`, so it is
        // disposed of and deleted here, before the members are destroyed.
        if (_model) {
            _model->dispose();
            delete _model;
        }
    }

    // Returns the same model on every call; the sample keeps ownership. Samples that need only a
    // flow editor never create one.
    FinanceViewModel *model()
    {
        if (!_model) {
            // Must exist before the arguments are filled, because they take its raw pointer.
            _catalog = std::make_unique<FinanceIconCatalog>(world.repository);
            OperatingFinanceArguments arguments;
            arguments.canReadFlows = true;
            arguments.canWriteFlows = true;
            arguments.draftScope = QStringLiteral("3.8");
            // The drafts, like the clock and scheduler below, are borrowed from `world` by
            // address. The sample must therefore not be moved or outlived by the model.
            arguments.drafts = &world.drafts;
            arguments.iconCatalog = _catalog.get();
            arguments.onChanged = [] { return noWork(); };
            FinanceServicesOptions options;
            // Using the world's clock and scheduler puts the model's time under the sample's
            // control.
            options.clock = &world.clock;
            options.scheduler = &world.scheduler;
            _model = new FinanceViewModel(world.repository, std::move(arguments), options);
        }
        return _model;
    }

    //! Runs `step` once the sample sits in the gallery's frame: moving it
    //! there hides every field, which closes an open panel.
    //! `focus`: the window is made active first, as the panels need.
    void whenShown(Step step, bool focus = true)
    {
        // Only stores the step. It runs after the next show event, and a second call before then
        // replaces the first.
        _whenShown = std::move(step);
        _focus = focus;
    }

    // Declared ahead of `_catalog`, so it is destroyed after it; the catalog is built on this
    // world's repository.
    EditorFixture world;
    QVBoxLayout *column = nullptr;

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        if (!_whenShown)
            return;
        // Taking the step out of the member makes it run once, even if the sample is hidden and
        // shown again. The zero timer lets the show event finish first, so the step finds the
        // sample in its final place.
        QTimer::singleShot(0, this, [this, step = std::exchange(_whenShown, {})] {
            // The panels search only for a focused field, and the focus
            // needs an active window.
            if (_focus)
                QApplication::setActiveWindow(window());
            step(*this);
        });
    }

private:
    // Deleted explicitly in the destructor, ahead of the normal child cleanup, because the
    // controls below it use `world` and the model.
    RootNavigator *_navigator = nullptr;
    Step _whenShown;
    bool _focus = true;
    std::unique_ptr<FinanceIconCatalog> _catalog;
    FinanceViewModel *_model = nullptr;
};

// Returned without a parent; the caller hands it to the autocomplete that wraps it.
AppTextField *labelledField(const QString &label)
{
    AppTextFieldOptions options;
    options.decoration.labelText = label;
    return new AppTextField(options);
}

// One account as the fake service knows it. The text is UTF-8, and an empty `account` means that
// only a name was saved.
struct SavedAccount
{
    const char *id;
    const char *name;
    const char *account;
};

// The rows vary on purpose: 6 has a very long name and number, 7 has no number, and 9 is the only
// name containing "王先生", which the no-match sample searches for. Changing the order changes which
// account NoneSaved sees.
const SavedAccount savedAccounts[] = {
    {"5", "杭州青藤网络科技有限公司", "6222 0200 1234 5678"},
    {"6", "星河物业管理（上海）有限公司静安分公司第三物业服务中心", "3100 1234 5678 9012 3456 7890 1234"},
    {"7", "张三", ""},
    {"8", "李四", "6217 0000 9999 0001"},
    {"9", "房东王先生", "支付宝 138****5678"},
    {"10", "办公用品供应商", "6228 4800 0000 1111"},
};

// Rows, Armed and Deleting are successive stops on one path through the step below. NoneSaved and
// NoMatch go through the whole deletion and differ in whether a keyword was typed.
enum class PanelState { Rows, Armed, Deleting, NoneSaved, NoMatch };

//! The saved payer accounts under "付款方名称": the first panel, a row armed
//! for deletion, a deletion running, and the empty texts a deletion of the
//! last account leaves (with no text typed and with a keyword).
QWidget *savedAccountPanel(PanelState state)
{
    auto *sample = new InputsSample(QSize(460, 340));
    // Shared by the two service handlers, which outlive this function: a deletion adds an id, and
    // the next list request leaves it out.
    auto deleted = std::make_shared<QSet<QString>>();
    // For the empty text after the last deletion the service knows one account.
    const std::span<const SavedAccount> known =
        std::span(savedAccounts).first(state == PanelState::NoneSaved ? 1 : std::size(savedAccounts));
    sample->world.service.on("GET", QStringLiteral("/api/finance/flow-accounts"),
                             [deleted, known](const RecordedRequest &request) {
                                 // An empty keyword returns every account not yet deleted. With
                                 // "王先生" only account 9 passes, so once that is deleted the same
                                 // search returns an empty list.
                                 const QString keyword = request.queryValue(QStringLiteral("keyword"));
                                 Json list = Json::array();
                                 for (const SavedAccount &account : known) {
                                     const QString name = QString::fromUtf8(account.name);
                                     if (deleted->contains(QLatin1String(account.id))
                                         || (!keyword.isEmpty() && !name.contains(keyword)))
                                         continue;
                                     list.push_back(Json{{"id", account.id}, {"name", account.name},
                                                         {"account", account.account}});
                                 }
                                 return FakeService::envelope(list);
                             });
    if (state == PanelState::Deleting) {
        // An unanswered deletion keeps the row in its running state.
        sample->world.service.on("DELETE", QStringLiteral("/api/finance/flow-accounts/*"), FakeReply::never());
    } else {
        sample->world.service.on("DELETE", QStringLiteral("/api/finance/flow-accounts/*"),
                                 [deleted](const RecordedRequest &request) {
                                     // The id is the last part of the path: for
                                     // ".../flow-accounts/9" it is "9".
                                     deleted->insert(request.path.section(QLatin1Char('/'), -1));
                                     return FakeService::envelope();
                                 });
    }
    AppTextField *field = labelledField(QStringLiteral("付款方名称"));
    // Shares the world's scheduler, so the search delay passes only when the step advances it.
    FlowAutocompleteBase *autocomplete = savedAccountAutocomplete(
        sample->model(), QStringLiteral("payer_name"), field, [](const FinanceFlowAccount &) {},
        &sample->world.scheduler);
    autocomplete->setFixedWidth(300);
    sample->column->addWidget(autocomplete);
    sample->column->addStretch(1);
    sample->whenShown([autocomplete, state](InputsSample &shown) {
        QLineEdit *line = autocomplete->field()->lineEdit();
        // Focus alone opens the panel with the unfiltered list, which makes the first of the list
        // requests counted further down.
        line->setFocus(Qt::OtherFocusReason);
        settle([autocomplete] { return autocomplete->panelShown(); }, "the saved accounts");
        if (state == PanelState::Rows)
            return;
        // Account 6 is the row with the longest text, so arming and deleting are shown where space
        // is tightest.
        QString id = QStringLiteral("6");
        if (state == PanelState::NoneSaved) {
            // The one account the service knows in this state.
            id = QStringLiteral("5");
        } else if (state == PanelState::NoMatch) {
            id = QStringLiteral("9");
            line->insert(QStringLiteral("王先生"));
            // Moves the fake time past the typing delay; without this the search would never be
            // sent.
            shown.world.scheduler.advance(FlowAutocompleteBase::searchDelay);
            // The panel is already open with all six accounts, so panelShown() alone would be true
            // too early. A single option shows that the search has answered.
            settle([autocomplete] { return autocomplete->panelShown() && autocomplete->options().size() == 1; },
                   "the saved accounts' search");
        }
        // For account 9 this gives "finance-flow-account-payer_name-9".
        const QString key = QStringLiteral("finance-flow-account-payer_name-") + id;
        QWidget *row = visibleByKey<QWidget>(&shown, key);
        // Leaves the panel as it stands, with a warning, instead of clicking on null.
        if (!row) {
            qWarning("gallery: no saved account row %s", qPrintable(key));
            return;
        }
        // The right click only arms the row. The left click below then deletes, where on an
        // unarmed row it would not follow this path. The same row pointer serves both clicks, so
        // arming must not rebuild the list.
        QTest::mouseClick(row, Qt::RightButton);
        if (state == PanelState::Armed)
            return;
        QTest::mouseClick(row, Qt::LeftButton);
        if (state == PanelState::Deleting)
            return;
        // The list asked again after the deletion, and the panel placed
        // again for what that answer left.
        const qsizetype lists = state == PanelState::NoMatch ? 3 : 2;
        settle(
            [autocomplete, &shown, lists] {
                const QWidget *panel = autocomplete->panel();
                // The request count shows that the refresh was sent, the empty options that its
                // answer arrived, and the equal heights that the panel was resized to the shorter
                // content. Checking fewer of these could capture a half-updated panel.
                return shown.world.requestsTo("GET", QStringLiteral("/finance/flow-accounts")).size() == lists
                    && autocomplete->panelShown() && autocomplete->options().isEmpty()
                    && panel->parentWidget()->height() == panel->height();
            },
            "the saved accounts' refresh");
    });
    return sample;
}

// Answer for the related-flow search: an ordinary title, one long enough to test the layout, and a
// flow with no trade number.
Json relatedFlows()
{
    Json list = Json::array();
    const auto add = [&list](const char *flowId, const char *title, const char *tradeNo, const char *type,
                             qint64 amount) {
        list.push_back(Json{{"id", flowId}, {"title", title}, {"channel_trans_no", tradeNo},
                            {"channel_refund_no", ""}, {"finance_type", type}, {"amount", amount}});
    };
    add("201", "三月办公室租金", "2026031522001498", "OUTCOME", 1250000);
    add("202", "三月租金退款（物业押金退回，分两次到账）", "2026031622001577", "INCOME", 50000);
    add("203", "现金收款", "", "INCOME", 1250);
    return list;
}

// Each state differs only in the service's answer; the steps that open the panel are the same.
enum class ParentPanelState { Rows, NoMatch, Failed };

//! The related flows under the parents field after "2026" was typed.
QWidget *parentPanel(ParentPanelState state)
{
    auto *sample = new InputsSample(QSize(460, 320));
    const QString path = QStringLiteral("/finance/flows/related-options");
    // The answer is set before anything is typed. An empty list and a failed request are kept
    // apart because the panel has a text for each.
    if (state == ParentPanelState::Rows)
        sample->world.answer("GET", path, relatedFlows());
    else if (state == ParentPanelState::NoMatch)
        sample->world.answer("GET", path, Json::array());
    else
        sample->world.answer("GET", path, FakeService::failure(500, 50000, QStringLiteral("服务暂时不可用")));
    auto *field = new ParentNumbersField(QStringLiteral("关联流水"), sample->world.editor(), &sample->world.scheduler);
    field->setFixedWidth(320);
    sample->column->addWidget(field);
    sample->column->addStretch(1);
    sample->whenShown([field](InputsSample &shown) {
        QLineEdit *line = field->autocomplete()->field()->lineEdit();
        line->setFocus(Qt::OtherFocusReason);
        // Typing starts the delayed search and advancing the scheduler sends it. The wait is for
        // the panel in all three states, since it opens for an empty or failed search as well.
        line->insert(QStringLiteral("2026"));
        shown.world.scheduler.advance(FlowAutocompleteBase::searchDelay);
        settle([field] { return field->autocomplete()->panelShown(); }, "the related flows");
    });
    return sample;
}

enum class ChipsState { Rest, Saving, Overlong };

//! Parents picked from the search (with their ids) and typed channel
//! numbers; while the flow is being saved no chip can go. A typed number
//! may be longer than the row is wide.
QWidget *parentChips(ChipsState state)
{
    auto *sample = new InputsSample(QSize(460, 340));
    FinanceFlowEditor *editor = sample->world.editor();
    // The first two parents carry the id of a known flow; the two after them are bare numbers, as
    // if typed by hand.
    editor->addParent(QStringLiteral("2026031522001498"), DomainId(QStringLiteral("201")));
    editor->addParent(QStringLiteral("三月租金退款（物业押金退回，分两次到账）"), DomainId(QStringLiteral("202")));
    editor->addParent(QStringLiteral("A9-手填"));
    // The overlong number has no spaces to break at, so the chip itself has to cope with the 380
    // pixel field.
    editor->addParent(state == ChipsState::Overlong
                          ? QStringLiteral("42000012342026031512345678901234567890123456789012345678901234567890")
                          : QStringLiteral("4200001234202603151234567890123456789012345678"));
    auto *field = new ParentNumbersField(QStringLiteral("关联流水"), editor, &sample->world.scheduler);
    field->setFixedWidth(380);
    sample->column->addWidget(field);
    sample->column->addStretch(1);
    if (state == ChipsState::Saving) {
        // The save never answers.
        sample->world.answerEverything(FakeReply::never());
        // Detached, since awaiting a save that never ends would block the gallery. The editor
        // stays busy, which is the state to be shown.
        detach(editor->submit(expenseDraft()), "gallery flow save");
        settle([editor] { return editor->busy(); }, "the flow save");
    }
    return sample;
}

//! Waits until no proof preview inside `root` is loading.
void settlePreviews(QWidget *root)
{
    settle(
        [root] {
            // Collected afresh on each check, so tiles added while waiting are included. With no
            // tiles at all the condition holds at once.
            const QList<ProofPreviewTile *> previews = root->findChildren<ProofPreviewTile *>();
            return std::none_of(previews.cbegin(), previews.cend(), [](const ProofPreviewTile *preview) {
                return preview->state() == ProofPreviewTile::State::Loading;
            });
        },
        "the proof previews");
}

//! A new flow's proofs: two payment files picked (a picture and a PDF), a
//! reimbursement picture, and an invoice restored from a draft without its
//! bytes, which must be picked again.
QWidget *newFlowProofs()
{
    auto *sample = new InputsSample(QSize(600, 400));
    EditorFixture &world = sample->world;
    // The draft has to be stored before loadDraft() reads it. Its one invoice has a key and a
    // label but no content, which is what makes it a file to be picked again.
    world.storeDraft(QStringLiteral(
        R"({"form":{"title":"房租","amount":"","paid_at":"","record_type":"OUTCOME","channel":""},"parents":[],)"
        R"("payments":[],"invoices":[{"local_key":"0123456789abcdef0123456789abcdef","label":"三月发票.pdf"}],)"
        R"("reimbursements":[]})"));
    FinanceFlowEditor *editor = world.editor();
    // Run to completion, unlike the detached tasks elsewhere, so the restored draft is in place
    // before files are added to it.
    runTask(editor->loadDraft());
    // The fake picker's answer for the next upload. It is set again before the reimbursement
    // upload, so each kind gets its own files.
    world.callbacks->pick = {PickedFile{QStringLiteral("付款截图.png"), receiptPicture()},
                             PickedFile{QStringLiteral("租赁合同（2026 年度续签版）.pdf"), QByteArray("%PDF-1.4")}};
    runTask(editor->uploadProof(FinanceProofKind::payment));
    world.callbacks->pick = {PickedFile{QStringLiteral("报销单.png"), receiptPicture()}};
    runTask(editor->uploadProof(FinanceProofKind::reimbursement));
    // The section works on the editor already filled above, so it has all the proofs from the
    // start.
    auto *section = new ProofAttachments(editor, [] { return QStringLiteral("房租"); },
                                         {.save = &editorSaveFile, .images = world.images.get()});
    sample->column->addWidget(section);
    sample->column->addStretch(1);
    // No active window: the focus would sit on the first button.
    sample->whenShown([section](InputsSample &) { settlePreviews(section); }, false);
    return sample;
}

//! An edited flow's stored proofs: two invoices (the second one's preview
//! fails), a reimbursement sharing the first invoice's asset and a payment
//! proof; optionally with an invoice upload still running.
QWidget *editedFlowProofs(bool uploading)
{
    auto *sample = new InputsSample(QSize(600, 400));
    EditorFixture &world = sample->world;
    // Serves the same one-page picture for any stored invoice, as base64 text because JSON cannot
    // hold raw bytes.
    world.service.on("GET", QStringLiteral("/api/finance/flows/41/invoices/*"),
                     FakeService::envelope(Json{{"pages", 1}, {"image", receiptPicture().toBase64().toStdString()}}));
    // Invoice 302 also matches the wildcard above, so the failed tile depends on the fake service
    // preferring this route for it.
    world.service.on("GET", QStringLiteral("/api/finance/flows/41/invoices/302/preview"),
                     FakeService::failure(500, 50000, QStringLiteral("凭证预览暂不可用")));
    // Keeps a started upload running for good. The sample without an upload never gets to this
    // route.
    world.service.on("POST", QStringLiteral("/api/finance/flows/41/proofs/*"), FakeReply::never());
    // Asset 301 is listed under both invoices and reimbursements, so one stored file appears in
    // two groups; 302 is an invoice only and 303 a payment proof only.
    Json stored = Json::parse(R"({
        "id": "41", "tenant_id": "3", "finance_type": "OUTCOME", "category_code": "RENT", "payment_channel": "ALIPAY",
        "title": "房租", "amount": 1250, "payer_id": "2088001", "payee_name": "房东",
        "reimbursement_status": "", "tax_status": "", "invoice_status": "COMPLETED",
        "paid_at": "2026-03-01T02:00:00.250Z", "updated_at": "2026-03-10T01:02:03.456Z",
        "created_at": "2026-03-01T02:00:01Z", "parent_ids": [], "parent_transaction_nos": [], "children": [],
        "payment_asset_ids": ["303"], "invoice_asset_ids": ["301", "302"], "reimbursement_asset_ids": ["301"]
    })");
    FinanceFlowEditor *editor = world.editor(FinanceFlow::fromJson(stored));
    auto *section = new ProofAttachments(editor, [] { return QStringLiteral("房租"); },
                                         {.save = &editorSaveFile, .images = world.images.get()});
    sample->column->addWidget(section);
    sample->column->addStretch(1);
    sample->whenShown([section, editor, uploading](InputsSample &shown) {
        // The stored previews settle first, so that the uploading sample differs from the other
        // one only by the running upload.
        settlePreviews(section);
        if (!uploading)
            return;
        shown.world.callbacks->pick = {PickedFile{QStringLiteral("补充发票.png"), receiptPicture()}};
        // Detached because its request is never answered; the wait below looks for the busy state,
        // not for the end.
        detach(editor->uploadProof(FinanceProofKind::invoice), "gallery proof upload");
        // The busy text is longer: wait for the row to make room for it.
        settle(
            [section, editor] {
                // Looked up on every check, so a button that is missing or replaced for a moment
                // only prolongs the wait. The width test holds off until the layout has given the
                // longer text its full size.
                const auto *upload = byKey<QWidget>(section, QStringLiteral("finance-invoice-upload"));
                return editor->uploading() && upload && upload->width() >= upload->sizeHint().width();
            },
            "the proof upload");
    }, false);
    return sample;
}

} // namespace

QUORVINE_GALLERY_PAGE(finance_inputs)
{
    // The same three tile states appear twice: full size for the details page, compact for the
    // editor.
    page.add(QStringLiteral("finance-proof-tile"), QStringLiteral("details"), [] { return tiles(false); });
    page.add(QStringLiteral("finance-proof-tile"), QStringLiteral("editor"), [] { return tiles(true); });
    page.add(QStringLiteral("finance-flow-account-panel"), QStringLiteral("rows"),
             [] { return savedAccountPanel(PanelState::Rows); });
    page.add(QStringLiteral("finance-flow-account-panel"), QStringLiteral("armed"),
             [] { return savedAccountPanel(PanelState::Armed); });
    page.add(QStringLiteral("finance-flow-account-panel"), QStringLiteral("deleting"),
             [] { return savedAccountPanel(PanelState::Deleting); });
    page.add(QStringLiteral("finance-flow-account-panel"), QStringLiteral("empty-none-saved"),
             [] { return savedAccountPanel(PanelState::NoneSaved); });
    page.add(QStringLiteral("finance-flow-account-panel"), QStringLiteral("empty-no-match"),
             [] { return savedAccountPanel(PanelState::NoMatch); });
    page.add(QStringLiteral("finance-parent-panel"), QStringLiteral("rows"),
             [] { return parentPanel(ParentPanelState::Rows); });
    page.add(QStringLiteral("finance-parent-panel"), QStringLiteral("empty-no-match"),
             [] { return parentPanel(ParentPanelState::NoMatch); });
    page.add(QStringLiteral("finance-parent-panel"), QStringLiteral("empty-search-failed"),
             [] { return parentPanel(ParentPanelState::Failed); });
    page.add(QStringLiteral("finance-parent-chips"), QStringLiteral("rest"), [] { return parentChips(ChipsState::Rest); });
    page.add(QStringLiteral("finance-parent-chips"), QStringLiteral("saving"),
             [] { return parentChips(ChipsState::Saving); });
    page.add(QStringLiteral("finance-parent-chips"), QStringLiteral("overlong-number"),
             [] { return parentChips(ChipsState::Overlong); });
    page.add(QStringLiteral("finance-proof-attachments"), QStringLiteral("new-flow"), [] { return newFlowProofs(); });
    page.add(QStringLiteral("finance-proof-attachments"), QStringLiteral("edited-flow"),
             [] { return editedFlowProofs(false); });
    page.add(QStringLiteral("finance-proof-attachments"), QStringLiteral("edited-flow-uploading"),
             [] { return editedFlowProofs(true); });
    page.add(QStringLiteral("finance-flow-account-offer"), QString(), [] {
        // The second account has a name but no number, so the dialog is seen with both a complete
        // and a partial entry.
        return new FlowAccountOfferDialog({{QStringLiteral("6222 0200 1234"), QStringLiteral("杭州某某科技有限公司")},
                                           {QString(), QStringLiteral("张三")}});
    });
    page.add(QStringLiteral("finance-cascade-picker"), QStringLiteral("closed"), [] {
        CascadePickerSettings settings;
        settings.key = QStringLiteral("finance-channel-picker");
        settings.title = QStringLiteral("支付渠道");
        // Longer than two lines at the 260 pixel width set below, so the closed picker has to
        // shorten it.
        settings.shownValue = QStringLiteral("支付宝 · 一个很长很长的主账户名称，需要在两行之内省略显示");
        // The menu stays closed here, so it does not matter that these are categories under a
        // channel title.
        settings.items = categories();
        settings.onSelect = [](const QString &) {};
        auto *picker = new CascadePicker(settings);
        picker->setFixedWidth(260);
        return static_cast<QWidget *>(picker);
    });
    // Nothing more to drive here: the sample opens its own menu and submenu when the gallery shows
    // it.
    page.add(QStringLiteral("finance-cascade-menu"), QStringLiteral("submenu-open"),
             [] { return static_cast<QWidget *>(new OpenMenuSample); });
}
