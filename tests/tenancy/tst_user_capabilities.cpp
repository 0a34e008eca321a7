/*
 * Checks which actions the users list allows, from the viewer's permission codes, two viewer flags
 * and the state of the user acted on. The tables pair a viewer with a target or a page, and each
 * test builds a fresh UsersWorld and asks the model its questions. The first two tests load no
 * list, so their answers come from the viewer and the given user alone. The reorder test has to
 * load a page first, because that answer also depends on the rows and the sorting.
 */
#include "tenancy/users_fixture.h"

#include <QTest>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;

namespace {

// The two flags are independent: some rows set the super flag without the administrator flag to
// see what each one grants by itself.
struct Viewer
{
    QStringList codes;
    bool administrator;
    bool superAdministrator;
};

const Viewer superViewer{allUserCodes, true, true};
const Viewer adminViewer{allUserCodes, true, false};
const Viewer memberViewer{allUserCodes, false, false};

// Works on a copy, so the shared list of codes stays complete for the other rows.
QStringList without(const QString &code)
{
    QStringList codes = allUserCodes;
    codes.removeAll(code);
    return codes;
}

//! The expected answers of update, status, delete, reset and roles, as "11010".
using Answers = QString;

} // namespace

// Lets a Viewer be stored in a QVariant, which table columns need.
Q_DECLARE_METATYPE(Viewer)

class UserCapabilitiesTest : public QObject
{
    Q_OBJECT

private slots:
    void targetChecks_data()
    {
        QTest::addColumn<Viewer>("viewer");
        QTest::addColumn<Json>("target");
        QTest::addColumn<Answers>("expected");

        // Apart from the last target, all share id 11 and differ in status, role, the sole
        // administrator flag or the deleted flag. The last one has the viewer's own id.
        const Json plain = userJson("11");
        const Json managed = userJson("11", "ENABLED", "ADMINISTRATOR");
        const Json superTarget = userJson("11", "ENABLED", "SUPER_ADMINISTRATOR");
        const Json soleEnabled = userJson("11", "ENABLED", "ADMINISTRATOR", true);
        const Json soleDisabled = userJson("11", "DISABLED", "ADMINISTRATOR", true);
        const Json soleWithoutRole = userJson("11", "ENABLED", std::nullopt, true);
        const Json deleted = userJson("11", "ENABLED", std::nullopt, false, true);
        const Json disabled = userJson("11", "DISABLED");
        const Json own = userJson(viewerId);

        // update, status, delete, reset password, assign roles
        QTest::newRow("super: plain user") << superViewer << plain << "11111";
        QTest::newRow("super: management role") << superViewer << managed << "11111";
        QTest::newRow("super: super administrator") << superViewer << superTarget << "11110";
        // An enabled sole administrator can be neither disabled nor deleted. Once disabled, the
        // status may change again, but deletion stays refused: "10011" becomes "11011".
        QTest::newRow("super: enabled sole administrator") << superViewer << soleEnabled << "10011";
        QTest::newRow("super: disabled sole administrator") << superViewer << soleDisabled << "11011";
        QTest::newRow("super: deleted") << superViewer << deleted << "00000";
        // On the viewer's own account the password reset is the one refused action, even for a
        // super administrator.
        QTest::newRow("super: own account") << superViewer << own << "11101";

        QTest::newRow("admin: plain user") << adminViewer << plain << "11111";
        QTest::newRow("admin: disabled user") << adminViewer << disabled << "11111";
        // A management role puts the target out of reach of a viewer without the super flag,
        // whatever the target's status.
        QTest::newRow("admin: management role") << adminViewer << managed << "00000";
        QTest::newRow("admin: super administrator") << adminViewer << superTarget << "00000";
        QTest::newRow("admin: enabled sole administrator") << adminViewer << soleEnabled << "00000";
        QTest::newRow("admin: disabled sole administrator") << adminViewer << soleDisabled << "00000";
        // Without a management role, a sole administrator can still be given roles by an ordinary
        // administrator, while the other four actions stay refused.
        QTest::newRow("admin: sole administrator without a role") << adminViewer << soleWithoutRole << "00001";
        QTest::newRow("admin: deleted") << adminViewer << deleted << "00000";
        QTest::newRow("admin: own account") << adminViewer << own << "11101";

        // Without either flag, a viewer can change the status of a plain user and delete them.
        // Updating, resetting the password and assigning roles need more than the codes.
        QTest::newRow("member: plain user") << memberViewer << plain << "01100";
        QTest::newRow("member: management role") << memberViewer << managed << "00000";
        QTest::newRow("member: own account") << memberViewer << own << "01100";
        // The super flag alone opens a managed user to update, status and delete. Password reset
        // and roles still need the administrator flag.
        QTest::newRow("member with the super flag: management role")
            << Viewer{allUserCodes, false, true} << managed << "11100";

        // The write code is needed for all five actions. Missing role read or user read costs the
        // role assignment alone, and the organisation codes make no difference.
        QTest::newRow("admin without user write") << Viewer{without(userWrite), true, false} << plain << "00000";
        QTest::newRow("super without user write")
            << Viewer{without(userWrite), true, true} << soleDisabled << "00000";
        QTest::newRow("admin without role read") << Viewer{without(roleRead), true, false} << plain << "11110";
        QTest::newRow("admin without user read") << Viewer{without(userRead), true, false} << plain << "11110";
        QTest::newRow("admin without organisation codes")
            << Viewer{{userRead, userWrite, roleRead}, true, false} << plain << "11111";
    }

    void targetChecks()
    {
        QFETCH(Viewer, viewer);
        QFETCH(Json, target);
        QFETCH(Answers, expected);
        UsersWorld world;
        // The model is declared after the world it comes from, so it is destroyed first.
        const auto model = world.make(viewer.codes, viewer.administrator, viewer.superAdministrator);
        const UserEntry user = userEntry(target);

        const auto bit = [](bool value) { return value ? QLatin1Char('1') : QLatin1Char('0'); };
        QString answers;
        // The calls must keep the order of the columns in the expected string, because a failure
        // shows nothing but the two strings.
        answers.append(bit(model->canUpdate(user)));
        answers.append(bit(model->canChangeStatus(user)));
        answers.append(bit(model->canDelete(user)));
        answers.append(bit(model->canResetPassword(user)));
        answers.append(bit(model->canAssignRolesTo(user)));
        QCOMPARE(answers, expected);
    }

    // Creating needs the administrator flag, user write and role read. Assigning roles needs user
    // read on top of these, which is why the third and fourth rows differ. Opening the editor
    // depends on user write and not on the administrator flag.
    void viewerChecks_data()
    {
        QTest::addColumn<Viewer>("viewer");
        QTest::addColumn<bool>("create");
        QTest::addColumn<bool>("assignRoles");
        QTest::addColumn<bool>("openEditor");

        QTest::newRow("admin with every code") << adminViewer << true << true << true;
        QTest::newRow("super flag without the admin flag") << Viewer{allUserCodes, false, true} << false << false
                                                           << true;
        QTest::newRow("admin without role read") << Viewer{without(roleRead), true, false} << false << false << true;
        QTest::newRow("admin without user read") << Viewer{without(userRead), true, false} << true << false << true;
        QTest::newRow("admin without user write") << Viewer{without(userWrite), true, false} << false << false
                                                  << false;
        QTest::newRow("admin with write and role read only")
            << Viewer{{userWrite, roleRead}, true, false} << true << false << true;
    }

    void viewerChecks()
    {
        QFETCH(Viewer, viewer);
        QFETCH(bool, create);
        QFETCH(bool, assignRoles);
        QFETCH(bool, openEditor);
        UsersWorld world;
        const auto model = world.make(viewer.codes, viewer.administrator, viewer.superAdministrator);

        QCOMPARE(model->canCreate(), create);
        QCOMPARE(model->canAssignRoles(), assignRoles);
        QCOMPARE(model->canOpenEditor(), openEditor);
    }

    // Each refused row breaks a single condition and leaves the others met: too few rows, an
    // active sort or the missing write code.
    void reorderNeedsAQuietListOfSeveralRows_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<Json>("page");
        QTest::addColumn<std::optional<bool>>("sort");
        QTest::addColumn<bool>("expected");

        const Json threeRows = usersPage({"11", "12", "13"});
        QTest::newRow("several rows") << allUserCodes << threeRows << std::optional<bool>() << true;
        QTest::newRow("one row") << allUserCodes << usersPage({"11"}) << std::optional<bool>() << false;
        QTest::newRow("sorted by staff number") << allUserCodes << threeRows << std::optional<bool>(true) << false;
        QTest::newRow("without user write") << without(userWrite) << threeRows << std::optional<bool>() << false;
    }

    void reorderNeedsAQuietListOfSeveralRows()
    {
        QFETCH(QStringList, codes);
        QFETCH(Json, page);
        QFETCH(std::optional<bool>, sort);
        QFETCH(bool, expected);
        UsersWorld world;
        // The same page is served whatever the query, so the sorted case still has three rows and
        // its refusal comes from the sort itself.
        world.fixture.answer("GET", QStringLiteral("/users"), page);
        // start() takes no argument, so the model has to be in the world before it is called.
        // Until the list is loaded, reordering is refused.
        world.model = world.make(codes);
        QVERIFY(!world.model->canReorder());
        world.start();
        if (sort)
            runTask(world.model->sortStaffNo(sort));

        QCOMPARE(world.model->canReorder(), expected);
        // Disposing must withdraw the permission even though the rows had been loaded.
        world.model->dispose();
        QVERIFY(!world.model->canReorder());
    }
};

QTEST_MAIN(UserCapabilitiesTest)
#include "tst_user_capabilities.moc"
