/*
 * Tests the model and the dialog that bind users to one role, against a fake HTTP service that
 * records every request it gets. A Binding describes one user row and entryJson turns it into
 * reply JSON, which a test either parses into a RoleUserEntry for toggle or serves as a page for
 * the dialog to load. Members joins the fixture, the model and a refresh callback that notes how
 * far the request record had grown, which lets a test prove the order of write, access refresh and
 * reload. takeRequests empties that record, so indexes in later checks count from the last take.
 */
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/fields/app_search_field.h"
#include "foundation/components/panels/management_toolbar.h"
#include "foundation/components/panels/resource_body.h"
#include "foundation/components/toggles/labeled_switch.h"
#include "foundation/components/toggles/toggle_switch.h"
#include "support/task_runner.h"
#include "support/tool_tips.h"
#include "tenancy/models/role_users_view_model.h"
#include "tenancy/role_replies.h"
#include "tenancy/tenancy_fixture.h"
#include "tenancy/tenancy_replies.h"
#include "tenancy/ui/roles/role_users_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;
using quorvine::authorization::AccessSnapshot;

namespace {

const QStringList everything{roleRead, userRead, userWrite};
const QString usersPath = QStringLiteral("/roles/5/users");

// The defaults describe a user who is not assigned yet and may be bound, the one state in which a
// toggle is allowed without further setup. Tests change only the fields they are about, so a
// changed default shifts the meaning of every row built from it.
struct Binding
{
    bool assigned = false;
    bool effective = true;
    bool canBind = true;
    bool canUnbind = true;
    // Unset is sent as JSON null, and the dialog then falls back to its own text for a locked
    // switch.
    std::optional<const char *> reason;
    std::optional<const char *> managementRole;
    bool deleted = false;
};

// Builds one element of the role's user page: the user object nested under "user", with the
// binding flags beside it. The same JSON feeds RoleUserEntry::fromJson directly and the paged GET
// reply, so both routes test the same shape.
Json entryJson(const char *userId, const char *nickname, Binding binding)
{
    Json user = minimalUser(userId);
    user["nickname"] = nickname;
    // Written only when set, so otherwise the user keeps whatever minimalUser gave it.
    if (binding.managementRole)
        user["management_role"] = *binding.managementRole;
    if (binding.deleted)
        user["deleted_at"] = "2024-01-01T00:00:00Z";
    Json value = Json::object();
    value["user"] = std::move(user);
    value["assigned"] = binding.assigned;
    value["effective"] = binding.effective;
    value["can_bind"] = binding.canBind;
    value["can_unbind"] = binding.canUnbind;
    // Wrapping both branches in Json gives the conditional a single type and makes an unset reason
    // a JSON null, not a null character pointer.
    value["reason"] = binding.reason ? Json(*binding.reason) : Json(nullptr);
    value["starts_at"] = nullptr;
    value["expires_at"] = nullptr;
    return value;
}

// The id 5 has to match usersPath and the PUT patterns, or no prepared reply would fit. The name
// carries markup so that dialogRows can check that it appears literally, as "<b>出纳</b>", and is
// not rendered as bold text.
RoleEntry theRole()
{
    return RoleEntry{id("5"), QStringLiteral("<b>出纳</b>"), QStringLiteral("CUSTOM"), QStringLiteral("ENABLED"), std::nullopt,
                     false};
}

// The callback given to the model captures this, so an instance must stay where it was built; a
// copy's model would still report into the first one. The model is a bare pointer because its
// ownership differs by test: model tests wrap it in a unique_ptr, dialog tests pass it to
// showRoleUsersDialog.
struct Members
{
    explicit Members(AccessSnapshot access)
        : model(new RoleUsersViewModel(fixture.repositories.roles(), theRole(), std::move(access),
                                       [this]() { return countRefresh(this); }))
    {
    }
    // A static coroutine that takes the pointer as a parameter keeps it in its own frame, so it
    // does not depend on the lambda that started it.
    static QCoro::Task<> countRefresh(Members *self)
    {
        // Stores the number of requests recorded at the moment of the refresh. After a take, 1
        // means that the PUT had gone out and the page GET had not; 2 would mean the reload came
        // first.
        self->refreshSeenRequests.append(self->fixture.service.requests().size());
        co_return;
    }
    // Must stay declared above model, because members are initialized in declaration order and the
    // model's constructor call already uses the fixture's repositories.
    TenancyFixture fixture;
    RoleUsersViewModel *model;
    QList<qsizetype> refreshSeenRequests;
};

} // namespace

class TestRoleUsers : public QObject
{
    Q_OBJECT

private slots:
    // The number in a row name groups the rows by the condition that decides them. Refused rows
    // grant super rights wherever possible, so that only the named condition can be the cause. The
    // two rows numbered 6 differ in the super flag alone, which shows that it is what unlocks a
    // managed user.
    void canChange_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<bool>("super");
        QTest::addColumn<int>("variant");
        QTest::addColumn<bool>("expected");
        // variant: 0 plain unbound, 1 deleted, 2 super administrator user,
        // 3 managed user, 4 bound without unbind right, 5 unbound without bind right
        QTest::newRow("allowed") << everything << true << false << 0 << true;
        QTest::newRow("1: no role read") << QStringList{userRead, userWrite} << true << true << 0 << false;
        QTest::newRow("1: no user read") << QStringList{roleRead, userWrite} << true << true << 0 << false;
        QTest::newRow("2: not administrator") << everything << false << true << 0 << false;
        QTest::newRow("3: no user write") << QStringList{roleRead, userRead} << true << true << 0 << false;
        QTest::newRow("4: deleted user") << everything << true << true << 1 << false;
        QTest::newRow("5: super administrator user, even by super") << everything << true << true << 2 << false;
        QTest::newRow("6: managed user by administrator") << everything << true << false << 3 << false;
        QTest::newRow("6: managed user by super") << everything << true << true << 3 << true;
        QTest::newRow("7: unbind refused") << everything << true << true << 4 << false;
        QTest::newRow("7: bind refused") << everything << true << true << 5 << false;
    }
    // Checks each rule in three places: the answer of canChange, the result of toggle, and whether
    // anything reached the service. A refusal that showed only in canChange would still let a
    // direct toggle call write.
    void canChange()
    {
        QFETCH(QStringList, codes);
        QFETCH(bool, administrator);
        QFETCH(bool, super);
        QFETCH(int, variant);
        QFETCH(bool, expected);
        Binding binding;
        switch (variant) {
        case 1:
            binding.deleted = true;
            break;
        case 2:
            binding.managementRole = "SUPER_ADMINISTRATOR";
            break;
        case 3:
            binding.managementRole = "ADMINISTRATOR";
            break;
        case 4:
            // The right to unbind counts only for a user who is already assigned, so both fields
            // must change together. Variant 5 leaves assigned false, which makes canBind the
            // deciding flag there.
            binding.assigned = true;
            binding.canUnbind = false;
            break;
        case 5:
            binding.canBind = false;
            break;
        default:
            break;
        }
        Members members(tenancyAccess(codes, administrator, super));
        // Declared after members, so it is destroyed first and the model goes while the fixture it
        // works with still exists.
        std::unique_ptr<RoleUsersViewModel> owner(members.model);
        // The allowed row really sends requests, and runTask needs them answered before toggle can
        // finish.
        answerEverything(members.fixture.service, std::nullopt);
        const RoleUserEntry entry = RoleUserEntry::fromJson(entryJson("11", "张三", binding));
        QCOMPARE(members.model->canChange(entry), expected);
        QCOMPARE(runTask(members.model->toggle(entry)), expected);
        // Reads as "no requests exactly when refused": for the allowed row expected is true, so
        // the record must not be empty.
        QCOMPARE(members.fixture.service.requests().isEmpty(), !expected);
    }

    // Toggles two users in turn. For user 11 the write is followed directly by the reload and the
    // access refresh stays untouched; for user 7, the account's own entry, the refresh must run
    // between the two.
    void toggleSendsAndRefreshesOwnAccessFirst()
    {
        Members members(tenancyAccess(everything, true));
        std::unique_ptr<RoleUsersViewModel> owner(members.model);
        members.fixture.answer("GET", usersPath, pageOf(Json::array(), 0, 1, 10));
        members.fixture.service.on("PUT", QStringLiteral("/api/roles/5/users/*"), FakeService::envelope());
        // Assigned but not effective is the telling combination: the body must be bound:false,
        // which proves that the direction comes from assigned and not from effective.
        Binding notEffective;
        notEffective.assigned = true;
        notEffective.effective = false;
        const RoleUserEntry other = RoleUserEntry::fromJson(entryJson("11", "张三", notEffective));
        QVERIFY(runTask(members.model->toggle(other)));
        QList<RecordedRequest> requests = members.fixture.service.takeRequests();
        // One PUT for the binding and one GET that reloads the page.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0).target, QByteArray("/api/roles/5/users/11"));
        QCOMPARE(requests.at(0).body, QByteArray(R"({"bound":false})"));
        QVERIFY(members.refreshSeenRequests.isEmpty());

        const RoleUserEntry self = RoleUserEntry::fromJson(entryJson("7", "我", Binding{}));
        QVERIFY(runTask(members.model->toggle(self)));
        requests = members.fixture.service.takeRequests();
        QCOMPARE(requests.at(0).body, QByteArray(R"({"bound":true})"));
        QCOMPARE(requests.at(1).method, QByteArray("GET"));
        // The access refresh ran after the binding and before the page reload.
        QCOMPARE(members.refreshSeenRequests, QList<qsizetype>({1}));
    }

    // Follows the page number through four loads: initialize sends request 0, goToPage(2) request
    // 1, the blank search request 2 and the search for 张 request 3. Both searches must return to
    // page 1 although page 2 was open. The total of 31 at 10 per page makes four pages, so page 2
    // exists.
    void searchFromFirstPage()
    {
        Members members(tenancyAccess(everything, true));
        std::unique_ptr<RoleUsersViewModel> owner(members.model);
        members.fixture.answer("GET", usersPath, pageOf(Json::array({entryJson("11", "张三", {})}), 31, 2, 10));
        runTask(members.model->initialize());
        runTask(members.model->goToPage(2));
        runTask(members.model->search(QStringLiteral("  ")));
        runTask(members.model->search(QStringLiteral(" 张 ")));
        const QList<RecordedRequest> requests = members.fixture.service.takeRequests();
        QCOMPARE(requests.size(), 4);
        QCOMPARE(requests.at(1).queryValue(QStringLiteral("page")), QStringLiteral("2"));
        // Comparing the whole target, not single values, also proves that a search of blanks sends
        // no name parameter at all.
        QCOMPARE(requests.at(2).target, QByteArray("/api/roles/5/users?page=1&page_size=10"));
        // The text was entered with a space on each side, so this shows that it is trimmed before
        // sending.
        QCOMPARE(requests.at(3).queryValue(QStringLiteral("name")), QStringLiteral("张"));
        QCOMPARE(requests.at(3).queryValue(QStringLiteral("page")), QStringLiteral("1"));
    }

    // Opens the dialog on four users, one for each way a row can look, compares every switch with
    // a table, then unassigns the first user and closes the dialog.
    void dialogRows()
    {
        TenancyWindow window;
        Members members(tenancyAccess(everything, true));
        Binding assigned;
        assigned.assigned = true;
        Binding pending = assigned;
        pending.effective = false;
        Binding locked;
        locked.managementRole = "SUPER_ADMINISTRATOR";
        locked.reason = "<i>超级管理员</i>";
        Binding refused;
        refused.canBind = false;
        members.fixture.answer("GET", usersPath,
                               pageOf(Json::array({entryJson("11", "张三", assigned), entryJson("12", "李四", pending),
                                                   entryJson("13", "王五", locked),
                                                   entryJson("14", "赵六", refused)}),
                                      4, 1, 10));
        members.fixture.service.on("PUT", QStringLiteral("/api/roles/5/users/*"), FakeService::envelope());
        // The task stays pending while the dialog is open, so it is kept here and run to its end
        // only after the close button has been clicked.
        auto closed = showRoleUsersDialog(window.home, members.model);
        auto *dialog = window.find<RoleUsersDialog>(QStringLiteral("role-users-dialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->accessibleName(), QStringLiteral("分配用户 · <b>出纳</b>"));
        QVERIFY(window.find<QWidget>(QStringLiteral("management-search")));
        // Rows appear once the page reply has been handled, so the loop below must not start
        // before the first switch exists.
        QTRY_VERIFY_WITH_TIMEOUT(window.find<ToggleSwitch>(QStringLiteral("role-user-11")), 10000);

        // Keys are read as Latin-1 and the other texts as UTF-8, so a key must stay plain ASCII.
        // An empty tip means that the row shows none.
        struct Expected
        {
            const char *key;
            const char *label;
            const char *accessible;
            bool on;
            bool enabled;
            const char *tip;
        };
        // User 12 shows the not-effective note in the visible label but not in the accessible
        // name. User 13 shows the reason from the reply, with its markup as plain text; user 14 is
        // refused without a reason and gets the dialog's general text.
        const Expected rows[] = {
            {"role-user-11", "已分配", "张三：已分配", true, true, ""},
            {"role-user-12", "已分配（未生效）", "李四：已分配", true, true, ""},
            {"role-user-13", "未分配", "王五：未分配", false, false, "<i>超级管理员</i>"},
            {"role-user-14", "未分配", "赵六：未分配", false, false, "当前不可更改此绑定"},
        };
        for (const Expected &row : rows) {
            auto *toggle = window.find<ToggleSwitch>(QString::fromLatin1(row.key));
            QVERIFY2(toggle, row.key);
            // The object name sits on the inner ToggleSwitch, while label, value and tool tip
            // belong to the LabeledSwitch around it. The walk climbs the parents until it meets
            // one, or ends at null, which fails the check after it.
            QWidget *up = toggle->parentWidget();
            while (up && !qobject_cast<LabeledSwitch *>(up))
                up = up->parentWidget();
            auto *control = qobject_cast<LabeledSwitch *>(up);
            QVERIFY(control);
            QCOMPARE(control->label(), QString::fromUtf8(row.label));
            QCOMPARE(control->value(), row.on);
            QCOMPARE(toggle->isEnabled(), row.enabled);
            QCOMPARE(shownToolTip(control->toolTip()), QString::fromUtf8(row.tip));
            QCOMPARE(toggle->accessibleName(), QString::fromUtf8(row.accessible));
        }

        // Drops the page load from the record so that index 0 below is the PUT.
        members.fixture.service.takeRequests();
        QTest::mouseClick(window.find<ToggleSwitch>(QStringLiteral("role-user-11")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(window.toastTexts(QStringLiteral("success")).contains(QStringLiteral("取消分配角色成功")),
                                 10000);
        QCOMPARE(members.fixture.service.requests().at(0).body, QByteArray(R"({"bound":false})"));

        QTest::mouseClick(dialog->header()->closeButton(), Qt::LeftButton);
        // Closing by the header button completes the task with false, even though a binding was
        // changed while the dialog was open.
        QCOMPARE(runTask(std::move(closed)), std::optional<bool>(false));
    }

    // Without the role read right the dialog still opens and closes normally, but has no search
    // field and asks the service for nothing.
    void dialogWithoutReadShowsNoSearch()
    {
        TenancyWindow window;
        Members members(tenancyAccess({userRead, userWrite}, true));
        auto closed = showRoleUsersDialog(window.home, members.model);
        auto *dialog = window.find<RoleUsersDialog>(QStringLiteral("role-users-dialog"));
        QVERIFY(dialog);
        QVERIFY(!window.find<QWidget>(QStringLiteral("management-search")));
        // Lets work already queued by the dialog run first; otherwise the empty record could only
        // mean that a load had not started yet.
        QCoreApplication::processEvents();
        QVERIFY(members.fixture.service.requests().isEmpty());
        QTest::mouseClick(dialog->header()->closeButton(), Qt::LeftButton);
        QCOMPARE(runTask(std::move(closed)), std::optional<bool>(false));
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestRoleUsers)
#include "tst_role_users.moc"
