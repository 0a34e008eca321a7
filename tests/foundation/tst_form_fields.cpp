/*
 * Drives a text field and a dropdown with key and mouse events in a shown window, and checks their
 * values, error lines, focus and owner callbacks. Tests that need widgets build a FormWindow from
 * two sets of options, act on its fields and compare what they show with what the callbacks
 * recorded; the formatter tests call the functions directly. Slots ending in _data supply the rows
 * for the slot of the same name. Callbacks passed in the options write to locals by reference, so
 * those locals are declared before the window and outlive it.
 */
#include "foundation/components/fields/app_dropdown_field.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/fields/input_error_text.h"
#include "foundation/components/menus/app_menu_style.h"
#include "foundation/ui/anchored_popup.h"
#include "foundation/ui/form_scope.h"
#include "foundation/ui/root_navigator.h"
#include "support/keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

// Lets TextEditValue travel through QTest::addColumn and QFETCH, which store their values in the
// meta-type system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(quorvine::foundation::TextEditValue)

using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// A window whose navigator's home is a form with a text field, a dropdown and
// a plain line edit to move the focus away to.
struct FormWindow
{
    // Builds the whole widget tree and returns only after the window is active, so a test can send
    // input at once. The options are taken by value and moved into the fields; a test that passes
    // a named options object keeps its own copy.
    FormWindow(AppTextFieldOptions textOptions, AppDropdownFieldOptions<QString> dropdownOptions)
        : root(std::make_unique<QWidget>())
    {
        root->resize(600, 500);
        auto *layout = new QVBoxLayout(root.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new RootNavigator(root.get());
        layout->addWidget(navigator);
        form = new QWidget;
        scope = new FormScope(form);
        auto *column = new QVBoxLayout(form);
        other = new QLineEdit(form);
        other->setObjectName("other");
        column->addWidget(other);
        text = new AppTextField(std::move(textOptions), form);
        text->setObjectName("name-field");
        column->addWidget(text);
        dropdown = new AppDropdownField<QString>(std::move(dropdownOptions), form);
        dropdown->setObjectName("kind-field");
        column->addWidget(dropdown);
        column->addStretch(1);
        navigator->setHome(form);
        root->show();
        QApplication::setActiveWindow(root.get());
        // Qt gives a widget keyboard focus only in the active window, so the hasFocus() and
        // focusWidget() checks in the tests depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(root.get()));
    }

    // Returns the text the operator would see, or an empty string when the error line is hidden.
    // isVisibleTo() asks about the widgets between the line and the root, so a text still stored
    // in a hidden line does not count as shown.
    QString shownError(const AppFormField *field) const
    {
        const InputErrorText *line = field->errorLine();
        return line->isVisibleTo(root.get()) ? line->text() : QString();
    }

    // Owns every widget below through Qt's parent links; the raw pointers only observe. A test may
    // delete a field itself, because a deleted child leaves its parent's list, but must not use
    // that pointer afterwards.
    std::unique_ptr<QWidget> root;
    RootNavigator *navigator = nullptr;
    QWidget *form = nullptr;
    FormScope *scope = nullptr;
    QLineEdit *other = nullptr;
    AppTextField *text = nullptr;
    AppDropdownField<QString> *dropdown = nullptr;
};

// Makes three entries whose labels are the upper-case form of their values, so "income" is shown
// as "INCOME" and a test can tell a label from a value. An empty onChanged leaves the dropdown
// disabled, which suits tests that only deal with the text field.
AppDropdownFieldOptions<QString> kinds(std::function<void(std::optional<QString>)> onChanged,
                                       std::optional<QString> initial = std::nullopt)
{
    AppDropdownFieldOptions<QString> options;
    for (const QString &value : {QStringLiteral("income"), QStringLiteral("expense"), QStringLiteral("transfer")})
        options.items.append(DropdownEntry<QString>{value, value.toUpper(), {}, {}, {}});
    options.onChanged = std::move(onChanged);
    options.initialValue = std::move(initial);
    return options;
}

} // namespace

class FormFieldsTest : public QObject
{
    Q_OBJECT

private slots:
    void serverErrorClearsWhenTheOperatorClicksIntoTheField()
    {
        int clears = 0;
        AppTextFieldOptions options;
        options.errorText.emplace(QStringLiteral("名称已存在"));
        options.onClearError = [&clears] { ++clears; };
        FormWindow window(options, kinds({}));
        QCOMPARE(window.shownError(window.text), QStringLiteral("名称已存在"));
        auto *edit = byKey<QLineEdit>(window.form, "name-field");
        QVERIFY(edit);
        // The key was set on the AppTextField, yet it is found on the line edit two levels below
        // it.
        QCOMPARE(edit->parentWidget()->parentWidget(), window.text);

        QTest::mouseClick(edit, Qt::LeftButton);
        QVERIFY(edit->hasFocus());
        QCOMPARE(window.shownError(window.text), QString());
        QCOMPARE(clears, 2); // once for the gained focus, once for the tap

        QTest::mouseClick(edit, Qt::LeftButton);
        QCOMPARE(clears, 3); // a further tap has nothing to clear but still tells the owner
        // shownError() of the field is the error it holds, without a value once cleared; the
        // window's helper of the same name looks at the visible line instead.
        QCOMPARE(window.text->shownError(), std::nullopt);

        // The owner passing the same text again changes nothing; a new one shows.
        window.text->setErrorText(QStringLiteral("名称已存在"));
        // The field still knows which text was passed last, so an owner that repeats its state
        // after the clearing does not bring the old error back.
        QCOMPARE(window.shownError(window.text), QString());
        window.text->setErrorText(QStringLiteral("名称太长"));
        QCOMPARE(window.shownError(window.text), QStringLiteral("名称太长"));
    }

    void tabbingIntoTheFieldClearsItsError()
    {
        int clears = 0;
        AppTextFieldOptions options;
        options.errorText.emplace(QStringLiteral("服务端错误"));
        options.onClearError = [&clears] { ++clears; };
        FormWindow window(options, kinds({}));
        // Starts in the line edit before the field, so that Tab moves into the field's editor. No
        // mouse is involved, and the clear callback runs once, for the focus alone.
        window.other->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(window.other, Qt::Key_Tab);
        QVERIFY(window.text->editor()->hasFocus());
        QCOMPARE(clears, 1);
        QCOMPARE(window.shownError(window.text), QString());
    }

    void aFailingClearErrorCallbackStaysInTheField()
    {
        int calls = 0;
        AppTextFieldOptions options;
        options.errorText.emplace(QStringLiteral("名称已存在"));
        // Throws on each call. The field has to catch this and log a warning, since the exception
        // would otherwise leave through Qt's event handling.
        options.onClearError = [&calls] {
            ++calls;
            throw std::runtime_error("owner failed");
        };
        FormWindow window(options, kinds({}));
        auto *edit = byKey<QLineEdit>(window.form, "name-field");
        QVERIFY(edit);
        // Each ignoreMessage() swallows one matching warning, and one that never arrives fails the
        // test. Two are registered because the click clears twice, for the focus and for the tap.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("clear-error handler failed"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("clear-error handler failed"));
        QTest::mouseClick(edit, Qt::LeftButton);
        QCOMPARE(calls, 2);
        QVERIFY(edit->hasFocus());
        QCOMPARE(window.shownError(window.text), QString());
    }

    // The rows are numbered 0 to 2 and the focus starts at 0. Three times Down goes 1, 2, 2 and
    // does not wrap round; End then Up goes 2, 1.
    void dropdownMenuKeysStopAtTheEndsAndTabCloses_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("focusedRow"); // -1: the menu closed
        QTest::newRow("up at the first row") << QList<int>{Qt::Key_Up} << 0;
        QTest::newRow("down past the last row") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << 2;
        QTest::newRow("end, then up") << QList<int>{Qt::Key_End, Qt::Key_Up} << 1;
        QTest::newRow("end, then home") << QList<int>{Qt::Key_End, Qt::Key_Home} << 0;
        QTest::newRow("tab") << QList<int>{Qt::Key_Down, Qt::Key_Tab} << -1;
        QTest::newRow("backtab") << QList<int>{Qt::Key_Backtab} << -1;
    }

    void dropdownMenuKeysStopAtTheEndsAndTabCloses()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, focusedRow);
        QList<std::optional<QString>> changes;
        FormWindow window({}, kinds([&changes](std::optional<QString> value) { changes.append(value); }));
        QTest::mouseClick(window.dropdown->decorator(), Qt::LeftButton);
        // Read after the click, since the rows belong to the open menu. Without an initial value
        // the focus starts at the first row.
        const QList<QWidget *> rows = window.dropdown->menuRows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(QApplication::focusWidget(), rows.at(0));
        // The focused widget is looked up anew for each key, because the previous key may have
        // moved the focus to another row.
        for (const int key : keys)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        // Moving through the menu or leaving it with Tab picks nothing, so the owner must not hear
        // of a change.
        QVERIFY(changes.isEmpty());
        QCOMPARE(window.dropdown->menuOpen(), focusedRow >= 0);
        if (focusedRow >= 0)
            QCOMPARE(QApplication::focusWidget(), rows.at(focusedRow));
    }

    // Follows one dropdown through opening, picking by key, reopening, closing by an outside press
    // and deletion. Each stage relies on the state the one before it left, so their order matters.
    void dropdownOpensAnAnchoredMenuAndKeepsKeyboardSelection()
    {
        QList<std::optional<QString>> changes;
        int clears = 0;
        auto options = kinds([&changes](std::optional<QString> value) { changes.append(value); },
                             QStringLiteral("income"));
        options.errorText = QStringLiteral("请选择类型");
        options.onClearError = [&clears] { ++clears; };
        FormWindow window({}, options);
        QCOMPARE(window.dropdown->selectedLabel(), QStringLiteral("INCOME"));
        QCOMPARE(window.shownError(window.dropdown), QStringLiteral("请选择类型"));

        QTest::mouseClick(window.dropdown->decorator(), Qt::LeftButton);
        QVERIFY(window.dropdown->menuOpen());
        // Only a lower bound: the exact number of clear calls for one click is pinned for the text
        // field, not here.
        QVERIFY(clears >= 1);
        QCOMPARE(window.shownError(window.dropdown), QString());
        AnchoredPopup *popup = window.dropdown->popup();
        QCOMPARE(popup->parentWidget(), window.navigator);
        // The popup is a child of the navigator, so its geometry is in the navigator's coordinates
        // and the field's rectangle has to be mapped into them before the two are compared.
        const QRect field(window.dropdown->decorator()->mapTo(window.navigator, QPoint()),
                          window.dropdown->decorator()->size());
        // QRect::bottom() is the last row inside the rectangle, so 1 is added to get below the
        // field and 4 more for the gap. A field with top 60 and height 48 has bottom 107, and its
        // menu starts at 112.
        QCOMPARE(popup->geometry().top(), field.bottom() + 1 + 4);
        QCOMPARE(popup->geometry().width(), field.width());

        // The menu starts at the selected entry and keeps the keyboard.
        QList<QWidget *> rows = window.dropdown->menuRows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(QApplication::focusWidget(), rows.at(0));
        QTest::keyClick(rows.at(0), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), rows.at(1));
        // Return on the focused row picks it, closes the menu and reports the value once; the
        // earlier Down reported nothing, which is why the list below holds a single entry.
        QTest::keyClick(rows.at(1), Qt::Key_Return);
        QVERIFY(!window.dropdown->menuOpen());
        QCOMPARE(changes, (QList<std::optional<QString>>{QStringLiteral("expense")}));
        QCOMPARE(window.dropdown->value(), std::optional<QString>("expense"));
        QCOMPARE(window.dropdown->selectedLabel(), QStringLiteral("EXPENSE"));

        // Reopened from the keyboard, the selected look has moved to the pick.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY(window.dropdown->menuOpen());
        // The rows are asked for again instead of using the pointers from the menu that was
        // closed.
        rows = window.dropdown->menuRows();
        QCOMPARE(QApplication::focusWidget(), rows.at(1));
        QCOMPARE(*window.dropdown->entryStyle(1, true).textStyle->weight, 700);
        QCOMPARE(*window.dropdown->entryStyle(0, false).textStyle->weight, 500); // the medium title weight
        // Default-constructed states stand for an entry that is neither hovered nor pressed, so
        // the background compared is the plain selected one.
        InteractionStates rest;
        QCOMPARE(window.dropdown->entryStyle(1, true).background->resolve(rest),
                 AppMenuStyle::of(window.dropdown).selectedBackground());

        // A press outside closes the menu and reaches nothing below.
        QTest::mouseClick(window.other, Qt::LeftButton);
        QVERIFY(!window.dropdown->menuOpen());

        // The owner's new initial value no longer replaces the operator's choice.
        window.dropdown->setInitialValue(QStringLiteral("transfer"));
        // A pick takes precedence over later initial values; before any pick the field does follow
        // them, as dropdownFollowsANewInitialValueUntilTheOperatorChooses shows.
        QCOMPARE(window.dropdown->value(), std::optional<QString>("expense"));

        // A field deleted with its menu open takes the menu with it.
        window.dropdown->openMenu();
        // Makes sure a popup is really there first, since the check after the deletion would also
        // pass if the menu had never opened.
        QVERIFY(AnchoredPopup::topmostIn(window.navigator));
        delete window.dropdown;
        QCOMPARE(AnchoredPopup::topmostIn(window.navigator), nullptr);
    }

    void aMenuOpenHookLetsTheOwnerOpenTheMenu_data()
    {
        QTest::addColumn<int>("key"); // 0: a click on the field
        QTest::newRow("click") << 0;
        QTest::newRow("down") << int(Qt::Key_Down);
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("return") << int(Qt::Key_Return);
    }

    // With a hook set, the field's own click and key handling calls the hook and leaves the menu
    // closed, so an owner can prepare something first and then call openMenu().
    void aMenuOpenHookLetsTheOwnerOpenTheMenu()
    {
        QFETCH(int, key);
        FormWindow window({}, kinds([](std::optional<QString>) {}));
        int asked = 0;
        window.dropdown->setMenuOpenHook([&asked] { ++asked; });
        const auto open = [&] {
            if (key == 0) {
                QTest::mouseClick(window.dropdown->decorator(), Qt::LeftButton);
            } else {
                // The shown value takes the keys; it carries the field's key.
                auto *display = window.dropdown->findChild<QWidget *>(QStringLiteral("kind-field"));
                QVERIFY(display);
                // Focus is given explicitly so that the key goes to the display the way it would
                // for an operator.
                display->setFocus();
                QTest::keyClick(display, Qt::Key(key));
            }
        };
        open();
        QCOMPARE(asked, 1);
        QVERIFY(!window.dropdown->menuOpen());

        // The owner opens it when it is ready.
        window.dropdown->openMenu();
        // openMenu() opens directly and does not go through the hook: the count is still 1 at the
        // end of the test, after this call and a second open().
        QVERIFY(window.dropdown->menuOpen());
        window.dropdown->closeMenu();
        QVERIFY(!window.dropdown->menuOpen());

        // Without the hook the field opens its menu itself again.
        window.dropdown->setMenuOpenHook({});
        open();
        QCOMPARE(asked, 1);
        QVERIFY(window.dropdown->menuOpen());
    }

    // The change callback deletes the very field that is reporting the pick. The field and its
    // menu must therefore not touch their own members once the callback has returned.
    void anOwnerMayDeleteTheDropdownWhenTheOperatorPicks()
    {
        AppDropdownField<QString> *field = nullptr;
        QList<std::optional<QString>> changes;
        auto options = kinds([&field, &changes](std::optional<QString> value) {
            changes.append(value);
            AppDropdownField<QString> *picked = field;
            // The shared pointer is cleared before the delete, and the local copy is what gets
            // deleted. Nothing captured is read after it, as the callback may be stored in the
            // object being destroyed.
            field = nullptr;
            delete picked;
        });
        // Makes a pick a reason to validate as well, so that this work too has to cope with the
        // field being gone.
        options.autovalidateMode = AutovalidateMode::OnUserInteraction;
        FormWindow window({}, options);
        // The callback captured this variable by reference while it was still null; it gets its
        // value only now that the window has created the field.
        field = window.dropdown;
        QTest::mouseClick(field->decorator(), Qt::LeftButton);
        QVERIFY(field->menuOpen());
        QTest::mouseClick(field->menuRows().at(2), Qt::LeftButton);
        QCOMPARE(changes, (QList<std::optional<QString>>{QStringLiteral("transfer")}));
        QCOMPARE(field, nullptr);
        // Searches the form by key because window.dropdown no longer points to a live object.
        QVERIFY(!byKey<QWidget>(window.form, "kind-field"));
        QCOMPARE(AnchoredPopup::topmostIn(window.navigator), nullptr);
    }

    void dropdownFollowsANewInitialValueUntilTheOperatorChooses()
    {
        FormWindow window({}, kinds([](std::optional<QString>) {}, QStringLiteral("income")));
        window.dropdown->setInitialValue(QStringLiteral("transfer"));
        QCOMPARE(window.dropdown->selectedLabel(), QStringLiteral("TRANSFER"));
    }

    void disabledDropdownDoesNotClearItsError_data()
    {
        QTest::addColumn<bool>("withItems");
        QTest::addColumn<bool>("withHandler");
        QTest::newRow("no items") << false << true;
        QTest::newRow("no change handler") << true << false;
    }

    // Either an empty item list or an empty handler disables the field. A click then neither opens
    // the menu nor clears the error, so the operator keeps seeing why the form was refused.
    void disabledDropdownDoesNotClearItsError()
    {
        QFETCH(bool, withItems);
        QFETCH(bool, withHandler);
        int clears = 0;
        // Both branches are spelled out as std::function because a lambda and an empty function
        // have no common type the conditional operator could use.
        auto options = kinds(withHandler ? std::function<void(std::optional<QString>)>([](std::optional<QString>) {})
                                         : std::function<void(std::optional<QString>)>());
        if (!withItems)
            options.items.clear();
        options.errorText = QStringLiteral("请选择类型");
        options.onClearError = [&clears] { ++clears; };
        FormWindow window({}, options);
        QVERIFY(!window.dropdown->isEnabled());
        QTest::mouseClick(window.dropdown->decorator(), Qt::LeftButton);
        QVERIFY(!window.dropdown->menuOpen());
        QCOMPARE(clears, 0);
        QCOMPARE(window.shownError(window.dropdown), QStringLiteral("请选择类型"));
    }

    void formValidatesEveryFieldAndShowsTheErrors()
    {
        AppTextFieldOptions textOptions;
        // Blanks are trimmed first, so a name made only of spaces counts as missing.
        textOptions.validator = [](const QString &text) -> std::optional<QString> {
            if (text.trimmed().isEmpty())
                return QStringLiteral("请输入名称");
            return std::nullopt;
        };
        auto dropdownOptions = kinds([](std::optional<QString>) {});
        dropdownOptions.validator = [](const std::optional<QString> &value) -> std::optional<QString> {
            if (!value)
                return QStringLiteral("请选择类型");
            return std::nullopt;
        };
        FormWindow window(textOptions, dropdownOptions);
        QCOMPARE(window.scope->fieldCount(), 2);
        // One call reports both fields: validation does not stop at the first failing one, or the
        // dropdown's error below would be missing.
        QVERIFY(!window.scope->validate());
        QCOMPARE(window.shownError(window.text), QStringLiteral("请输入名称"));
        QCOMPARE(window.shownError(window.dropdown), QStringLiteral("请选择类型"));

        QTest::keyClicks(window.text->editor(), QStringLiteral("dept"));
        QTest::mouseClick(window.dropdown->decorator(), Qt::LeftButton);
        // Nothing is selected yet, so the opened menu has its focus on the first row and Return
        // picks "income".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(window.dropdown->value(), std::optional<QString>("income"));
        QVERIFY(window.scope->validate());
        QCOMPARE(window.shownError(window.text), QString());
        QCOMPARE(window.shownError(window.dropdown), QString());

        // A passed error wins over a passing validator.
        window.text->setErrorText(QStringLiteral("名称已存在"));
        QVERIFY(!window.scope->validate());
        QCOMPARE(window.shownError(window.text), QStringLiteral("名称已存在"));

        delete window.text;
        // A deleted field leaves the scope, so later validation does not reach a dangling pointer.
        QCOMPARE(window.scope->fieldCount(), 1);
    }

    void editsRunTheFormattersThenTheChangeHandler_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("letters dropped") << "1a2b3" << "123";
        QTest::newRow("cut at six") << "12345678" << "123456";
        QTest::newRow("only separators") << "--  " << "";
    }

    void editsRunTheFormattersThenTheChangeHandler()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QStringList changes;
        AppTextFieldOptions options;
        // The formatters run in list order, letters being dropped before the length is counted.
        // For "1a2b3" the result is "123"; for "12345678" the seventh and eighth digits are
        // refused.
        options.inputFormatters = {digitsOnlyFormatter(), lengthLimitFormatter(6)};
        options.onChanged = [&changes](const QString &text) { changes.append(text); };
        FormWindow window(options, kinds({}));
        QTest::keyClicks(window.text->editor(), typed);
        QCOMPARE(window.text->text(), kept);
        // With only separators typed nothing may have been reported, and calling last() on an
        // empty list is not allowed.
        QCOMPARE(changes.isEmpty() ? QString() : changes.last(), kept);
        // Looks at each report, not just the last, so a text that was too long for a moment would
        // be noticed.
        for (const QString &change : std::as_const(changes))
            QVERIFY(change.size() <= 6);
    }

    void lengthLimitKeepsAFullFieldAndCutsAPaste()
    {
        const TextInputFormatter limit = lengthLimitFormatter(6);
        // The two numbers are the start and end of the selection; equal numbers mean a caret, here
        // behind the sixth digit.
        const TextEditValue full{QStringLiteral("123456"), 6, 6};
        QCOMPARE(limit(full, TextEditValue{QStringLiteral("1234567"), 7, 7}), full);
        const TextEditValue empty{QString(), 0, 0};
        // The pasted text has 12 characters, 8 of them digits. The first formatter leaves
        // "12345678" and the limit then cuts it to "123456" with the caret pulled back to 6.
        const TextEditValue pasted = digitsOnlyFormatter()(empty, TextEditValue{QStringLiteral("12 34-56ab78"), 12, 12});
        QCOMPARE(limit(empty, pasted), (TextEditValue{QStringLiteral("123456"), 6, 6}));
        // A selected digit in a full field is replaced, not refused.
        const TextEditValue selected{QStringLiteral("123456"), 2, 3};
        QCOMPARE(limit(selected, TextEditValue{QStringLiteral("129456"), 3, 3}),
                 (TextEditValue{QStringLiteral("129456"), 3, 3}));
    }

    // Positions and lengths count UTF-16 units, in which each of these emoji takes two. The limit
    // is 4: "aaa" plus an emoji would be 5 units, and cutting at 4 would leave half a pair, so the
    // old text stays.
    void lengthLimitCutsAtCodePoints_data()
    {
        QTest::addColumn<TextEditValue>("before");
        QTest::addColumn<TextEditValue>("after");
        QTest::addColumn<TextEditValue>("kept");
        const QString emoji = QStringLiteral("😀");
        const QString three(3, QChar('a'));
        QTest::newRow("an emoji with one unit left is refused")
            << TextEditValue{three, 3, 3} << TextEditValue{three + emoji, 5, 5} << TextEditValue{three, 3, 3};
        QTest::newRow("an emoji with two units left is kept")
            << TextEditValue{"aa", 2, 2} << TextEditValue{"aa" + emoji, 4, 4} << TextEditValue{"aa" + emoji, 4, 4};
        // Six units come in. The cut at 4 would fall inside the emoji, so it moves back to 3 and
        // the caret follows it.
        QTest::newRow("a paste is cut before a pair")
            << TextEditValue{"a", 1, 1} << TextEditValue{"abc" + emoji + "d", 6, 6} << TextEditValue{"abc", 3, 3};
        // The cut is made at the end of the whole text, not of the inserted part: "axyvz" loses
        // the old "z" and keeps the paste.
        QTest::newRow("a paste in the middle keeps the first characters")
            << TextEditValue{"az", 1, 1} << TextEditValue{"axyvz", 4, 4} << TextEditValue{"axyv", 4, 4};
        QTest::newRow("a cut after a whole pair keeps it")
            << TextEditValue{QStringLiteral("😀a"), 2, 2} << TextEditValue{QStringLiteral("😀😁a"), 4, 4}
            << TextEditValue{QStringLiteral("😀😁"), 4, 4};
        QTest::newRow("a cut inside a pair drops it")
            << TextEditValue{QStringLiteral("a"), 1, 1} << TextEditValue{QStringLiteral("a😀😁"), 5, 5}
            << TextEditValue{QStringLiteral("a😀"), 3, 3};
        const QString longer(6, QChar('n'));
        // The old text already exceeds the limit. Typing returns it untouched instead of cutting
        // it to 4, and the next row accepts 5 units because that is shorter than before.
        QTest::newRow("a longer text refuses typing")
            << TextEditValue{longer, 6, 6} << TextEditValue{longer + "x", 7, 7} << TextEditValue{longer, 6, 6};
        QTest::newRow("a longer text can be shortened")
            << TextEditValue{longer, 6, 6} << TextEditValue{QString(5, QChar('n')), 5, 5}
            << TextEditValue{QString(5, QChar('n')), 5, 5};
    }

    void lengthLimitCutsAtCodePoints()
    {
        QFETCH(TextEditValue, before);
        QFETCH(TextEditValue, after);
        QFETCH(TextEditValue, kept);
        const TextEditValue result = lengthLimitFormatter(4)(before, after);
        // Compared one by one, so a failure tells whether the text or one of the positions is
        // wrong.
        QCOMPARE(result.text, kept.text);
        QCOMPARE(result.selectionStart, kept.selectionStart);
        QCOMPARE(result.selectionEnd, kept.selectionEnd);
    }

    void aLimitedFieldTakesALongerTextWhole_data()
    {
        QTest::addColumn<int>("maxLines");
        QTest::newRow("one line") << 1;
        QTest::newRow("several lines") << 3;
    }

    // The limit restrains typing, not the owner: setText() keeps all six characters and the
    // counter shows "6/4". One line and several lines are both run because they use different
    // editor widgets.
    void aLimitedFieldTakesALongerTextWhole()
    {
        QFETCH(int, maxLines);
        AppTextFieldOptions options;
        options.maxLength = 4;
        options.maxLines = maxLines;
        FormWindow window(options, kinds({}));
        window.text->setText(QStringLiteral("abcdef"));
        QCOMPARE(window.text->text(), QStringLiteral("abcdef"));
        QCOMPARE(byKey<QLabel>(window.text, "input-counter")->text(), QStringLiteral("6/4"));
        // Typing at the limit through the editor: an emoji that does not fit is not cut in half.
        window.text->setText(QStringLiteral("abc"));
        window.text->editor()->setFocus();
        QTest::keyClick(window.text->editor(), Qt::Key_End);
        // Sent as text because keyClick() takes a single character, while the emoji needs two
        // units. Three units plus two exceed the limit of 4, so nothing is added.
        QTest::sendKeyEvent(QTest::Click, window.text->editor(), Qt::Key_unknown, QStringLiteral("😀"),
                            Qt::NoModifier);
        QCOMPARE(window.text->text(), QStringLiteral("abc"));
    }

    void moreLinesMeanMultiLineEntry()
    {
        AppTextFieldOptions options;
        options.maxLines = 3;
        // Fails the test if it ever runs: in a multi-line field Return has to insert a line break
        // instead of submitting.
        options.onSubmitted = [](const QString &) { QFAIL("Enter submits a multi-line field"); };
        FormWindow window(options, kinds({}));
        QVERIFY(window.text->multiline());
        QCOMPARE(window.text->inputKind(), InputKind::Multiline);
        auto *edit = byKey<QPlainTextEdit>(window.form, "name-field");
        QVERIFY(edit);
        edit->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(edit, "a");
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, "b");
        QCOMPARE(window.text->text(), QStringLiteral("a\nb"));
    }

    void lengthCounterFollowsTheText()
    {
        AppTextFieldOptions options;
        options.maxLength = 20;
        FormWindow window(options, kinds({}));
        auto *counter = byKey<QLabel>(window.text, "input-counter");
        QVERIFY(counter);
        QVERIFY(counter->isVisible());
        QCOMPARE(counter->text(), QStringLiteral("0/20"));
        QTest::keyClicks(window.text->editor(), "abc");
        QCOMPARE(counter->text(), QStringLiteral("3/20"));
        // A label can be visible and still have been given no room by the layout, so the size is
        // checked too.
        QVERIFY(counter->width() > 0 && counter->height() > 0);
    }

    void caretTakesTheGivenColour()
    {
        AppTextFieldOptions options;
        options.cursorColor = QColor::fromRgba(0xFFFFCD00);
        FormWindow window(options, kinds({}));
        // The caret is only painted while the editor has the focus.
        window.text->editor()->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(window.text->editor(), "ab");
        const QImage image = window.text->editor()->grab().toImage();
        int caret = 0;
        int dark = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Counts pixels of exactly the given colour; one is enough, since the caret is a
                // thin line.
                caret += pixel == QColor::fromRgba(0xFFFFCD00) ? 1 : 0;
                dark += pixel.lightness() < 60 ? 1 : 0;
            }
        }
        QVERIFY(caret > 0);
        QVERIFY(dark > 0); // the text itself keeps its own colour
    }

    void submittingMovesOnAndReportsTheText()
    {
        QString submitted;
        AppTextFieldOptions options;
        options.textInputAction = TextInputAction::Next;
        options.cursorColor = QColor::fromRgba(0xFFFFCD00);
        options.onSubmitted = [&submitted](const QString &text) { submitted = text; };
        // A real handler keeps the dropdown enabled, unlike kinds({}), so it is able to take the
        // focus when the text field passes it on.
        FormWindow window(options, kinds([](std::optional<QString>) {}));
        window.text->editor()->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(window.text->editor(), "abc");
        QTest::keyClick(window.text->editor(), Qt::Key_Return);
        QCOMPARE(submitted, QStringLiteral("abc"));
        QVERIFY(!window.text->editor()->hasFocus());
    }
};

QTEST_MAIN(FormFieldsTest)
#include "tst_form_fields.moc"
