/*
 * Builds real widgets to check when a resource body shows nothing, a spinner or content, when it
 * keeps or rebuilds that content, and how panels, a wrapping layout, buttons and a dialog header
 * look and are placed. BodyWindow puts a view model, a body and a toast host into one window, and
 * its load() runs a load from start to end. Tests that look at the body during a load call
 * refresh() themselves and complete `answer` later. A fresh completion has to be set before each
 * of these loads. The panel, layout and button tests need no view model.
 */
#include "foundation/async/async_completion.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/buttons/dialog_action_button.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/feedback/app_toast.h"
#include "foundation/components/feedback/app_toast_host.h"
#include "foundation/components/panels/resource_body.h"
#include "foundation/components/panels/work_panel.h"
#include "foundation/failure.h"
#include "foundation/ui/flow_layout.h"
#include "foundation/ui/workspace_appearance.h"
#include "support/fake_scheduler.h"
#include "support/keys.h"
#include "support/task_runner.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// The comparison lets the body recognise a reload that brought the same data: without an identity,
// equal profiles keep the built content and unequal ones replace it.
struct Profile
{
    QString name;
    int version = 0;
    bool operator==(const Profile &) const = default;
};

// Each load waits for the answer the test hands in.
class ProfileViewModel final : public ResourceViewModel<Profile>
{
public:
    // Replace it before each refresh. A completion that already has its answer would not hold the
    // next load open.
    AsyncCompletion<Profile> answer;

protected:
    QCoro::Task<Profile> fetch() override
    {
        // The local copy lives as long as the coroutine, so the test can put a new completion into
        // `answer` without disturbing a load that is waiting.
        AsyncCompletion<Profile> waiting = answer;
        Profile profile = co_await waiting.wait();
        co_return profile;
    }
};

// A resource that cannot be compared.
struct Note
{
    QString text;
};

// Works like ProfileViewModel, but for a type without operator==, so the body has to do without a
// comparison.
class NoteViewModel final : public ResourceViewModel<Note>
{
public:
    AsyncCompletion<Note> answer;

protected:
    QCoro::Task<Note> fetch() override
    {
        AsyncCompletion<Note> waiting = answer;
        Note note = co_await waiting.wait();
        co_return note;
    }
};

// The content a screen builds from a profile: a text box over a tall list.
QWidget *profileContent(const Profile &profile)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *edit = new QLineEdit(profile.name, content);
    // The object names are the keys by which the tests find these widgets again through byKey.
    edit->setObjectName("profile-name");
    auto *scroll = new QScrollArea(content);
    scroll->setObjectName("profile-scroll");
    auto *tall = new QWidget;
    // Far taller than the 150 pixels of the scroll area, so the scroll bar has room for the
    // position 700 that a test sets.
    tall->setFixedSize(200, 2000);
    scroll->setWidget(tall);
    scroll->setFixedHeight(150);
    layout->addWidget(edit);
    layout->addWidget(scroll);
    return content;
}

struct BodyWindow
{
    explicit BodyWindow(bool retainData)
        : root(std::make_unique<QWidget>())
    {
        root->resize(500, 500);
        auto *layout = new QVBoxLayout(root.get());
        body = new ResourceBody<Profile>(&viewModel, profileContent, retainData, root.get());
        layout->addWidget(body);
        // The body gets the address of the view model, and root owns the body as its parent.
        toasts = new AppToastHost(root.get(), scheduler);
        // The tests ask isVisible(), which is true only for widgets inside a shown window.
        root->show();
    }

    // Runs one load to its end with `profile`, or with a failure.
    void load(std::optional<Profile> profile)
    {
        // Set before refresh(), because fetch() picks up the completion when the load starts.
        viewModel.answer = AsyncCompletion<Profile>();
        auto loading = viewModel.refresh();
        // The model must be loading as soon as refresh() returns, before any answer exists.
        QVERIFY(viewModel.loading());
        if (profile)
            viewModel.answer.complete(*profile);
        else
            viewModel.answer.fail(StateFailure(QStringLiteral("加载失败")));
        // Comes after the answer, as the task cannot end without one.
        runTask(std::move(loading));
    }

    void check(ResourceBodyBase::Shown shown) { QCOMPARE(body->shown(), shown); }

    // The order of the members matters. They are destroyed from last to first, so root takes the
    // body and the toast host with it while the view model and the scheduler they were given still
    // exist.
    FakeScheduler scheduler;
    ProfileViewModel viewModel;
    std::unique_ptr<QWidget> root;
    ResourceBody<Profile> *body = nullptr;
    AppToastHost *toasts = nullptr;
};

} // namespace

class PanelsTest : public QObject
{
    Q_OBJECT

private slots:
    void resourceBodyShowsSpinnerNothingOrContent()
    {
        BodyWindow window(false);
        // Neither data nor error and not loading: nothing, at size zero.
        window.check(ResourceBodyBase::Shown::Nothing);
        // An empty body takes up no room of its own in the surrounding layout.
        QCOMPARE(window.body->sizeHint(), QSize(0, 0));

        // A failed first load: a still spinner and one error toast.
        window.load(std::nullopt);
        window.check(ResourceBodyBase::Shown::Spinner);
        // The spinner stays because there is still no data, but it stands still because no load is
        // running. The reason for the failure appears in the toast.
        QVERIFY(!window.body->spinnerAnimating());
        QCOMPARE(window.body->spinner()->accessibleName(), QStringLiteral("正在加载"));
        // The toast may need some turns of the event loop to appear, so this check is repeated for
        // a while.
        QTRY_VERIFY(window.toasts->currentToast());
        QCOMPARE(window.toasts->currentToast()->message(), QStringLiteral("加载失败"));
        QCOMPARE(window.toasts->currentToast()->type(), QStringLiteral("error"));

        // The next load moves the spinner, then shows the content.
        window.viewModel.answer = AsyncCompletion<Profile>();
        auto loading = window.viewModel.refresh();
        // Checked between refresh() and the answer, the only time at which the spinner moves.
        QVERIFY(window.body->spinnerAnimating());
        window.viewModel.answer.complete(Profile{"甲", 1});
        runTask(std::move(loading));
        window.check(ResourceBodyBase::Shown::Content);
        QVERIFY(window.body->content()->isVisible());
        QCOMPARE(byKey<QLineEdit>(window.body, "profile-name")->text(), QStringLiteral("甲"));
    }

    void reloadOfTheSameDataKeepsTypedTextAndScrollPosition_data()
    {
        QTest::addColumn<bool>("retainData");
        // With `perLoad` the body is built without retaining, and setRetainData() turns it on
        // after the first load. The other rows use the constructor argument alone.
        QTest::addColumn<bool>("perLoad");
        QTest::newRow("spinner during the reload") << false << false;
        QTest::newRow("content retained during the reload") << true << false;
        QTest::newRow("retained for this reload only") << true << true;
    }

    void reloadOfTheSameDataKeepsTypedTextAndScrollPosition()
    {
        QFETCH(bool, retainData);
        QFETCH(bool, perLoad);
        BodyWindow window(retainData && !perLoad);
        window.load(Profile{"甲", 1});
        if (perLoad)
            window.body->setRetainData(true);
        QCOMPARE(window.body->buildCount(), 1);
        // Kept to show later that the same widget is still in place, and not an equal one built
        // anew.
        QWidget *content = window.body->content();
        auto *edit = byKey<QLineEdit>(content, "profile-name");
        auto *scroll = byKey<QScrollArea>(content, "profile-scroll");
        // Neither value comes from the profile. A rebuilt content would show the profile's name
        // again and start at scroll position 0, so the checks after the reload would notice it.
        edit->setText(QStringLiteral("甲乙"));
        scroll->verticalScrollBar()->setValue(700);

        window.viewModel.answer = AsyncCompletion<Profile>();
        auto reloading = window.viewModel.refresh();
        if (retainData) {
            window.check(ResourceBodyBase::Shown::Content);
            QVERIFY(content->isVisible());
        } else {
            // The content is only hidden here, not deleted. The pointers taken above are used
            // again after the reload.
            window.check(ResourceBodyBase::Shown::Spinner);
            QVERIFY(!content->isVisible());
        }
        // A new object with equal values, which must count as the same data.
        window.viewModel.answer.complete(Profile{"甲", 1});
        runTask(std::move(reloading));

        window.check(ResourceBodyBase::Shown::Content);
        QCOMPARE(window.body->content(), content);
        QCOMPARE(window.body->buildCount(), 1);
        QCOMPARE(edit->text(), QStringLiteral("甲乙"));
        QCOMPARE(scroll->verticalScrollBar()->value(), 700);

        // Other data is other content.
        window.load(Profile{"丙", 2});
        QCOMPARE(window.body->buildCount(), 2);
        QCOMPARE(byKey<QLineEdit>(window.body->content(), "profile-name")->text(), QStringLiteral("丙"));
    }

    void identityDecidesWhenToRebuild()
    {
        BodyWindow window(false);
        // From here on the name alone decides about a rebuild. A change in the other fields
        // reaches the existing content through the updater.
        window.body->setIdentity([](const Profile &profile) { return QVariant(profile.name); });
        QStringList updates;
        window.body->setUpdater([&updates](QWidget *, const Profile &profile) {
            updates.append(QString::number(profile.version));
        });
        window.load(Profile{"甲", 1});
        window.load(Profile{"甲", 2});
        QCOMPARE(window.body->buildCount(), 1);
        // Version 2 makes the profile unequal to the first, but the name is the same, so the
        // content stays and the updater gets the new version. Only the last entry is checked,
        // which leaves open how often the updater runs.
        QCOMPARE(updates.last(), QStringLiteral("2"));
        window.load(Profile{"乙", 3});
        QCOMPARE(window.body->buildCount(), 2);
    }

    void anIdentitySetOverBuiltContentKeepsIt()
    {
        // Screens set the identity right after making the body over loaded data.
        BodyWindow window(false);
        window.load(Profile{"甲", 1});
        QWidget *content = window.body->content();
        QCOMPARE(window.body->buildCount(), 1);
        // The content was built before there was an identity. Setting one must not count as a
        // change of the data already on show.
        window.body->setIdentity([](const Profile &profile) { return QVariant(profile.name); });
        QCOMPARE(window.body->buildCount(), 1);
        QCOMPARE(window.body->content(), content);
        // The new identity is in force for the next load: another name leads to the second build.
        window.load(Profile{"乙", 2});
        QCOMPARE(window.body->buildCount(), 2);
    }

    void dataThatCannotBeComparedIsNeverShownStale()
    {
        NoteViewModel viewModel;
        // Declared after the view model, so the body inside it is destroyed first.
        QWidget root;
        auto *layout = new QVBoxLayout(&root);
        auto *body = new ResourceBody<Note>(
            &viewModel,
            [](const Note &note) {
                auto *label = new QLabel(note.text);
                label->setObjectName("note-text");
                // The cast gives the lambda the return type QWidget *, like profileContent.
                return static_cast<QWidget *>(label);
            },
            false, &root);
        layout->addWidget(body);
        root.show();
        // The second round is the real test: had the body kept the first label for lack of a
        // comparison, it would still show the old text.
        for (const QString &text : {QStringLiteral("旧"), QStringLiteral("新")}) {
            viewModel.answer = AsyncCompletion<Note>();
            auto loading = viewModel.refresh();
            viewModel.answer.complete(Note{text});
            runTask(std::move(loading));
            // Fetched again in each round, because the label of the round before may have been
            // replaced.
            auto *shown = qobject_cast<QLabel *>(body->content());
            QVERIFY(shown);
            QCOMPARE(shown->text(), text);
        }
    }

    void workPanelFollowsTheWorkspaceAppearance()
    {
        QWidget host;
        // The panel is not handed this object. The two are linked only through `host`, the parent
        // of both.
        auto *appearance = new WorkspaceAppearance(&host, true);
        auto *layout = new QVBoxLayout(&host);
        auto *body = new QLabel("body");
        auto *panel = new WorkPanel(body, nullptr, {}, QMargins(19, 19, 19, 19), &host);
        panel->setObjectName("module-TEST");
        layout->addWidget(panel);
        host.resize(400, 300);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Light mode sets the panel off by its border without a shadow, and dark mode adds the
        // shadow.
        QVERIFY(!panel->castsShadow());
        QCOMPARE(panel->background(), QColor::fromRgba(0xFFF3F3F3));
        QCOMPARE(panel->borderColor(), QColor::fromRgba(0xFFDDDDDD));
        // Without header and actions, only the body, with no gap above it.
        QCOMPARE(body->geometry().top(), 19);
        QCOMPARE(body->palette().color(QPalette::WindowText), QColor::fromRgba(0xFF222222));

        // The checks follow directly, so the panel and the text colour of its body must change
        // within this call, without a turn of the event loop.
        appearance->setLight(false);
        QVERIFY(panel->castsShadow());
        QCOMPARE(panel->background(), QColor::fromRgba(0xFF2A2A2A));
        QCOMPARE(panel->borderColor(), QColor::fromRgba(0xFF444444));
        QCOMPARE(body->palette().color(QPalette::WindowText), QColor(Qt::white));
    }

    void workPanelPlacesHeaderAndActions()
    {
        auto *header = new QLabel("标题");
        header->setFixedSize(100, 20);
        auto *action = new QWidget;
        action->setFixedSize(60, 30);
        auto *body = new QLabel("body");
        WorkPanel panel(body, header, {action}, WorkPanel::modulePadding());
        panel.resize(600, 300);
        panel.show();
        // Positions are read only once the window is on screen and its layout has been applied.
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        const QRect headerRect(header->mapTo(&panel, QPoint()), header->size());
        const QRect actionRect(action->mapTo(&panel, QPoint()), action->size());
        QCOMPARE(headerRect.left(), 12);
        // QRect::right() is the last column inside the rectangle, hence the extra 1: the action
        // covers 528 to 587.
        QCOMPARE(actionRect.right(), 600 - 12 - 1); // at the end of the row
        // Top padding 12, then the row, which is as high as its tallest item (the action with 30,
        // not the header with 20), then a gap of 20. The body starts at 62.
        QCOMPARE(body->geometry().top(), 12 + 30 + 20);
    }

    void flowLayoutWrapsRows()
    {
        QWidget host;
        // 24 is the gap between items in a row and 16 the gap between rows.
        auto *flow = new FlowLayout(&host, 24, 16);
        QList<QWidget *> items;
        for (int i = 0; i < 3; ++i) {
            auto *item = new QWidget(&host);
            item->setFixedSize(100, 30);
            flow->addWidget(item);
            items.append(item);
        }
        // Three items need 3 * 100 + 2 * 24 = 348, which fits into 400. At 250 only two fit (224),
        // so the third starts a second row.
        QCOMPARE(flow->heightForWidth(400), 30);
        QCOMPARE(flow->heightForWidth(250), 30 + 16 + 30);
        flow->setGeometry(QRect(0, 0, 250, 76));
        // The second item starts after 100 + 24. The third goes back to the left edge, at 30 + 16
        // = 46 from the top.
        QCOMPARE(items.at(1)->geometry().topLeft(), QPoint(124, 0));
        QCOMPARE(items.at(2)->geometry().topLeft(), QPoint(0, 46));
        flow->setRowAlignment(FlowLayout::RowAlignment::End);
        flow->setGeometry(QRect(0, 0, 250, 76));
        // Aligned to the end, the single item of the second row covers 150 to 249.
        QCOMPARE(items.at(2)->geometry().right(), 249);
    }

    void smallButtonsAndHeader()
    {
        // The button is asked for "primary", yet with these flags it must report and paint itself
        // as "danger".
        ActionButton forced("删除", [] {}, QStringLiteral("primary"), true, true);
        QCOMPARE(forced.type(), QStringLiteral("danger"));
        QCOMPARE(forced.look().background, QColor::fromRgba(0xFFF56C6C));
        QVERIFY(forced.sizeHint().width() >= 54 && forced.sizeHint().height() >= 30);
        // Without a callback there is nothing to run, so the button is disabled.
        ActionButton disabled("编辑", {});
        QVERIFY(!disabled.isEnabled());
        QVERIFY(disabled.plain());

        QWidget host;
        const QList<QWidget *> actions = dialogActions([] {}, true, QStringLiteral("primary"));
        QCOMPARE(actions.size(), 1);
        auto *busy = qobject_cast<DialogActionButton *>(actions.first());
        QVERIFY(busy);
        // Gives the button an owner that deletes it, and lets it become visible together with the
        // host, which the check of the spinner needs.
        busy->setParent(&host);
        host.show();
        QCOMPARE(busy->size(), QSize(64, 32));
        // While the dialog is submitting, its one button shows the spinner and takes no input.
        QVERIFY(!busy->interactive());
        QVERIFY(busy->round());
        QVERIFY(!busy->plain());
        auto *spinner = byKey<QWidget>(busy, "app-button-spinner");
        QVERIFY(spinner && spinner->isVisible());
        QCOMPARE(spinner->accessibleName(), QStringLiteral("正在提交"));

        // Without a close callback the close button is still there with its usual size and
        // tooltip, but disabled.
        AppDialogHeader closed(QStringLiteral("修改密码"), {});
        QVERIFY(!closed.closeButton()->isEnabled());
        QCOMPARE(closed.closeButton()->toolTip(), QStringLiteral("关闭"));
        QCOMPARE(closed.closeButton()->size(), QSize(32, 32));
        int closes = 0;
        AppDialogHeader open(QStringLiteral("修改密码"), [&closes] { ++closes; });
        open.show();
        QTest::mouseClick(open.closeButton(), Qt::LeftButton);
        QCOMPARE(closes, 1);
    }
};

// Widgets need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(PanelsTest)
#include "tst_panels.moc"
