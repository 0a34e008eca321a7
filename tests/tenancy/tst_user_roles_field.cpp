/*
 * Runs the role field in a shown form, clicks its chips and checks what can be chosen, what is
 * locked and which tooltip explains it. Options are built from flags, and a small form struct
 * records each set the field reports, so a test can compare chip state, the field's current choice
 * and the reports. Most chip rules sit in one data table; the other tests cover the hidden role
 * kind, the required choice for a new user and the tooltip on a disabled chip.
 */
#include "foundation/components/toggles/selectable_chip.h"
#include "foundation/ui/form_scope.h"
#include "tenancy/ui/users/user_roles_field.h"

#include <QLabel>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;

namespace {

// The negative flags restrict, so 0 stands for an unassigned role that may be both bound and
// unbound.
enum Flag { Assigned = 1, NotEffective = 2, NoBind = 4, NoUnbind = 8 };

// Without Assigned the role is also not in force, whatever NotEffective says. Assigned | NoUnbind,
// for example, gives the capabilities true, true, true, false, followed by the reason.
RoleOption role(const char *id, const char *kind, int flags = 0, std::optional<QString> reason = std::nullopt)
{
    const bool assigned = flags & Assigned;
    return RoleOption{RoleEntry{DomainId(QString::fromLatin1(id)), QStringLiteral("角色") + QString::fromLatin1(id),
                                QString::fromLatin1(kind), QStringLiteral("ENABLED"), std::nullopt, false},
                      RoleBindingCapabilities{assigned, assigned && !(flags & NotEffective), !(flags & NoBind),
                                              !(flags & NoUnbind), std::move(reason)}};
}

// Keeps the order of the set, so comparisons against the result check order as well as membership.
QStringList idsOf(const UserRolesField::Ids &ids)
{
    QStringList out;
    for (const DomainId &id : ids)
        out.append(id.value());
    return out;
}

//! The field in a shown form, with every reported set recorded.
struct Form
{
    // The callback captures this, so a Form has to stay where it was built. The layout hands the
    // field to root, which then owns it. Showing root matters because isVisible() on a child is
    // false while its window is hidden.
    Form(QList<RoleOption> options, bool isNew)
    {
        auto *layout = new QVBoxLayout(&root);
        scope = new FormScope(&root);
        field = new UserRolesField(std::move(options), isNew,
                                   [this](UserRolesField::Ids ids) { reported.append(idsOf(ids)); });
        layout->addWidget(field);
        root.resize(600, 300);
        root.show();
    }

    SelectableChip *chip(const char *id) const { return field->chip(DomainId(QString::fromLatin1(id))); }
    // Needs a role that has a chip: chip() gives null for a hidden one.
    void click(const char *id) const { QTest::mouseClick(chip(id), Qt::LeftButton); }

    QWidget root;
    FormScope *scope = nullptr;
    UserRolesField *field = nullptr;
    QList<QStringList> reported;
};

} // namespace

Q_DECLARE_METATYPE(QList<RoleOption>)

class TestUserRolesField : public QObject
{
    Q_OBJECT

private slots:
    // Clicks are made in the listed order before chipId is inspected. The locked column is
    // separate from chipEnabled: a chip can be disabled by the custom limit or by the whole field
    // without being locked.
    void chipRules_data()
    {
        QTest::addColumn<QList<RoleOption>>("options");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("chipId");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("chipEnabled");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QStringList>("tooltip");
        QTest::addColumn<QStringList>("chosen");

        const QList<RoleOption> twoCustom{role("1", "CUSTOM", Assigned), role("2", "CUSTOM")};
        QTest::newRow("second custom role blocked") << twoCustom << true << QStringList() << "2" << false << false
                                                    << false << QStringList{"仅可选择一个自定义角色"}
                                                    << QStringList{"1"};
        // Clicking 1 empties the choice, which frees the single custom place, so 2 becomes enabled
        // and loses its tooltip.
        QTest::newRow("custom limit released by deselecting")
            << twoCustom << true << QStringList{"1"} << "2" << false << true << false << QStringList()
            << QStringList();
        // The choice goes from {1} to {} to {2}. The limit now blocks 1, although that role was
        // assigned at the start.
        QTest::newRow("custom limit moves to the other role")
            << twoCustom << true << QStringList{"1", "2"} << "1" << false << false << false
            << QStringList{"仅可选择一个自定义角色"} << QStringList{"2"};
        // A given reason replaces the default text. Its markup stays raw in the tooltip lines, and
        // the click leaves the role chosen.
        QTest::newRow("assigned and not unbindable, with reason")
            << QList<RoleOption>{role("3", "ADMINISTRATOR", Assigned | NoUnbind, QStringLiteral("<b>内置</b>"))}
            << true << QStringList{"3"} << "3" << true << false << true << QStringList{"<b>内置</b>"}
            << QStringList{"3"};
        // A reason of white space only counts as none, so the default text appears.
        QTest::newRow("assigned and not unbindable, blank reason")
            << QList<RoleOption>{role("3", "ADMINISTRATOR",
                                      Assigned | NoUnbind, QStringLiteral("  "))}
            << true << QStringList() << "3" << true << false << true << QStringList{"不可解除"} << QStringList{"3"};
        QTest::newRow("unassigned and not bindable")
            << QList<RoleOption>{role("4", "CUSTOM", NoBind)} << true << QStringList{"4"} << "4" << false
            << false << true << QStringList{"不可分配"} << QStringList();
        // NoUnbind binds only a role that was assigned at the start. Role 5 was not, so its chip
        // stays enabled after being chosen.
        QTest::newRow("a new choice can always be undone")
            << QList<RoleOption>{role("5", "CUSTOM", NoUnbind)} << true << QStringList{"5"} << "5" << true
            << true << false << QStringList() << QStringList{"5"};
        QTest::newRow("undone back to the reported state")
            << QList<RoleOption>{role("5", "CUSTOM", NoUnbind)} << true << QStringList{"5", "5"} << "5"
            << false << true << false << QStringList() << QStringList();
        // The mirror case: NoBind does not lock a role that started out assigned, so the second
        // click restores what the first removed.
        QTest::newRow("removed unbindable role can be taken back")
            << QList<RoleOption>{role("6", "MEMBER", Assigned | NoBind)} << true
            << QStringList{"6", "6"} << "6" << true << true << false << QStringList() << QStringList{"6"};
        // Two lines apply here, and the lock reason comes before the note on the binding state.
        QTest::newRow("assigned but not in force")
            << QList<RoleOption>{role("7", "MEMBER", Assigned | NotEffective | NoUnbind)}
            << true << QStringList() << "7" << true << false << true << QStringList{"不可解除", "已绑定（未生效）"}
            << QStringList{"7"};
        QTest::newRow("not in force but changeable")
            << QList<RoleOption>{role("7", "MEMBER", Assigned | NotEffective)} << true
            << QStringList() << "7" << true << true << false << QStringList{"已绑定（未生效）"} << QStringList{"7"};
        // Role 8 has no chip, yet it stays in the chosen set, so saving that set does not drop it.
        // It keeps its place before the newly added 9.
        QTest::newRow("super administrator hidden but kept")
            << QList<RoleOption>{role("8", "SUPER_ADMINISTRATOR", Assigned), role("9", "MEMBER")} << true
            << QStringList{"9"} << "9" << true << true << false << QStringList() << QStringList{"8", "9"};
        QTest::newRow("field disabled")
            << QList<RoleOption>{role("9", "MEMBER", Assigned)} << false << QStringList{"9"} << "9" << true
            << false << false << QStringList() << QStringList{"9"};
    }

    void chipRules()
    {
        QFETCH(QList<RoleOption>, options);
        QFETCH(bool, enabled);
        QFETCH(QStringList, clicks);
        QFETCH(QString, chipId);

        Form form(options, false);
        form.field->setChangesEnabled(enabled);
        // Clicks go to the chips directly, disabled ones included, to prove that those change
        // nothing.
        for (const QString &id : std::as_const(clicks))
            form.click(id.toLatin1().constData());

        SelectableChip *chip = form.chip(chipId.toLatin1().constData());
        QVERIFY(chip);
        QCOMPARE(chip->objectName(), QStringLiteral("role-binding-") + chipId);
        QTEST(chip->isChecked(), "checked");
        QTEST(chip->isEnabled(), "chipEnabled");
        QTEST(chip->locked(), "locked");
        QTEST(chip->toolTipLines(), "tooltip");
        QTEST(idsOf(form.field->chosen()), "chosen");
        // toolTipLines() holds the raw text, while toolTip() is what Qt renders and could take as
        // rich text. A reason containing markup must therefore reach it escaped.
        QVERIFY(!chip->toolTip().contains(QStringLiteral("<b>")));
        // Clicks on disabled chips report nothing.
        const bool anyEnabledClick = enabled && !clicks.isEmpty() && form.reported.size() == clicks.size();
        // Either each click was reported or none was; a row that mixes both outcomes fails.
        const bool lockedClicks = !clicks.isEmpty() && form.reported.isEmpty();
        QVERIFY(clicks.isEmpty() || anyEnabledClick || lockedClicks);
        if (!form.reported.isEmpty())
            QTEST(form.reported.last(), "chosen");
        if (!enabled)
            QVERIFY(form.reported.isEmpty());
    }

    // An assigned but hidden role leaves the field without chips, yet the notice for an empty list
    // must not appear, and an existing user passes validation.
    void superAdministratorHasNoChip()
    {
        Form form({role("8", "SUPER_ADMINISTRATOR", Assigned)}, false);
        QVERIFY(!form.chip("8"));
        QCOMPARE(form.field->objectName(), QStringLiteral("edit-user-roles"));
        QVERIFY(!form.root.findChild<QLabel *>(QStringLiteral("user-roles-empty")));
        QVERIFY(form.scope->validate());
    }

    // Traces the message through its states: absent at first, set by validate(), cleared by
    // choosing 1, still absent after 1 is deselected, set again by the next validate() and cleared
    // by choosing 2.
    void newUserNeedsARole()
    {
        Form form({role("1", "MEMBER"), role("2", "MEMBER")}, true);
        QCOMPARE(form.field->objectName(), QStringLiteral("new-user-roles"));
        QVERIFY(!form.field->shownError());
        QVERIFY(!form.scope->validate());
        QCOMPARE(form.field->shownError(), QStringLiteral("请至少分配一个包含可用权限的角色"));
        form.click("1");
        QVERIFY(!form.field->shownError());
        // Once the message is gone, only the next check brings it back.
        form.click("1");
        QVERIFY(!form.field->shownError());
        QVERIFY(!form.scope->validate());
        form.click("2");
        QVERIFY(!form.field->shownError());
        QVERIFY(form.scope->validate());
        // The deselection in the middle is reported as an empty set, not skipped.
        QCOMPARE(form.reported, (QList<QStringList>{{"1"}, {}, {"2"}}));
    }

    // Hidden roles do not count as a choice to offer: the notice shows, and validation still
    // demands a role.
    void newUserWithoutVisibleRoles()
    {
        Form form({role("8", "SUPER_ADMINISTRATOR")}, true);
        auto *empty = form.root.findChild<QLabel *>(QStringLiteral("user-roles-empty"));
        QVERIFY(empty && empty->isVisible());
        QCOMPARE(empty->text(), QStringLiteral("暂无可分配的角色，请先创建并配置角色权限。"));
        QVERIFY(!form.scope->validate());
        QCOMPARE(form.field->shownError(), QStringLiteral("请至少分配一个包含可用权限的角色"));
    }

    void disabledChipShowsItsTooltip()
    {
        Form form({role("4", "CUSTOM", NoBind, QStringLiteral("<i>无权</i>"))}, false);
        SelectableChip *chip = form.chip("4");
        QVERIFY(!chip->isEnabled());
        // Sending the help event directly avoids waiting for the hover delay. Disabled widgets
        // still receive it, which is how the user learns why a chip is blocked.
        QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), chip->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(chip, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().contains(QStringLiteral("&lt;i&gt;无权&lt;/i&gt;")));
        // The tooltip is shared by the whole application, so it is hidden again here.
        QToolTip::hideText();
    }
};

QTEST_MAIN(TestUserRolesField)
#include "tst_user_roles_field.moc"
