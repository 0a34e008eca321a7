/*
 * Checks the theme values of AppPalette and the rules by which a widget finds its look. Colours,
 * switch settings and fonts are read straight from the two themes, with no widget involved. The
 * later tests build small widget trees to show which source wins: a workspace's own flag, a theme
 * scope, or the global theme manager. The last one installs the manager on the application and
 * follows a theme switch through to the palette and style sheet. These share the one manager, so
 * each test starts from the light theme.
 */
#include "foundation/ui/app_palette.h"
#include "foundation/ui/theme_manager.h"
#include "foundation/ui/theme_scope.h"
#include "foundation/ui/workspace_appearance.h"

#include <QApplication>
#include <QSignalSpy>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStyle>
#include <QTest>

using namespace quorvine::foundation;

class AppPaletteTest : public QObject
{
    Q_OBJECT

private slots:
    // Several tests below end with the theme dark or switch it halfway. Starting light also makes
    // a first setDark(true) a real change, which the signal count in the last test needs.
    void init() { ThemeManager::instance().setDark(false); }

    void colourRoles_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("role");
        QTest::addColumn<quint32>("argb");
        // The role string serves twice: in the row's name, such as "dark primary", and as the key
        // by which the test looks the colour up.
        const auto row = [](bool dark, const char *role, quint32 argb) {
            QTest::addRow("%s %s", dark ? "dark" : "light", role) << dark << QString::fromLatin1(role) << argb;
        };
        row(false, "primary", 0xFF222222);
        row(true, "primary", 0xFFFFFFFF);
        row(false, "onPrimary", 0xFFFFFFFF);
        row(true, "onPrimary", 0xFF222222);
        row(false, "error", 0xFF853B3B);
        row(true, "error", 0xFFFF8A80);
        row(true, "onError", 0xFF000000);
        row(true, "errorContainer", 0xFF4A2424);
        row(true, "onErrorContainer", 0xFFFFB4AB);
        row(false, "surface", 0xFFFFFFFF);
        row(true, "surface", 0xFF2A2A2A);
        // Two roles are translucent, so alpha counts: 0x80 is 128, about half, and 0x99 is 153,
        // 60%.
        row(false, "onSurfaceVariant", 0x80222222);
        row(true, "onSurfaceVariant", 0x99FFFFFF);
        row(false, "outlineVariant", 0xFFE2E2E2);
        row(true, "outline", 0xFF444444);
        row(true, "background", 0xFF121212);
        row(false, "onBackground", 0xFF000000);
        row(false, "secondary", 0xFF54FF9A);
        row(false, "pageBackground", 0xFFE8E8E8);
        row(true, "pageBackground", 0xFF181818);
        row(false, "inputFill", 0xFFFFFFFF);
        row(true, "inputFill", 0xFF333333);
        row(false, "focusedBorder", 0xFF222222);
        row(true, "inputBorder", 0xFF444444);
        row(true, "dialogBackground", 0xFF2A2A2A);
        row(false, "unselectedThumb", 0x80222222);
        row(true, "unselectedTrack", 0xFF444444);
    }

    void colourRoles()
    {
        QFETCH(bool, dark);
        QFETCH(QString, role);
        QFETCH(quint32, argb);
        const Theme theme = dark ? AppPalette::darkTheme() : AppPalette::theme();
        // Ties each role name in the rows to the theme field it stands for. A new row needs an
        // entry here as well.
        const QHash<QString, QColor> roles{
            {"primary", theme.colors.primary},
            {"onPrimary", theme.colors.onPrimary},
            {"error", theme.colors.error},
            {"onError", theme.colors.onError},
            {"errorContainer", theme.colors.errorContainer},
            {"onErrorContainer", theme.colors.onErrorContainer},
            {"surface", theme.colors.surface},
            {"onSurfaceVariant", theme.colors.onSurfaceVariant},
            {"outlineVariant", theme.colors.outlineVariant},
            {"outline", theme.colors.outline},
            {"background", theme.colors.background},
            {"onBackground", theme.colors.onBackground},
            {"secondary", theme.colors.secondary},
            {"pageBackground", theme.pageBackground},
            {"inputFill", theme.input.fillColor},
            {"focusedBorder", theme.input.focusedBorderColor},
            {"inputBorder", theme.input.borderColor},
            {"dialogBackground", theme.dialog.background},
            {"unselectedThumb", theme.switches->unselectedThumb},
            {"unselectedTrack", theme.switches->unselectedTrack},
        };
        // value() returns an invalid QColor for an unknown key, and its rgba() is 0xFF000000.
        // Without this check a misspelt role expecting opaque black, as the onBackground row does,
        // would pass.
        QVERIFY(roles.contains(role));
        QCOMPARE(roles.value(role).rgba(), QRgb(argb));
        QCOMPARE(theme.isDark(), dark);
    }

    void themesAreFreshValuesSharingTheirSwitchSettings()
    {
        const Theme first = AppPalette::theme();
        const Theme second = AppPalette::theme();
        QVERIFY(first == second);
        // Compares addresses, not contents: repeated calls must point at one settings object per
        // look, and the light and dark ones must differ.
        QCOMPARE(first.switches.get(), second.switches.get());
        QCOMPARE(AppPalette::darkTheme().switches.get(), AppPalette::darkTheme().switches.get());
        QVERIFY(first.switches.get() != AppPalette::darkTheme().switches.get());
        QVERIFY(!(first == AppPalette::darkTheme()));
    }

    void switchStatesFallBackToTheToolkitWhereTheThemeIsSilent()
    {
        for (const bool dark : {false, true}) {
            const Theme theme = dark ? AppPalette::darkTheme() : AppPalette::theme();
            const SwitchSettings &switches = *theme.switches;
            // Here the track is the theme's primary colour, white or 0x222222, at alpha 82, about
            // 32%. With the second flag true it is the full primary colour.
            QCOMPARE(switches.track(true, false, theme.colors).rgba(),
                     dark ? qRgba(255, 255, 255, 82) : qRgba(0x22, 0x22, 0x22, 82));
            QCOMPARE(switches.track(true, true, theme.colors), theme.colors.primary);
            // Where the theme does set a colour, that one is returned unchanged.
            QCOMPARE(switches.thumb(false, false, theme.colors), switches.unselectedThumb);
            QCOMPARE(switches.trackOutline(false, true, theme.colors), theme.dividerColor);
        }
    }

    void textStylesUseTheDesignFamilyThenTheCjkFallback()
    {
        const Theme theme = AppPalette::darkTheme();
        QCOMPARE(theme.titleLarge.size, 18.0);
        QCOMPARE(theme.titleLarge.weight, 500);
        QCOMPARE(theme.titleLarge.color->rgba(), QRgb(0xFFFFFFFF));
        QCOMPARE(theme.bodyMedium.size, 14.0);
        // Weight is optional, and the body style leaves it unset instead of naming a normal
        // weight.
        QVERIFY(!theme.bodyMedium.weight);
        QCOMPARE(theme.dialog.cornerRadius, 5.0);
        const QFont font = theme.titleLarge.font();
        // Only the last family is fixed. The first depends on whether the system has the design's
        // family, so the check after this accepts either one.
        QCOMPARE(font.families().last(), QStringLiteral("Noto Sans CJK SC"));
        if (QFontDatabase::hasFamily(QStringLiteral("Noto Sans CJK SC")))
            QVERIFY(QStringList({"PingFang SC", "Noto Sans CJK SC"}).contains(QFontInfo(font).family()));
        QCOMPARE(font.pixelSize(), 18);
        // The style's numeric weight 500 is the same value as QFont::Medium.
        QCOMPARE(font.weight(), QFont::Medium);
    }

    // The design's family comes first where the system has it; one it lacks is
    // left out, as the CJK family would draw the text all the same.
    void aFamilyTheSystemLacksIsLeftOut_data()
    {
        QTest::addColumn<QString>("family");
        // Kept apart from the list because an unset fallback and an empty one behave differently:
        // the first brings in the CJK family, the second brings in nothing.
        QTest::addColumn<bool>("ownFallbacks");
        QTest::addColumn<QStringList>("fallbacks");
        QTest::addColumn<QStringList>("expected");
        const QString cjk = QStringLiteral("Noto Sans CJK SC");
        const QString mono = QStringLiteral("Noto Sans Mono CJK SC");
        // The row works only while no installed font has this name.
        const QString missing = QStringLiteral("Quorvine Missing Sans");
        QTest::newRow("installed") << mono << false << QStringList() << QStringList{mono, cjk};
        QTest::newRow("missing") << missing << false << QStringList() << QStringList{cjk};
        // The family equals the default fallback, so it must appear once, not twice.
        QTest::newRow("the fallback itself") << cjk << false << QStringList() << QStringList{cjk};
        // Fallbacks set on the style replace the default one, so the CJK family is not added after
        // them.
        QTest::newRow("missing, own fallbacks") << missing << true << QStringList{mono} << QStringList{mono};
        // Nothing else is left to name, so the missing family stays and the list is not empty.
        QTest::newRow("missing, no fallbacks") << missing << true << QStringList() << QStringList{missing};
    }

    void aFamilyTheSystemLacksIsLeftOut()
    {
        QFETCH(QString, family);
        QFETCH(bool, ownFallbacks);
        QFETCH(QStringList, fallbacks);
        QFETCH(QStringList, expected);
        // The "installed" row needs this font to be present. Without it that family would be
        // dropped like a missing one and the row would fail.
        if (!QFontDatabase::hasFamily(QStringLiteral("Noto Sans Mono CJK SC")))
            QSKIP("needs the Noto CJK fonts");
        AppTextStyle style;
        style.family = family;
        if (ownFallbacks)
            style.familyFallback = fallbacks;
        QCOMPARE(style.font().families(), expected);
        // consoleFontFamilies takes just a family, so it can be compared only in the rows that use
        // the default fallback.
        if (!ownFallbacks)
            QCOMPARE(consoleFontFamilies(family), expected);
    }

    void blendingFollowsTheChannelFormula()
    {
        // White at 0.3 over 0xE8E8E8: 0.3 * 255 + 0.7 * 232 = 238.9.
        const QColor blended = blendOver(Qt::white, 0.3, QColor(0xE8, 0xE8, 0xE8));
        // The slack separates rounding from truncation: 239 is 0.1 away and passes, 238 is 0.9
        // away and fails.
        QVERIFY(qAbs(blended.redF() * 255 - 238.9) < 0.6);
        QCOMPARE(blended.alpha(), 255);
    }

    void isLightFollowsTheThemeWithoutAProvider()
    {
        QWidget root;
        // Declared after its parent, so it is destroyed first and detaches itself. In the other
        // order the parent would try to delete an object on the stack.
        QWidget child(&root);
        QVERIFY(WorkspaceAppearance::isLight(&child));
        ThemeManager::instance().setDark(true);
        QVERIFY(!WorkspaceAppearance::isLight(&child));
        // A provider whose flag is none counts as no provider.
        new WorkspaceAppearance(&root, std::nullopt);
        QVERIFY(!WorkspaceAppearance::isLight(&child));
        // Switching back with the empty provider still in place shows that the theme is followed
        // both ways, not read once.
        ThemeManager::instance().setDark(false);
        QVERIFY(WorkspaceAppearance::isLight(&child));
    }

    void aProviderAppliesToItsSubtreeOnly()
    {
        QWidget window;
        auto *workspace = new QWidget(&window);
        auto *page = new QWidget(workspace);
        auto *dialog = new QWidget(&window); // the navigator's dialogs are not below the workspace
        auto *appearance = new WorkspaceAppearance(workspace, false);
        QCOMPARE(WorkspaceAppearance::of(page), appearance);
        QVERIFY(!WorkspaceAppearance::isLight(page));
        // The provider covers the widget it was given as well as those below it.
        QVERIFY(!WorkspaceAppearance::isLight(workspace));
        QVERIFY(WorkspaceAppearance::isLight(dialog));
        // The two lookups part here: forAppearance follows the workspace's dark flag, while of
        // follows the theme, which is still light.
        QCOMPARE(AppPalette::forAppearance(page).isDark(), true);
        QCOMPARE(AppPalette::of(page).isDark(), false);
    }

    void onlyAChangedFlagNotifiesTheDependants()
    {
        QWidget workspace;
        auto *appearance = new WorkspaceAppearance(&workspace, true);
        auto *control = new QWidget;
        int rebuilt = 0;
        WorkspaceAppearance::watch(control, [&rebuilt] { ++rebuilt; });
        // Built before being placed: it finds the provider once it is put below it.
        control->setParent(&workspace);
        // Being placed under the provider may itself have run the callback, so the count starts
        // again and covers the setLight calls alone.
        rebuilt = 0;
        QSignalSpy spy(appearance, &WorkspaceAppearance::lightChanged);
        // The flag is already true, so neither the signal nor the callback may fire.
        appearance->setLight(true);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(rebuilt, 0);
        appearance->setLight(false);
        QCOMPARE(spy.count(), 1);
        // One change runs the callback once. This also proves that the watch set up before the
        // control had a parent reached this provider.
        QCOMPARE(rebuilt, 1);
        QVERIFY(!WorkspaceAppearance::isLight(control));
    }

    void aThemeScopePinsItsSubtree()
    {
        QWidget window;
        auto *viewer = new QWidget(&window);
        auto *image = new QWidget(viewer);
        // Pins dark below the viewer while the manager stays light, so the window itself must not
        // change.
        new ThemeScope(viewer, true);
        QVERIFY(AppPalette::of(image).isDark());
        QVERIFY(!AppPalette::of(&window).isDark());
        // No workspace provider exists here, so the appearance falls back to the theme, and it
        // must take the scope's and not the manager's.
        QVERIFY(!WorkspaceAppearance::isLight(image));
    }

    void themeManagerAppliesThePaletteAndNotifiesOnce()
    {
        ThemeManager &manager = ThemeManager::instance();
        manager.install(*qApp);
        {
            // The style sheet wraps the base style in a proxy; look beneath it.
            const QString sheet = qApp->styleSheet();
            qApp->setStyleSheet(QString());
            QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
            // Puts the sheet back so that the theme switch below runs on the application as
            // install left it.
            qApp->setStyleSheet(sheet);
        }
        // Created after install, so a signal sent during installation is not counted.
        QSignalSpy spy(&manager, &ThemeManager::themeChanged);
        manager.setDark(true);
        // The repeated call changes nothing, so the count stays at one.
        manager.setDark(true);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(QApplication::palette().color(QPalette::Window).rgba(), QRgb(0xFF181818));
        // The colour is written with alpha first, as #AARRGGBB. It is the dark input fill, so
        // finding it shows that the sheet holds the dark theme's values.
        QVERIFY(qApp->styleSheet().contains(QStringLiteral("#ff333333")));
        manager.setDark(false);
        QCOMPARE(QApplication::palette().color(QPalette::Base).rgba(), QRgb(0xFFFFFFFF));
    }
};

// Creates the QApplication that the font, style and palette checks rely on before any test runs.
QTEST_MAIN(AppPaletteTest)
#include "tst_app_palette.moc"
