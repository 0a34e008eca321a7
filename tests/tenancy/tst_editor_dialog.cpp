/*
 * Checks the editor dialog through its real widgets, with saves that go through the user
 * repository to a fake service. Editor builds the fixture, the window, the options and the open
 * dialog, and a test may adjust the options before the dialog is shown. The tests then type, click
 * and wait, and read the outcome from the widgets, the recorded requests and the task's result.
 * That result is true after a save, false after the close button and empty after a press on the
 * barrier.
 */
#include "foundation/api_failure.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/buttons/dialog_action_button.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/fields/app_dropdown_field.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/fields/input_error_text.h"
#include "foundation/ui/navigator_route.h"
#include "support/task_runner.h"
#include "tenancy/tenancy_fixture.h"
#include "tenancy/tenancy_replies.h"
#include "tenancy/ui/common/editor_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;

namespace {

const QString userPath = QStringLiteral("/api/users/11");

//! The save of a user's name and kind through the repository. A 422 reply
//! becomes an error under the field it names, as the user editor maps it.
QCoro::Task<> saveUser(std::shared_ptr<UserRepository> users, EditorValues values)
{
    // The kind travels as the staff number, so a test can read the dropdown's choice back from
    // staff_no in the request.
    UserDraft draft;
    draft.nickname = editorValue(values, QStringLiteral("nickname"));
    draft.staffNo = editorValue(values, QStringLiteral("kind"));
    try {
        co_await users->update(id("11"), std::move(draft));
    } catch (const ApiFailure &failure) {
        // Other statuses pass through unchanged and reach the dialog as its general error.
        if (failure.status() != 422)
            throw;
        // The key is nickname for every 422, whatever the message says.
        throw FieldFailures({{QStringLiteral("nickname"), failure.message()}});
    }
}

QCoro::Task<> waitOn(AsyncCompletion<void> gate)
{
    // The gate is a by-value parameter, so the suspended coroutine holds its own copy and doesn't
    // depend on the caller's.
    co_await gate.wait();
}

// Trims for the test alone and gives no value when the text passes, so "  Li Si " is accepted and
// keeps its spaces.
std::optional<QString> required(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("请输入名称");
    return std::nullopt;
}

//! A dialog opened from the window's home, with a nickname and a kind.
struct Editor
{
    // Adjust runs after the defaults are set, so it can replace any of them, onSave included. The
    // dialog is looked up last, because it exists only once showEditorDialog has been called.
    explicit Editor(std::function<void(EditorDialogOptions &)> adjust = {})
    {
        EditorDialogOptions options;
        options.title = QStringLiteral("编辑用户");
        // The 20 is the nickname's maximum length, which showsTheFields reads back from the
        // widget.
        options.fields = {
            EditField{QStringLiteral("nickname"), QStringLiteral("昵称"), QStringLiteral("张三"), required, {}, 20, {}},
            EditField{QStringLiteral("kind"), QStringLiteral("类型"), QString(), {},
                      QList<QPair<QString, QString>>{{"", "未选择"}, {"A", "甲"}, {"B", "乙"}}, 50, {}},
        };
        std::shared_ptr<UserRepository> users = fixture.repositories.users();
        // The shared pointer is copied into the callback and again into the coroutine, so the
        // repository lives as long as a running save.
        options.onSave = [users](EditorValues values) { return saveUser(users, std::move(values)); };
        if (adjust)
            adjust(options);
        // The unfinished task is stored, not awaited: it ends when the dialog closes, which a test
        // brings about later.
        result = std::make_unique<QCoro::Task<std::optional<bool>>>(showEditorDialog(window.home, std::move(options)));
        dialog = window.find<EditorDialog>(QStringLiteral("editor-dialog"));
    }

    QLineEdit *nickname() const { return window.find<QLineEdit>(QStringLiteral("edit-nickname")); }
    AppTextField *nicknameField() const { return window.find<AppTextField>(QStringLiteral("edit-nickname")); }
    AppDropdownField<QString> *kind() const
    {
        return window.find<AppDropdownField<QString>>(QStringLiteral("edit-kind"));
    }
    DialogActionButton *save() const { return window.find<DialogActionButton>(QStringLiteral("editor-save")); }
    InputErrorText *error() const { return window.find<InputErrorText>(QStringLiteral("editor-error")); }
    // A hidden error counts as no error, even if its widget still holds a text. Visibility is
    // asked relative to the dialog, so it doesn't depend on the window itself being on screen.
    QString shownError() const { return error()->isVisibleTo(dialog) ? error()->text() : QString(); }
    // Moves the stored task out, so it may be called once per editor, and after the step that
    // closes the dialog.
    std::optional<bool> finish() { return runTask(std::move(*result)); }
    bool routeOpen() const
    {
        // A route that is gone and one that is still found but no longer active both count as
        // closed.
        auto *route = window.find<NavigatorRoute>(QStringLiteral("editor-dialog-route"));
        return route && route->isActive();
    }

    // Members are destroyed in reverse order: the task goes before the window, and the window
    // before the fixture that serves it.
    TenancyFixture fixture;
    TenancyWindow window;
    std::unique_ptr<QCoro::Task<std::optional<bool>>> result;
    // Becomes null by itself when the dialog is deleted, so a test can't read a stale pointer.
    QPointer<EditorDialog> dialog;
};

} // namespace

// Each slot builds its own Editor, so replies and recorded requests don't carry over between
// tests.
class EditorDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void showsTheFields()
    {
        Editor editor([](EditorDialogOptions &options) {
            options.title = QStringLiteral("<b>编辑</b>");
            options.note = QStringLiteral("<i>说明</i>");
        });
        QVERIFY(editor.dialog);
        QCOMPARE(editor.window.find<QWidget>(QStringLiteral("editor-body"))->width(), EditorDialog::bodyWidth);
        QCOMPARE(editor.nickname()->text(), QStringLiteral("张三"));
        QCOMPARE(editor.window.find<AppTextField>(QStringLiteral("edit-nickname"))->options().maxLength, std::optional<int>(20));
        // An empty initial choice selects the option whose key is empty.
        QCOMPARE(editor.kind()->value(), std::optional<QString>(QString()));
        QCOMPARE(editor.kind()->selectedLabel(), QStringLiteral("未选择"));
        QCOMPARE(editor.save()->text(), QStringLiteral("保存"));
        QVERIFY(editor.save()->isEnabled());
        auto *note = editor.window.find<QLabel>(QStringLiteral("editor-note"));
        // The tags must come back as literal characters, hence the check of both text and format.
        QCOMPARE(note->text(), QStringLiteral("<i>说明</i>"));
        QCOMPARE(note->textFormat(), Qt::PlainText);
        QVERIFY(!editor.error()->isVisibleTo(editor.dialog));
    }

    void saveSubmitsUntrimmedTextsAndCloses()
    {
        Editor editor;
        editor.fixture.service.on("PUT", userPath, FakeService::envelope());
        editor.nickname()->setFocus();
        editor.nickname()->clear();
        // The outer spaces are the point of this input: validation looks at the trimmed text, but
        // the request must carry what was typed.
        QTest::keyClicks(editor.nickname(), QStringLiteral("  Li Si "));
        editor.kind()->openMenu();
        // The rows may appear after openMenu returns, so the test waits for them. They follow the
        // order of the options, which puts key B at index 2.
        QTRY_COMPARE(editor.kind()->menuRows().size(), 3);
        QTest::mouseClick(editor.kind()->menuRows().at(2), Qt::LeftButton);
        QTRY_COMPARE(editor.kind()->value(), std::optional<QString>(QStringLiteral("B")));

        QTest::mouseClick(editor.save(), Qt::LeftButton);
        QCOMPARE(editor.finish(), std::optional<bool>(true));
        const QList<RecordedRequest> sent = editor.fixture.service.takeRequests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(bodyText(sent.at(0), "nickname"), QStringLiteral("  Li Si "));
        QCOMPARE(bodyText(sent.at(0), "staff_no"), QStringLiteral("B"));
        QVERIFY(!editor.routeOpen());
    }

    void failedValidationSendsNothing()
    {
        Editor editor;
        editor.nickname()->clear();
        // Three spaces trim to nothing, so the required check rejects them although the field
        // isn't empty.
        QTest::keyClicks(editor.nickname(), QStringLiteral("   "));
        QTest::mouseClick(editor.save(), Qt::LeftButton);
        QCOMPARE(editor.nicknameField()->shownError(), std::optional<QString>(QStringLiteral("请输入名称")));
        // A save starts before the click returns: an idle dialog sent nothing.
        QVERIFY(!editor.dialog->busy());
        QCOMPARE(editor.fixture.service.requests().size(), 0);
        QVERIFY(editor.routeOpen());
    }

    void failuresShowUntilTheFieldIsTouched_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("general");
        QTest::addColumn<QString>("underField");

        // Both rows send the same message, so the status alone decides where it appears: 422 under
        // the nickname, 500 in the general error.
        QTest::newRow("field failure") << 422 << QString() << "<b>昵称已存在</b>";
        QTest::newRow("general failure") << 500 << "<b>昵称已存在</b>" << QString();
    }

    void failuresShowUntilTheFieldIsTouched()
    {
        QFETCH(int, status);
        QFETCH(QString, general);
        QFETCH(QString, underField);
        Editor editor;
        editor.fixture.service.on("PUT", userPath, FakeService::failure(status, status, QStringLiteral("<b>昵称已存在</b>")));
        // Kept from before the save, to prove at the end that the field is still the same widget.
        QLineEdit *line = editor.nickname();
        QTest::mouseClick(editor.save(), Qt::LeftButton);
        // The failed save is over when the button is enabled again and has stopped showing busy;
        // the errors are read after that.
        QTRY_VERIFY_WITH_TIMEOUT(editor.save()->isEnabled() && !editor.save()->busy(), 10000);
        QVERIFY(editor.routeOpen());
        QCOMPARE(editor.shownError(), general);
        QCOMPARE(editor.nicknameField()->shownError().value_or(QString()), underField);
        QCOMPARE(line->text(), QStringLiteral("张三"));

        // Another field's press leaves the nickname's error, clears the general one.
        QTest::mouseClick(editor.kind()->findChild<QWidget *>(QStringLiteral("edit-kind")), Qt::LeftButton);
        editor.kind()->closeMenu();
        QCOMPARE(editor.shownError(), QString());
        QCOMPARE(editor.nicknameField()->shownError().value_or(QString()), underField);
        // The view model must agree with the widgets: the entry is still there in the 422 row and
        // was never made in the 500 row.
        QCOMPARE(editor.dialog->viewModel()->fieldErrors().contains(QStringLiteral("nickname")), !underField.isEmpty());

        // A tap on the own field clears it; the widgets stay the same ones.
        QTest::mouseClick(line, Qt::LeftButton);
        QCOMPARE(editor.nicknameField()->shownError(), std::nullopt);
        QVERIFY(editor.dialog->viewModel()->fieldErrors().isEmpty());
        QCOMPARE(editor.nickname(), line);
    }

    void typingSurvivesNotifications()
    {
        Editor editor;
        editor.fixture.service.on("PUT", userPath, FakeService::failure(500, 500, QStringLiteral("失败")));
        QTest::mouseClick(editor.save(), Qt::LeftButton);
        // The test needs a finished, failed save, so that clearError below has an error to clear
        // and does send a notification.
        QTRY_COMPARE_WITH_TIMEOUT(editor.shownError(), QStringLiteral("失败"), 10000);
        QLineEdit *line = editor.nickname();
        line->setFocus();
        QTRY_VERIFY(line->hasFocus());
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClicks(line, QStringLiteral("feng"));
        // Position 1 is chosen because setting the text again would move the cursor to the end,
        // here 6, and so give a needless rewrite away.
        line->setCursorPosition(1);
        // A notification of the view model updates the widgets in place.
        editor.dialog->viewModel()->clearError();
        editor.dialog->viewModel()->clearField(QStringLiteral("nickname"));
        QCOMPARE(editor.nickname(), line);
        QCOMPARE(line->text(), QStringLiteral("张三feng"));
        QCOMPARE(line->cursorPosition(), 1);
        QVERIFY(line->hasFocus());
    }

    void closeDuringASaveAnswersFalse()
    {
        Editor editor;
        // The delay keeps the reply open long enough for the dialog to be closed while the save is
        // running.
        editor.fixture.service.on("PUT", userPath, FakeService::envelope().delayed(150));
        QTest::mouseClick(editor.save(), Qt::LeftButton);
        QVERIFY(editor.save()->busy());
        QVERIFY(!editor.nickname()->isEnabled());
        // Guarded, since closing may delete the view model together with the dialog.
        QPointer<EditorViewModel> model = editor.dialog->viewModel();
        // Copied before the close, because the view model may be gone afterwards while the copy
        // still reports the end of the save.
        const AsyncCompletion<void> pending = *model->pending();
        auto *close = editor.dialog->header()->closeButton();
        // The fields are locked during a save, but the way out stays open.
        QVERIFY(close->isEnabled());
        QTest::mouseClick(close, Qt::LeftButton);
        QCOMPARE(editor.finish(), std::optional<bool>(false));
        // Either state is accepted: deleted already, or disposed and waiting for deletion.
        QVERIFY(!model || model->disposed());
        // The save runs on to its end; nothing reopens or closes anything else.
        runTask(pending.wait());
        QCOMPARE(editor.fixture.service.requests().size(), 1);
        QCOMPARE(editor.window.navigator->topRoute(), nullptr);
    }

    void barrierGivesNoValue()
    {
        Editor editor;
        auto *route = editor.window.find<NavigatorRoute>(QStringLiteral("editor-dialog-route"));
        QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(3, 3));
        // No value differs from the false of the close button, so a caller can tell the two apart.
        QCOMPARE(editor.finish(), std::nullopt);
    }

    void actionAreas_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("extras");
        QTest::addColumn<bool>("actionArea");
        QTest::addColumn<bool>("saveShown");

        // The save button follows from not being read-only, and the action area is there when it
        // has the save button or extras to hold. Read-only with extras therefore keeps the area
        // without the button.
        QTest::newRow("editable") << false << false << true << true;
        QTest::newRow("editable with extras") << false << true << true << true;
        QTest::newRow("read-only") << true << false << false << false;
        QTest::newRow("read-only with extras") << true << true << true << false;
    }

    void actionAreas()
    {
        QFETCH(bool, readOnly);
        QFETCH(bool, extras);
        QFETCH(bool, actionArea);
        QFETCH(bool, saveShown);
        Editor editor([readOnly, extras](EditorDialogOptions &options) {
            options.readOnly = readOnly;
            options.sectioned = true;
            if (extras) {
                // The dialog passes its busy state and receives new widgets, so the callback must
                // set their enabled state itself.
                options.extraActions = [](bool busy) {
                    auto *reset = new QPushButton(QStringLiteral("重置密码"));
                    reset->setObjectName(QStringLiteral("extra-reset"));
                    reset->setEnabled(!busy);
                    return QList<QWidget *>{reset};
                };
            }
        });
        QCOMPARE(editor.window.find<QWidget>(QStringLiteral("editor-actions")) != nullptr, actionArea);
        QCOMPARE(editor.save() != nullptr, saveShown);
        QCOMPARE(editor.window.find<QWidget>(QStringLiteral("extra-reset")) != nullptr, extras);
        // The two kinds of field are locked in different ways: the text field is disabled, the
        // dropdown stops being interactive.
        QCOMPARE(editor.nickname()->isEnabled(), !readOnly);
        QCOMPARE(editor.kind()->interactive(), !readOnly);
    }

    void lockedFieldsSkipValidationAndStillSave()
    {
        Editor editor([](EditorDialogOptions &options) {
            options.lockFields = true;
            // Two spaces would fail the required check, so a save that goes through shows that
            // locked fields aren't validated.
            options.fields[0].initialValue = QStringLiteral("  ");
        });
        editor.fixture.service.on("PUT", userPath, FakeService::envelope());
        QVERIFY(!editor.nickname()->isEnabled());
        QVERIFY(!editor.kind()->interactive());
        QTest::mouseClick(editor.save(), Qt::LeftButton);
        QCOMPARE(editor.finish(), std::optional<bool>(true));
        QCOMPARE(bodyText(editor.fixture.service.takeRequests().at(0), "nickname"), QStringLiteral("  "));
    }

    void disabledSaveCannotRun()
    {
        Editor editor([](EditorDialogOptions &options) { options.saveEnabled = false; });
        QVERIFY(editor.save()->isVisible());
        QVERIFY(!editor.save()->isEnabled());
        // A disabled button ignores the click. A save would start within it, so the checks below
        // need no waiting.
        QTest::mouseClick(editor.save(), Qt::LeftButton);
        QVERIFY(!editor.dialog->busy());
        QCOMPARE(editor.fixture.service.requests().size(), 0);
        QVERIFY(editor.routeOpen());
    }

    void extraActionRunsWithoutTheSaveSpinner()
    {
        AsyncCompletion<void> gate;
        // The save given to this view model waits on a gate that nothing completes, so a save
        // started by mistake would hang instead of passing unnoticed.
        QPointer<EditorViewModel> model = new EditorViewModel([](EditorValues) { return waitOn(AsyncCompletion<void>()); });
        // The test owns the handed-in view model. It is declared before the editor and so
        // destroyed after it, as is the list that onDispose writes to.
        std::unique_ptr<EditorViewModel> owned(model.data());
        QStringList order;
        Editor editor([&](EditorDialogOptions &options) {
            options.viewModel = model;
            // The view model brings its own save, so the default one is taken out of the options.
            options.onSave = {};
            options.extraActions = [model, gate](bool busy) {
                auto *reset = new QPushButton(QStringLiteral("重置密码"));
                // The name depends on the busy state, which lets the test see that the dialog
                // asked for the actions again once the operation had started.
                reset->setObjectName(busy ? QStringLiteral("extra-busy") : QStringLiteral("extra-reset"));
                // The click handler can't await the action, so the task is detached. The view
                // model is checked first, since the handler holds only a guarded pointer.
                QObject::connect(reset, &QPushButton::clicked, reset, [model, gate] {
                    if (model)
                        detach(model->runAction([gate] { return waitOn(gate); }), "test action");
                });
                return QList<QWidget *>{reset};
            };
            // Records the state at the moment of the call, so "disposed" in the list proves that
            // disposal came before the hook.
            options.onDispose = [&order, model] { order.append(model && model->disposed() ? "disposed" : "live"); };
        });
        QTest::mouseClick(editor.window.find<QPushButton>(QStringLiteral("extra-reset")), Qt::LeftButton);
        // An action blocks saving and editing like a save does, but the save button must not show
        // itself as busy.
        QVERIFY(!editor.save()->isEnabled());
        QVERIFY(!editor.save()->busy());
        QVERIFY(!editor.nickname()->isEnabled());
        QTRY_VERIFY(editor.window.find<QPushButton>(QStringLiteral("extra-busy")));
        // Copies of a completion share one state, so this ends the wait on the copy captured by
        // the action.
        gate.complete();
        QTRY_VERIFY(editor.save()->isEnabled());
        QVERIFY(editor.nickname()->isEnabled());

        // Closing disposes the handed-in view model without deleting it, then calls the hook.
        QTest::mouseClick(editor.dialog->header()->closeButton(), Qt::LeftButton);
        QCOMPARE(editor.finish(), std::optional<bool>(false));
        // The guarded pointer would be null if the dialog had deleted the view model.
        QVERIFY(model);
        QVERIFY(model->disposed());
        QCOMPARE(order, QStringList{"disposed"});
        QVERIFY(model->pending()->isCompleted());
    }
};

QTEST_MAIN(EditorDialogTest)
#include "tst_editor_dialog.moc"
