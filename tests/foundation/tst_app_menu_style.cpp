/*
 * Checks the colours, text styles and sizes an AppMenuStyle gives out, and how AppMenuSurface
 * takes, paints and replaces its child. A style is either looked up from a widget, following the
 * nearest appearance and then the theme, or built directly from a light flag and a label text
 * style. Button styles carry optional colours that depend on interaction state, so the helpers
 * resolve them for one set of states before they are compared. The theme manager is shared by the
 * whole process, which is why its dark flag is reset ahead of each test.
 */
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/menus/app_menu_style.h"
#include "foundation/components/menus/app_menu_surface.h"
#include "foundation/ui/theme.h"
#include "foundation/ui/theme_manager.h"
#include "foundation/ui/workspace_appearance.h"
#include "support/keys.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// An absent colour reads as transparent, so the checks for alpha 0 accept both a style that sets
// no background and one that sets a transparent one.
QColor resolve(const std::optional<StateColor> &color, InteractionStates states)
{
    return color ? color->resolve(states) : QColor(Qt::transparent);
}

// One step of slack per channel absorbs rounding in blended colours, while alpha must match
// exactly. Against 0xFFEFEFEF (239), channels from 238 to 240 pass and 237 fails.
bool near(const QColor &actual, quint32 expected)
{
    // fromRgba keeps the alpha byte; the QColor constructor taking a QRgb would drop it and make
    // the translucent borders opaque.
    const QColor e = QColor::fromRgba(expected);
    return qAbs(actual.red() - e.red()) <= 1 && qAbs(actual.green() - e.green()) <= 1
           && qAbs(actual.blue() - e.blue()) <= 1 && actual.alpha() == e.alpha();
}

// A plain sum of the channels, from 0 for black to 3 for white, without perceptual weights. It is
// enough to put two shades in order.
qreal luminance(const QColor &color)
{
    return color.redF() + color.greenF() + color.blueF();
}

} // namespace

class AppMenuStyleTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and data row, so the dark theme left on by the
    // test below does not leak into the next.
    void init() { ThemeManager::instance().setDark(false); }

    void followsTheWorkspaceAppearanceThenTheTheme()
    {
        QWidget window;
        auto *workspace = new QWidget(&window);
        auto *menu = new QWidget(workspace);
        QVERIFY(AppMenuStyle::of(menu).light());
        ThemeManager::instance().setDark(true);
        QVERIFY(!AppMenuStyle::of(menu).light());
        // The theme is still dark here, so a light result can come only from the workspace's own
        // flag.
        new WorkspaceAppearance(workspace, true);
        QVERIFY(AppMenuStyle::of(menu).light());
        QCOMPARE(AppMenuStyle::of(menu).labelStyle().size, 14.0);
    }

    void fixedColoursOfBothLooks_data()
    {
        QTest::addColumn<bool>("light");
        QTest::addColumn<quint32>("background");
        QTest::addColumn<quint32>("selected");
        QTest::addColumn<quint32>("hover");
        QTest::addColumn<quint32>("border");
        // Values are 0xAARRGGBB. The borders are translucent: black at alpha 31 (0x1F) in the
        // light look, white at alpha 36 (0x24) in the dark one.
        QTest::newRow("light") << true << 0xFFE8E8E8u << 0xFFEFEFEFu << 0xFFF3F3F3u << 0x1F000000u;
        QTest::newRow("dark") << false << 0xFF181818u << 0xFF262626u << 0xFF343434u << 0x24FFFFFFu;
    }

    void fixedColoursOfBothLooks()
    {
        QFETCH(bool, light);
        QFETCH(quint32, background);
        QFETCH(quint32, selected);
        QFETCH(quint32, hover);
        QFETCH(quint32, border);
        const AppMenuStyle style(light, AppTextStyle{});
        QCOMPARE(style.menuBackground().rgba(), QRgb(background));
        QVERIFY2(near(style.selectedBackground(), selected), qPrintable(style.selectedBackground().name()));
        QVERIFY2(near(style.hoverBackground(), hover), qPrintable(style.hoverBackground().name()));
        QVERIFY(near(style.shape().borderColor, border));
        QCOMPARE(style.shape().cornerRadius, 10.0);
        QCOMPARE(AppMenuStyle::shadow().rgba(), qRgba(0, 0, 0, 82));
        QCOMPARE(style.menuStyle().padding, QMargins(4, 4, 4, 4));
        QCOMPARE(style.chevronColor(false).alpha(), 77);
    }

    void itemStatesAreFirstMatch()
    {
        for (const bool light : {true, false}) {
            const AppMenuStyle style(light, AppTextStyle{});
            const QColor text = style.itemTextColor();
            const AppButtonStyle plain = style.itemStyle();
            const AppButtonStyle chosen = style.itemStyle(true);
            // Both flags are set on purpose: if hover were matched before disabled, the
            // backgrounds below would be filled instead of having alpha 0.
            const InteractionStates disabled{.disabled = true, .hovered = true};
            // Disabled is transparent with faded text, selected or not.
            QCOMPARE(resolve(plain.background, disabled).alpha(), 0);
            QCOMPARE(resolve(chosen.background, disabled).alpha(), 0);
            QCOMPARE(resolve(chosen.foreground, disabled).alpha(), 97);
            QCOMPARE(resolve(plain.foreground, disabled).alpha(), 97);
            // At rest an unselected item's text has alpha 204, 80% of 255, while a selected one
            // shows the full text colour.
            QCOMPARE(resolve(plain.foreground, {}).alpha(), 204);
            QCOMPARE(resolve(chosen.foreground, {}).rgba(), text.rgba());
            QCOMPARE(resolve(plain.background, {}).alpha(), 0);
            QCOMPARE(resolve(chosen.background, {}), style.selectedBackground());
            QCOMPARE(resolve(plain.background, {.hovered = true}), style.hoverBackground());
            // A hovered selected item is lighter than a selected one at rest.
            const QColor chosenHover = resolve(chosen.background, {.hovered = true});
            QVERIFY(luminance(chosenHover) > luminance(style.selectedBackground()));
            // The overlay goes over the selected fill, not the menu background. In the light look,
            // white at 0.5 over about 239 gives about 247.
            QCOMPARE(chosenHover, blendOver(Qt::white, light ? 0.5 : 0.12, style.selectedBackground()));
            // Pressed wins although hovered is set too. White at 0.7 over the light menu
            // background of 232 gives about 248, against 243 for hover alone.
            QCOMPARE(resolve(plain.background, {.hovered = true, .pressed = true}),
                     blendOver(Qt::white, light ? 0.7 : 0.18, style.menuBackground()));
            // Told apart by weight, never by size.
            QCOMPARE(chosen.textStyle->weight, 700);
            QCOMPARE(plain.textStyle->weight, 400);
            QCOMPARE(chosen.textStyle->size, plain.textStyle->size);
            QCOMPARE(plain.padding, QMargins(11, 5, 11, 5));
            QCOMPARE(plain.minimumSize, QSize(0, 32));
        }
    }

    void tableItemsShadeTheGivenBackground()
    {
        const AppMenuStyle style(true, AppTextStyle{});
        const QColor cell = Qt::white;
        AppTextStyle bold;
        bold.weight = 600;
        const AppButtonStyle chosen = style.tableItemStyle(cell, true, bold);
        const AppButtonStyle other = style.tableItemStyle(cell, false, bold);
        // Black at 0.08 over white leaves 0.92 * 255, about 235 per channel. Selection and hover
        // share this one shade.
        const QColor shaded = blendOver(Qt::black, 0.08, cell);
        QCOMPARE(resolve(chosen.background, {}), shaded);
        QCOMPARE(resolve(other.background, {}), cell);
        QCOMPARE(resolve(other.background, {.hovered = true}), shaded);
        QCOMPARE(resolve(chosen.background, {.disabled = true}), cell);
        // Unlike a menu item, a disabled table item keeps the full text colour and loses just its
        // shading.
        QCOMPARE(resolve(chosen.foreground, {.disabled = true}), style.itemTextColor());
        QCOMPARE(chosen.textStyle->weight, 600);
    }

    void naturalTextStyleDropsColourAndLineHeight()
    {
        const AppMenuStyle bare(true, AppTextStyle{});
        const AppTextStyle plain = bare.naturalTextStyle();
        QCOMPARE(plain.size, 14.0);
        QVERIFY(!plain.family && !plain.weight && !plain.color);

        AppTextStyle label;
        label.family = QStringLiteral("PingFang SC");
        label.size = 14;
        label.letterSpacing = 0.1;
        const AppMenuStyle style(false, label);
        // Fields the caller sets win over the label's (size 12 over 14, weight 500), and the rest,
        // family and letter spacing, come from the label.
        AppTextStyle caller;
        caller.size = 12;
        caller.color = Qt::red;
        caller.height = 1.6;
        caller.weight = 500;
        const AppTextStyle natural = style.naturalTextStyle(caller);
        QCOMPARE(natural.family, QStringLiteral("PingFang SC"));
        QCOMPARE(natural.size, 12.0);
        QCOMPARE(natural.weight, 500);
        QCOMPARE(natural.letterSpacing, 0.1);
        QVERIFY(!natural.color && !natural.height);
        // An explicit size argument beats both the caller's 12 and the label's 14.
        QCOMPARE(style.naturalTextStyle(caller, 16.0).size, 16.0);
    }

    void measuredItemsFitBothWeights()
    {
        const AppMenuStyle style(true, AppPaletteLabel());
        // With no text the width is the fixed 42 pixels around it, the same amount added to the
        // text width below.
        const QSize empty = style.measureItem(nullptr, QString());
        QCOMPARE(empty.width(), 42);
        QVERIFY(empty.height() >= 32);
        AppTextStyle bold = style.naturalTextStyle();
        // Selected items are drawn at weight 700, so the measured width must hold the bold text
        // too, or an item could be cut off once chosen.
        bold.weight = 700;
        const QString text = QStringLiteral("每页 100 条");
        const int boldWidth = qCeil(QFontMetricsF(bold.font()).horizontalAdvance(text));
        QVERIFY(style.measureItem(nullptr, text).width() >= boldWidth + 42);
    }

    void theSurfaceHoldsItsChild()
    {
        AppMenuSurface surface;
        auto *label = new QLabel(QStringLiteral("选项"));
        surface.setChild(label);
        surface.resize(120, 80);
        surface.show();
        // The panel took the label into its own tree and shows it.
        QCOMPARE(surface.child(), label);
        QVERIFY(surface.isAncestorOf(label));
        QVERIFY(label->isVisible());
        QCOMPARE(surface.objectName(), QStringLiteral("app-menu-surface"));
        // The pixel lies at half width, 10 above the bottom edge, away from corners and border.
        // rgb() leaves alpha out of the comparison.
        const QImage image = surface.grab().toImage();
        QCOMPARE(image.pixelColor(60, 70).rgb(), QColor::fromRgba(0xFFE8E8E8).rgb());
        const QPointer<QLabel> first(label);
        auto *second = new QLabel(QStringLiteral("另一个"));
        surface.setChild(second);
        QCOMPARE(surface.child(), second);
        // The pointer clears when the label is destroyed. No event loop runs in between, so
        // setChild must delete the old child at once, not later.
        QVERIFY(!first);
        QCOMPARE(surface.findChildren<QLabel *>().size(), 1);
    }

private:
    // Declared outside the private slots section, so Qt Test does not run it as a test.
    static AppTextStyle AppPaletteLabel()
    {
        AppTextStyle label;
        label.family = QStringLiteral("PingFang SC");
        label.size = 14;
        label.weight = 500;
        return label;
    }
};

// The class with Q_OBJECT lives in a .cpp file, so its generated moc code has to be included after
// it.
QTEST_MAIN(AppMenuStyleTest)
#include "tst_app_menu_style.moc"
