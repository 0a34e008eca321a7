/*
 * Tests the flow details dialog and what surrounds it, from small pieces up to the page. Actor
 * names, the tap-counting title, the raw data dialog and the related records menu are tried on
 * their own; DialogWorld then opens the details over a detail view model, and PageWorld goes from
 * a row click to the editor and back. A fake service answers the requests. Tap pauses and menu
 * delays are stepped by advancing the window's scheduler, while replies and dialog changes arrive
 * through the event loop, which is why those checks poll with the QTRY macros.
 */
#include "finance/finance_screen_fixture.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "finance/models/flows/finance_detail_view_model.h"
#include "finance/models/flows/finance_view_model.h"
#include "finance/ui/overview/finance_view.h"
#include "finance/ui/flows/flow_actor.h"
#include "finance/ui/flows/flow_detail_dialog.h"
#include "finance/ui/flows/flow_dialog.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/panels/value_block.h"
#include "finance/ui/flows/raw_data_dialog.h"
#include "finance/ui/flows/raw_data_title.h"
#include "finance/ui/flows/raw_record_text.h"
#include "finance/ui/flows/related_records_menu.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/menus/cascade_menu.h"
#include "foundation/ui/anchored_popup.h"
#include "foundation/async/task.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "support/screen_window.h"
#include "support/task_runner.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// The text is fixed and does not follow from the records, so a test can get the expected copy from
// rawData({}) whatever records its dialog was given.
FinanceChannelRawData rawData(QList<Json> records)
{
    FinanceChannelRawData raw;
    raw.channel = QStringLiteral("ALIPAY");
    raw.merchantId = QStringLiteral("2088");
    raw.text = QStringLiteral("{\n  \"records\": []\n}");
    raw.capturedAt = QDateTime(QDate(2026, 3, 15), QTime(2, 0), Qt::UTC);
    raw.records = std::move(records);
    return raw;
}

// Gives an empty string while the dialog has no flow, so a polling comparison can run through the
// loading phase without touching an empty optional.
QString shownId(const FlowDetailDialog *dialog)
{
    const std::optional<FinanceFlow> flow = dialog->shownFlow();
    return flow ? flow->id.value() : QString();
}

// The details dialog over a detail view model of the fixture, opened as the
// page opens it.
struct DialogWorld : FinanceScreenFixture
{
    ScreenWindow window;
    std::unique_ptr<FinanceDetailViewModel> detail;
    // The outer optional stays empty until the dialog's task ends; the inner one is the dialog's
    // answer, empty when it closed without a flow to edit. It is shared because keep() writes to
    // it from a detached task, which may finish after this object has gone.
    std::shared_ptr<std::optional<std::optional<FinanceFlow>>> result =
        std::make_shared<std::optional<std::optional<FinanceFlow>>>();
    // The canWrite callback reads this through the captured pointer whenever it is asked, so a
    // test can set it after construction, before open().
    bool write = true;

    DialogWorld()
    {
        Json first = flowJson("41");
        // The outer spaces let the copy test tell an untrimmed value from a trimmed one.
        first["channel_trans_no"] = " T-41 ";
        first["children"] = Json::parse(R"([{"id": "42", "title": "退款", "finance_type": "OUTCOME",
                                            "amount": 100, "paid_at": "2026-01-06T00:00:00Z"}])");
        // The delay holds the dialog in its loading state long enough for a test to look at the
        // placeholders. Flow 42 below answers without one.
        answer("GET", QStringLiteral("/finance/flows/41"), FakeService::envelope(first).delayed(150));
        Json second = flowJson("42");
        second["title"] = "退款";
        second["remark"] = "很长的备注";
        answer("GET", QStringLiteral("/finance/flows/42"), FakeService::envelope(second));
        detail = std::make_unique<FinanceDetailViewModel>(repository, DomainId(QStringLiteral("41")), clock);
    }

    // The view model is disposed first. Members are then destroyed in reverse order of
    // declaration, so the detail model goes before the window.
    ~DialogWorld() { detail->dispose(); }

    // Both parameters are taken by value so that they live in the coroutine's own frame.
    // References to the caller's temporaries would dangle as soon as the task is suspended and
    // open() has moved on.
    static QCoro::Task<> keep(QCoro::Task<std::optional<FinanceFlow>> task,
                              std::shared_ptr<std::optional<std::optional<FinanceFlow>>> into)
    {
        *into = co_await std::move(task);
    }

    // Starts the refresh before showing the dialog, so the dialog opens over a load already under
    // way and has only the summary to show. The answer is collected by keep() in the background,
    // and the caller gets the dialog widget to work on.
    FlowDetailDialog *open()
    {
        detach(detail->refresh(), "detail");
        FinanceFlowSummary summary{.id = DomainId(QStringLiteral("41"))};
        // Differs from the title in the loaded record, so a test can see which of the two is on
        // screen.
        summary.title = QStringLiteral("列表里的标题");
        FlowDetailSettings settings;
        settings.canWrite = [this] { return write; };
        settings.viewer.images = images.get();
        settings.scheduler = &window.scheduler;
        detach(keep(showFinanceFlowDetail(window.home, detail.get(), summary, settings), result), "dialog");
        return window.find<FlowDetailDialog>(QStringLiteral("finance-detail"));
    }
};

// A coroutine that finishes at once, for callbacks that must return a task but have nothing to do.
// The co_return is what makes the function a coroutine.
QCoro::Task<> noWork()
{
    co_return;
}

// The business-flow page over the fake service: three income flows with
// ids 1 to 3, flow 1's details answering.
struct PageWorld : FinanceScreenFixture
{
    // The model keeps a pointer to this catalog. As a member it is destroyed only after the
    // destructor body has deleted the model.
    FinanceIconCatalog catalog{repository};
    // Owned here and deleted by hand in the destructor, because it has to outlast the window whose
    // view uses it.
    FinanceViewModel *model = nullptr;
    std::unique_ptr<ScreenWindow> window;
    FinanceView *view = nullptr;

    explicit PageWorld(bool write)
    {
        answer("GET", QStringLiteral("/finance/overview"), overviewFixture());
        answer("GET", QStringLiteral("/finance/trends"), trendFixture());
        answer("GET", QStringLiteral("/finance/icons"), iconsReply(QStringLiteral("https://cdn.test"), {}));
        answer("GET", QStringLiteral("/finance/categories"), categoriesReply());
        answer("GET", QStringLiteral("/finance/flows/1"), detailReply("1", QStringLiteral("已加载的标题")));
        // One handler serves both sides: side=INCOME gives a total of 3 flows, any other value
        // gives 0 flows labelled OUTCOME. The page number and size are taken from the query, and a
        // missing one would come through as 0. The path has /api in front here, which the answer()
        // calls leave out.
        service.on("GET", QStringLiteral("/api/finance/flows"), [](const RecordedRequest &request) {
            const bool income = request.queryValue(QStringLiteral("side")) == QLatin1String("INCOME");
            return flowPageReply(income ? 3 : 0, request.queryValue(QStringLiteral("page_no")).toLongLong(),
                                 request.queryValue(QStringLiteral("page_size")).toLongLong(),
                                 income ? "INCOME" : "OUTCOME");
        });
        OperatingFinanceArguments arguments;
        arguments.canReadFlows = true;
        arguments.canWriteFlows = write;
        // The scope becomes the front of a draft's key: the draft of a new income flow is looked
        // for later under 3.8.new-INCOME.
        arguments.draftScope = QStringLiteral("3.8");
        arguments.drafts = &drafts;
        arguments.iconCatalog = &catalog;
        arguments.onChanged = [] { return noWork(); };
        FinanceServicesOptions options;
        options.clock = &clock;
        options.scheduler = &scheduler;
        // The arguments and options carry raw pointers to the drafts, the catalog, the clock and
        // the scheduler. These belong to this object and its base, so the model must be deleted
        // before they are destroyed.
        model = new FinanceViewModel(repository, std::move(arguments), options);
        window = std::make_unique<ScreenWindow>(QSize(1100, 1000));
        auto *column = new QVBoxLayout(window->home);
        column->setContentsMargins(0, 0, 0, 0);
        view = new FinanceView(model, new QLabel(QStringLiteral("经营收支")), {}, images.get());
        FlowDetailSettings settings;
        settings.viewer.images = images.get();
        // The details get the window's scheduler, whereas the view model was given the fixture's.
        // A test that needs to move time has to advance the right one.
        settings.scheduler = &window->scheduler;
        view->setDetailSettings(settings);
        column->addWidget(view);
        // The load is only started here. The constructor returns before the rows exist, and that
        // is why openRow() waits for them.
        detach(model->initialize(), "finance page test");
    }

    ~PageWorld()
    {
        // The window goes first because the view inside it still refers to the model. Only then
        // can the model be disposed and deleted.
        window.reset();
        model->dispose();
        delete model;
    }

    // Waits up to ten seconds for the row to be visible, clicks it and looks up the details
    // dialog. It returns null when the row never shows, so callers check the pointer. It uses
    // qWaitFor because the QTRY macros leave with a bare return, which a function returning a
    // pointer cannot do.
    FlowDetailDialog *openRow(const QString &flowId)
    {
        const QString key = QStringLiteral("finance-flow-") + flowId;
        if (!QTest::qWaitFor([&] { return visibleByKey<QWidget>(window->root.get(), key) != nullptr; }, 10000))
            return nullptr;
        QTest::mouseClick(visibleByKey<QWidget>(window->root.get(), key), Qt::LeftButton);
        return window->find<FlowDetailDialog>(QStringLiteral("finance-detail"));
    }
};

} // namespace

class FlowDetailsTest : public QObject
{
    Q_OBJECT

private slots:
    // The first six columns are the ids and names put into the flow, the last three what must come
    // out: the creator, the updater and the updater's tooltip.
    void actors_data()
    {
        QTest::addColumn<QString>("creatorId");
        QTest::addColumn<QString>("creatorNick");
        QTest::addColumn<QString>("creatorUser");
        QTest::addColumn<QString>("updaterId");
        QTest::addColumn<QString>("updaterNick");
        QTest::addColumn<QString>("updaterUser");
        QTest::addColumn<QString>("creator");
        QTest::addColumn<QString>("updater");
        QTest::addColumn<QString>("updaterTip");
        QTest::newRow("system") << QString() << QString() << QString() << QString() << QString() << QString()
                                << QStringLiteral("SYSTEM") << QStringLiteral("SYSTEM") << QString();
        // A nickname of one space counts as no name at all. With no username either, the id is
        // what remains, 42 for the creator and 7 for the updater, and there is no tooltip.
        QTest::newRow("blank names") << QStringLiteral("42") << QStringLiteral(" ") << QString() << QStringLiteral("7")
                                     << QString() << QString() << QStringLiteral("42") << QStringLiteral("7")
                                     << QString();
        // The trimmed nickname wins over the username for the creator. The updater has no
        // nickname, so the username " li " is used, trimmed to "li" in both the value and the
        // tooltip.
        QTest::newRow("nickname first") << QStringLiteral("42") << QStringLiteral(" 小王 ") << QStringLiteral("wang")
                                        << QStringLiteral("7") << QString() << QStringLiteral(" li ")
                                        << QStringLiteral("小王") << QStringLiteral("li") << QStringLiteral("li");
        // The updater's id equals the creator's and has no names of its own, so it borrows the
        // creator's: the nickname as the value and the username "wang" as the tooltip.
        QTest::newRow("updater is the creator") << QStringLiteral("42") << QStringLiteral("小王")
                                                << QStringLiteral("wang") << QStringLiteral("42") << QString()
                                                << QString() << QStringLiteral("小王") << QStringLiteral("小王")
                                                << QStringLiteral("wang");
        // Id 43 is not the creator's 42, so no names are borrowed and the bare id is shown.
        QTest::newRow("another updater keeps its own") << QStringLiteral("42") << QStringLiteral("小王")
                                                       << QStringLiteral("wang") << QStringLiteral("43") << QString()
                                                       << QString() << QStringLiteral("小王") << QStringLiteral("43")
                                                       << QString();
    }
    void actors()
    {
        QFETCH(QString, creatorId);
        QFETCH(QString, creatorNick);
        QFETCH(QString, creatorUser);
        QFETCH(QString, updaterId);
        QFETCH(QString, updaterNick);
        QFETCH(QString, updaterUser);
        QFETCH(QString, creator);
        QFETCH(QString, updater);
        QFETCH(QString, updaterTip);
        FinanceFlowDetails flow;
        // An empty column leaves the id unset, so the flow has no operator rather than one with an
        // empty id. The first row depends on this to reach SYSTEM.
        if (!creatorId.isEmpty())
            flow.operatorId = DomainId(creatorId);
        if (!updaterId.isEmpty())
            flow.updatedBy = DomainId(updaterId);
        flow.operatorNickname = creatorNick;
        flow.operatorUsername = creatorUser;
        flow.updatedByNickname = updaterNick;
        flow.updatedByUsername = updaterUser;
        QCOMPARE(flowCreator(flow).value, creator);
        QCOMPARE(flowUpdater(flow).value, updater);
        QCOMPARE(flowUpdater(flow).toolTip, updaterTip);
    }

    // Each number is the pause in milliseconds before a tap. Together the rows pin the limit: 499
    // still continues the series, 500 already breaks it.
    void fiveQuickTapsOpenTheRawData_data()
    {
        QTest::addColumn<QList<int>>("pauses");
        QTest::addColumn<bool>("opens");
        QTest::newRow("five quick taps") << QList<int>{0, 499, 499, 499, 499} << true;
        // Four taps are counted, then 501 ms pass, so the fifth tap is the first of a new series
        // and nothing opens.
        QTest::newRow("a pause after four") << QList<int>{0, 100, 100, 100, 501} << false;
        // The second tap comes at 500 ms and starts over as number one. The three after it bring
        // the count to four, one short of opening.
        QTest::newRow("a pause after one") << QList<int>{0, 500, 100, 100, 100} << false;
    }
    void fiveQuickTapsOpenTheRawData()
    {
        QFETCH(QList<int>, pauses);
        QFETCH(bool, opens);
        ScreenWindow window;
        int opened = 0;
        auto *title = new RawDataTitle(QStringLiteral("房租"), [&opened] { ++opened; }, &window.scheduler, window.home);
        title->setGeometry(10, 10, 200, 30);
        title->show();
        for (const int pause : pauses) {
            // The time moves before the tap, so each pause lies between the previous tap and this
            // one. The first pause is 0 because nothing comes before it.
            window.scheduler.advance(std::chrono::milliseconds(pause));
            QTest::mouseClick(title, Qt::LeftButton);
        }
        QCOMPARE(opened, opens ? 1 : 0);
    }

    void aTapElsewhereStartsAgain()
    {
        ScreenWindow window;
        int opened = 0;
        auto *title = new RawDataTitle(QStringLiteral("房租"), [&opened] { ++opened; }, &window.scheduler, window.home);
        title->setGeometry(10, 10, 200, 30);
        auto *elsewhere = new QLabel(QStringLiteral("别处"), window.home);
        elsewhere->setGeometry(10, 100, 200, 30);
        title->show();
        elsewhere->show();
        // The scheduler is not advanced between these taps, so time cannot be what resets the
        // count below; only the click on the other widget can.
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(title, Qt::LeftButton);
        QCOMPARE(title->count(), 4);
        QTest::mouseClick(elsewhere, Qt::LeftButton);
        QCOMPARE(title->count(), 0);
        // After the reset this fifth tap on the title counts as the first, so the raw data must
        // stay closed.
        QTest::mouseClick(title, Qt::LeftButton);
        QCOMPARE(opened, 0);
    }

    // Text is shown without its JSON quotes, and an empty text gets a marker so that it does not
    // look like a missing value. Everything else is shown as compact JSON.
    void rawValues_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("shown");
        QTest::newRow("text") << QStringLiteral(R"("<img src=x>")") << QStringLiteral("<img src=x>");
        QTest::newRow("empty text") << QStringLiteral(R"("")") << QStringLiteral("（空字符串）");
        QTest::newRow("number") << QStringLiteral("12.5") << QStringLiteral("12.5");
        QTest::newRow("truth") << QStringLiteral("true") << QStringLiteral("true");
        QTest::newRow("null") << QStringLiteral("null") << QStringLiteral("null");
        QTest::newRow("list") << QStringLiteral("[1,\"a\"]") << QStringLiteral("[1,\"a\"]");
        // The key b stays in front of a, so the value has to be parsed into a type that keeps the
        // order of the source instead of sorting the keys.
        QTest::newRow("object") << QStringLiteral(R"({"b":1,"a":2})") << QStringLiteral(R"({"b":1,"a":2})");
    }
    void rawValues()
    {
        QFETCH(QString, json);
        QFETCH(QString, shown);
        QCOMPARE(RawDataDialog::valueText(Json::parse(json.toStdString())), shown);
    }

    void theRawDataDialog_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<QStringList>("headings");
        // A single record gets no heading at all; the numbered headings appear only when there are
        // several records to tell apart.
        QTest::newRow("one record") << 1 << QStringList();
        QTest::newRow("three records") << 3
                                       << QStringList{QStringLiteral("明细 1 / 3"), QStringLiteral("明细 2 / 3"),
                                                      QStringLiteral("明细 3 / 3")};
    }
    void theRawDataDialog()
    {
        QFETCH(int, records);
        QFETCH(QStringList, headings);
        ScreenWindow window;
        QList<Json> list;
        // Each entry tries one thing: outer spaces that a copy must keep, markup that must stay
        // text, a number, and an empty text with nothing to copy.
        for (int i = 0; i < records; ++i)
            list.append(Json::parse(R"({"trade_no": " T-1 ", "memo": "<b>备注</b><img src='file:///etc/passwd'>",
                                        "amount": 12.5, "empty": ""})"));
        detach(RawDataDialog::show(window.home, rawData(list)), "raw data");
        QTRY_VERIFY(window.find(QStringLiteral("finance-raw-data")));
        auto *dialog = window.find<RawDataDialog>(QStringLiteral("finance-raw-data"));
        QStringList shownHeadings;
        for (QLabel *label : dialog->findChildren<QLabel *>(QStringLiteral("finance-raw-heading")))
            shownHeadings.append(label->text());
        QCOMPARE(shownHeadings, headings);
        QCOMPARE(dialog->recordCount(), records);
        RawRecordText *first = dialog->record(0);
        QStringList keys;
        for (const auto &[key, value] : first->entries())
            keys.append(key);
        // The entries come in the order of the JSON source, so valueBlock(0) below is trade_no and
        // valueBlock(3) is the empty one.
        QCOMPARE(keys, (QStringList{"trade_no", "memo", "amount", "empty"}));
        // Markup is text: no image, no link in the document.
        QVERIFY(first->document()->toPlainText().contains(QStringLiteral("<img src='file:///etc/passwd'>")));
        // toHtml writes a literal angle bracket as &lt;, so finding it shows that the memo went in
        // as plain characters. A real image would appear as an unescaped tag.
        QVERIFY(first->document()->toHtml().contains(QStringLiteral("&lt;img")));

        // A double click on a value copies that entry, untrimmed.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        // Positions inside the text can be relied on only once the widget is shown and laid out,
        // so the click has to wait for that.
        QTRY_VERIFY(first->isVisible());
        const QTextBlock value = first->document()->findBlockByNumber(first->valueBlock(0));
        QTextCursor cursor(value);
        // cursorRect gives the caret in front of the first character, in viewport coordinates. Two
        // pixels to the right lands on the text itself, and the double click goes to the viewport
        // to match.
        const QPoint at = first->cursorRect(cursor).center() + QPoint(2, 0);
        QTest::mouseDClick(first->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral(" T-1 "));
        // The empty text has nothing to copy.
        const QTextBlock empty = first->document()->findBlockByNumber(first->valueBlock(3));
        // The clipboard still holds the value of the first double click, so an unchanged " T-1 "
        // shows that this one copied nothing, neither an empty string nor the marker.
        QTest::mouseDClick(first->viewport(), Qt::LeftButton, {}, first->cursorRect(QTextCursor(empty)).center());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral(" T-1 "));

        // The button copies the raw text as a whole, not the records on screen.
        QTest::mouseClick(window.find<QAbstractButton>(QStringLiteral("finance-raw-copy")), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), rawData({}).text);
    }

    // Checks that a long raw data dialog builds record texts only where they are needed, and that
    // building them late, with heights other than guessed, does not make the visible content jump.
    void onlyRecordsNearTheViewAreLaidOut()
    {
        ScreenWindow window;
        // Long words wrap early, so the guessed heights are off and laying a
        // record out changes the body's height.
        QList<Json> list;
        // Thirty records of forty entries make the body far taller than the view. Every fourth
        // entry holds the long words, and the others carry a running number: field_5 of record 2
        // holds 2 * 40 + 5 = 85.
        for (int r = 0; r < 30; ++r) {
            Json record = Json::object();
            for (int e = 0; e < 40; ++e)
                record["field_" + std::to_string(e)] =
                    e % 4 == 0 ? std::string(30, 'w') + " " + std::string(40, 'i') + " " + std::string(25, 'm')
                               : "值 " + std::to_string(r * 40 + e);
            list.append(std::move(record));
        }
        detach(RawDataDialog::show(window.home, rawData(list)), "raw data");
        QTRY_VERIFY(window.find(QStringLiteral("finance-raw-data")));
        auto *dialog = window.find<RawDataDialog>(QStringLiteral("finance-raw-data"));
        const qsizetype last = dialog->recordCount() - 1;
        // laidOutRecord gives null for a record that has not been built, so the pointer is tested
        // before its visibility.
        QTRY_VERIFY(dialog->laidOutRecord(0) && dialog->laidOutRecord(0)->isVisible());
        auto laidOut = [dialog] {
            int count = 0;
            for (qsizetype i = 0; i < dialog->recordCount(); ++i)
                count += dialog->laidOutRecord(i) ? 1 : 0;
            return count;
        };
        // Only the records at the top are in reach before any scrolling, so at most two of the
        // thirty may exist.
        QVERIFY2(laidOut() <= 2, qPrintable(QString::number(laidOut())));

        auto *scroll = dialog->findChild<QScrollArea *>();
        QScrollBar *bar = scroll->verticalScrollBar();
        bar->setValue(bar->maximum());
        // A plain QVERIFY follows the jump, so the layout has to happen while the scroll value is
        // being set, not on a later turn of the event loop. Record 26, three above the last, must
        // still be unbuilt.
        QVERIFY(dialog->laidOutRecord(last));
        QVERIFY(!dialog->laidOutRecord(last - 3));
        // The last record is at the bottom of the view, however the ones laid
        // out above it measured.
        const int lastEnd = dialog->recordSlot(last)->geometry().bottom() - bar->value();
        // Subtracting the scroll value turns the slot's position in the body into one in the
        // viewport. QRect::bottom() is the last row of pixels inside the rectangle, so it must be
        // strictly less than the viewport's height.
        QVERIFY2(lastEnd < scroll->viewport()->height(), qPrintable(QString::number(lastEnd)));

        // Scrolling up lays the records above out; what is in view moves by
        // the scrolled step only.
        const int step = 60;
        QWidget *shown = dialog->recordSlot(last);
        int before = shown->mapTo(scroll->viewport(), QPoint()).y();
        while (!dialog->laidOutRecord(last - 3)) {
            // Fails the test if the top is reached before the record is built. Without this the
            // loop would go on with a scroll bar that can no longer move.
            QVERIFY(bar->value() > bar->minimum());
            bar->setValue(bar->value() - step);
            const int after = shown->mapTo(scroll->viewport(), QPoint()).y();
            // A slot at 100 must be at 160 after one step. If a record above turned out 35 taller
            // than guessed and the scroll value were not corrected for it, the slot would land at
            // 195.
            QCOMPARE(after, before + step);
            before = after;
        }
        QVERIFY(dialog->laidOutRecord(last - 3)->isVisible());
    }

    void relatedMenuPlacement_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<QSize>("maximum");
        // The inner area: 22 in from a 480-wide box, 600 tall.
        QTest::newRow("inside") << QRect(300, 100, 100, 30) << QPoint(0, 0) << QSize(320, 320);
        // The anchor ends at 400 + 100 = 500 and the inner area at 22 + 436 = 458, so the menu
        // moves by 458 - 500 = -42.
        QTest::newRow("past the right edge") << QRect(400, 100, 100, 30) << QPoint(-42, 0) << QSize(320, 320);
        // The width is what lies between the inner left edge and the anchor's right edge, 140 - 22
        // = 118. The height is what is left below the anchor, 622 - 530 = 92. In the other rows
        // both come out larger and are capped at 320.
        QTest::newRow("narrow and low") << QRect(40, 500, 100, 30) << QPoint(0, 0) << QSize(118, 92);
    }
    void relatedMenuPlacement()
    {
        QFETCH(QRect, anchor);
        QFETCH(QPoint, offset);
        QFETCH(QSize, maximum);
        const QRect inner(22, 22, 436, 600);
        // The qualified name is needed because inside this class the plain name finds the test
        // method, which hides the function under test.
        const RelatedMenuPlacement placement = quorvine::finance::relatedMenuPlacement(anchor, inner);
        QCOMPARE(placement.offset, offset);
        QCOMPARE(placement.maximum, maximum);
    }

    void relatedRecordsOpenOnHoverAndPick()
    {
        ScreenWindow window;
        QList<FinanceRelatedFlow> records;
        // Five hundred records would make a very tall list, so the size checks below show that the
        // popup is held to its maximum whatever the number of entries. The title carries markup,
        // as the service's text might.
        for (int i = 1; i <= 500; ++i)
            records.append(FinanceRelatedFlow{DomainId(QString::number(i)), QStringLiteral("<b>退款</b> %1").arg(i), true,
                                              FinanceMoney(1250),
                                              QDateTime(QDate(2026, 3, 15), QTime(2, 0), Qt::UTC)});
        QList<QString> picked;
        auto *menu = new RelatedRecordsMenu(records, [] { return QRect(22, 22, 436, 600); },
                                            [&picked](const DomainId &id) { picked.append(id.value()); },
                                            &window.scheduler, window.home);
        menu->setGeometry(300, 100, 200, 32);
        menu->show();
        QTRY_VERIFY(menu->button()->isVisible());
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        // The event is sent straight to the button, so the menu's reaction is complete when
        // sendEvent returns and can be checked without polling.
        QCoreApplication::sendEvent(menu->button(), &enter);
        QVERIFY(menu->menu()->isOpen());
        AnchoredPopup *level = menu->menu()->levels().first();
        QVERIFY(level->height() <= 320);
        QVERIFY(level->width() <= 320);
        // The amount 1250 is in hundredths and reads as ¥12.50, the true flag reads as 收入, and
        // 02:00 UTC is shown eight hours ahead as 10:00.
        QCOMPARE(RelatedRecordsMenu::detailOf(records.first()), QStringLiteral("收入 ¥12.50 · 2026-03-15 10:00:00"));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(menu->button(), &leave);
        // Leaving the button only schedules the close. After 199 ms the menu must still be open,
        // which gives the pointer time to reach an entry.
        window.scheduler.advance(std::chrono::milliseconds(199));
        QVERIFY(menu->menu()->isOpen());
        // The pick lands while that close is still pending. It must close the menu at once and
        // report the id exactly once.
        QTest::mouseClick(visibleByKey<QWidget>(window.root.get(), QStringLiteral("finance-related-1")), Qt::LeftButton);
        QVERIFY(!menu->menu()->isOpen());
        QCOMPARE(picked, QList<QString>{QStringLiteral("1")});
        // The pending close of the menu that has gone does nothing.
        window.scheduler.advance(std::chrono::milliseconds(400));
        QVERIFY(!menu->menu()->isOpen());
    }

    void theFirstLoadShowsThePlaceholders_data()
    {
        QTest::addColumn<bool>("write");
        QTest::newRow("writer") << true;
        QTest::newRow("reader") << false;
    }
    void theFirstLoadShowsThePlaceholders()
    {
        QFETCH(bool, write);
        DialogWorld world;
        world.write = write;
        FlowDetailDialog *dialog = world.open();
        QVERIFY(dialog);
        // Nothing has been loaded yet, so the title can only be the one from the list's summary.
        QCOMPARE(visibleByKey<QLabel>(dialog, QStringLiteral("finance-detail-title"))->text(),
                 QStringLiteral("列表里的标题"));
        auto *skeleton = visibleByKey<QWidget>(dialog, QStringLiteral("finance-detail-skeleton"));
        QVERIFY(skeleton);
        QCOMPARE(skeleton->accessibleName(), QStringLiteral("正在加载"));
        auto *placeholder = world.window.find<QAbstractButton>(QStringLiteral("finance-edit-placeholder"));
        QCOMPARE(placeholder != nullptr, write);
        if (placeholder)
            QVERIFY(!placeholder->isEnabled());
        QTRY_VERIFY(dialog->shownFlow());
        QVERIFY(!visibleByKey<QWidget>(dialog, QStringLiteral("finance-detail-skeleton")));
        // Controls added to a shown dialog show on the next turn of the loop.
        QTRY_COMPARE(visibleByKey<QAbstractButton>(dialog, QStringLiteral("finance-edit")) != nullptr, write);
        if (!write)
            return;
        // Edit closes the dialog with the flow as its answer. The outer optional says that the
        // task has ended, the inner one that there is a flow to edit.
        QTest::mouseClick(visibleByKey<QAbstractButton>(dialog, QStringLiteral("finance-edit")), Qt::LeftButton);
        QTRY_VERIFY(world.result->has_value());
        QVERIFY(world.result->value().has_value());
        QCOMPARE(world.result->value()->id.value(), QStringLiteral("41"));
    }

    // Follows a related record and comes back, checking that the dialog keeps the height of the
    // first record all along, so that it does not jump while records with other content load.
    void aRelatedRecordAndBackKeepTheHeight()
    {
        DialogWorld world;
        FlowDetailDialog *dialog = world.open();
        // The button depends on the children of the loaded record, so its appearance also tells
        // that the delayed answer for flow 41 has arrived. The height is measured only after that.
        QTRY_VERIFY(visibleByKey<QAbstractButton>(dialog, QStringLiteral("finance-related-records")));
        QVERIFY(!visibleByKey<QWidget>(dialog, QStringLiteral("finance-detail-back")));
        const int height = dialog->findChild<QWidget *>(QStringLiteral("finance-detail-inner"))->height();
        QTest::mouseClick(visibleByKey<QAbstractButton>(dialog, QStringLiteral("finance-related-records")),
                          Qt::LeftButton);
        QTest::mouseClick(visibleByKey<QWidget>(world.window.root.get(), QStringLiteral("finance-related-42")),
                          Qt::LeftButton);
        // Checked without polling: the height must already be fixed when the click returns, before
        // the content of flow 41 gives way to that of 42.
        QCOMPARE(dialog->frozenHeight(), std::optional(height));
        QTRY_COMPARE(shownId(dialog), QStringLiteral("42"));
        QCOMPARE(dialog->findChild<QWidget *>(QStringLiteral("finance-detail-inner"))->height(), height);
        // With two records in the history there is somewhere to go back to, so the button that was
        // missing at the start now appears.
        QTRY_VERIFY(visibleByKey<QAbstractButton>(dialog, QStringLiteral("finance-detail-back")));
        auto *back = visibleByKey<QAbstractButton>(dialog, QStringLiteral("finance-detail-back"));
        QTest::mouseClick(back, Qt::LeftButton);
        QTRY_COMPARE(shownId(dialog), QStringLiteral("41"));
        QCOMPARE(dialog->findChild<QWidget *>(QStringLiteral("finance-detail-inner"))->height(), height);
    }

    void copyingTheChannelNumberToasts()
    {
        DialogWorld world;
        FlowDetailDialog *dialog = world.open();
        QTRY_VERIFY(visibleByKey<ValueBlock>(dialog, QStringLiteral("finance-detail-field-channel-number")));
        auto *number = visibleByKey<ValueBlock>(dialog, QStringLiteral("finance-detail-field-channel-number"));
        QTest::mouseDClick(number->valueLabel(), Qt::LeftButton);
        // The copy keeps the spaces of the stored number, and the toast names the field that was
        // copied.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral(" T-41 "));
        QCOMPARE(world.window.toastTexts(QStringLiteral("success")),
                 QStringList{QStringLiteral("渠道方订单号（渠道方交易号）已复制")});
    }

    void aClickOutsideClosesWithoutAResult()
    {
        DialogWorld world;
        FlowDetailDialog *dialog = world.open();
        QTRY_VERIFY(dialog->shownFlow());
        // The point lies near the corner of the route that covers the window, outside the dialog's
        // panel.
        QTest::mouseClick(world.window.navigator->topRoute(), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(world.result->has_value());
        // The task has ended but carries no flow, so the page has nothing to open an editor for.
        QVERIFY(!world.result->value().has_value());
    }

    // -- the page ----------------------------------------------------------------------------
    void aRowOpensItsDetails_data()
    {
        QTest::addColumn<bool>("write");
        QTest::newRow("writer") << true;
        QTest::newRow("reader") << false;
    }
    // Follows a row click through the page: the details open and load, a writer goes on to the
    // editor, and a reader closes the dialog and opens another row.
    void aRowOpensItsDetails()
    {
        QFETCH(bool, write);
        PageWorld world(write);
        FlowDetailDialog *dialog = world.openRow(QStringLiteral("1"));
        QVERIFY(dialog);
        QVERIFY(world.model->detail());
        QTRY_COMPARE(shownId(dialog), QStringLiteral("1"));
        // The loaded title replaces the row's once the dialog has laid it out.
        const auto title = [dialog] {
            // The label is looked up afresh for each poll, as the dialog may lay out its header
            // anew when the record arrives. A moment without a visible title reads as empty text.
            auto *label = visibleByKey<QLabel>(dialog, QStringLiteral("finance-detail-title"));
            return label ? label->text() : QString();
        };
        QTRY_COMPARE(title(), QStringLiteral("已加载的标题"));
        // Opening the dialog reads the record exactly once; the view and the dialog must not both
        // ask for it.
        QCOMPARE(world.requestsTo("GET", QStringLiteral("/finance/flows/1")).size(), 1);
        QTRY_COMPARE(visibleByKey<QAbstractButton>(dialog, QStringLiteral("finance-edit")) != nullptr, write);
        if (!write) {
            QTest::mouseClick(world.window->navigator->topRoute(), Qt::LeftButton, {}, QPoint(5, 5));
            // The page's detail model is released some time after the click, when the dialog's
            // task has ended, so this has to poll.
            QTRY_VERIFY(!world.model->detail());
            QVERIFY(!world.window->find<FlowDialog>(QStringLiteral("finance-flow-dialog")));
            // The detail closed with its dialog, so the next row opens again.
            QVERIFY(world.openRow(QStringLiteral("2")));
            QVERIFY(world.model->detail());
            return;
        }
        QTest::mouseClick(visibleByKey<QAbstractButton>(dialog, QStringLiteral("finance-edit")), Qt::LeftButton);
        FlowDialog *editor = nullptr;
        // The assignment has its own parentheses and serves as the condition, so the lookup is
        // repeated until it finds the dialog and the pointer remains for the lines below.
        QTRY_VERIFY((editor = world.window->find<FlowDialog>(QStringLiteral("finance-flow-dialog"))));
        // The editor starts from the loaded record, not from the row's summary.
        QCOMPARE(editor->textField(QStringLiteral("title"))->text(), QStringLiteral("已加载的标题"));
        // The detail model must already be gone when the editor shows, while the old dialog's
        // widget may take a little longer to leave and is polled for.
        QVERIFY(!world.model->detail());
        QTRY_VERIFY(!world.window->find<FlowDetailDialog>(QStringLiteral("finance-detail")));
    }

    void cardAddOpensTheEditorOfItsSide_data()
    {
        QTest::addColumn<QString>("side");
        QTest::newRow("income") << "INCOME";
        QTest::newRow("expense") << "OUTCOME";
    }

    // Each card's add button must open the editor with the record type of its own side. The test
    // then opens and closes the import dialog over it, and the editor has to survive that.
    void cardAddOpensTheEditorOfItsSide()
    {
        QFETCH(QString, side);
        PageWorld world(true);
        const QString key = side == QLatin1String("INCOME") ? QStringLiteral("finance-income-add")
                                                            : QStringLiteral("finance-expense-add");
        QAbstractButton *add = nullptr;
        QTRY_VERIFY((add = visibleByKey<QAbstractButton>(world.window->root.get(), key)));
        QTest::mouseClick(add, Qt::LeftButton);
        FlowDialog *editor = nullptr;
        QTRY_VERIFY((editor = world.window->find<FlowDialog>(QStringLiteral("finance-flow-dialog"))));
        QCOMPARE(editor->state().recordType(), side);
        // "批量导入" opens the import over the editor; its view model ends with it.
        QAbstractButton *import = visibleByKey<QAbstractButton>(editor, QStringLiteral("finance-import"));
        QVERIFY(import);
        QTest::mouseClick(import, Qt::LeftButton);
        QWidget *importDialog = nullptr;
        QTRY_VERIFY((importDialog = visibleByKey<QWidget>(world.window->root.get(), QStringLiteral("finance-import-dialog"))));
        QTest::mouseClick(visibleByKey<QWidget>(importDialog, QStringLiteral("finance-import-close")), Qt::LeftButton);
        // The import dialog has to be gone before the editor is closed, since it lies over it.
        QTRY_VERIFY(!visibleByKey<QWidget>(world.window->root.get(), QStringLiteral("finance-import-dialog")));
        // Closing the editor ends it.
        const QPointer<FlowDialog> shown(editor);
        QTest::mouseClick(visibleByKey<QWidget>(editor, QStringLiteral("app-dialog-close")), Qt::LeftButton);
        // QPointer becomes null when the widget is destroyed, so this waits for the editor to be
        // deleted and not merely hidden.
        QTRY_VERIFY(!shown);
        // Nothing was saved, so no success toast may have appeared.
        QVERIFY(world.window->toastTexts("success").isEmpty());
    }

    void savedEditShowsTheToast()
    {
        PageWorld world(true);
        Json stored = flowJson("1");
        // The test presses save without typing anything, so the stored flow carries the category,
        // statuses and payee that the form sends back.
        stored["category_code"] = "SALARY";
        stored["invoice_status"] = stored["tax_status"] = stored["reimbursement_status"] = "PENDING";
        stored["payee_name"] = "青藤科技";
        stored["payee_account"] = "6222001";
        // Replaces the answer the constructor set. It has to come before openRow(), because the
        // details are read when the dialog opens and the editor is filled from them.
        world.answer("GET", QStringLiteral("/finance/flows/1"), stored);
        world.answer("PATCH", QStringLiteral("/finance/flows/1"), stored);
        FlowDetailDialog *dialog = world.openRow(QStringLiteral("1"));
        QVERIFY(dialog);
        QTRY_VERIFY(visibleByKey<QAbstractButton>(dialog, QStringLiteral("finance-edit")));
        QTest::mouseClick(visibleByKey<QAbstractButton>(dialog, QStringLiteral("finance-edit")), Qt::LeftButton);
        FlowDialog *editor = nullptr;
        QTRY_VERIFY((editor = world.window->find<FlowDialog>(QStringLiteral("finance-flow-dialog"))));
        const QPointer<FlowDialog> shown(editor);
        QTest::mouseClick(visibleByKey<QWidget>(editor, QStringLiteral("finance-form-save")), Qt::LeftButton);
        QTRY_VERIFY(!shown);
        QTRY_VERIFY(world.window->toastTexts("success").contains(QStringLiteral("收支流水已保存")));
        // One press of the button must send exactly one PATCH, even though the test polls for a
        // while afterwards.
        QCOMPARE(world.requestsTo("PATCH", QStringLiteral("/finance/flows/1")).size(), 1);
    }

    void leavingTheEditorOpensTheFlowsDetails_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("whileLoading");
        // After a save the flow as it was is out of date, so the reopened dialog shows only its
        // general heading until the new read arrives.
        QTest::newRow("saved: read afresh, nothing stands in") << true << QStringLiteral("收支记录详情");
        // After a cancel nothing has changed, so the old title can be shown while the record is
        // read again.
        QTest::newRow("cancelled: the flow as it was stands in") << false << QStringLiteral("旧标题");
    }
    void leavingTheEditorOpensTheFlowsDetails()
    {
        QFETCH(bool, save);
        QFETCH(QString, whileLoading);
        PageWorld world(true);
        Json stored = flowJson("1");
        stored["title"] = "旧标题";
        stored["category_code"] = "SALARY";
        stored["invoice_status"] = stored["tax_status"] = stored["reimbursement_status"] = "PENDING";
        stored["payee_name"] = "青藤科技";
        stored["payee_account"] = "6222001";
        world.answer("GET", QStringLiteral("/finance/flows/1"), stored);
        world.answer("PATCH", QStringLiteral("/finance/flows/1"), stored);
        FlowDetailDialog *dialog = world.openRow(QStringLiteral("1"));
        QVERIFY(dialog);
        QTRY_VERIFY(visibleByKey<QAbstractButton>(dialog, QStringLiteral("finance-edit")));
        QTest::mouseClick(visibleByKey<QAbstractButton>(dialog, QStringLiteral("finance-edit")), Qt::LeftButton);
        FlowDialog *editor = nullptr;
        QTRY_VERIFY((editor = world.window->find<FlowDialog>(QStringLiteral("finance-flow-dialog"))));
        // The first details dialog must be gone before the editor is left. Otherwise the lookup
        // further down could find this old dialog instead of the reopened one.
        QTRY_VERIFY(!world.window->find<FlowDetailDialog>(QStringLiteral("finance-detail")));
        const QPointer<FlowDialog> shown(editor);
        // The details that open next wait for their read.
        world.service.on("GET", QStringLiteral("/api/finance/flows/1"), FakeReply::stream(200, "application/json"));
        const QString leave = save ? QStringLiteral("finance-form-save") : QStringLiteral("finance-form-cancel");
        QTest::mouseClick(visibleByKey<QWidget>(editor, leave), Qt::LeftButton);
        QTRY_VERIFY(!shown);
        FlowDetailDialog *details = nullptr;
        QTRY_VERIFY((details = world.window->find<FlowDetailDialog>(QStringLiteral("finance-detail"))));
        const auto title = [details] {
            auto *label = visibleByKey<QLabel>(details, QStringLiteral("finance-detail-title"));
            return label ? label->text() : QString();
        };
        // The read is held open at this point, so the title must be the one for the loading phase
        // and stays there to be compared.
        QTRY_COMPARE(title(), whileLoading);
        // Gets the open reply of the details' read, through which the test decides when the record
        // arrives.
        FakeStream *reply = world.service.waitForStream();
        QVERIFY(reply);
        Json fresh = stored;
        fresh["title"] = "新标题";
        // The body has the service's usual envelope, a code and the data. The new title differs
        // from both loading titles, so its appearance proves that the fresh record is shown in
        // either case.
        reply->write(QByteArray::fromStdString(Json{{"code", 200}, {"data", fresh}}.dump()));
        reply->finish();
        QTRY_COMPARE(title(), QStringLiteral("新标题"));
        // The toast belongs to the saved case only; leaving by cancel must not report a save.
        QCOMPARE(world.window->toastTexts("success").contains(QStringLiteral("收支流水已保存")), save);
    }

    void leavingANewFlowUnsavedOpensNothing()
    {
        PageWorld world(true);
        QAbstractButton *add = nullptr;
        QTRY_VERIFY((add = visibleByKey<QAbstractButton>(world.window->root.get(), QStringLiteral("finance-income-add"))));
        QTest::mouseClick(add, Qt::LeftButton);
        FlowDialog *editor = nullptr;
        QTRY_VERIFY((editor = world.window->find<FlowDialog>(QStringLiteral("finance-flow-dialog"))));
        // Typing a title gives the new flow content worth keeping, so that closing the editor
        // leaves a draft behind.
        QTest::keyClicks(editor->textField(QStringLiteral("title"))->lineEdit(), QStringLiteral("rent"));
        const QPointer<FlowDialog> shown(editor);
        QTest::mouseClick(visibleByKey<QWidget>(editor, QStringLiteral("app-dialog-close")), Qt::LeftButton);
        QTRY_VERIFY(!shown);
        // The draft is written once the dialog has gone; nothing opens after it.
        QTRY_VERIFY(world.preferences.contains(world.draftPreference(QStringLiteral("3.8.new-INCOME"))));
        // By now the draft has been written, so the page has got through its work after the
        // editor. An absence checked any earlier could just mean that the dialog had not opened
        // yet.
        QVERIFY(!world.window->find<FlowDetailDialog>(QStringLiteral("finance-detail")));
        QVERIFY(!world.model->detail());
    }

    void editingWaitsForWriteAtTheEnd()
    {
        // "编辑" answers only while the page may write: a page that lost its
        // view model opens nothing.
        PageWorld world(true);
        FlowDetailDialog *dialog = world.openRow(QStringLiteral("1"));
        QVERIFY(dialog);
        QTRY_VERIFY(visibleByKey<QAbstractButton>(dialog, QStringLiteral("finance-edit")));
        // The model is disposed while the dialog is still open and its edit button is still
        // showing. PageWorld's destructor disposes it once more, so a repeated call has to do no
        // harm.
        world.model->dispose();
        QTest::mouseClick(visibleByKey<QAbstractButton>(dialog, QStringLiteral("finance-edit")), Qt::LeftButton);
        // The click still closes the details dialog; what must not follow is the editor.
        QTRY_VERIFY(!world.window->find<FlowDetailDialog>(QStringLiteral("finance-detail")));
        QVERIFY(!world.window->find<FlowDialog>(QStringLiteral("finance-flow-dialog")));
    }
};

QTEST_MAIN(FlowDetailsTest)
#include "tst_flow_details.moc"
