/*
 * Exercises the widgets that edit and display a user's department and position assignments. The
 * Editor fixture puts the editing widget into a form in a window and records each list of drafts
 * it reports. Tests click buttons and pick entries by their text, then compare three views of the
 * result: the fields on screen, the form's validation and the last report. Fields are found by
 * object names that hold the line number, so a lookup has to be repeated after lines are added or
 * removed. The last tests cover the read-only display, which needs no form.
 */
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/fields/app_dropdown_field.h"
#include "foundation/ui/form_scope.h"
#include "tenancy/models/organization_data.h"
#include "tenancy/pick_entry.h"
#include "tenancy/tenancy_fixture.h"
#include "tenancy/ui/users/user_assignments_editor.h"
#include "tenancy/ui/users/user_assignments_value.h"

#include <QAbstractButton>

#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;

namespace {

using Choice = AppDropdownField<QString>;

// Serves departments and positions alike: the parent of a department is the department above it,
// and the parent of a position is the department it belongs to. Without a parent the entry is at
// the top.
DirectoryEntry entry(const char *id, const QString &name, const char *parent = nullptr)
{
    std::optional<DomainId> parentId;
    if (parent)
        parentId = DomainId(QString::fromLatin1(parent));
    return DirectoryEntry{DomainId(QString::fromLatin1(id)), name, QStringLiteral("ENABLED"), std::nullopt, parentId};
}

// The position id and its name are set separately, so a stored position whose name is missing can
// be built as well.
UserAssignment assignment(const char *department, const QString &departmentName, const char *position = nullptr,
                          std::optional<QString> positionName = std::nullopt)
{
    std::optional<DomainId> positionId;
    if (position)
        positionId = DomainId(QString::fromLatin1(position));
    return UserAssignment{DomainId(QString::fromLatin1(department)), departmentName, positionId,
                          std::move(positionName)};
}

//! Departments 1 (总部), 2 (总部 / 研发), 3 (销售); positions 21 and 22 of 2, 31 of 3.
OrganizationOptions options()
{
    // Department 1 has no positions of its own, which the tests use to get a position field with
    // nothing to pick.
    return OrganizationOptions({entry("1", QStringLiteral("总部")), entry("2", QStringLiteral("研发"), "1"),
                                entry("3", QStringLiteral("销售"))},
                               {entry("21", QStringLiteral("工程师"), "2"), entry("22", QStringLiteral("经理"), "2"),
                                entry("31", QStringLiteral("<b>销售</b>"), "3")});
}

// Writes each draft as department/position, with "-" for a missing position. Department 2 with
// position 22 becomes "2/22", and before the position is picked it is "2/-".
QStringList draftsText(const QList<AssignmentDraft> &drafts)
{
    QStringList out;
    for (const AssignmentDraft &draft : drafts)
        out.append(draft.department.value() + QLatin1Char('/')
                   + (draft.position ? draft.position->value() : QStringLiteral("-")));
    return out;
}

//! The editor in a shown form, with every report recorded.
struct Editor
{
    // The callback captures this to fill reports, so an Editor must stay where it was built.
    // Adding the widget to the layout makes window.home its parent, so the raw editor pointer
    // doesn't own it.
    explicit Editor(QList<UserAssignment> initial = {}, OrganizationOptions offered = options())
    {
        auto *layout = new QVBoxLayout(window.home);
        scope = new FormScope(window.home);
        editor = new UserAssignmentsEditor(std::move(offered), std::move(initial),
                                           [this](QList<AssignmentDraft> drafts) { reports.append(draftsText(drafts)); });
        layout->addWidget(editor);
        layout->addStretch(1);
    }

    // Returns null when there is no such line, which the tests use to check that a line is absent.
    Choice *department(int index) const
    {
        return window.home->findChild<Choice *>(QStringLiteral("assignment-department-") + QString::number(index));
    }
    // The name also holds the department id, so choosing another department leads to a field with
    // another name. The id is empty while the line has no department.
    Choice *position(int index, const QString &departmentId) const
    {
        return window.home->findChild<Choice *>(QStringLiteral("assignment-position-") + QString::number(index) + '-'
                                        + departmentId);
    }
    AppButton *add() const { return window.home->findChild<AppButton *>(QStringLiteral("add-assignment")); }
    AppButton *remove(int index) const
    {
        return window.home->findChild<AppButton *>(QStringLiteral("remove-assignment-") + QString::number(index));
    }

    TenancyWindow window;
    FormScope *scope = nullptr;
    UserAssignmentsEditor *editor = nullptr;
    QList<QStringList> reports;
};

} // namespace

// Lets the list be stored in a QVariant for addColumn and QFETCH. The macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(QList<UserAssignment>)

class TestUserAssignments : public QObject
{
    Q_OBJECT

private slots:
    void departmentPaths()
    {
        // Beyond a plain chain, the data holds a department whose parent 99 doesn't exist and two
        // departments, 6 and 7, that name each other as parent.
        QList<DirectoryEntry> departments{entry("1", QStringLiteral("总部")), entry("2", QStringLiteral("研发"), "1"),
                                          entry("4", QStringLiteral("前端"), "2"),
                                          entry("5", QStringLiteral("孤儿"), "99"),
                                          entry("6", QStringLiteral("甲"), "7"), entry("7", QStringLiteral("乙"), "6")};
        // The qualified name is needed because this test slot has the same name and would hide the
        // function.
        const auto paths = quorvine::tenancy::departmentPaths(departments);
        QCOMPARE(paths.value(DomainId(QStringLiteral("4"))), QStringLiteral("总部 / 研发 / 前端"));
        // A missing parent is ignored and the department stands at the top. The loop is cut above
        // 7, so 6 reads as a child of 7 and 7 has no parent in its path.
        QCOMPARE(paths.value(DomainId(QStringLiteral("5"))), QStringLiteral("孤儿"));
        QCOMPARE(paths.value(DomainId(QStringLiteral("6"))), QStringLiteral("乙 / 甲"));
        // The departments screen labels a loop the same way.
        QCOMPARE(paths.value(DomainId(QStringLiteral("7"))), QStringLiteral("乙"));
    }

    void addChooseAndRemove()
    {
        Editor e;
        QVERIFY(!e.department(0));
        QTest::mouseClick(e.add(), Qt::LeftButton);
        QVERIFY(e.department(0));
        QVERIFY(e.position(0, QString()));
        QVERIFY(!e.position(0, QString())->interactive());
        // Adding a line is reported at once, but a line without a department gives no draft, so
        // the single report is empty.
        QCOMPARE(e.reports, (QList<QStringList>{{}}));

        // An empty line blocks the save.
        QVERIFY(!e.scope->validate());
        QCOMPARE(e.department(0)->shownError(), QStringLiteral("请选择部门"));

        QVERIFY(pickEntry(e.department(0), QStringLiteral("总部 / 研发")));
        Choice *position = e.position(0, QStringLiteral("2"));
        QVERIFY(position);
        QCOMPARE(position->entryCount(), 2);
        QCOMPARE(e.reports.last(), (QStringList{"2/-"}));
        // The department alone isn't enough: a line added by hand needs a position too, although
        // its unfinished draft has already been reported.
        QVERIFY(!e.scope->validate());
        QCOMPARE(position->shownError(), QStringLiteral("请选择职位"));
        QVERIFY(pickEntry(position, QStringLiteral("经理")));
        QCOMPARE(e.reports.last(), (QStringList{"2/22"}));

        // A second line cannot take department 2.
        QTest::mouseClick(e.add(), Qt::LeftButton);
        QCOMPARE(e.department(1)->entryCount(), 2);
        QVERIFY(!pickEntry(e.department(1), QStringLiteral("总部 / 研发")));
        QVERIFY(pickEntry(e.department(1), QStringLiteral("销售")));
        // The exclusion works both ways. With 3 taken by the second line, the first is left with 1
        // and its own 2.
        QCOMPARE(e.department(0)->entryCount(), 2);
        QCOMPARE(e.reports.last(), (QStringList{"2/22", "3/-"}));

        // A new department clears the position and gives a fresh choice.
        QPointer<Choice> oldPosition = e.position(0, QStringLiteral("2"));
        QVERIFY(pickEntry(e.department(0), QStringLiteral("总部")));
        QVERIFY(e.position(0, QStringLiteral("1")));
        QCOMPARE(e.position(0, QStringLiteral("1"))->value(), std::nullopt);
        QVERIFY(!oldPosition);
        // The fresh, empty position blocks the save at once.
        QVERIFY(!e.scope->validate());
        QCOMPARE(e.position(0, QStringLiteral("1"))->shownError(), QStringLiteral("请选择职位"));
        QCOMPARE(e.reports.last(), (QStringList{"1/-", "3/-"}));

        // Removing the first line renames the second and keeps its widgets.
        QPointer<Choice> second = e.department(1);
        QTest::mouseClick(e.remove(0), Qt::LeftButton);
        QCOMPARE(e.department(0), second.data());
        QVERIFY(!e.department(1));
        QVERIFY(e.position(0, QStringLiteral("3")));
        QCOMPARE(e.reports.last(), (QStringList{"3/-"}));
        QTest::mouseClick(e.remove(0), Qt::LeftButton);
        QCOMPARE(e.reports.last(), QStringList());
        QCOMPARE(e.editor->drafts().size(), 0);
    }

    // Stored lines have to pass validation in every row, even when the department or position is
    // no longer offered. Such a choice keeps its stored name plus a suffix, and a position without
    // a name gets a general label. An offered department shows its full path instead of the stored
    // short name. A stored line without a position is valid, unlike a newly added one.
    void storedAssignments_data()
    {
        QTest::addColumn<QList<UserAssignment>>("initial");
        QTest::addColumn<QString>("departmentLabel");
        QTest::addColumn<QString>("positionLabel");
        QTest::addColumn<bool>("valid");

        QTest::newRow("offered") << QList<UserAssignment>{assignment("2", "研发", "21", "工程师")}
                                 << QStringLiteral("总部 / 研发") << QStringLiteral("工程师") << true;
        QTest::newRow("department no longer offered")
            << QList<UserAssignment>{assignment("9", "<i>旧部门</i>", "91", "旧职")}
            << QStringLiteral("<i>旧部门</i>（当前不可选）") << QStringLiteral("旧职（当前不可选）") << true;
        QTest::newRow("position without name no longer offered")
            << QList<UserAssignment>{assignment("3", "销售", "39")} << QStringLiteral("销售")
            << QStringLiteral("原职位（当前不可选）") << true;
        QTest::newRow("stored without position stays valid")
            << QList<UserAssignment>{assignment("3", "销售")} << QStringLiteral("销售") << QString() << true;
    }

    void storedAssignments()
    {
        QFETCH(QList<UserAssignment>, initial);
        Editor e(initial);
        const UserAssignment stored = initial.first();
        QTEST(e.department(0)->selectedLabel(), "departmentLabel");
        Choice *position = e.position(0, stored.departmentId.value());
        QVERIFY(position);
        QTEST(position->selectedLabel(), "positionLabel");
        QTEST(e.scope->validate(), "valid");
        QCOMPARE(draftsText(e.editor->drafts()).size(), 1);
        // Building the editor from stored data must not count as a change, so nothing is reported.
        QVERIFY(e.reports.isEmpty());
    }

    void aDepartmentStoredTwiceShowsOneLine()
    {
        // The first entry for department 2 wins and keeps position 21. The later one without a
        // position is dropped, so three entries give two lines.
        Editor e({assignment("2", "研发", "21", "工程师"), assignment("2", "研发"), assignment("3", "销售")});
        QCOMPARE(e.editor->rowCount(), 2);
        QCOMPARE(e.department(0)->selectedLabel(), QStringLiteral("总部 / 研发"));
        QCOMPARE(e.position(0, QStringLiteral("2"))->selectedLabel(), QStringLiteral("工程师"));
        QCOMPARE(e.department(1)->selectedLabel(), QStringLiteral("销售"));
        QCOMPARE(draftsText(e.editor->drafts()), (QStringList{"2/21", "3/-"}));
    }

    void unavailableDepartmentIsNotOfferedToOtherLines()
    {
        Editor e({assignment("9", "旧部门")});
        QTest::mouseClick(e.add(), Qt::LeftButton);
        // The new line is offered the three known departments. The first line has four, because
        // its own department 9 is added to its choices alone.
        QCOMPARE(e.department(1)->entryCount(), 3);
        QCOMPARE(e.department(0)->entryCount(), 4);
    }

    // Stored lines are all kept, here 300 of them, so that opening an editor can't lose data. The
    // limit applies to the add button, which goes off once maxRows lines have been added.
    void limitsAddedLinesOnly()
    {
        QList<UserAssignment> many;
        QList<DirectoryEntry> departments;
        for (int i = 0; i < 300; ++i) {
            // The array has to outlive both calls below, which read its raw characters. Both copy
            // the text into a QString.
            const QByteArray id = QByteArray::number(1000 + i);
            many.append(assignment(id.constData(), QStringLiteral("部门%1").arg(i)));
            departments.append(entry(id.constData(), QStringLiteral("部门%1").arg(i)));
        }
        Editor e(many, OrganizationOptions(departments, {}));
        QCOMPARE(e.editor->rowCount(), 300);
        QVERIFY(e.department(299));
        QVERIFY(!e.add()->isEnabled());

        Editor fresh({}, OrganizationOptions(departments, {}));
        for (int i = 0; i < UserAssignmentsEditor::maxRows; ++i)
            QTest::mouseClick(fresh.add(), Qt::LeftButton);
        QCOMPARE(fresh.editor->rowCount(), UserAssignmentsEditor::maxRows);
        QVERIFY(!fresh.add()->isEnabled());
        // One more click on the disabled button must leave the number of lines as it is.
        QTest::mouseClick(fresh.add(), Qt::LeftButton);
        QCOMPARE(fresh.editor->rowCount(), UserAssignmentsEditor::maxRows);
    }

    void disabledEditorChangesNothing()
    {
        Editor e({assignment("2", "研发", "21", "工程师")});
        e.editor->setChangesEnabled(false);
        QVERIFY(!e.add()->isEnabled());
        QVERIFY(!e.remove(0)->isEnabled());
        QVERIFY(!e.department(0)->interactive());
        QVERIFY(!e.position(0, QStringLiteral("2"))->interactive());
        // The click goes to a disabled button, so the line must survive and no report may be made.
        QTest::mouseClick(e.remove(0), Qt::LeftButton);
        QCOMPARE(e.editor->rowCount(), 1);
        QVERIFY(e.reports.isEmpty());
    }

    // Entries are laid out two to a line, so three give lines of 2 and 1. No entries give no lines
    // at all.
    void valueLines_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("perLine");
        QTest::newRow("none") << 0 << QList<int>{};
        QTest::newRow("one") << 1 << QList<int>{1};
        QTest::newRow("three") << 3 << QList<int>{2, 1};
        QTest::newRow("four") << 4 << QList<int>{2, 2};
    }

    void valueLines()
    {
        QFETCH(int, count);
        QList<UserAssignment> entries;
        // Each entry uses department 1, and all of them are still shown: the display doesn't merge
        // repeats as the editor does.
        for (int i = 0; i < count; ++i)
            entries.append(assignment("1", QStringLiteral("部门%1").arg(i), "2", QStringLiteral("岗位")));
        UserAssignmentsValue value(entries);
        QList<int> perLine;
        for (QWidget *line : value.lines())
            perLine.append(int(line->findChildren<QWidget *>(QStringLiteral("user-assignment-entry")).size()));
        QTEST(perLine, "perLine");
    }

    // A position name of blanks is treated as missing, so the text is the department alone. The
    // entry text keeps "<b>" as it is, while the tooltip escapes it, because Qt would otherwise
    // render it as rich text.
    void valueTooltips()
    {
        UserAssignmentsValue value({assignment("1", "<b>研发</b>", "2", "  "), assignment("3", "销售", "4", "经理")});
        const auto entries = value.findChildren<QWidget *>(QStringLiteral("user-assignment-entry"));
        QCOMPARE(entries.size(), 2);
        QCOMPARE(UserAssignmentsValue::entryText(value.entries().at(0)), QStringLiteral("<b>研发</b>"));
        QCOMPARE(UserAssignmentsValue::entryText(value.entries().at(1)), QStringLiteral("销售 经理"));
        QVERIFY(entries.at(0)->toolTip().contains(QStringLiteral("&lt;b&gt;研发&lt;/b&gt;")));
        QVERIFY(entries.at(1)->toolTip().contains(QStringLiteral("销售 经理")));
    }
};

// Widgets need a full application object, which this macro creates before running the tests.
QTEST_MAIN(TestUserAssignments)
#include "tst_user_assignments.moc"
