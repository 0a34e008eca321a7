/*
 * Checks the rules for user names and optional phone numbers, and the filter that strips
 * whitespace from a name while it is edited. The rules and the filter are first called directly
 * with data tables, then the filter runs inside a real text field through key presses and a paste.
 * A rule returns an optional error text, and the tables write a missing error as the accepted
 * constant.
 */
#include "foundation/components/fields/app_text_field.h"
#include "foundation/validation.h"
#include "tenancy/models/user_input_rules.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;

using OptionalText = std::optional<QString>;
// QTest stores table values in QVariant, which needs these types registered as metatypes. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(OptionalText)
Q_DECLARE_METATYPE(quorvine::foundation::TextEditValue)

namespace {

// Default-constructed, to match what value_or(QString()) gives when a rule reports no error.
const QString accepted;
const QString nameRequired = QStringLiteral("请输入姓名");
const QString nameTooLong = QStringLiteral("姓名最多80个字符");
const QString nameCharacters = QStringLiteral("姓名仅支持中文、英文字母、数字和·");

// Table columns check the type streamed into them, so a plain QString has to be wrapped to fit an
// OptionalText column.
OptionalText some(const QString &text)
{
    return text;
}

// This character takes one UTF-16 unit, so count is the number of characters and of units alike.
QString han(int count)
{
    return QString(count, QChar(0x6C49)); // 汉
}

//! U+20000, a Han character outside the Basic Multilingual Plane (two UTF-16 units).
const QString astralHan = QString::fromUcs4(U"\U00020000");

//! One name field with the name filter, shown and focused.
struct NameField
{
    // Builds the window, installs the filter and only then gives the line edit focus, since
    // keyboard focus needs a shown, active window.
    NameField()
        : root(std::make_unique<QWidget>())
    {
        auto *layout = new QVBoxLayout(root.get());
        AppTextFieldOptions options;
        options.inputFormatters = {userNameInputFormatter()};
        field = new AppTextField(std::move(options), root.get());
        field->setObjectName("nickname-field");
        layout->addWidget(field);
        root->show();
        QApplication::setActiveWindow(root.get());
        field->lineEdit()->setFocus(Qt::OtherFocusReason);
    }

    // root owns the layout and the field through Qt parenting; field is a borrowed pointer that is
    // valid as long as root.
    std::unique_ptr<QWidget> root;
    AppTextField *field = nullptr;
};

} // namespace

class UserInputRulesTest : public QObject
{
    Q_OBJECT

private slots:
    // The rows pin down the order of the checks: whitespace is dropped first, then a name is
    // checked for being empty, for its length and for its characters.
    void checksNames_data()
    {
        QTest::addColumn<OptionalText>("value");
        QTest::addColumn<QString>("error");

        QTest::newRow("none") << OptionalText() << nameRequired;
        QTest::newRow("empty") << some(QString()) << nameRequired;
        QTest::newRow("spaces only") << some(QStringLiteral("   ")) << nameRequired;
        // Ideographic spaces count as whitespace too, so a name made of them is empty.
        QTest::newRow("ideographic spaces only") << some(QStringLiteral("\u3000\u3000")) << nameRequired;
        QTest::newRow("han") << some(QStringLiteral("张三")) << accepted;
        QTest::newRow("space between") << some(QStringLiteral("张 三")) << accepted;
        QTest::newRow("tab between") << some(QStringLiteral("张\t三")) << accepted;
        QTest::newRow("ideographic space between") << some(QStringLiteral("张\u3000三")) << accepted;
        QTest::newRow("no-break space") << some(QStringLiteral("张\u00A0三")) << accepted;
        QTest::newRow("next line") << some(QStringLiteral("张\u0085三")) << accepted;
        // U+FEFF is stripped like a space, although it has no width.
        QTest::newRow("zero-width no-break space") << some(QStringLiteral("\uFEFF张三")) << accepted;
        QTest::newRow("line separator") << some(QStringLiteral("张\u2028三\n")) << accepted;
        QTest::newRow("latin with a space") << some(QStringLiteral("Mary Smith")) << accepted;
        QTest::newRow("letters and digits") << some(QStringLiteral("李4Lee")) << accepted;
        QTest::newRow("middle dot") << some(QStringLiteral("阿依古丽·买买提")) << accepted;
        QTest::newRow("80 han") << some(han(80)) << accepted;
        QTest::newRow("81 han") << some(han(81)) << nameTooLong;
        // The entry is 82 units long, but the two spaces go before counting and leave exactly 80.
        QTest::newRow("80 han and spaces") << some(QStringLiteral(" ") + han(80) + QStringLiteral(" ")) << accepted;
        // Length is counted in UTF-16 units: 78 plus the two units of the astral character make
        // 80, the limit.
        QTest::newRow("79 units and one astral") << some(han(78) + astralHan) << accepted;
        // Here 79 plus two make 81 units, so the name is too long although a reader would count 80
        // characters.
        QTest::newRow("80 characters, one astral") << some(han(79) + astralHan) << nameTooLong;
        // This entry breaks two rules, with 81 units and a hyphen. The length message wins.
        QTest::newRow("too long before bad characters") << some(han(80) + QStringLiteral("-")) << nameTooLong;
        QTest::newRow("hyphen") << some(QStringLiteral("Mary-Jane")) << nameCharacters;
        QTest::newRow("full-width letter") << some(QStringLiteral("张Ａ")) << nameCharacters;
        QTest::newRow("ideographic comma") << some(QStringLiteral("张、三")) << nameCharacters;
        QTest::newRow("ideographic full stop") << some(QStringLiteral("张三。")) << nameCharacters;
        // This dot looks like the accepted middle dot but is a different character.
        QTest::newRow("katakana middle dot") << some(QStringLiteral("张・三")) << nameCharacters;
        QTest::newRow("accented letter") << some(QStringLiteral("José")) << nameCharacters;
        QTest::newRow("kana") << some(QStringLiteral("さくら")) << nameCharacters;
        // U+200B is not stripped, so it is still there for the character check and fails it.
        QTest::newRow("zero-width space is not whitespace") << some(QStringLiteral("张\u200B三")) << nameCharacters;
    }

    void checksNames()
    {
        QFETCH(OptionalText, value);
        QFETCH(QString, error);
        QCOMPARE(userNameError(value).value_or(QString()), error);
    }

    // Whitespace is removed, not collapsed to one space: four Latin separators or a mixed run
    // between two Han characters leave nothing behind.
    void normalizesNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("inner runs") << QStringLiteral(" 张 \t\u3000三 ") << QStringLiteral("张三");
        QTest::newRow("separators") << QStringLiteral("A\u2029B\u202FC\u205FD\u1680E") << QStringLiteral("ABCDE");
        QTest::newRow("nothing to strip") << QStringLiteral("张·三") << QStringLiteral("张·三");
    }

    void normalizesNames()
    {
        QFETCH(QString, text);
        QFETCH(QString, normalized);
        QCOMPARE(normalizeUserName(text), normalized);
    }

    // A missing or blank entry is accepted. Anything else is trimmed at both ends and must be a
    // valid mobile number, so outer spaces pass and inner ones do not.
    void checksOptionalPhones_data()
    {
        QTest::addColumn<OptionalText>("value");
        QTest::addColumn<QString>("error");
        const QString invalid = QStringLiteral("请输入有效的中国大陆手机号");
        QTest::newRow("none") << OptionalText() << accepted;
        QTest::newRow("empty") << some(QString()) << accepted;
        QTest::newRow("spaces only") << some(QStringLiteral("  \t")) << accepted;
        QTest::newRow("valid") << some(QStringLiteral("13800138000")) << accepted;
        QTest::newRow("valid inside spaces") << some(QStringLiteral(" 13800138000 ")) << accepted;
        QTest::newRow("too short") << some(QStringLiteral("1380013800")) << invalid;
        QTest::newRow("not a mobile number") << some(QStringLiteral("02012345678")) << invalid;
        QTest::newRow("inner space") << some(QStringLiteral("138 0013 8000")) << invalid;
    }

    void checksOptionalPhones()
    {
        QFETCH(OptionalText, value);
        QFETCH(QString, error);
        QCOMPARE(optionalPhoneError(value).value_or(QString()), error);
        // A filled entry gets exactly the phone rule's answer.
        if (value && !value->trimmed().isEmpty())
            QCOMPARE(optionalPhoneError(value), phoneError(value));
    }

    // Each position moves left by the number of stripped characters before it, so caret and
    // selection stay next to the same kept characters.
    void filterKeepsTheCaretAfterTheSameCharacters_data()
    {
        QTest::addColumn<TextEditValue>("after");
        QTest::addColumn<TextEditValue>("kept");
        // The caret at 2 has one kept character and one space before it, so it ends at 1.
        QTest::newRow("space typed between") << TextEditValue{QStringLiteral("张 三"), 2, 2}
                                             << TextEditValue{QStringLiteral("张三"), 1, 1};
        QTest::newRow("pasted with inner runs") << TextEditValue{QStringLiteral("李 \t四\u3000五"), 7, 7}
                                                << TextEditValue{QStringLiteral("李四五"), 3, 3};
        // Start 1 has only "a" before it and stays. End 5 has "a", two spaces, "b" and a space
        // before it; two of those are kept, so it becomes 2.
        QTest::newRow("selection across a run") << TextEditValue{QStringLiteral("a  b c"), 1, 5}
                                                << TextEditValue{QStringLiteral("abc"), 1, 2};
        // The stripped space is after the caret, so the caret does not move and cannot go below 0.
        QTest::newRow("caret at the start") << TextEditValue{QStringLiteral(" 张"), 0, 0}
                                            << TextEditValue{QStringLiteral("张"), 0, 0};
        QTest::newRow("nothing to strip") << TextEditValue{QStringLiteral("张三"), 1, 2}
                                          << TextEditValue{QStringLiteral("张三"), 1, 2};
    }

    void filterKeepsTheCaretAfterTheSameCharacters()
    {
        QFETCH(TextEditValue, after);
        QFETCH(TextEditValue, kept);
        // The first argument is the value before the edit. It is left empty because the expected
        // results follow from the edited value.
        const TextEditValue result = userNameInputFormatter()(TextEditValue{}, after);
        QCOMPARE(result.text, kept.text);
        QCOMPARE(result.selectionStart, kept.selectionStart);
        QCOMPARE(result.selectionEnd, kept.selectionEnd);
    }

    // Runs the filter on every key press of a real field, where the line edit's own caret must
    // agree with the filtered text.
    void typingASpaceChangesNothing()
    {
        NameField window;
        QLineEdit *edit = window.field->lineEdit();
        QTest::keyClicks(edit, QStringLiteral("Li Lei"));
        QCOMPARE(window.field->text(), QStringLiteral("LiLei"));
        QCOMPARE(edit->cursorPosition(), 5);
        edit->setCursorPosition(2);
        // A space typed in the middle must leave the caret at 2. Were it to jump to the end, the
        // "x" below would land after "LiLei" and not inside it.
        QTest::keyClick(edit, Qt::Key_Space);
        QCOMPARE(window.field->text(), QStringLiteral("LiLei"));
        QCOMPARE(edit->cursorPosition(), 2);
        QTest::keyClicks(edit, QStringLiteral("x"));
        QCOMPARE(window.field->text(), QStringLiteral("LixLei"));
    }

    void pastingDropsInnerWhitespace()
    {
        NameField window;
        QLineEdit *edit = window.field->lineEdit();
        QTest::keyClicks(edit, QStringLiteral("Wang"));
        edit->setCursorPosition(1);
        // Six characters are pasted after the "W" and two are kept, so the caret goes from 1 to 3.
        // The clipboard is shared, so the text is set right before the paste.
        QApplication::clipboard()->setText(QStringLiteral(" 小\t\u3000明 "));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(window.field->text(), QStringLiteral("W小明ang"));
        // The caret stays after the pasted characters that were kept.
        QCOMPARE(edit->cursorPosition(), 3);
    }
};

QTEST_MAIN(UserInputRulesTest)
#include "tst_user_input_rules.moc"
