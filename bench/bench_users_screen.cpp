// The users screen over a page of 100 users (eight columns with switches,
// buttons and two assignments a row) against a stock QTableView of the same
// rows and columns as plain texts, and the screen over 1,000 users against
// the screen over 100, from loaded data to the first painted frame, measured
// in the same run.
#include "foundation/async/task.h"
#include "tenancy/data/repositories/directory_repository.h"
#include "tenancy/data/repositories/user_repository.h"
#include "tenancy/models/users_view_model.h"
#include "tenancy/ui/users/users_view.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <ctime>
#include <memory>

using namespace quorvine;
using namespace quorvine::tenancy;
using foundation::DomainId;

namespace {

// Shared by the window, the screen's view and the image painted into, so a frame fills the image
// exactly and both views paint the same area.
constexpr QSize windowSize(1400, 900);
constexpr int rowHeight = 76; // the users screen's rows

// A coroutine that ends without suspending, so its task is complete when it is returned. The stubs
// below can then be plain functions that forward it instead of coroutines of their own.
QCoro::Task<> done()
{
    co_return;
}

// Builds the same rows for a given count each time, so repeated builds work on equal data. Ids
// start at 100: index 0 becomes id 100 and "user1".
QList<UserEntry> sampleUsers(int count)
{
    QList<UserEntry> users;
    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(i + 1);
        users.append(UserEntry{DomainId(QString::number(i + 100)),
                               QStringLiteral("user") + n,
                               QStringLiteral("1380000%1").arg(i, 4, 10, QLatin1Char('0')),
                               QStringLiteral("用户") + n,
                               QStringLiteral("A-") + n,
                               i % 5 == 0 ? QStringLiteral("DISABLED") : QStringLiteral("ENABLED"),
                               std::nullopt,
                               false,
                               QStringLiteral("user%1@example.com").arg(n),
                               {UserAssignment{DomainId(QStringLiteral("2")), QStringLiteral("研发中心"),
                                               DomainId(QStringLiteral("21")), QStringLiteral("高级工程师")},
                                UserAssignment{DomainId(QStringLiteral("3")), QStringLiteral("销售部"),
                                               DomainId(QStringLiteral("31")), QStringLiteral("区域经理")}},
                               false});
    }
    return users;
}

//! Answers the fixed page at once; writes do nothing.
class ListedUsers final : public UserRepository
{
public:
    explicit ListedUsers(int count)
        : users(sampleUsers(count))
    {
    }

    // Public because the plain view is filled from this same list and buildScreen checks the
    // loaded count against it.
    QList<UserEntry> users;

    QCoro::Task<PageResult<UserEntry>> list(UserListQuery) override
    {
        // The query is ignored and the whole list goes out as one page, so 1,000 users arrive in a
        // single answer. buildScreen relies on this when it compares sizes.
        const qint64 count = users.size();
        co_return PageResult<UserEntry>(users, count, 1, count);
    }
    // Ignores the draft and answers the first user, so the list must hold at least one.
    QCoro::Task<CreatedAccount> create(UserDraft) override { co_return CreatedAccount{users.at(0)}; }
    QCoro::Task<> update(DomainId, UserDraft) override { return done(); }
    QCoro::Task<> setStatus(DomainId, QString) override { return done(); }
    QCoro::Task<> remove(DomainId) override { return done(); }
    QCoro::Task<> resetPassword(DomainId) override { return done(); }
    QCoro::Task<> assignRoles(DomainId, OrderedSet<DomainId>) override { return done(); }
    QCoro::Task<> reorder(UserListQuery, QList<DomainId>, QList<DomainId>) override { return done(); }
    QCoro::Task<QList<RoleOption>> roleOptions(DomainId) override { co_return QList<RoleOption>{}; }
    QCoro::Task<QList<RoleOption>> newUserRoleOptions() override { co_return QList<RoleOption>{}; }
    QCoro::Task<QList<UserRoleEntry>> rolePermissions(DomainId) override { co_return QList<UserRoleEntry>{}; }
};

//! No departments or positions.
class EmptyDirectory final : public DirectoryRepository
{
public:
    QCoro::Task<QList<DirectoryEntry>> list(DirectoryKind, bool, std::optional<DomainId>, QString) override
    {
        co_return QList<DirectoryEntry>{};
    }
    QCoro::Task<> save(DirectoryKind, std::optional<DomainId>, QString, std::optional<QString>, std::optional<DomainId>,
                       QString) override
    {
        return done();
    }
    QCoro::Task<> remove(DirectoryKind, DomainId) override { return done(); }
    QCoro::Task<> reorder(DirectoryKind, std::optional<DomainId>, QString, QList<DomainId>, QList<DomainId>) override
    {
        return done();
    }
};

authorization::AccessSnapshot manager()
{
    return bench::administratorSnapshot({QStringLiteral("SYSTEM_USER_MANAGEMENT.READ"), QStringLiteral("SYSTEM_USER_MANAGEMENT.WRITE"),
                                          QStringLiteral("SYSTEM_ROLE_PERMISSION.READ")});
}

//! Shows `window` and paints its first frame into an image, after
//! `shown` (for what must happen once the window shows); answers the
//! seconds since `start`.
template<typename Shown = void (*)()>
double paintFirstFrame(QWidget &window, double start, Shown shown = [] {})
{
    // Sized before it is shown, so the first layout already has the final size.
    window.resize(windowSize);
    window.show();
    // Runs between showing and event handling, so work done here, such as sizing columns, is
    // inside the measured time and its effects are in the painted frame.
    shown();
    // Delivers the pending show, resize and layout events, so their cost counts towards the first
    // frame.
    QCoreApplication::processEvents();
    QImage image(windowSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is filled before anything is drawn over it.
    image.fill(Qt::white);
    QPainter painter(&image);
    window.render(&painter);
    // Ends painting before the clock is read, so the drawing is finished within the measured time.
    painter.end();
    return bench::threadSeconds() - start;
}

// Returns the seconds from creating the window to its painted frame, or -1 when the model did not
// load every user. Callers test for a negative value.
double buildScreen(const std::shared_ptr<ListedUsers> &users)
{
    UsersViewModel model(users, manager(), std::make_shared<EmptyDirectory>(), [] { return done(); });
    // The repositories answer at once: the data is loaded before the clock starts.
    foundation::detach(model.initialize(), "bench load");
    if (!model.data() || model.data()->items().size() != users->users.size())
        return -1;
    // The clock starts after the load check, so only building, laying out and painting the widgets
    // is timed.
    const double start = bench::threadSeconds();
    QWidget window;
    auto *view = new UsersView(&model, nullptr, &window);
    view->resize(windowSize);
    const double seconds = paintFirstFrame(window, start);
    model.dispose();
    // The view was given a pointer to the model, so it is deleted while the model still exists.
    // The time was taken earlier, so teardown does not count.
    delete view;
    // Carries out deletions queued with deleteLater now, for all receivers, so leftovers of one
    // build do not pile up into the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return seconds;
}

QString plainText(const UserEntry &user, int column)
{
    switch (column) {
    case 0: return user.username;
    case 1: return user.nickname;
    case 2: return user.phone;
    case 3: return user.email.value_or(QString());
    case 4: return user.staffNo.value_or(QString());
    // Only the first assignment's department becomes text; the second one is left out. A user
    // without assignments gives an empty cell.
    case 5: return user.assignments.isEmpty() ? QString() : user.assignments.first().departmentName;
    case 6: return user.status;
    default: return QStringLiteral("编辑 权限");
    }
}

//! The same rows and columns as plain texts in a stock table view, its
//! columns sized to their contents as the screen's are.
double buildPlainView(const QList<UserEntry> &users)
{
    const QStringList headers{QStringLiteral("序号"), QStringLiteral("用户名"), QStringLiteral("昵称"),
                              QStringLiteral("手机号"), QStringLiteral("邮箱"), QStringLiteral("工号"),
                              QStringLiteral("部门/岗位"), QStringLiteral("状态"), QStringLiteral("操作")};
    // Here the clock also covers filling the item model, since it starts before the model exists.
    const double start = bench::threadSeconds();
    QStandardItemModel model(int(users.size()), int(headers.size()));
    model.setHorizontalHeaderLabels(headers);
    for (int row = 0; row < users.size(); ++row) {
        model.setItem(row, 0, new QStandardItem(QString::number(row + 1)));
        // Column 0 holds the row number, so each text lands one column further right: plainText's
        // column 7, the actions, goes to model column 8, the last of the nine headers.
        for (int column = 0; column < 8; ++column)
            model.setItem(row, column + 1, new QStandardItem(plainText(users.at(row), column)));
    }
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *view = new QTableView;
    view->setModel(&model);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(rowHeight);
    layout->addWidget(view);
    const double seconds = paintFirstFrame(window, start, [view] { view->resizeColumnsToContents(); });
    // setModel does not take ownership. The view goes first, then the window, and the model,
    // declared before both, is destroyed last.
    delete view;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return seconds;
}

} // namespace

static void BM_UsersScreen100(benchmark::State &state)
{
    auto users = std::make_shared<ListedUsers>(100);
    // Fonts, styles and glyph caches warm up over the first builds.
    for (int i = 0; i < 3; ++i) {
        buildPlainView(users->users);
        buildScreen(users);
    }
    double plainSeconds = 0;
    double seconds = 0;
    for (auto _ : state) {
        // Both views are built in each iteration, so a slow spell of the machine tends to affect
        // both sums.
        const double plain = buildPlainView(users->users);
        const double one = buildScreen(users);
        if (one < 0) {
            // Leaving the loop here also skips the counters, so a failed load reports an error and
            // no figures.
            state.SkipWithError("the users did not load");
            return;
        }
        plainSeconds += plain;
        seconds += one;
    }
    // Keeps the divisor at 1 or more. The type is spelled out because the literal 1 is an int and
    // std::max needs both arguments alike.
    const double runs = double(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["ms_users_screen"] = seconds / runs * 1000;
    state.counters["ms_plain_table_view"] = plainSeconds / runs * 1000;
    // A ratio of sums, so the run count cancels out: 90 ms against 30 ms over three runs gives 3.
    state.counters["x_plain_table_view"] = seconds / plainSeconds;
}
// The benchmark's own time per iteration covers both builds and their teardown; the cost of the
// screen alone is in the counters.
BENCHMARK(BM_UsersScreen100)->Unit(benchmark::kMillisecond);

// The screen over 1,000 users against the same screen over 100, built in the
// same iterations.
static void BM_UsersScreen1000(benchmark::State &state)
{
    auto hundred = std::make_shared<ListedUsers>(100);
    auto thousand = std::make_shared<ListedUsers>(1000);
    // Untimed builds that warm the caches at both sizes; their results are dropped, as the loop
    // below checks each load again.
    for (int i = 0; i < 3; ++i) {
        buildScreen(hundred);
        buildScreen(thousand);
    }
    double hundredSeconds = 0;
    double seconds = 0;
    for (auto _ : state) {
        const double small = buildScreen(hundred);
        const double one = buildScreen(thousand);
        if (one < 0 || small < 0) {
            state.SkipWithError("the users did not load");
            return;
        }
        hundredSeconds += small;
        seconds += one;
    }
    const double runs = double(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["ms_users_screen"] = seconds / runs * 1000;
    state.counters["ms_100_users"] = hundredSeconds / runs * 1000;
    // About 10 means the cost grows in step with the number of users; about 1 means it hardly
    // depends on it.
    state.counters["x_100_users"] = seconds / hundredSeconds;
}
BENCHMARK(BM_UsersScreen1000)->Unit(benchmark::kMillisecond);
