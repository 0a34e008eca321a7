/*
 * Checks that a module's icon picks the right picture for its group and state, and falls back to a
 * font glyph for groups outside the catalogue. The catalogue test walks every group and variant.
 * The other tests build icons from module names and render them off screen, counting drawn pixels
 * to prove that something was painted. The theme is a shared singleton, so it is reset before each
 * test.
 */
#include "foundation/components/media/module_icon.h"
#include "foundation/ui/theme_manager.h"
#include "foundation/ui/workspace_appearance.h"
#include "foundation/ui/workspace_group_catalog.h"

#include <QFile>
#include <QSvgRenderer>
#include <QTest>

using namespace quorvine::foundation;

namespace {

// Pixels drawn (not transparent) in a grab of `widget`.
int paintedPixels(QWidget &widget)
{
    // The image starts fully transparent, and render gets DrawChildren without
    // DrawWindowBackground. Otherwise the widget's background would fill each pixel and the count
    // would say nothing about the icon.
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

} // namespace

class ModuleIconTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before each test function and data row. One test below switches the theme
    // to dark, which would otherwise leak into the next.
    void init() { ThemeManager::instance().setDark(false); }

    void everyGroupHasItsThreeImages()
    {
        // Guards the loop: with an empty catalogue it would pass without checking anything. Eight
        // groups with three variants make 24 files.
        QCOMPARE(workspaceGroupCatalog().size(), 8);
        for (const WorkspaceGroup &group : workspaceGroupCatalog()) {
            for (const QString variant : {"selected", "light", "dark"}) {
                const QString path = ModuleIcon::assetPath(group.iconKey, variant);
                QVERIFY2(QFile::exists(path), qPrintable(path));
                // A file can exist and still not be a readable SVG, so it is parsed as well.
                QVERIFY2(QSvgRenderer(path).isValid(), qPrintable(path));
            }
        }
    }

    void theVariantFollowsSelectionThenAppearance()
    {
        QWidget workspace;
        // Starts without a choice of its own, so the icon follows the theme at first. The steps
        // below each add a setting that outranks the one before: theme, workspace appearance, the
        // icon's own setLight, then selection.
        auto *appearance = new WorkspaceAppearance(&workspace, std::nullopt);
        // The name has blanks round its group part and further levels after it; the key must still
        // come out as finance.
        auto *icon = new ModuleIcon(QStringLiteral(" 财务收支 : 业务管理:业务流水"), 20, &workspace);
        QCOMPARE(icon->iconKey(), QStringLiteral("finance"));
        QCOMPARE(icon->assetPath(), QStringLiteral(":/assets/images/sidebar/finance-light.svg"));
        ThemeManager::instance().setDark(true);
        QCOMPARE(icon->variant(), QStringLiteral("dark"));
        appearance->setLight(true);
        QCOMPARE(icon->variant(), QStringLiteral("light"));
        icon->setLight(false);
        QCOMPARE(icon->variant(), QStringLiteral("dark"));
        icon->setSelected(true);
        QCOMPARE(icon->assetPath(), QStringLiteral(":/assets/images/sidebar/finance-selected.svg"));
        QCOMPARE(icon->size(), QSize(20, 20));
        // The icon has 20 x 20 = 400 pixels. More than 40 drawn ones tell a picture from an empty
        // widget without fixing its exact shape.
        QVERIFY(paintedPixels(*icon) > 40);
    }

    void groupsOutsideTheCatalogDrawTheGenericGlyph()
    {
        // An unknown group, a name made only of colons and a blank, and an empty name all have to
        // end the same way.
        for (const QString name : {"其他:报表", ": :", ""}) {
            ModuleIcon icon(name, 24);
            icon.setColor(QColor(Qt::red));
            QVERIFY(!icon.iconKey());
            QVERIFY(icon.assetPath().isEmpty());
            QVERIFY2(paintedPixels(icon) > 40, qPrintable(name)); // the icon font's glyph
        }
    }
};

QTEST_MAIN(ModuleIconTest)
#include "tst_module_icon.moc"
