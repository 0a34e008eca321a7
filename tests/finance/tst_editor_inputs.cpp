/*
 * Drives the input widgets of the finance flow editor in a shown window: suggestion panels, the
 * account offer, parent numbers, proof tiles and attachments, and cascade menus. World joins the
 * window to a fake service and to a scheduler that tests advance by hand, so a typed search starts
 * at an exact millisecond. Replies arrive only while the event loop runs, which is why checks that
 * depend on them use the QTRY macros. A typical test registers its replies, builds the widget,
 * acts on it by key or mouse, then reads widget state and recorded requests.
 */
#include "finance/data/finance_flow.h"
#include "finance/flow_editor_harness.h"
#include "finance/ui/flows/cascade_picker.h"
#include "finance/ui/flows/category_picker.h"
#include "finance/ui/flows/flow_account_offer_dialog.h"
#include "finance/ui/flows/flow_autocomplete.h"
#include "finance/ui/flows/parent_numbers_field.h"
#include "finance/ui/flows/proof_attachments.h"
#include "finance/ui/flows/proof_preview_tile.h"
#include "finance/ui/show_finance_dialog.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/indicators/app_spinner.h"
#include "foundation/components/menus/cascade_menu.h"
#include "foundation/components/panels/fixed_row_list.h"
#include "foundation/components/preview/file_preview.h"
#include "foundation/ui/anchored_popup.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/theme.h"
#include "support/screen_driver.h"
#include "support/screen_window.h"
#include "support/test_images.h"
#include "support/tool_tips.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

const QString accountsPath = QStringLiteral("/finance/flow-accounts");
const QString relatedPath = QStringLiteral("/finance/flows/related-options");

// Builds the list reply for saved accounts from rows of id, name and account number. The ids go
// out as JSON strings, and an empty number makes the describe callback fall back to 无账号.
Json accounts(const QList<std::tuple<const char *, const char *, const char *>> &rows)
{
    Json list = Json::array();
    for (const auto &[id, name, account] : rows)
        list.push_back(Json{{"id", id}, {"name", name}, {"account", account}});
    return list;
}

// Builds the reply for related flows from id, title and trade number. The rows share the type
// INCOME and the amount 1250, which an option's title shows as 收入 ¥12.50.
Json related(const QList<std::tuple<const char *, const char *, const char *>> &rows)
{
    Json list = Json::array();
    for (const auto &[id, title, tradeNo] : rows)
        list.push_back(Json{{"id", id}, {"title", title}, {"channel_trans_no", tradeNo}, {"channel_refund_no", ""},
                            {"finance_type", "INCOME"}, {"amount", 1250}});
    return list;
}

// Sends the key straight to the target, whether or not it has the focus. repeat sets the
// auto-repeat flag of a held key, which QTest::keyClick() has no argument for.
void press(QWidget *target, int key, bool repeat = false)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), repeat);
    QCoreApplication::sendEvent(target, &event);
}

// Makes the widget believe the pointer came in, without moving a real cursor. The same point is
// given in widget, window and global coordinates because QEnterEvent carries all three.
void enter(QWidget *widget)
{
    QEnterEvent event(QPointF(2, 2), widget->mapTo(widget->window(), QPointF(2, 2)),
                      widget->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(widget, &event);
}

// The counterpart of enter(): delivers the Leave event that ends a hover.
void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

// The screen window with the finance test world: the autocomplete's own
// debounce runs on the world's scheduler.
struct World : EditorFixture
{
    ScreenWindow window;
    // window.home owns this layout and what is added to it. The initialiser reads window, so
    // window has to stay declared above it.
    QVBoxLayout *column = new QVBoxLayout(window.home);
    // Counts searches as they start and completed as they end, whether well or badly. A test can
    // wait on completed when nothing visible would tell it that a search is over.
    int searches = 0;
    int completed = 0;

    AppTextField *textField(const QString &key)
    {
        AppTextFieldOptions options;
        options.decoration.labelText = key;
        auto *field = new AppTextField(options);
        field->setObjectName(key);
        return field;
    }

    // The keyword is taken by value so that the coroutine frame keeps its own copy while the
    // request is pending. World is a bare pointer, so it has to outlive the searches it started.
    static QCoro::Task<QList<FinanceFlowAccount>> search(World *world, QString keyword)
    {
        ++world->searches;
        // An empty keyword asks for the first 50 accounts, a typed one sends no limit.
        // focusSearchesAtOnceAndTypingWaits reads both forms back from the requests.
        auto pending = world->repository.flowAccounts(keyword, keyword.isEmpty() ? std::optional<qint64>(50)
                                                                                 : std::nullopt);
        QList<FinanceFlowAccount> found;
        // A failure is counted and then thrown on. Without the rethrow the autocomplete would take
        // a failed search for an empty result.
        try {
            found = co_await std::move(pending);
        } catch (...) {
            ++world->completed;
            throw;
        }
        ++world->completed;
        co_return found;
    }

    static QCoro::Task<> remove(World *world, FinanceFlowAccount account)
    {
        // Only the id is sent to the service; a refusal travels through the co_await to the
        // autocomplete.
        auto pending = world->repository.deleteFlowAccount(account.id);
        co_await std::move(pending);
    }

    // Names of the chosen accounts in the order of the picks. It also shows when a click or key
    // picked nothing, as during arming and deleting.
    QList<QString> picked;

    //! Saved accounts under the cell "payer_name".
    FlowAutocompleteBase *savedAccounts(QWidget *into = nullptr)
    {
        FlowAutocompleteOptions<FinanceFlowAccount> options;
        // The object names of the panel, its rows and its message start with this prefix. rowOf()
        // spells it out again, so the two have to change together.
        options.keyPrefix = QStringLiteral("finance-flow-account-payer_name");
        options.search = [this](QString keyword) { return search(this, std::move(keyword)); };
        options.describe = [](const FinanceFlowAccount &account) {
            return FlowSuggestion{account.name, account.account.isEmpty() ? QStringLiteral("无账号") : account.account,
                                  account.id};
        };
        options.onSelected = [this](const FinanceFlowAccount &account) { picked.append(account.name); };
        options.onDelete = [this](FinanceFlowAccount account) { return remove(this, std::move(account)); };
        // The wait after typing runs on the test's clock, so it passes only through
        // scheduler.advance() and not with real time.
        options.scheduler = &scheduler;
        auto *autocomplete = new FlowAutocomplete<FinanceFlowAccount>(options, textField(QStringLiteral("付款方名称")));
        // A given parent needs its layout before this call, because the autocomplete is added to
        // that layout. Without one the widget goes into the window's own column.
        if (into)
            into->layout()->addWidget(autocomplete);
        else
            column->addWidget(autocomplete);
        // Pushes the field to the top of the column, which leaves room below it for the panel.
        column->addStretch(1);
        return autocomplete;
    }

    QLineEdit *line(FlowAutocompleteBase *autocomplete) { return autocomplete->field()->lineEdit(); }

    //! Focuses the field and waits for the first panel.
    void focusAndWait(FlowAutocompleteBase *autocomplete)
    {
        // Focus alone starts a search with an empty keyword, so the reply has to be registered
        // beforehand and must hold at least one account for the panel to open.
        line(autocomplete)->setFocus();
        QTRY_VERIFY(autocomplete->panelShown());
    }

};

//! The shown widget `key`: closed menu levels linger until deleted.
QWidget *shown(const ScreenWindow &window, const QString &key)
{
    return visibleByKey<QWidget>(window.root.get(), key);
}

//! Whether the open panel of `autocomplete` stands right under its field,
//! in a popup exactly its size.
bool panelUnderField(FlowAutocompleteBase *autocomplete)
{
    QWidget *panel = autocomplete->panel();
    QWidget *popup = panel ? panel->parentWidget() : nullptr;
    // A closed panel, or one that is not inside a placed popup, fails the check at once.
    if (!popup || !popup->parentWidget())
        return false;
    // Field and panel sit in different widgets, so both are mapped to the popup's parent before
    // they are compared.
    QWidget *host = popup->parentWidget();
    const QRect field(autocomplete->field()->mapTo(host, QPoint(0, 0)), autocomplete->field()->size());
    const QRect shown(panel->mapTo(host, QPoint(0, 0)), panel->size());
    // QRect::bottom() is the last row inside the field, hence the extra 1; the 2 is the gap. A
    // field at y 10 with height 40 has its bottom at 49, so the panel must start at 52.
    return shown.top() == field.bottom() + 1 + 2 && shown.left() == field.left() && popup->size() == panel->size();
}

//! The pixel at `point` of `widget` in a grab of its window.
QRgb windowPixel(QWidget *widget, QPoint point)
{
    // Grabs the whole window and not the widget alone, so that transparent parts show what really
    // lies behind them.
    QWidget *window = widget->window();
    const QImage image = window->grab().toImage();
    // The grabbed image is in device pixels. With a ratio of 2 the window point (10, 5) is read at
    // (20, 10).
    const qreal ratio = image.devicePixelRatio();
    const QPoint at = widget->mapTo(window, point);
    return image.pixel(QPoint(qRound(at.x() * ratio), qRound(at.y() * ratio)));
}

QWidget *rowOf(const ScreenWindow &window, const char *id)
{
    return window.find(QStringLiteral("finance-flow-account-payer_name-") + QLatin1String(id));
}

// Plays the proof service for a tile. The shared pointers come by value, so the coroutine frame
// keeps the log, the answer and the failure alive for as long as a load is pending.
QCoro::Task<FinanceProofPreview> pageOf(std::shared_ptr<QList<bool>> refreshes, std::shared_ptr<FinanceProofPreview> answer,
                                        std::shared_ptr<QString> failure, qint64, bool, bool refresh)
{
    // Logged before the failure check, so failed loads count as well and the retry test can tell
    // the first call from the second.
    refreshes->append(refresh);
    if (!failure->isEmpty())
        throw ApiFailure(*failure);
    co_return *answer;
}

// Fills the place of the loader for the original file; the tile tests check only previews, so an
// empty file will do.
QCoro::Task<PickedFile> noOriginal()
{
    co_return PickedFile{};
}

} // namespace

namespace {

// Awaits a task and then raises a flag the test can poll. If the task throws, the flag stays
// false, so a QTRY_VERIFY on it fails instead of passing by mistake.
QCoro::Task<> markDone(QCoro::Task<> task, std::shared_ptr<bool> done)
{
    co_await std::move(task);
    *done = true;
}

} // namespace

// Each slot builds its own World or ScreenWindow, so requests, clock, picks and widgets start
// afresh in every row.
class EditorInputsTest : public QObject
{
    Q_OBJECT

private slots:
    // -- suggestions ---------------------------------------------------------------------------
    void focusSearchesAtOnceAndTypingWaits()
    {
        World world;
        world.answer("GET", accountsPath, accounts({{"5", "房东", "6222"}, {"6", "物业", ""}}));
        FlowAutocompleteBase *autocomplete = world.savedAccounts();
        world.focusAndWait(autocomplete);
        // The focus search has gone out although the scheduler was not advanced, so it does not
        // pass through the typing delay.
        const QList<RecordedRequest> first = world.requestsTo("GET", accountsPath);
        QCOMPARE(first.size(), 1);
        QCOMPARE(first.first().queryValue(QStringLiteral("limit")), QStringLiteral("50"));
        QVERIFY(first.first().queryValue(QStringLiteral("keyword")).isNull());
        QVERIFY(world.window.find(QStringLiteral("finance-flow-account-payer_name-options")));
        QVERIFY(rowOf(world.window, "5"));
        QCOMPARE(autocomplete->highlighted(), 0);

        // A caret move is no change of the text.
        world.line(autocomplete)->setCursorPosition(0);
        QVERIFY(autocomplete->panelShown());
        // A changed text hides the panel at once; the old rows must not stay on offer while the
        // new search waits.
        world.line(autocomplete)->insert(QStringLiteral("房"));
        QVERIFY(!autocomplete->panelShown());
        // Each change restarts the 200 ms wait. After 199 ms, another letter and 199 ms more, 398
        // ms have gone by without a search; one further millisecond completes 200 since the last
        // letter.
        world.scheduler.advance(std::chrono::milliseconds(199));
        world.line(autocomplete)->insert(QStringLiteral("东"));
        world.scheduler.advance(std::chrono::milliseconds(199));
        QCOMPARE(world.searches, 1);
        world.scheduler.advance(std::chrono::milliseconds(1));
        // The counter rises when the search starts, so it can be read right after advance()
        // without waiting for the reply.
        QCOMPARE(world.searches, 2);
        QTRY_VERIFY(autocomplete->panelShown());
        const QList<RecordedRequest> asked = world.requestsTo("GET", accountsPath);
        // One request covers both letters: the keyword is the whole text at the end of the wait,
        // not what was there after the first letter.
        QCOMPARE(asked.last().queryValue(QStringLiteral("keyword")), QStringLiteral("房东"));
        QVERIFY(asked.last().queryValue(QStringLiteral("limit")).isNull());
    }

    void emptyOrFailedResultsCloseTheSavedPanel_data()
    {
        // An empty list and a refusal end alike here, with no panel. The parent numbers field
        // differs: it opens its panel with a message in both cases, as manualEntryTexts shows.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("none saved") << 200 << QByteArray(R"({"code":200,"data":[]})");
        QTest::newRow("refused") << 403 << QByteArray(R"({"code":403,"message":"无权限"})");
    }
    void emptyOrFailedResultsCloseTheSavedPanel()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        World world;
        world.answer("GET", accountsPath, FakeReply::raw(status, body, "application/json"));
        FlowAutocompleteBase *autocomplete = world.savedAccounts();
        world.line(autocomplete)->setFocus();
        // The panel commits in the same step the search ends in.
        QTRY_COMPARE(world.completed, 1);
        // Only meaningful once the search has ended; checked earlier it would pass simply because
        // no reply had come yet.
        QVERIFY(!autocomplete->panelShown());
    }

    void onlyTheNewestSearchCommits()
    {
        World world;
        // The older search answers last.
        world.service.on("GET", QStringLiteral("/api") + accountsPath, [](const RecordedRequest &request) {
            // The reply depends on the keyword, and the one for 旧 is held back by 300 ms so that
            // it arrives after the reply for 新.
            const QString keyword = request.queryValue(QStringLiteral("keyword"));
            if (keyword == QStringLiteral("旧"))
                return FakeService::envelope(accounts({{"1", "旧账号", ""}})).delayed(300);
            if (keyword.isEmpty())
                return FakeService::envelope(accounts({{"2", "全部", ""}}));
            return FakeService::envelope(accounts({{"3", "新账号", ""}}));
        });
        FlowAutocompleteBase *autocomplete = world.savedAccounts();
        world.focusAndWait(autocomplete);
        world.line(autocomplete)->insert(QStringLiteral("旧"));
        world.scheduler.advance(std::chrono::milliseconds(200));
        // setText() replaces the whole text, so the next keyword is 新 alone. insert() would have
        // made it 旧新, which the service here answers in the same way.
        world.line(autocomplete)->setText(QStringLiteral("新"));
        world.scheduler.advance(std::chrono::milliseconds(200));
        // Waits for all three searches, from the focus, 旧 and 新. Checking sooner would miss the
        // late reply, the only one that could wrongly overwrite the rows.
        QTRY_COMPARE(world.completed, 3);
        QVERIFY(autocomplete->panelShown());
        QCOMPARE(autocomplete->options().size(), 1);
        QCOMPARE(autocomplete->options().first().row.title, QStringLiteral("新账号"));
    }

    void repeatedIdsShowOnceAndMarkupStaysText()
    {
        World world;
        // The ids run 5, 6, 5, 7, 6, and the first row of each id is kept. That leaves 5, 6 and 7
        // on show, in the order of the reply.
        world.answer("GET", accountsPath,
                     accounts({{"5", "<b>房东</b>", "<img src=x>"}, {"6", "物业", ""}, {"5", "重复", ""},
                               {"7", "仓库", ""}, {"6", "又一个", ""}}));
        FlowAutocompleteBase *autocomplete = world.savedAccounts();
        world.focusAndWait(autocomplete);
        QStringList titles;
        for (const FlowOption &option : autocomplete->options())
            titles.append(option.row.title);
        QCOMPARE(titles, (QStringList{QStringLiteral("<b>房东</b>"), QStringLiteral("物业"), QStringLiteral("仓库")}));
        // Title and detail reach the row as received; the markup is neither stripped nor escaped
        // on the way.
        QCOMPARE(autocomplete->options().first().row.detail, QStringLiteral("<img src=x>"));
        // A row after a dropped one picks its own account.
        QTest::mouseClick(rowOf(world.window, "7"), Qt::LeftButton);
        // The clicked row is third on show but fourth in the reply. An index taken from the shown
        // rows and used on the raw reply would have picked 重复.
        QCOMPARE(world.picked, QStringList{QStringLiteral("仓库")});
    }

    void arrowsWrapAndEnterPicks_data()
    {
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("highlighted");
        const int up = Qt::Key_Up;
        const int down = Qt::Key_Down;
        // Saved accounts open with the first of three rows highlighted, so Up wraps from 0 to 2,
        // and the Down after it wraps back to 0.
        QTest::newRow("up from the first") << false << QList<int>{up} << 2;
        QTest::newRow("down from the last") << false << QList<int>{up, down} << 0;
        // The test sends one real press and three auto-repeats. Only the press moves the
        // highlight, from 0 to 1.
        QTest::newRow("held down") << false << QList<int>{down, down, down, down} << 1;
        // The manual field opens with no highlight, at -1. The first Up goes to the last row and
        // the first Down to row 0.
        QTest::newRow("manual: first up") << true << QList<int>{up} << 2;
        QTest::newRow("manual: first down") << true << QList<int>{down} << 0;
    }
    void arrowsWrapAndEnterPicks()
    {
        QFETCH(bool, manual);
        QFETCH(QList<int>, keys);
        QFETCH(int, highlighted);
        World world;
        FlowAutocompleteBase *autocomplete = nullptr;
        if (manual) {
            world.answer("GET", relatedPath, related({{"11", "一", "T1"}, {"12", "二", ""}, {"13", "三", "T3"}}));
            auto *field = new ParentNumbersField(QStringLiteral("关联"), world.editor(), &world.scheduler);
            world.column->addWidget(field);
            autocomplete = field->autocomplete();
            world.line(autocomplete)->setFocus();
            // This field does not search on focus alone, so the test types a letter and lets the
            // delay run out before it expects a panel.
            world.line(autocomplete)->insert(QStringLiteral("T"));
            world.scheduler.advance(std::chrono::milliseconds(200));
            QTRY_VERIFY(autocomplete->panelShown());
            // With nothing highlighted, Enter would add the typed text itself instead of a
            // suggestion. The key presses below have to choose a row first.
            QCOMPARE(autocomplete->highlighted(), -1);
        } else {
            world.answer("GET", accountsPath, accounts({{"5", "甲", ""}, {"6", "乙", ""}, {"7", "丙", ""}}));
            autocomplete = world.savedAccounts();
            world.focusAndWait(autocomplete);
        }
        // A key equal to the one before it is sent as an auto-repeat. Up and then Down are two
        // separate presses, while four times Down is one press held.
        for (int i = 0; i < keys.size(); ++i)
            press(world.line(autocomplete), keys.at(i), i > 0 && keys.at(i) == keys.at(i - 1));
        QCOMPARE(autocomplete->highlighted(), highlighted);
        press(world.line(autocomplete), Qt::Key_Return);
        QVERIFY(!autocomplete->panelShown());
        if (manual) {
            const QStringList ids{QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13")};
            // The chip is named after the id of the chosen flow, which shows that the suggestion
            // was taken and not the typed letter.
            QVERIFY(world.window.find(QStringLiteral("finance-parent-id-") + ids.at(highlighted)));
            // The picked text never searches again.
            world.scheduler.advance(std::chrono::milliseconds(500));
            // The one request is the search for the typed letter. Picking changes the field's text
            // too, and that change must not start another search.
            QCOMPARE(world.requestsTo("GET", relatedPath).size(), 1);
        } else {
            const QStringList names{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")};
            QCOMPARE(world.picked, QStringList{names.at(highlighted)});
        }
    }

    void escapeHidesThePanelAndKeepsTheDialog()
    {
        World world;
        world.answer("GET", accountsPath, accounts({{"5", "房东", ""}}));
        auto *content = new QWidget;
        content->setObjectName(QStringLiteral("editor-body"));
        // The content needs its layout before savedAccounts() is called, since the autocomplete is
        // added to it.
        new QVBoxLayout(content);
        FlowAutocompleteBase *autocomplete = world.savedAccounts(content);
        detach(dropped(showFinanceDialog(world.window.home, content)), "dialog");
        QTRY_VERIFY(content->isVisible());
        world.focusAndWait(autocomplete);
        // The panel takes this key. If it went on to the dialog, the editor and what was typed in
        // it would close along with the suggestions.
        QTest::keyClick(world.line(autocomplete), Qt::Key_Escape);
        QVERIFY(!autocomplete->panelShown());
        QVERIFY(content->isVisible());
        QVERIFY(world.window.navigator->topRoute());
    }

    void aPressInThePanelKeepsTheFocusInTheField()
    {
        World world;
        world.answer("GET", accountsPath, accounts({{"5", "房东", ""}}));
        FlowAutocompleteBase *autocomplete = world.savedAccounts();
        world.focusAndWait(autocomplete);
        QWidget *panel = world.window.find(QStringLiteral("finance-flow-account-payer_name-options"));
        QVERIFY(panel);
        // Pressed near the corner of the panel. The pick list checked below holds a single name,
        // so this press did not choose a row.
        QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(4, 4));
        QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(4, 4));
        QVERIFY(world.line(autocomplete)->hasFocus());
        QVERIFY(autocomplete->panelShown());
        QTest::mouseClick(rowOf(world.window, "5"), Qt::LeftButton);
        QCOMPARE(world.picked, QStringList{QStringLiteral("房东")});
        // Choosing a row by mouse also leaves the focus in the field, so typing can go on without
        // another click.
        QVERIFY(world.line(autocomplete)->hasFocus());
    }

    void armingAndDeleting_data()
    {
        // The rows cover a deletion with a good refresh, one whose refresh fails, and a refusal by
        // the service.
        QTest::addColumn<int>("deleteStatus");
        QTest::addColumn<bool>("refreshFails");
        QTest::newRow("deleted") << 200 << false;
        QTest::newRow("deleted, refresh fails") << 200 << true;
        QTest::newRow("refused") << 400 << false;
    }
    void armingAndDeleting()
    {
        QFETCH(int, deleteStatus);
        QFETCH(bool, refreshFails);
        World world;
        int lists = 0;
        // The first list holds accounts 5 and 6, and later ones only 6, as if the deletion had
        // reached the service. The count also shows whether a refresh was asked for.
        world.service.on("GET", QStringLiteral("/api") + accountsPath, [&lists, refreshFails](const RecordedRequest &) {
            ++lists;
            if (lists > 1 && refreshFails)
                return FakeReply::json(500, Json{{"code", 500}, {"message", "坏了"}});
            return FakeService::envelope(lists > 1 ? accounts({{"6", "物业", ""}})
                                                   : accounts({{"5", "房东", ""}, {"6", "物业", ""}}));
        });
        world.service.on("DELETE", QStringLiteral("/api") + accountsPath + QStringLiteral("/5"),
                         deleteStatus == 200 ? FakeService::envelope()
                                             : FakeReply::json(deleteStatus, Json{{"code", deleteStatus},
                                                                                  {"message", "删除失败"}}));
        FlowAutocompleteBase *autocomplete = world.savedAccounts();
        world.focusAndWait(autocomplete);
        // Looks the row up afresh on each call, so a row that was rebuilt in between leaves no
        // stale pointer behind.
        const auto markShown = [&world] {
            auto *mark = rowOf(world.window, "5")->findChild<QWidget *>(
                QStringLiteral("finance-flow-account-delete-mark"));
            return mark && mark->isVisible();
        };
        QVERIFY(!markShown());
        // A right click arms the row for deletion and a second one disarms it. The delete mark
        // follows the armed state.
        QTest::mouseClick(rowOf(world.window, "5"), Qt::RightButton);
        QCOMPARE(autocomplete->armedId(), std::optional(id("5")));
        QVERIFY(markShown());
        QTest::mouseClick(rowOf(world.window, "5"), Qt::RightButton);
        QVERIFY(!autocomplete->armedId());
        QVERIFY(!markShown());
        QTest::mouseClick(rowOf(world.window, "5"), Qt::RightButton);
        // Moving the highlight disarms the row as well, so an armed state cannot stay behind on a
        // row the user has left.
        press(world.line(autocomplete), Qt::Key_Down);
        QVERIFY(!autocomplete->armedId());
        press(world.line(autocomplete), Qt::Key_Up);
        QTest::mouseClick(rowOf(world.window, "5"), Qt::RightButton);
        // Enter does nothing while a row is armed.
        press(world.line(autocomplete), Qt::Key_Return);
        // Enter neither picked nor deleted the account: the row is still there and armed for the
        // left click that follows.
        QVERIFY(world.picked.isEmpty());
        // On an armed row a left click deletes instead of picking. The deleting state is readable
        // right away, before the service has replied.
        QTest::mouseClick(rowOf(world.window, "5"), Qt::LeftButton);
        QCOMPARE(autocomplete->deletingId(), std::optional(id("5")));
        QVERIFY(rowOf(world.window, "5")->property("deleting").toBool());
        // The spinner takes the place of the delete mark while the request runs.
        QVERIFY(!markShown());
        auto *spinner = rowOf(world.window, "5")->findChild<AppSpinner *>();
        QVERIFY(spinner && spinner->isVisible());
        QCOMPARE(spinner->color(), AppPalette::of(spinner).colors.primary);
        // The state clears after a refusal as well, or the row would be stuck with its spinner.
        QTRY_VERIFY(!autocomplete->deletingId());
        // Placed again as soon as the rows change, not only once a refresh answers.
        QVERIFY(panelUnderField(autocomplete));
        // A second list request follows a successful deletion. The row is gone even when that
        // refresh answers 500, so its removal does not depend on the fresh list.
        if (deleteStatus == 200) {
            QTRY_COMPARE(lists, 2);
            QVERIFY(autocomplete->panelShown());
            QTRY_COMPARE(autocomplete->options().size(), 1);
            QCOMPARE(autocomplete->options().first().row.id, id("6"));
            QCOMPARE(autocomplete->highlighted(), 0);
        } else {
            // A refusal shows one error toast, keeps both rows and asks for no new list.
            QCOMPARE(world.window.toastTexts(QStringLiteral("error")).size(), 1);
            QCOMPARE(autocomplete->options().size(), 2);
            QCOMPARE(lists, 1);
        }
        QVERIFY(world.picked.isEmpty());
    }

    void deletingTheLastAccountLeavesTheEmptyText()
    {
        World world;
        int lists = 0;
        world.service.on("GET", QStringLiteral("/api") + accountsPath, [&lists](const RecordedRequest &) {
            // The counter is raised before it is compared, so the first request gets the account
            // and the refresh gets an empty list.
            return FakeService::envelope(++lists > 1 ? accounts({}) : accounts({{"5", "房东", ""}}));
        });
        world.answer("DELETE", accountsPath + QStringLiteral("/5"), Json());
        FlowAutocompleteBase *autocomplete = world.savedAccounts();
        world.focusAndWait(autocomplete);
        QTest::mouseClick(rowOf(world.window, "5"), Qt::RightButton);
        QTest::mouseClick(rowOf(world.window, "5"), Qt::LeftButton);
        QTRY_COMPARE(lists, 2);
        // Waits for the refresh to end, not just to start, so that the panel is checked after the
        // empty list has been taken in.
        QTRY_COMPARE(world.completed, 2);
        // An empty result after a deletion keeps the panel open with a text, while an empty first
        // search leaves it closed.
        QVERIFY(autocomplete->panelShown());
        QCOMPARE(autocomplete->emptyText(), QStringLiteral("暂无常用账号"));
        QCOMPARE(world.window.find<QLabel>(QStringLiteral("finance-flow-account-payer_name-message"))->text(),
                 QStringLiteral("暂无常用账号"));
    }

    void manualEntryTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("requests");
        QTest::newRow("nothing matches") << 200 << QStringLiteral("A1") << QStringLiteral("没有匹配的流水，可手填交易号后回车") << 1;
        QTest::newRow("search fails") << 500 << QStringLiteral("A1") << QStringLiteral("搜索失败，仍可手填交易号后回车") << 1;
        // 129 characters is one more than a single reference may have. No request goes out, yet
        // the panel still opens with the text for no matches.
        QTest::newRow("129 characters") << 200 << QString(129, QLatin1Char('9'))
                                        << QStringLiteral("没有匹配的流水，可手填交易号后回车") << 0;
    }
    void manualEntryTexts()
    {
        QFETCH(int, status);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, requests);
        World world;
        world.answer("GET", relatedPath,
                     status == 200 ? FakeService::envelope(Json::array())
                                   : FakeReply::json(status, Json{{"code", status}, {"message", "坏了"}}));
        FinanceFlowEditor *editor = world.editor();
        auto *field = new ParentNumbersField(QStringLiteral("关联"), editor, &world.scheduler);
        world.column->addWidget(field);
        // A search commits only into a shown field.
        QTRY_VERIFY(field->isVisible());
        QLineEdit *line = world.line(field->autocomplete());
        line->setFocus();
        // An empty field searches nothing.
        QCOMPARE(world.requestsTo("GET", relatedPath).size(), 0);
        // Unlike the saved accounts field, this one stays quiet on focus, and its panel stays
        // closed until there is text.
        QVERIFY(!field->autocomplete()->panelShown());
        line->setText(typed);
        world.scheduler.advance(std::chrono::milliseconds(200));
        QTRY_VERIFY(field->autocomplete()->panelShown());
        QCOMPARE(world.window.find<QLabel>(QStringLiteral("finance-parent-message"))->text(), shown);
        QCOMPARE(world.requestsTo("GET", relatedPath).size(), requests);
        // Enter with no highlight adds the typed text and keeps the focus.
        QTest::keyClick(line, Qt::Key_Return);
        // The typed text becomes a parent as it stands, even the 129 characters that were not
        // searched for, so this step makes no length check.
        QCOMPARE(editor->parents().size(), 1);
        QCOMPARE(editor->parents().first().label, typed);
        QVERIFY(line->text().isEmpty());
        QVERIFY(line->hasFocus());
        QVERIFY(world.window.find(QStringLiteral("finance-parent-tag-") + typed));
    }

    // -- offer ---------------------------------------------------------------------------------
    void theOfferAnswers_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("finish");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QStringList>("answer");
        // Both entries start ticked, so saving without a click answers with both names.
        QTest::newRow("both") << QStringList() << QStringLiteral("finance-flow-account-offer-save") << true
                              << QStringList{QStringLiteral("付款方"), QStringLiteral("收款方")};
        // A click on entry 0 unticks the payer and leaves only the payee in the answer.
        QTest::newRow("the payee") << QStringList{QStringLiteral("finance-flow-account-offer-0")}
                                   << QStringLiteral("finance-flow-account-offer-save") << true
                                   << QStringList{QStringLiteral("收款方")};
        // Skipping is an answer with an empty list, while closing in the next row gives no answer.
        // A caller can tell the two apart.
        QTest::newRow("skipped") << QStringList() << QStringLiteral("finance-flow-account-offer-skip") << true
                                 << QStringList();
        QTest::newRow("closed") << QStringList() << QStringLiteral("finance-flow-account-offer-close") << false
                                << QStringList();
    }
    void theOfferAnswers()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, finish);
        QFETCH(bool, answered);
        QFETCH(QStringList, answer);
        ScreenWindow window;
        // Two layers of optional: the outer one is set once the dialog has finished, the inner one
        // is empty if it was closed without an answer. The list inside holds the ticked entries.
        auto shared = std::make_shared<std::optional<std::optional<QList<FinanceFlowAccountEntry>>>>();
        // Each entry is the account number followed by the name. The payee has no number and is
        // offered all the same.
        auto offering = FlowAccountOfferDialog::offer(
            window.home, {{QStringLiteral("6222"), QStringLiteral("付款方")}, {QString(), QStringLiteral("收款方")}});
        // The lambda captures nothing on purpose of lifetime: a coroutine reaches captures through
        // the closure object, which may be gone when it resumes. Parameters are copied or moved
        // into its frame.
        auto done = [](decltype(offering) task, decltype(shared) into) -> QCoro::Task<> {
            *into = co_await std::move(task);
        };
        detach(done(std::move(offering), shared), "offer");
        QTRY_VERIFY(window.find(QStringLiteral("finance-flow-account-offer")));
        auto *save = window.find<QAbstractButton>(QStringLiteral("finance-flow-account-offer-save"));
        QVERIFY(save->isEnabled());
        for (const QString &key : clicks)
            QTest::mouseClick(window.find<QAbstractButton>(key), Qt::LeftButton);
        QTest::mouseClick(window.find<QAbstractButton>(finish), Qt::LeftButton);
        QTRY_VERIFY(shared->has_value());
        QCOMPARE(shared->value().has_value(), answered);
        // A closed dialog has no list, and reading the inner optional further down would be
        // invalid.
        if (!answered)
            return;
        QStringList names;
        for (const FinanceFlowAccountEntry &entry : *shared->value())
            names.append(entry.name);
        QCOMPARE(names, answer);
    }

    void untickingEveryEntryDisablesJoining()
    {
        ScreenWindow window;
        detach(dropped(FlowAccountOfferDialog::offer(window.home, {{QStringLiteral("1"), QStringLiteral("甲")}})),
               "offer");
        QTRY_VERIFY(window.find(QStringLiteral("finance-flow-account-offer")));
        // The only entry is unticked, which leaves nothing to save, so the button is disabled
        // until the entry is ticked again.
        QTest::mouseClick(window.find<QAbstractButton>(QStringLiteral("finance-flow-account-offer-0")), Qt::LeftButton);
        QVERIFY(!window.find<QAbstractButton>(QStringLiteral("finance-flow-account-offer-save"))->isEnabled());
        QTest::mouseClick(window.find<QAbstractButton>(QStringLiteral("finance-flow-account-offer-0")), Qt::LeftButton);
        QVERIFY(window.find<QAbstractButton>(QStringLiteral("finance-flow-account-offer-save"))->isEnabled());
    }

    // -- parent numbers ------------------------------------------------------------------------
    void parentOptionsAndChips()
    {
        World world;
        world.answer("GET", relatedPath, related({{"11", "<i>订单</i>", "T1"}, {"12", "无号订单", ""}}));
        FinanceFlowEditor *editor = world.editor();
        auto *field = new ParentNumbersField(QStringLiteral("关联"), editor, &world.scheduler);
        world.column->addWidget(field);
        QLineEdit *line = world.line(field->autocomplete());
        line->setFocus();
        line->insert(QStringLiteral("订"));
        world.scheduler.advance(std::chrono::milliseconds(200));
        QTRY_VERIFY(field->autocomplete()->panelShown());
        const QList<FlowOption> &options = field->autocomplete()->options();
        // The title joins the type, the amount and the flow's own title. The amount 1250 reads
        // ¥12.50, and the markup in the title is kept as it came.
        QCOMPARE(options.at(0).row.title, QStringLiteral("收入 ¥12.50 · <i>订单</i>"));
        QCOMPARE(options.at(0).row.detail, QStringLiteral("ID 11 · T1"));
        // A flow without a trade number shows a fixed text in its place, so the detail line still
        // has two parts.
        QCOMPARE(options.at(1).row.detail, QStringLiteral("ID 12 · 无渠道交易号"));
        QTest::mouseClick(world.window.find(QStringLiteral("finance-parent-12")), Qt::LeftButton);
        QCOMPARE(editor->parents().size(), 1);
        // The parent keeps the flow's plain title as its label, not the longer text of the option.
        // The chip adds the id to it.
        QCOMPARE(editor->parents().first().label, QStringLiteral("无号订单"));
        auto *chip = world.window.find(QStringLiteral("finance-parent-id-12"));
        QVERIFY(chip);
        auto *text = world.window.find<QLabel>(QStringLiteral("finance-parent-id-12-text"));
        QCOMPARE(text->text(), QStringLiteral("无号订单 · ID 12"));
        QVERIFY(text->textInteractionFlags() & Qt::TextSelectableByMouse);
        // Titles come from the service, and QLabel would otherwise guess at rich text. Plain text
        // makes a title like <i>订单</i> appear letter by letter.
        QCOMPARE(text->textFormat(), Qt::PlainText);
        QVERIFY(line->text().isEmpty());

        // Backspace in the empty field removes the last chip; a space blocks it.
        QTest::keyClicks(line, QStringLiteral("A9"));
        // No suggestion is highlighted, so Enter turns the typed A9 into a second chip behind the
        // picked one.
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(editor->parents().size(), 2);
        QTest::keyClick(line, Qt::Key_Space);
        // This Backspace only deletes the space, so both chips stay. The next one finds the field
        // empty and removes the last chip, A9.
        QTest::keyClick(line, Qt::Key_Backspace);
        QCOMPARE(editor->parents().size(), 2);
        QTest::keyClick(line, Qt::Key_Backspace);
        QCOMPARE(editor->parents().size(), 1);
        // The chip picked from the list is the one left, and it still carries its id; A9 was added
        // later and so went first.
        QCOMPARE(editor->parents().first().id, std::optional(id("12")));
        QTest::mouseClick(world.window.find<QAbstractButton>(QStringLiteral("finance-parent-id-12-remove")),
                          Qt::LeftButton);
        // The editor forgets the parent at once, but the chip widget may need another turn of the
        // event loop to go, hence the wait after this check.
        QVERIFY(editor->parents().isEmpty());
        QTRY_VERIFY(!world.window.find(QStringLiteral("finance-parent-id-12")));
    }

    void aLongParentNumberIsCut_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits") << QStringLiteral("2026031522001498") << false;
        // Seventy digits do not fit the field's 380 pixels, while the sixteen of the first row do.
        QTest::newRow("wider than the field") << QString(70, QLatin1Char('4')) << true;
    }
    void aLongParentNumberIsCut()
    {
        QFETCH(QString, number);
        QFETCH(bool, cut);
        World world;
        FinanceFlowEditor *editor = world.editor();
        // Both parents exist before the field is built, so it has to show what the editor already
        // holds. The short A9 serves as the measure of a one-line chip.
        editor->addParent(QStringLiteral("A9"));
        editor->addParent(number);
        auto *field = new ParentNumbersField(QStringLiteral("关联"), editor, &world.scheduler);
        field->setFixedWidth(380);
        world.column->addWidget(field);
        world.column->addStretch(1);
        QWidget *chips = world.window.find(QStringLiteral("finance-parent-chips"));
        QWidget *shortChip = world.window.find(QStringLiteral("finance-parent-tag-A9"));
        QWidget *chip = world.window.find(QStringLiteral("finance-parent-tag-") + number);
        QTRY_VERIFY(chip && chip->isVisible());
        // The layout settles only after the window is shown, so the geometry is polled until the
        // chip lies inside its container.
        QTRY_VERIFY(chips->rect().contains(chip->geometry()));
        // The same height as the short chip means that the long number was cut and not wrapped
        // onto a second line.
        QCOMPARE(chip->height(), shortChip->height());
        QCOMPARE(field->autocomplete()->y(), 0);
        auto *text = world.window.find<QLabel>(QStringLiteral("finance-parent-tag-") + number + QStringLiteral("-text"));
        QVERIFY(text->textInteractionFlags() & Qt::TextSelectableByMouse);
        QCOMPARE(text->text().endsWith(QStringLiteral("…")), cut);
        // The whole number is offered as a tooltip only when the label is cut; a number that fits
        // needs none.
        QCOMPARE(shownToolTip(text->toolTip()), cut ? number : QString());
        // The text has to give way to the button; a long number must not push the way to remove it
        // out of sight.
        QVERIFY(chip->findChild<QWidget *>(QStringLiteral("finance-parent-tag-") + number + QStringLiteral("-remove"))
                    ->isVisible());
    }

    // -- proof tiles -----------------------------------------------------------------------------
    void tileStates_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QString>("message");
        QTest::newRow("picture") << QStringLiteral("png") << false << QString();
        QTest::newRow("garbage bytes") << QStringLiteral("garbage") << false << QStringLiteral("凭证图像解码失败");
        // The header declares 60000 by 60000 pixels. Decoded at four bytes each that would take
        // about 14.4 GB, so the tile has to fail without trying to hold such an image.
        QTest::newRow("decompression bomb") << QStringLiteral("bomb") << true << QStringLiteral("凭证图像解码失败");
        QTest::newRow("unreachable address") << QStringLiteral("url") << true << QStringLiteral("凭证图片加载失败");
        // The message of the service itself is shown here, while the decode and download failures
        // above have texts of their own.
        QTest::newRow("service failure") << QStringLiteral("fail") << false << QStringLiteral("凭证预览已关闭");
    }
    void tileStates()
    {
        QFETCH(QString, source);
        QFETCH(bool, compact);
        QFETCH(QString, message);
        World world;
        world.answer("GET", QStringLiteral("/missing.png"), FakeReply::raw(404, "no"));
        auto refreshes = std::make_shared<QList<bool>>();
        auto answer = std::make_shared<FinanceProofPreview>();
        auto failure = std::make_shared<QString>();
        if (source == QStringLiteral("png"))
            answer->image = pngBytes(900, 600);
        else if (source == QStringLiteral("garbage"))
            answer->image = QByteArray("not a picture at all");
        else if (source == QStringLiteral("bomb"))
            answer->image = pngDeclaring(60000, 60000);
        else if (source == QStringLiteral("url"))
            answer->url = world.service.baseUrl() + QStringLiteral("/api/missing.png");
        else
            *failure = QStringLiteral("凭证预览已关闭");
        const ProofPosition position{QStringLiteral("发票凭证"), 3};
        // The lambda copies the shared pointers, so the item can go on loading through them and
        // the test still sees each call in refreshes.
        FilePreviewItem item = proofItem(position, &noOriginal, [=](qint64 page, bool thumbnail, bool refresh) {
            return pageOf(refreshes, answer, failure, page, thumbnail, refresh);
        });
        ProofViewerSettings viewer;
        viewer.images = world.images.get();
        viewer.save = &editorSaveFile;
        auto *tile = new ProofPreviewTile(position, [] { return QStringLiteral("房租"); }, {item}, 0, compact, viewer);
        tile->setFixedSize(134, 100);
        world.column->addWidget(tile);
        QTRY_VERIFY(tile->state() != ProofPreviewTile::State::Loading);
        // The first load came exactly once and did not ask for a refresh.
        QCOMPARE(*refreshes, QList<bool>{false});
        if (message.isEmpty()) {
            QCOMPARE(tile->state(), ProofPreviewTile::State::Shown);
            // The source is 900 pixels wide, but the tile keeps an image of its fixed decode
            // width, so a large proof does not stay in memory at full size.
            QCOMPARE(tile->image().width(), ProofPreviewTile::decodeWidth);
            QCOMPARE(tile->accessibleName(), QStringLiteral("发票凭证 3"));
            QTest::mouseClick(tile, Qt::LeftButton);
            QTRY_VERIFY(world.window.find(QStringLiteral("finance-proof-viewer")));
            // The remaining checks are about failed tiles, which offer a retry button where a
            // shown one opens the viewer.
            return;
        }
        QCOMPARE(tile->state(), ProofPreviewTile::State::Failed);
        QCOMPARE(tile->failure(), message);
        auto *retry = byKey<AppButton>(tile, QStringLiteral("finance-proof-retry"));
        QVERIFY(retry);
        // The two sizes report a failure differently: a compact tile puts the message in the
        // button's tooltip, a full one shows it in a label above a worded button.
        if (compact) {
            QCOMPARE(shownToolTip(retry->toolTip()), message + QStringLiteral("，点击重试"));
        } else {
            QCOMPARE(retry->text(), QStringLiteral("重新加载凭证"));
            QCOMPARE(byKey<QLabel>(tile, QStringLiteral("finance-proof-failure-message"))->text(), message);
        }
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(refreshes->size(), 2);
        // The retry passes refresh as true, which tells the loader that the first answer should
        // not simply be used again.
        QCOMPARE(refreshes->last(), true);
    }

    void aCompactTileZoomsOnHover_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<qreal>("zoom");
        // Only the compact tile grows under the pointer, to 1.06 of its size; the other one keeps
        // a target of 1.0.
        QTest::newRow("editor") << true << 1.06;
        QTest::newRow("details") << false << 1.0;
    }
    void aCompactTileZoomsOnHover()
    {
        QFETCH(bool, compact);
        QFETCH(qreal, zoom);
        World world;
        auto refreshes = std::make_shared<QList<bool>>();
        auto answer = std::make_shared<FinanceProofPreview>(FinanceProofPreview::ofImage(pngBytes(40, 40)));
        auto failure = std::make_shared<QString>();
        FilePreviewItem item = proofItem({QStringLiteral("支付凭证"), 1}, &noOriginal,
                                         [=](qint64 page, bool thumbnail, bool refresh) {
                                             return pageOf(refreshes, answer, failure, page, thumbnail, refresh);
                                         });
        auto *tile = new ProofPreviewTile({QStringLiteral("支付凭证"), 1}, {}, {item}, 0, compact, {.images = world.images.get()});
        world.column->addWidget(tile);
        QTRY_COMPARE(tile->state(), ProofPreviewTile::State::Shown);
        enter(tile);
        // Reads the value the zoom is heading for, not its current size, so there is no animation
        // to wait for.
        QCOMPARE(tile->zoomTarget(), zoom);
        leave(tile);
        QCOMPARE(tile->zoomTarget(), 1.0);
    }

    // -- attachments ---------------------------------------------------------------------------
    void anEditedFlowsSection()
    {
        World world;
        // This test registers previews for the invoice path only. The reimbursement tile lists the
        // same asset 301 and can be shown because it uses the invoice's preview.
        world.service.on("GET", QStringLiteral("/api/finance/flows/41/invoices/*"),
                         FakeService::envelope(Json{{"pages", 1}, {"image", pngBytes(20, 20).toBase64().toStdString()}}));
        Json stored = Json::parse(R"({
            "id": "41", "tenant_id": "3", "finance_type": "OUTCOME", "category_code": "RENT", "payment_channel": "ALIPAY",
            "title": "房租", "amount": 1250, "payer_id": "2088001", "payee_name": "房东",
            "reimbursement_status": "", "tax_status": "", "invoice_status": "COMPLETED",
            "paid_at": "2026-03-01T02:00:00.250Z", "updated_at": "2026-03-10T01:02:03.456Z",
            "created_at": "2026-03-01T02:00:01Z", "parent_ids": [], "parent_transaction_nos": [], "children": [],
            "payment_asset_ids": [], "invoice_asset_ids": ["301", "302"], "reimbursement_asset_ids": ["301"]
        })");
        FinanceFlowEditor *editor = world.editor(FinanceFlow::fromJson(stored));
        auto *section = new ProofAttachments(editor, [] { return QStringLiteral("房租"); },
                                             {.images = world.images.get()});
        world.column->addWidget(section);
        const ProofGallery &gallery = section->gallery();
        // Three assets are listed, but 301 appears under both invoices and reimbursement. The
        // gallery holds it once, so the viewer has two pages for three tiles.
        QCOMPARE(gallery.items.size(), 2);
        QCOMPARE(gallery.items.at(0).name, QStringLiteral("发票凭证 1"));
        QCOMPARE(gallery.items.at(1).name, QStringLiteral("发票凭证 2"));
        QVERIFY(world.window.find(QStringLiteral("finance-invoice-301")));
        QVERIFY(world.window.find(QStringLiteral("finance-invoice-302")));
        QVERIFY(world.window.find(QStringLiteral("finance-reimbursement-301")));
        // The number comes from the place within the section, not from the asset id, so asset 302
        // is read out as invoice 2.
        QCOMPARE(world.window.find(QStringLiteral("finance-invoice-302-remove"))->accessibleName(),
                 QStringLiteral("删除发票凭证 2"));
        QVERIFY(world.window.find(QStringLiteral("finance-proofs-note"))->isVisibleTo(section));
        auto *upload = world.window.find<AppButton>(QStringLiteral("finance-invoice-upload"));
        QCOMPARE(upload->text(), QStringLiteral("上传"));
        QCOMPARE(shownToolTip(upload->toolTip()), QStringLiteral("上传发票凭证"));
        QVERIFY(upload->isEnabled());
        // The repeated asset shows the first listing's preview.
        auto *repeated = byKey<ProofTile>(section, QStringLiteral("finance-reimbursement-301"));
        QVERIFY(repeated->preview());
        QTRY_COMPARE(repeated->preview()->state(), ProofPreviewTile::State::Shown);
        // The picture is shared but the label is not: this tile still names its own section and
        // its own place in it.
        QCOMPARE(repeated->preview()->position().label(), QStringLiteral("报销凭证 1"));

        // While an invoice uploads, its button reads "处理中" and every upload waits.
        world.service.on("POST", QStringLiteral("/api/finance/flows/41/proofs/*"),
                         FakeService::envelope(Json("303")).delayed(150));
        // Stands for the file the user chooses; the upload below takes it from here.
        world.callbacks->pick = {PickedFile{QStringLiteral("票.png"), pngBytes(30, 30)}};
        auto *payment = world.window.find<AppButton>(QStringLiteral("finance-payment-upload"));
        auto uploaded = std::make_shared<bool>(false);
        // The task runs detached so that the test can look at the buttons while the reply is held
        // back for 150 ms.
        detach(markDone(editor->uploadProof(FinanceProofKind::invoice), uploaded), "upload");
        QTRY_COMPARE(upload->text(), QStringLiteral("处理中"));
        QVERIFY(!upload->isEnabled());
        // The other section is locked too but keeps its normal text, so only the section at work
        // shows that it is busy.
        QCOMPARE(payment->text(), QStringLiteral("上传"));
        QVERIFY(!payment->isEnabled());
        QTRY_VERIFY(*uploaded);
        // The id 303 in the upload reply becomes the key of the new tile.
        QTRY_VERIFY(world.window.find(QStringLiteral("finance-invoice-303")));
        QCOMPARE(upload->text(), QStringLiteral("上传"));
        QVERIFY(upload->isEnabled() && payment->isEnabled());
    }

    void aNewFlowsLocalFiles()
    {
        World world;
        // One picture and one PDF, since a tile treats the two differently: only the picture gets
        // a preview.
        world.callbacks->pick = {PickedFile{QStringLiteral("票.png"), pngBytes(30, 30)},
                                 PickedFile{QStringLiteral("合同.pdf"), QByteArray("%PDF-1.4")}};
        FinanceFlowEditor *editor = world.editor();
        auto *section = new ProofAttachments(editor, {}, {.images = world.images.get()});
        world.column->addWidget(section);
        // isVisibleTo() asks only about hiding below the section, so the result does not depend on
        // the window being shown yet. The note belongs to an edited flow and is hidden for a new
        // one.
        QVERIFY(!world.window.find(QStringLiteral("finance-proofs-note"))->isVisibleTo(section));
        runTask(editor->uploadProof(FinanceProofKind::payment));
        const QList<FinanceProofFilePointer> &files = editor->proofFiles(FinanceProofKind::payment);
        QCOMPARE(files.size(), 2);
        // Files of a new flow have no asset id yet, so the tiles are named by their local keys.
        auto *picture = byKey<ProofTile>(section, QStringLiteral("finance-payment-") + *files.at(0)->localKey);
        auto *document = byKey<ProofTile>(section, QStringLiteral("finance-payment-") + *files.at(1)->localKey);
        QVERIFY(picture && document);
        QVERIFY(picture->preview());
        QVERIFY(!document->preview());
        QCOMPARE(section->gallery().items.size(), 2);
        // The PDF keeps its place in the gallery but has no page loader, so code that walks the
        // items has to check load before calling it.
        QVERIFY(!section->gallery().items.at(1).load);
        QCOMPARE(document->removeButton()->accessibleName(), QStringLiteral("移除 合同.pdf"));
        // Copied before the click because files refers to the editor's own list. After the removal
        // that list has one entry, and at(1) would be out of range.
        const QString documentKey = QStringLiteral("finance-payment-") + *files.at(1)->localKey;
        QTest::mouseClick(document->removeButton(), Qt::LeftButton);
        QCOMPARE(editor->proofFiles(FinanceProofKind::payment).size(), 1);
        QTRY_VERIFY(!byKey<ProofTile>(section, documentKey));
    }

    void proofSeparatorsKeepBothSidesIn()
    {
        World world;
        auto *section = new ProofAttachments(world.editor(), {}, {.images = world.images.get()});
        section->setFixedWidth(400);
        world.column->addWidget(section);
        world.column->addStretch(1);
        const QList<QWidget *> separators = section->findChildren<QWidget *>(QStringLiteral("finance-proofs-separator"));
        QVERIFY(!separators.isEmpty());
        // Before the first layout the separator sits at y 0, so the test waits for its real
        // position before it picks pixels by it.
        QTRY_VERIFY(section->isVisible() && separators.first()->y() > 0);
        const int y = separators.first()->y();
        // A point four pixels below the line gives the background colour to compare with, whatever
        // the theme is.
        const QRgb blank = windowPixel(section, QPoint(200, y + 4));
        QVERIFY(windowPixel(section, QPoint(200, y)) != blank);
        // Six pixels in from either side there is still background, so the line does not touch the
        // edges. The check at x 200 shows that it is drawn in the middle.
        QCOMPARE(windowPixel(section, QPoint(6, y)), blank);
        QCOMPARE(windowPixel(section, QPoint(section->width() - 6, y)), blank);
    }

    // -- cascade picker ----------------------------------------------------------------------------
    void anInertPicker_data()
    {
        QTest::addColumn<bool>("select");
        QTest::addColumn<bool>("items");
        QTest::addColumn<bool>("manage");
        QTest::addColumn<bool>("opens");
        // Without a select callback the picker stays shut, even though it has items and a
        // management link.
        QTest::newRow("no select callback") << false << true << true << false;
        QTest::newRow("nothing to offer") << true << false << false << false;
        // The link alone is reason enough to open, as long as the select callback is set.
        QTest::newRow("only the link") << true << false << true << true;
        QTest::newRow("items") << true << true << false << true;
    }
    void anInertPicker()
    {
        QFETCH(bool, select);
        QFETCH(bool, items);
        QFETCH(bool, manage);
        QFETCH(bool, opens);
        ScreenWindow window;
        CascadePickerSettings settings;
        settings.key = QStringLiteral("finance-channel-picker");
        settings.title = QStringLiteral("支付渠道");
        settings.managementLabel = QStringLiteral("渠道账号管理");
        if (items)
            settings.items = {CascadeItem{QStringLiteral("ALIPAY"), QStringLiteral("支付宝")}};
        if (select)
            settings.onSelect = [](const QString &) {};
        if (manage)
            settings.onManage = [] {};
        auto *picker = new CascadePicker(settings, window.home);
        picker->setGeometry(20, 20, 300, 56);
        picker->show();
        QTest::mouseClick(window.find(QStringLiteral("finance-channel-picker")), Qt::LeftButton);
        QCOMPARE(picker->menu()->isOpen(), opens);
        if (opens && !items) {
            QVERIFY(window.find(QStringLiteral("finance-channel-picker-manage")));
            // The divider separates items from the link, so it is left out when there are no
            // items.
            QVERIFY(!window.find(QStringLiteral("cascade-menu-divider")));
        }
    }

    void aChoiceClosesTheMenuFirst()
    {
        ScreenWindow window;
        CascadePickerSettings settings;
        settings.key = QStringLiteral("finance-channel-picker");
        settings.title = QStringLiteral("支付渠道");
        settings.managementLabel = QStringLiteral("渠道账号管理");
        settings.items = {CascadeItem{QStringLiteral("ALIPAY"), QStringLiteral("支付宝"),
                                      {CascadeItem{QStringLiteral("7"), QStringLiteral("主账户")}}},
                          CascadeItem{QStringLiteral("CASH"), QStringLiteral("现金")}};
        // Declared ahead of the callback, which captures it by reference. The pointer is set only
        // after the settings have been passed on, and a choice cannot come before that.
        CascadePicker *picker = nullptr;
        QStringList chosen;
        // Records along with the value whether the menu was still open at the time of the call. A
        // handler that opens a dialog or another menu relies on finding this one closed.
        settings.onSelect = [&](const QString &value) {
            chosen.append(value + (picker->menu()->isOpen() ? QStringLiteral(" open") : QStringLiteral(" closed")));
        };
        int managed = 0;
        settings.onManage = [&] { ++managed; };
        picker = new CascadePicker(settings, window.home);
        picker->setGeometry(20, 20, 300, 56);
        picker->show();
        QWidget *field = window.find(QStringLiteral("finance-channel-picker"));
        QTest::mouseClick(field, Qt::LeftButton);
        QVERIFY(shown(window, QStringLiteral("cascade-menu-divider")));
        // Hovering a parent opens its children; clicking its label chooses it.
        QWidget *parent = shown(window, QStringLiteral("finance-channel-picker-ALIPAY"));
        enter(parent);
        QTRY_VERIFY(shown(window, QStringLiteral("finance-channel-picker-7")));
        // The parent's level stays open beside that of its children, so two levels are listed.
        QCOMPARE(picker->menu()->levels().size(), 2);
        QTest::mouseClick(shown(window, QStringLiteral("finance-channel-picker-7")), Qt::LeftButton);
        QCOMPARE(chosen, QStringList{QStringLiteral("7 closed")});
        QVERIFY(picker->menu()->levels().isEmpty());
        QTest::mouseClick(field, Qt::LeftButton);
        // A parent is a choice of its own: a click on its label reports ALIPAY and does not merely
        // open its children.
        QTest::mouseClick(shown(window, QStringLiteral("finance-channel-picker-ALIPAY")), Qt::LeftButton);
        QCOMPARE(chosen.last(), QStringLiteral("ALIPAY closed"));
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::mouseClick(shown(window, QStringLiteral("finance-channel-picker-manage")), Qt::LeftButton);
        QCOMPARE(managed, 1);
        // The management link closes the menu as well, without adding to the chosen values.
        QVERIFY(!picker->menu()->isOpen());
        // The keyboard: Right opens the submenu, Return chooses there.
        QTest::mouseClick(field, Qt::LeftButton);
        shown(window, QStringLiteral("finance-channel-picker-ALIPAY"))->setFocus();
        QTest::keyClick(shown(window, QStringLiteral("finance-channel-picker-ALIPAY")), Qt::Key_Right);
        QTRY_VERIFY(shown(window, QStringLiteral("finance-channel-picker-7")));
        // Right moves the focus into the submenu, so the Return that follows chooses the child and
        // not its parent.
        QVERIFY(shown(window, QStringLiteral("finance-channel-picker-7"))->hasFocus());
        QTest::keyClick(shown(window, QStringLiteral("finance-channel-picker-7")), Qt::Key_Return);
        QCOMPARE(chosen.last(), QStringLiteral("7 closed"));
    }

    void theKeyboardReachesAndDrivesThePicker()
    {
        ScreenWindow window;
        CascadePickerSettings settings;
        settings.key = QStringLiteral("finance-channel-picker");
        settings.title = QStringLiteral("支付渠道");
        settings.items = {CascadeItem{QStringLiteral("ALIPAY"), QStringLiteral("支付宝")},
                          CascadeItem{QStringLiteral("CASH"), QStringLiteral("现金")}};
        QStringList chosen;
        settings.onSelect = [&](const QString &value) { chosen.append(value); };
        // A plain field placed before the picker gives Tab a known starting point, so the test can
        // show that the picker is next in the focus order.
        auto *before = new QLineEdit(window.home);
        before->setGeometry(20, 0, 300, 20);
        auto *picker = new CascadePicker(settings, window.home);
        picker->setGeometry(20, 20, 300, 56);
        before->show();
        picker->show();
        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        // The focus lands on a widget inside the picker. It is kept because closing the menu has
        // to bring the focus back to this same widget.
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused && picker->isAncestorOf(focused));
        // Space opens the menu on its first row; Down and Return choose the second.
        QTest::keyClick(focused, Qt::Key_Space);
        QVERIFY(picker->menu()->isOpen());
        QTRY_VERIFY(shown(window, QStringLiteral("finance-channel-picker-ALIPAY"))->hasFocus());
        // Keys go to whatever has the focus, as they would from a real keyboard. Down moves from
        // ALIPAY to CASH, and Return chooses there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(chosen, QStringList{QStringLiteral("CASH")});
        QVERIFY(!picker->menu()->isOpen());
        // The focus may return only after the menu has closed, so it is polled rather than
        // compared once.
        QTRY_COMPARE(QApplication::focusWidget(), focused);
        // Escape closes an opened menu and gives the field its focus back.
        QTest::keyClick(focused, Qt::Key_Return);
        QVERIFY(picker->menu()->isOpen());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!picker->menu()->isOpen());
        QTRY_COMPARE(QApplication::focusWidget(), focused);
        // A picker that offers nothing is passed over.
        picker->setSettings(CascadePickerSettings{});
        // Empty settings have neither items nor a select callback, so there is nothing a key could
        // open.
        QCOMPARE(focused->focusPolicy(), Qt::NoFocus);
    }

    void escapeAndOutsidePressCloseTheWholeMenu_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("escape") << true;
        QTest::newRow("press outside") << false;
    }
    void escapeAndOutsidePressCloseTheWholeMenu()
    {
        QFETCH(bool, escape);
        ScreenWindow window;
        auto *content = new QWidget;
        content->setFixedSize(400, 300);
        // A button inside the dialog but outside the menu. It counts its clicks to show whether
        // the closing press also reached it.
        auto *outside = AppButton::textButton(QStringLiteral("别处"), QStringLiteral("default"), content);
        outside->setObjectName(QStringLiteral("outside"));
        outside->setGeometry(300, 250, 80, 30);
        int outsideClicks = 0;
        outside->setOnPressed([&] { ++outsideClicks; });
        CascadePickerSettings settings;
        settings.key = QStringLiteral("finance-category-picker");
        settings.items = {CascadeItem{QStringLiteral("1"), QStringLiteral("收入"), {CascadeItem{QStringLiteral("2"), QStringLiteral("工资")}}}};
        settings.onSelect = [](const QString &) {};
        auto *picker = new CascadePicker(settings, content);
        picker->setGeometry(10, 10, 200, 56);
        // The picker sits in a dialog, because Escape and an outside press could also close that
        // if the menu let them through.
        detach(dropped(showAppDialog(window.home, content)), "dialog");
        QTRY_VERIFY(picker->isVisible());
        QTest::mouseClick(window.find(QStringLiteral("finance-category-picker")), Qt::LeftButton);
        enter(shown(window, QStringLiteral("finance-category-picker-1")));
        // Both levels have to be open first, or the test would not show that they close together.
        QTRY_COMPARE(picker->menu()->levels().size(), 2);
        if (escape)
            QTest::keyClick(shown(window, QStringLiteral("finance-category-picker-1")), Qt::Key_Escape);
        else
            QTest::mouseClick(outside, Qt::LeftButton);
        QVERIFY(picker->menu()->levels().isEmpty());
        // The press outside is used up by closing the menu, so the button under the pointer does
        // not fire. In the escape row the count is zero anyway.
        QCOMPARE(outsideClicks, 0);
        QVERIFY(content->isVisible());
        QVERIFY(window.navigator->topRoute());
    }

    void categoryOrder()
    {
        // The code also serves as the name. The parent is added only when it is given, so a
        // top-level category has no parent_id at all.
        auto category = [](const char *categoryId, const char *code, qint64 sort, const char *parent = nullptr) {
            Json json{{"id", categoryId}, {"code", code}, {"name", code}, {"sort", sort}};
            if (parent)
                json["parent_id"] = parent;
            return FinanceCategory::fromJson(json);
        };
        // Category 6 names a parent, 99, that is not in the list, and category 7 belongs to 3. The
        // first has to stay reachable at the top level and the second to move below A.
        const FinanceCategoryTree tree({category("1", "B", 0), category("2", "ORVIK_USER_REFUND", 0),
                                        category("3", "A", 0), category("4", "ORVIK_USER_PAYMENT", 0),
                                        category("5", "FIRST", -1), category("6", "ORPHAN", 3, "99"),
                                        category("7", "CHILD", 0, "3")});
        int icons = 0;
        // Returns an icon for A only. The null for the others leads to the blank placeholder
        // checked below.
        const QList<CascadeItem> items = CategoryPicker::items(tree, [&icons](const FinanceCategory &c, QWidget *parent) {
            ++icons;
            return c.code == QStringLiteral("A") ? new QLabel(QStringLiteral("icon"), parent) : nullptr;
        });
        QStringList values;
        for (const CascadeItem &item : items)
            values.append(item.value);
        // Sorting goes by sort value first, so 5 with -1 leads and 6 with 3 ends. Among the zeros
        // the user payment and refund codes come first, in that order, then A before B by code,
        // although B was listed earlier.
        QCOMPARE(values, (QStringList{"5", "4", "2", "3", "1", "6"}));
        QCOMPARE(items.at(3).children.size(), 1);
        QCOMPARE(items.at(3).children.first().value, QStringLiteral("7"));
        // Owns the leading widgets made below, so they are deleted when it goes out of scope.
        QWidget host;
        QWidget *empty = items.at(0).leading(&host);
        // An item without an icon still gets a 20 by 20 blank, which keeps its label in line with
        // those that have one.
        QCOMPARE(empty->size(), QSize(20, 20));
        QVERIFY(!qobject_cast<QLabel *>(empty));
        QVERIFY(qobject_cast<QLabel *>(items.at(3).leading(&host)));
    }

    void aPickersHintsAreItsHeightAtItsWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("fullText");
        const QString longValue = QStringLiteral("支付宝 · 一个很长很长的主账户名称，需要在两行之内省略显示");
        QTest::newRow("one line") << 260 << QStringLiteral("支付宝") << false;
        QTest::newRow("two lines at most") << 260 << longValue << false;
        // The text is doubled and the width cut to 200, so showing it in full takes more height
        // than the two-line rows may use.
        QTest::newRow("the whole value") << 200 << longValue + longValue << true;
    }
    void aPickersHintsAreItsHeightAtItsWidth()
    {
        QFETCH(int, width);
        QFETCH(QString, value);
        QFETCH(bool, fullText);
        ScreenWindow window;
        // A column of the field's width, much taller than the field.
        auto *holder = new QWidget(window.home);
        // The holder is 500 pixels high, so a picker that grew into spare space or took its height
        // from another width would miss its hinted height.
        holder->setGeometry(20, 20, width, 500);
        auto *column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        CascadePickerSettings settings;
        settings.key = QStringLiteral("finance-channel-picker");
        settings.title = QStringLiteral("支付渠道");
        settings.shownValue = value;
        settings.fullText = fullText;
        settings.items = {CascadeItem{QStringLiteral("ALIPAY"), QStringLiteral("支付宝")}};
        settings.onSelect = [](const QString &) {};
        auto *picker = new CascadePicker(settings);
        column->addWidget(picker);
        column->addStretch(1);
        holder->show();
        QTRY_VERIFY(picker->isVisible());
        QCOMPARE(picker->width(), width);
        // The picker's height depends on how its text wraps. Both size hints have to agree with
        // heightForWidth() at the real width, or a layout would cut the text or leave a gap.
        const int height = picker->heightForWidth(width);
        QCOMPARE(picker->sizeHint().height(), height);
        QCOMPARE(picker->minimumSizeHint().height(), height);
        QTRY_COMPARE(picker->height(), height);
    }

    void menuCornersShowWhatIsBehind()
    {
        ScreenWindow window;
        CascadePickerSettings settings;
        settings.key = QStringLiteral("finance-category-picker");
        settings.items = {CascadeItem{QStringLiteral("1"), QStringLiteral("收入"),
                                      {CascadeItem{QStringLiteral("2"), QStringLiteral("工资")}}},
                          CascadeItem{QStringLiteral("3"), QStringLiteral("房租")}};
        settings.onSelect = [](const QString &) {};
        auto *picker = new CascadePicker(settings, window.home);
        picker->setGeometry(20, 20, 260, 56);
        picker->show();
        QTest::mouseClick(window.find(QStringLiteral("finance-category-picker")), Qt::LeftButton);
        enter(shown(window, QStringLiteral("finance-category-picker-1")));
        // The submenu is opened too, so that the corners of both popups are checked and not just
        // those of the first.
        QTRY_COMPARE(picker->menu()->levels().size(), 2);
        for (AnchoredPopup *level : picker->menu()->levels()) {
            // Outside the rounded outline both lower corners match the upper ones.
            const QPoint right(level->width() - 1, 0);
            // A popup that painted its square background would show it in the corners. Upper and
            // lower ones are compared because both should let the same window background through.
            QCOMPARE(windowPixel(level, QPoint(right.x(), level->height() - 1)), windowPixel(level, right));
            QCOMPARE(windowPixel(level, QPoint(0, level->height() - 1)), windowPixel(level, QPoint(0, 0)));
        }
    }

    void hoverModeOpensAndClosesLate()
    {
        ScreenWindow window;
        auto *anchor = AppButton::textButton(QStringLiteral("查看关联记录"), QStringLiteral("default"), window.home);
        anchor->setGeometry(40, 40, 120, 32);
        anchor->show();
        auto *menu = new CascadeMenu(anchor);
        menu->setEntries({CascadeMenuEntry{.key = QStringLiteral("related-1"), .label = QStringLiteral("退款")}});
        // Hands the menu the window's scheduler, so the delay before closing passes only when the
        // test advances it.
        menu->setHoverMode(true, &window.scheduler);
        enter(anchor);
        // Open right after the pointer enters, with no time advanced; the delay applies to closing
        // only.
        QVERIFY(menu->isOpen());
        leave(anchor);
        // One millisecond short of the 200 the menu waits before it closes.
        window.scheduler.advance(std::chrono::milliseconds(199));
        QVERIFY(menu->isOpen());
        // Moving from the button into the menu calls off the pending close. Otherwise the menu
        // would vanish under the pointer, and it is still open 400 ms later.
        enter(menu->levels().first());
        window.scheduler.advance(std::chrono::milliseconds(400));
        QVERIFY(menu->isOpen());
        leave(menu->levels().first());
        // Leaving the menu itself starts a new wait, and after its full 200 ms the menu closes.
        window.scheduler.advance(std::chrono::milliseconds(200));
        QVERIFY(!menu->isOpen());
    }
};

// Widgets need a QApplication, which this main creates before the tests run.
QTEST_MAIN(EditorInputsTest)
#include "tst_editor_inputs.moc"
