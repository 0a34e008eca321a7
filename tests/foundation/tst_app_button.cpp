/*
 * Checks the colours, sizes and click behaviour of the application button. Most tests set a theme,
 * a type and a set of states, then compare the colours that look() computes for that mix; one also
 * grabs a painted pixel, and a few use real mouse and key events. The theme is shared by the whole
 * process, so it is reset to light before each test. Expected colours are written as a base colour
 * with an opacity, which keeps the percentages readable in the checks.
 */
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/indicators/app_spinner.h"
#include "foundation/ui/invalid_argument.h"
#include "foundation/ui/material_icons.h"
#include "foundation/ui/theme_manager.h"
#include "support/keys.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// Keeps the alpha byte of the value; building a QColor straight from the number would drop it and
// make the colour opaque.
QColor argb(quint32 value)
{
    return QColor::fromRgba(value);
}

// Multiplies the colour's own alpha and does not replace it. Opaque blue at 0.35 gets an 8-bit
// alpha of about 89, and a colour that is already half transparent would end at 0.175.
QColor at(QColor color, qreal opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

// Colours compared as 8-bit ARGB, as the operator sees them.
void compareColor(const QColor &actual, const QColor &expected, const char *what)
{
    // QColor's own comparison also looks at the colour model and at 16-bit channels, where a
    // computed opacity can differ by a rounding step that nobody sees.
    if (actual.rgba() != expected.rgba())
        QFAIL(qPrintable(QStringLiteral("%1: %2 instead of %3")
                             .arg(QLatin1String(what), actual.name(QColor::HexArgb), expected.name(QColor::HexArgb))));
}

// The pixel at the left padding of a button on an opaque white or black card.
QColor pixelBeside(AppButton &button, const QColor &card)
{
    // Lives on the stack and becomes the button's parent for the duration of the grab only.
    QWidget frame;
    frame.setAutoFillBackground(true);
    QPalette palette = frame.palette();
    palette.setColor(QPalette::Window, card);
    frame.setPalette(palette);
    auto *layout = new QHBoxLayout(&frame);
    layout->setContentsMargins(0, 0, 0, 0);
    button.setParent(&frame);
    layout->addWidget(&button);
    frame.show();
    const QImage image = frame.grab().toImage();
    // The button's position is relative to the frame, as is the image. Four pixels in from the
    // left edge at half height lies in the padding, clear of the centred text and the border.
    const QColor pixel = image.pixelColor(button.x() + 4, button.y() + button.height() / 2);
    // The caller owns the button. Left as a child, it would be deleted by the frame's destructor
    // when this function returns.
    button.setParent(nullptr);
    return pixel;
}

} // namespace

class AppButtonTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so a test that switches to
    // dark needs no clean-up of its own.
    void init() { ThemeManager::instance().setDark(false); }

    void solidButtonsShowTheirTypeColour_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<quint32>("colour");
        // Gives four rows with the same expected colour in both themes: the solid type colours do
        // not change with the theme.
        for (const bool dark : {false, true}) {
            QTest::addRow("primary %s", dark ? "dark" : "light") << "primary" << dark << 0xFF409EFFu;
            QTest::addRow("danger %s", dark ? "dark" : "light") << "danger" << dark << 0xFFF56C6Cu;
        }
    }

    void solidButtonsShowTheirTypeColour()
    {
        QFETCH(QString, type);
        QFETCH(bool, dark);
        QFETCH(quint32, colour);
        ThemeManager::instance().setDark(dark);
        AppButton button(QStringLiteral("确认"), type);
        const ButtonLook rest = button.look();
        compareColor(rest.background, argb(colour), "background");
        compareColor(rest.foreground, Qt::white, "foreground");
        QCOMPARE(rest.border.alpha(), 0);
        // The card is opaque black or white, so a background with any transparency would mix with
        // it and miss the exact type colour.
        compareColor(pixelBeside(button, dark ? Qt::black : Qt::white), argb(colour), "painted background");

        // Disabled: the type colour at 35% behind text in on-surface at 38%.
        button.setEnabled(false);
        const QColor onSurface = dark ? argb(0xFFFFFFFF) : argb(0xFF222222);
        const ButtonLook disabled = button.look();
        compareColor(disabled.background, at(argb(colour), 0.35), "disabled background");
        compareColor(disabled.foreground, at(onSurface, 0.38), "disabled foreground");
        QCOMPARE(disabled.overlay.alpha(), 0);

        // Hover and press washes in white over a solid button.
        button.setEnabled(true);
        // States left out of the braces take their defaults. Forcing them lets a look be checked
        // without a real pointer.
        button.setForcedStates({.hovered = true});
        compareColor(button.look().overlay, at(Qt::white, 0.08), "hover wash");
        button.setForcedStates({.hovered = true, .pressed = true});
        // Press takes the place of hover and is not added to it: with both states set the wash is
        // 16%, not 24%.
        compareColor(button.look().overlay, at(Qt::white, 0.16), "press wash");
    }

    // The outlined type has no fill in either theme. Its border tells the states apart: 55% of the
    // on-surface colour at rest, full strength with the focus, 12% when disabled.
    void defaultTypeFollowsOnSurfaceWithAnOutline()
    {
        for (const bool dark : {false, true}) {
            ThemeManager::instance().setDark(dark);
            AppButton button(QStringLiteral("取消"));
            const QColor onSurface = dark ? argb(0xFFFFFFFF) : argb(0xFF222222);
            const ButtonLook look = button.look();
            QCOMPARE(look.background.alpha(), 0);
            compareColor(look.foreground, onSurface, "foreground");
            compareColor(look.border, at(onSurface, 0.55), "border");
            button.setForcedStates({.focused = true});
            compareColor(button.look().border, onSurface, "focused border");
            // The focus stays forced while the button is disabled, which shows that disabled wins
            // over focused for the border.
            button.setForcedStates({.focused = true});
            button.setEnabled(false);
            compareColor(button.look().border, at(onSurface, 0.12), "disabled border");
            QCOMPARE(button.look().background.alpha(), 0);
        }
    }

    void plainPrimaryFillsWhileHovered()
    {
        AppButton button(QStringLiteral("编辑"), QStringLiteral("primary"));
        button.setPlain(true);
        const QColor blue = argb(0xFF409EFF);
        compareColor(button.look().background, at(blue, 0.12), "rest background");
        compareColor(button.look().foreground, blue, "rest foreground");
        compareColor(button.look().border, at(blue, 0.55), "rest border");

        button.setForcedStates({.hovered = true});
        compareColor(button.look().background, blue, "hover background");
        compareColor(button.look().foreground, Qt::white, "hover foreground");
        compareColor(button.look().border, blue, "hover border");
        // The change from tint to full fill already shows the hover, so no wash is laid over it;
        // pressing adds one below.
        QCOMPARE(button.look().overlay.alpha(), 0);

        button.setForcedStates({.hovered = true, .pressed = true});
        compareColor(button.look().overlay, at(Qt::white, 0.16), "press wash");

        // Clears the forced hover first, so that the 5% tint is checked for a button that is
        // disabled and nothing else.
        button.setForcedStates({});
        button.setEnabled(false);
        compareColor(button.look().background, at(blue, 0.05), "disabled background");
    }

    void realHoverIsTracked()
    {
        AppButton button(QStringLiteral("编辑"), QStringLiteral("primary"));
        button.setPlain(true);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QTest::mouseMove(&button, button.rect().center());
        // The enter event reaches the button through the event loop, so the state is polled until
        // it turns true or the wait runs out.
        QTRY_VERIFY(button.states().hovered);
        compareColor(button.look().background, argb(0xFF409EFF), "hovered background");
    }

    void textAndIconPresentations()
    {
        // The factory returns a button without a parent, so the caller has to own it.
        std::unique_ptr<AppButton> text(AppButton::textButton(QStringLiteral("详情"), QStringLiteral("success")));
        const QColor green = argb(0xFF67C23A);
        QCOMPARE(text->look().background.alpha(), 0);
        compareColor(text->look().foreground, green, "text foreground");
        QCOMPARE(text->look().border.alpha(), 0);
        // A plain text button draws a border and the 12% tint.
        text->setPlain(true);
        compareColor(text->look().border, at(green, 0.55), "plain text border");
        compareColor(text->look().background, at(green, 0.12), "plain text background");

        std::unique_ptr<AppButton> icon(AppButton::iconButton(glyphs::close));
        QVERIFY(icon->sizeHint().width() >= 40 && icon->sizeHint().height() >= 40);
        QCOMPARE(icon->effectiveStyle().padding, QMargins(8, 8, 8, 8));
        // With 32 by 32 given for both sizes, the constraints win over the 40 by 40 minimum that
        // the size hint has just been held to.
        icon->setConstraints(ButtonConstraints{QSize(32, 32), QSize(32, 32)});
        icon->show();
        QCOMPARE(icon->size(), QSize(32, 32));
    }

    void normalButtonsHaveTheirMinimumAndContentWidth()
    {
        AppButton shortText(QStringLiteral("是"));
        // True exactly when the hint is at least 64 wide and 32 high, since expandedTo() takes the
        // larger value in each direction.
        QCOMPARE(shortText.sizeHint(), QSize(64, 32).expandedTo(shortText.sizeHint()));
        QCOMPARE(shortText.sizeHint().width(), 64);
        AppButton longText(QStringLiteral("导出全部筛选结果"));
        // The real text width depends on the font, so only a lower bound of 88 is checked: more
        // than the minimum width plus 24.
        QVERIFY(longText.sizeHint().width() > 64 + 24);
    }

    // Fields of the style that are left unset fall back to the computed look. A size alone keeps
    // the danger colours, and a background alone keeps the white hover wash.
    void aCallersStyleReplacesOnlyWhatItSets()
    {
        AppButton button(QStringLiteral("确认"), QStringLiteral("danger"));
        AppButtonStyle style;
        style.minimumSize = QSize(200, 44);
        button.setButtonStyle(style);
        QCOMPARE(button.sizeHint(), QSize(200, 44));
        compareColor(button.look().background, argb(0xFFF56C6C), "background kept");
        compareColor(button.look().foreground, Qt::white, "foreground kept");

        AppButtonStyle colours;
        // The colour is a function of the states, so one override can answer differently at rest
        // and under the pointer.
        colours.background = StateColor(
            [](const InteractionStates &s) { return s.hovered ? QColor(Qt::red) : QColor(Qt::blue); });
        button.setButtonStyle(colours);
        compareColor(button.look().background, Qt::blue, "override at rest");
        button.setForcedStates({.hovered = true});
        compareColor(button.look().background, Qt::red, "override hovered");
        compareColor(button.look().overlay, at(Qt::white, 0.08), "computed wash kept");
    }

    void loadingDisablesAndShowsTheSpinner()
    {
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        auto *button = new AppButton(QStringLiteral("提交审核申请"), QStringLiteral("primary"));
        button->setObjectName(QStringLiteral("submit"));
        int pressed = 0;
        button->setOnPressed([&pressed] { ++pressed; });
        layout->addWidget(button);
        layout->addStretch();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Taken before loading starts; swapping the text for the 16 pixel spinner must not make
        // the button narrower and shift its neighbours.
        const int width = button->width();

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(pressed, 1);

        button->setLoading(true);
        // Loading counts as disabled although setEnabled() was not called, so the button takes the
        // disabled colours: 38% for the spinner, 35% for the background.
        QVERIFY(!button->interactive());
        QVERIFY(button->states().disabled);
        auto *spinner = visibleByKey<AppSpinner>(&window, QStringLiteral("app-button-spinner"));
        QVERIFY(spinner);
        QCOMPARE(spinner->accessibleName(), QStringLiteral("正在提交"));
        QCOMPARE(spinner->size(), QSize(16, 16));
        compareColor(spinner->color(), at(argb(0xFF222222), 0.38), "spinner colour");
        QCOMPARE(button->width(), width);
        compareColor(button->look().background, at(argb(0xFF409EFF), 0.35), "loading background");
        // Neither the mouse nor the keyboard may start the action a second time while it is
        // loading, so the count stays at 1.
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(pressed, 1);

        button->setLoading(false);
        QVERIFY(!visibleByKey<AppSpinner>(&window, QStringLiteral("app-button-spinner")));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(pressed, 2);

        // No action: disabled.
        button->setOnPressed({});
        // An empty function counts as no action. The button turns inactive even though loading has
        // ended and nothing disabled it.
        QVERIFY(!button->interactive());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(pressed, 2);
    }

    // The button has to keep the running action alive until it returns, even when that action
    // installs a new one. Otherwise the captured count and label would be destroyed while still in
    // use.
    void anActionMayReplaceItselfWhileRunning()
    {
        QWidget window;
        auto *button = new AppButton(QStringLiteral("选择"), QStringLiteral("default"), &window);
        window.show();
        QStringList reached;
        // Captures large enough to live on the heap, read after the action replaced itself, as a
        // calendar day cell does when the dialog it calls re-syncs it.
        const auto count = std::make_shared<int>(0);
        const QString label = QStringLiteral("第一次选择的日期");
        button->setOnPressed([button, count, label, &reached] {
            button->setOnPressed([&reached] { reached.append(QStringLiteral("新的")); });
            ++*count;
            reached.append(label);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(*count, 1);
        // The replacement must not run within the same click; it first takes effect on the next
        // one.
        QCOMPARE(reached, QStringList{label});
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(reached, (QStringList{label, QStringLiteral("新的")}));
    }

    // The same button object has to answer with the new colour after the switch, without being
    // rebuilt.
    void followsTheApplicationTheme()
    {
        AppButton button(QStringLiteral("取消"));
        compareColor(button.look().foreground, argb(0xFF222222), "light");
        ThemeManager::instance().setDark(true);
        compareColor(button.look().foreground, argb(0xFFFFFFFF), "dark");
    }

    void unknownTypesAreRefused()
    {
        try {
            AppButton button(QStringLiteral("确认"), QStringLiteral("secondary"));
            // Reached only if the constructor accepts the type. The error it should throw carries
            // the parameter's name, the refused value and a message listing the supported types.
            QFAIL("no failure");
        } catch (const InvalidArgument &failure) {
            QCOMPARE(failure.name(), QStringLiteral("type"));
            QCOMPARE(failure.value(), QStringLiteral("secondary"));
            QCOMPARE(failure.message(),
                     QStringLiteral("支持的按钮类型：default, primary, success, info, warning, danger"));
        }
        AppButton button(QStringLiteral("确认"), QStringLiteral("warning"));
        // Type names are case-sensitive, and a refused change leaves the earlier type in place.
        QVERIFY_THROWS_EXCEPTION(InvalidArgument, button.setType(QStringLiteral("Primary")));
        QCOMPARE(button.type(), QStringLiteral("warning"));
    }
};

QTEST_MAIN(AppButtonTest)
#include "tst_app_button.moc"
