// The keyboard rule every dialog of the console shares: the first editable
// field focused on open, Tab and Shift+Tab in the visual order (fields top
// to bottom, then the actions, the close button last), Escape as the close
// button. One table over the dialogs the gallery shows.
#include "session_fixture.h"

#include "app/login/change_password_dialog.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/dialogs/admin_password_dialog.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/ui/navigator_route.h"
#include "foundation/ui/root_navigator.h"
#include "support/keys.h"
#include "tenancy/models/editor_view_model.h"
#include "tenancy/ui/common/editor_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace session_testing;
using namespace quorvine;
using foundation::NavigatorRoute;
using foundation::RootNavigator;
using tenancy::EditField;
using tenancy::EditorDialog;
using tenancy::EditorDialogOptions;
using tenancy::EditorValues;

namespace {

// Selects the dialog in Screen::open(); the three editor values share its default branch and
// differ only in the options built by editor().
enum class Sample { Confirm, AdminPassword, ChangePassword, Editor, SectionedEditor, LockedEditor };

// A save that succeeds at once. The test sends only Tab, Shift+Tab and Escape, so it just
// completes the options.
QCoro::Task<> saved(EditorValues)
{
    co_return;
}

// Two filled values and one choice list. The empty value of "parent" equals the key of its first
// choice, so that entry is the current one.
QList<EditField> departmentFields()
{
    return {
        EditField{QStringLiteral("name"), QStringLiteral("部门名称"), QStringLiteral("财务部"), {}, {}, 50, {}},
        EditField{QStringLiteral("code"), QStringLiteral("部门编码"), QStringLiteral("FIN-01"), {}, {}, 50, {}},
        EditField{QStringLiteral("parent"), QStringLiteral("上级部门"), QString(), {},
                  QList<QPair<QString, QString>>{{"", "无（顶级部门）"}, {"1", "总部"}}, 50, {}},
    };
}

// Builds the editor variants from one set of fields, so a difference in Tab order can only come
// from the extras or from the lock.
QWidget *editor(Sample sample)
{
    EditorDialogOptions options;
    options.title = QStringLiteral("编辑部门");
    options.fields = departmentFields();
    options.onSave = saved;
    if (sample == Sample::SectionedEditor) {
        options.sectioned = true;
        options.note = QStringLiteral("修改后立即生效，已有任职信息保留。");
        // Both extras are built by callbacks that receive the busy state: the check box is
        // disabled while busy, and the button below gets an empty function in place of its
        // handler.
        options.extraContent = [](bool busy) {
            auto *box = new QCheckBox(QStringLiteral("同时停用下级部门"));
            box->setObjectName(QStringLiteral("sample-extra-check"));
            box->setEnabled(!busy);
            return box;
        };
        options.extraActions = [](bool busy) {
            auto *reset = new foundation::ActionButton(QStringLiteral("重置密码"),
                                                       busy ? std::function<void()>() : [] {});
            reset->setObjectName(QStringLiteral("sample-extra-action"));
            return QList<QWidget *>{reset};
        };
    }
    options.lockFields = sample == Sample::LockedEditor;
    return new EditorDialog(std::move(options));
}

//! The key the operator would name for the focused control: its own, or
//! that of the nearest named control around it.
QString focusedKey()
{
    // Walks up from the focused widget because focus often sits on an unnamed inner part of a
    // control. The route test comes before the name test, so a route reads as "<route>" even if it
    // has an object name. Names starting with "qt_" are Qt's own for inner widgets and are passed
    // over.
    for (QWidget *widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (qobject_cast<NavigatorRoute *>(widget))
            return QStringLiteral("<route>");
        if (!widget->objectName().isEmpty() && !widget->objectName().startsWith(QLatin1String("qt_")))
            return widget->objectName();
    }
    return QStringLiteral("<none>");
}

// A shown window filled by a navigator, with a plain home widget from which the dialogs are
// opened. The fixture is declared before the window and so outlives it, which keeps the session
// valid while dialogs using it are torn down.
class Screen
{
public:
    Screen()
    {
        window = std::make_unique<QWidget>();
        window->resize(1000, 760);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new RootNavigator(window.get());
        layout->addWidget(navigator);
        home = new QWidget;
        navigator->setHome(home);
        window->show();
        // Key clicks go to QApplication::focusWidget(), which is null unless a window is active.
        QApplication::setActiveWindow(window.get());
    }

    // Starts the dialog and returns without waiting for its answer; the detached task goes on
    // while the test types. Callers therefore have to wait for the route and the focus.
    void open(Sample sample)
    {
        switch (sample) {
        case Sample::Confirm:
            foundation::detach(foundation::confirmAction(home, QStringLiteral("删除 角色“财务”？")), "confirm");
            break;
        case Sample::AdminPassword:
            foundation::detach(foundation::showAdminPasswordDialog(home), "admin password");
            break;
        case Sample::ChangePassword:
            // This dialog works on the session, so a signed-in one is restored before it opens.
            fixture.restoreSignedIn();
            foundation::detach(app::showChangePasswordDialog(home, *fixture.session), "change password");
            break;
        default: {
            foundation::AppDialogSettings settings;
            // The test's Escape still has to close the editor with this off.
            settings.barrierDismissible = false;
            foundation::detach(foundation::showAppDialog(home, editor(sample), std::move(settings)), "editor");
        }
        }
    }

    NavigatorRoute *route() const { return navigator->topRoute(); }

    SessionFixture fixture;
    std::unique_ptr<QWidget> window;
    RootNavigator *navigator = nullptr;
    QWidget *home = nullptr;
};

} // namespace

class DialogFocusTest : public QObject
{
    Q_OBJECT

private slots:
    // A row starting with "<route>" describes a dialog with no editable field: the route itself
    // holds the focus on open and Tab never returns to it.
    void tabFollowsTheVisualOrder_data()
    {
        QTest::addColumn<Sample>("sample");
        //! The focus on open, then every stop of Tab until it comes round.
        QTest::addColumn<QStringList>("order");

        const QString close = QStringLiteral("app-dialog-close");
        QTest::addRow("confirmation") << Sample::Confirm
                                      << QStringList{QStringLiteral("<route>"), QStringLiteral("dialog-confirm"), close};
        QTest::addRow("administrator password")
            << Sample::AdminPassword
            // The confirm button waits for six digits: no stop before them.
            << QStringList{QStringLiteral("admin-password-field"), close};
        QTest::addRow("change password")
            << Sample::ChangePassword
            << QStringList{QStringLiteral("current-password"), QStringLiteral("new-password"),
                           QStringLiteral("confirm-new-password"), QStringLiteral("dialog-confirm"), close};
        QTest::addRow("editor") << Sample::Editor
                                << QStringList{QStringLiteral("edit-name"), QStringLiteral("edit-code"),
                                               QStringLiteral("edit-parent"), QStringLiteral("editor-save"),
                                               close};
        QTest::addRow("editor with extras")
            << Sample::SectionedEditor
            << QStringList{QStringLiteral("edit-name"), QStringLiteral("edit-code"),
                           QStringLiteral("edit-parent"), QStringLiteral("sample-extra-check"),
                           QStringLiteral("sample-extra-action"), QStringLiteral("editor-save"), close};
        // Locking takes all three fields out of the Tab order, so the dialog behaves like the
        // plain confirmation.
        QTest::addRow("editor with locked fields")
            << Sample::LockedEditor
            << QStringList{QStringLiteral("<route>"), QStringLiteral("editor-save"), close};
    }

    // Walks one full round forward, one full round backward, then presses Escape. Expected lists
    // are derived from the row's order, so a new dialog needs only a new row.
    void tabFollowsTheVisualOrder()
    {
        QFETCH(Sample, sample);
        QFETCH(QStringList, order);
        Screen screen;
        screen.open(sample);
        QTRY_VERIFY(screen.route());
        // Focus may arrive later than the route, and typing before it settles would shift the
        // whole sequence.
        QTRY_COMPARE(focusedKey(), order.first());

        // Forward: each stop once, then round to the first control again
        // (the route itself is no stop).
        const QStringList stops = order.first() == QLatin1String("<route>") ? order.mid(1) : order;
        QStringList forward;
        for (qsizetype i = 0; i < stops.size(); ++i) {
            // The target is looked up again for every press, because the previous one moved the
            // focus.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            forward.append(focusedKey());
        }
        // With a field focused on open, the first Tab leaves it, so the list starts at the second
        // stop and ends at the first: the editor expects edit-code, edit-parent, editor-save,
        // close, edit-name. From the route, the first Tab enters the first stop, so the
        // confirmation expects dialog-confirm, then close.
        QStringList expectedForward = stops.mid(order.first() == QLatin1String("<route>") ? 0 : 1);
        if (order.first() != QLatin1String("<route>"))
            expectedForward.append(stops.first());
        QCOMPARE(forward, expectedForward);

        // Backward from there walks the same stops the other way.
        QStringList backward;
        for (qsizetype i = 0; i < stops.size(); ++i) {
            // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            backward.append(focusedKey());
        }
        QStringList expectedBackward;
        const qsizetype at = stops.indexOf(forward.last());
        // Steps back from the last forward stop; adding twice the size keeps the index from going
        // negative. For the editor, at is 0 of 5 stops: i = 1 gives (0 - 1 + 10) % 5 = 4, the
        // close button, and i = 5 gives 0, edit-name again.
        for (qsizetype i = 1; i <= stops.size(); ++i)
            expectedBackward.append(stops.at((at - i + 2 * stops.size()) % stops.size()));
        QCOMPARE(backward, expectedBackward);

        NavigatorRoute *route = screen.route();
        // Closing may delete the route, so it is watched through a QPointer and not the raw
        // pointer.
        const QPointer<NavigatorRoute> guard(route);
        // The backward round ended where it began, so Escape is pressed from the first field, or
        // from the close button in the "<route>" rows.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!guard || !guard->isActive());
    }
};

QTEST_MAIN(DialogFocusTest)
#include "tst_dialog_focus.moc"
