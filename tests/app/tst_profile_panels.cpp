/*
 * Checks the sidebar's profile block, role labels, fallback avatar and refresh link by building
 * the real widgets and reading back their text, size, font and colour. Data tables feed most
 * cases, and widgets are found by object name, so those names are part of what is tested. Helpers
 * build role and assignment values and list the visible profile lines in screen order. Geometry is
 * read after the content is set, since heights and widths follow from it.
 */
#include "app/workspace/rail/account_avatar_asset.h"
#include "app/workspace/sidebar/sidebar_refresh_button.h"
#include "app/workspace/sidebar/sidebar_text_line.h"
#include "app/workspace/sidebar/workspace_profile.h"
#include "app/workspace/sidebar/workspace_role_label.h"
#include "app/workspace/sidebar/workspace_roles.h"
#include "app/workspace/workspace_fonts.h"
#include "foundation/ui/workspace_appearance.h"

#include "support/keys.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace quorvine;
using namespace quorvine::testing;
using app::SidebarTextLine;
using app::WorkspaceProfile;
using app::WorkspaceRoleLabel;
using app::WorkspaceRoles;
using authorization::ProfileAssignment;
using authorization::SidebarRole;

// Lets data columns hold an optional string, so a missing value stays distinct from a blank one.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

using Assignments = QList<ProfileAssignment>;

ProfileAssignment assignment(const QString &department, std::optional<QString> position = std::nullopt)
{
    return ProfileAssignment{department, std::move(position)};
}

// The id is built from a JSON string, and its text comes back in the label's object name: id "5"
// is looked up as "sidebar-role-5".
SidebarRole role(const QString &id, const QString &name)
{
    return SidebarRole{foundation::DomainId::fromJson(foundation::Json(id.toStdString())), name};
}

// Ids count up from 1, so roles that share a name still differ by id. The scrolling test depends
// on this, as it repeats two names many times.
QList<SidebarRole> rolesNamed(const QStringList &names)
{
    QList<SidebarRole> roles;
    for (int i = 0; i < names.size(); ++i)
        roles.append(role(QString::number(i + 1), names.at(i)));
    return roles;
}

//! The texts of the profile, top to bottom, as "key=text".
QStringList profileLines(QWidget *root)
{
    QList<SidebarTextLine *> lines = root->findChildren<SidebarTextLine *>();
    // findChildren returns widgets in object-tree order, which need not match the screen. Sorting
    // by position mapped to the root, y first and x for equal y, puts a department before the
    // position to its right.
    std::sort(lines.begin(), lines.end(), [root](SidebarTextLine *a, SidebarTextLine *b) {
        const QPoint pa = a->mapTo(root, QPoint()), pb = b->mapTo(root, QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QStringList shown;
    for (SidebarTextLine *line : lines) {
        // Asks about visibility relative to the root, so a hidden line is left out without the
        // window's own state mattering. The full text is listed, not the shortened one that may be
        // drawn.
        if (line->isVisibleTo(root))
            shown.append(line->objectName() + QLatin1Char('=') + line->text());
    }
    return shown;
}

//! A roles panel of `width` inside a light or dark workspace.
struct RolesRig
{
    // The starting height of 10 is only a placeholder, since setRoles gives the panel its height.
    // The width is the real input: it limits how wide a label may grow.
    RolesRig(int width, bool light = true)
    {
        window = std::make_unique<QWidget>();
        appearance = new foundation::WorkspaceAppearance(window.get(), light);
        roles = new WorkspaceRoles(window.get());
        roles->setGeometry(0, 0, width, 10);
        window->resize(width, 400);
        window->show();
    }

    // Owns the whole rig; the appearance and the panel are created with this window as their
    // parent.
    std::unique_ptr<QWidget> window;
    foundation::WorkspaceAppearance *appearance = nullptr;
    WorkspaceRoles *roles = nullptr;
};

} // namespace

class ProfilePanelsTest : public QObject
{
    Q_OBJECT

private slots:
    void profileShowsOnlyWhatIsThere_data()
    {
        QTest::addColumn<std::optional<QString>>("staffNo");
        QTest::addColumn<Assignments>("assignments");
        QTest::addColumn<QStringList>("lines");
        const QString nick = QStringLiteral("profile-nickname=林晓");
        QTest::newRow("staff number trimmed") << std::optional<QString>(QStringLiteral("  QV-7 ")) << Assignments()
                                              << QStringList{nick, QStringLiteral("profile-staff-no=QV-7")};
        QTest::newRow("blank staff number") << std::optional<QString>(QStringLiteral("   ")) << Assignments()
                                            << QStringList{nick};
        QTest::newRow("no staff number") << std::optional<QString>() << Assignments() << QStringList{nick};
        // Of the four assignments the second is blank in both parts and is dropped without using
        // up a number. The third has only a position and becomes "profile-position-1", and the
        // fourth, with no position, becomes "profile-department-2".
        QTest::newRow("assignments")
            << std::optional<QString>()
            << Assignments{assignment(QStringLiteral(" 财务部 "), QStringLiteral(" 主管 ")),
                           assignment(QStringLiteral("  "), QStringLiteral(" ")),
                           assignment(QStringLiteral(" "), QStringLiteral("顾问")),
                           assignment(QStringLiteral("运营中心"))}
            << QStringList{nick,
                           QStringLiteral("profile-department-0=财务部"),
                           QStringLiteral("profile-position-0=主管"),
                           QStringLiteral("profile-position-1=顾问"),
                           QStringLiteral("profile-department-2=运营中心")};
    }

    void profileShowsOnlyWhatIsThere()
    {
        QFETCH(std::optional<QString>, staffNo);
        QFETCH(Assignments, assignments);
        QFETCH(QStringList, lines);
        QWidget window;
        auto *profile = new WorkspaceProfile(&window);
        // The profile has to be set before sizeHint is read, because the hint depends on which
        // lines exist.
        profile->setProfile(QStringLiteral("林晓"), staffNo, assignments);
        profile->resize(243, profile->sizeHint().height());
        window.show();
        QCOMPARE(profileLines(profile), lines);
        // Each shown line after the nickname sits 15 below the previous row.
        int expectedHeight = 40;
        if (staffNo && !staffNo->trimmed().isEmpty())
            expectedHeight += 15 + 14;
        // Stops at the first missing row, so it relies on rows being numbered without gaps. A row
        // counts once even if it shows both a department and a position: three rows and no staff
        // number give 40 + 3 * 29 = 127.
        for (int i = 0; byKey(profile, QStringLiteral("profile-assignment-%1").arg(i)); ++i)
            expectedHeight += 15 + 14;
        QCOMPARE(profile->sizeHint().height(), expectedHeight);
    }

    // The name contains markup on purpose: it must come back as the literal characters, tags
    // included. One left click on the nickname must run the callback exactly once.
    void nicknameOpensTheSettings()
    {
        QWidget window;
        auto *profile = new WorkspaceProfile(&window);
        int opened = 0;
        profile->setOnOpenSettings([&opened] { ++opened; });
        profile->setProfile(QStringLiteral("<b>林晓</b>"), std::nullopt, {});
        profile->resize(243, 100);
        window.show();
        auto *nickname = byKey<SidebarTextLine>(profile, QStringLiteral("profile-nickname"));
        QCOMPARE(nickname->text(), QStringLiteral("<b>林晓</b>"));
        QCOMPARE(nickname->toolTip(), QStringLiteral("我"));
        QCOMPARE(nickname->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(nickname, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(opened, 1);
    }

    // Qt tooltips can render rich text, so a name from the service that contains tags has to be
    // escaped there, or it would be shown as formatting. The width of 120 is too narrow for the
    // name, which forces the ellipsis.
    void longServiceTextsElideWithAnEscapedTooltip()
    {
        QWidget window;
        auto *profile = new WorkspaceProfile(&window);
        const QString department = QStringLiteral("<i>一个名字非常非常非常长的部门</i>");
        profile->setProfile(QStringLiteral("林晓"), std::nullopt, {assignment(department)});
        profile->resize(120, profile->sizeHint().height());
        window.resize(120, 300);
        window.show();
        auto *line = byKey<SidebarTextLine>(profile, QStringLiteral("profile-department-0"));
        QVERIFY(line->width() <= 120);
        QVERIFY(line->elided());
        QVERIFY(line->shownText().endsWith(QChar(0x2026)));
        // Both checks are needed: the escaped form must be present and the raw form must not
        // appear beside it.
        QVERIFY(line->toolTip().contains(department.toHtmlEscaped()));
        QVERIFY(!line->toolTip().contains(department));
    }

    // `family` is the typeface the design asks for, and the row without one expects the fallback
    // alone. Letter spacing is in pixels, as the absolute spacing type checked below implies.
    void profileFontsFallBackToTheInstalledCjkFamily_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("weight");
        QTest::addColumn<qreal>("spacing");
        QTest::newRow("nickname") << QStringLiteral("nickname") << QStringLiteral("DianziChuyuan") << 40 << 400 << 0.0;
        QTest::newRow("staff number") << QStringLiteral("staff") << QString() << 14 << 400 << 5.0;
        QTest::newRow("department") << QStringLiteral("department") << QStringLiteral("FZLanTingHei") << 14 << 900
                                    << 5.0;
        QTest::newRow("position") << QStringLiteral("position") << QStringLiteral("FZLanTingHei") << 14 << 400 << 5.0;
    }

    void profileFontsFallBackToTheInstalledCjkFamily()
    {
        QFETCH(QString, which);
        QFETCH(QString, family);
        QFETCH(int, size);
        QFETCH(int, weight);
        QFETCH(qreal, spacing);
        const QFont font = which == QLatin1String("nickname") ? WorkspaceProfile::nicknameFont()
                           : which == QLatin1String("staff")  ? WorkspaceProfile::staffNoFont()
                           : which == QLatin1String("department") ? WorkspaceProfile::departmentFont()
                                                                  : WorkspaceProfile::positionFont();
        // Order matters, as Qt tries the families from first to last; the fallback must come after
        // the design's own family.
        QStringList families;
        if (!family.isEmpty())
            families << family;
        families << app::cjkFallbackFamily;
        QCOMPARE(font.families(), families);
        QCOMPARE(font.pixelSize(), size);
        QCOMPARE(font.letterSpacingType(), QFont::AbsoluteSpacing);
        QCOMPARE(font.letterSpacing(), spacing);
        // The checks above hold on any machine. Those below need the real font, so without it the
        // test is skipped from here.
        if (!QFontDatabase::families().contains(app::cjkFallbackFamily))
            QSKIP("the CJK fallback family is not installed");
        // The design's families are not installed here: the fallback draws, and
        // a weight it lacks becomes the nearest one it has.
        QList<int> installed;
        // Collects the weights the fallback really has, one for each of its styles; a weight may
        // appear twice, which does no harm to the lookups below.
        for (const QString &style : QFontDatabase::styles(app::cjkFallbackFamily))
            installed.append(QFontDatabase::weight(app::cjkFallbackFamily, style));
        QVERIFY(!installed.isEmpty());
        const int heaviest = *std::max_element(installed.begin(), installed.end());
        if (!QFontDatabase::families().contains(family))
            QCOMPARE(QFontInfo(font).family(), app::cjkFallbackFamily);
        // If the fallback offers only 400 and 700, for instance, the department font asks for 900
        // and must end up at 700. A weight that is installed must be kept exactly, and a missing
        // weight other than 900 is not checked.
        if (weight == 900 && !installed.contains(900))
            QCOMPARE(font.weight(), heaviest);
        else if (installed.contains(weight))
            QCOMPARE(font.weight(), weight);
    }

    // Each line's height equals its pixel size (40 or 14) and not the font's natural line height,
    // which is what makes the height sums of the profile come out exactly. The window is never
    // shown, so the heights must be right as soon as the profile is set.
    void linesAreAsTallAsTheirFontSize()
    {
        QWidget window;
        auto *profile = new WorkspaceProfile(&window);
        profile->setProfile(QStringLiteral("林晓"), QStringLiteral("QV-7"), {assignment(QStringLiteral("财务部"))});
        QCOMPARE(byKey(profile, QStringLiteral("profile-nickname"))->height(), 40);
        QCOMPARE(byKey(profile, QStringLiteral("profile-staff-no"))->height(), 14);
        QCOMPARE(byKey(profile, QStringLiteral("profile-department-0"))->height(), 14);
    }

    // The match is on the whole name. "黄金伙伴" contains "伙伴", so a partial match could pick the
    // wrong icon, and a trailing blank is enough to lose the icon.
    void roleIconsGoByTheExactName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("asset");
        QTest::newRow("gold partner") << QStringLiteral("黄金伙伴")
                                      << QStringLiteral(":/assets/images/sidebar/role-gold-partner.svg");
        QTest::newRow("partner") << QStringLiteral("合伙人") << QStringLiteral(":/assets/images/sidebar/role-partner.svg");
        QTest::newRow("companion") << QStringLiteral("伙伴")
                                   << QStringLiteral(":/assets/images/sidebar/role-companion.svg");
        QTest::newRow("investor") << QStringLiteral("投资人")
                                  << QStringLiteral(":/assets/images/sidebar/role-investor.svg");
        QTest::newRow("collaborator") << QStringLiteral("协作者")
                                      << QStringLiteral(":/assets/images/sidebar/role-collaborator.svg");
        QTest::newRow("trailing blank") << QStringLiteral("合伙人 ") << QString();
        QTest::newRow("other role") << QStringLiteral("审核员") << QString();
    }

    void roleIconsGoByTheExactName()
    {
        QFETCH(QString, name);
        QFETCH(QString, asset);
        QCOMPARE(WorkspaceRoleLabel::iconAsset(name), asset);
        // Confirms that the resource is really built into the test program and not just named
        // correctly.
        if (!asset.isEmpty())
            QVERIFY(QFile::exists(asset));
        RolesRig rig(600);
        rig.roles->setRoles({role(QStringLiteral("5"), name)});
        WorkspaceRoleLabel *label = byKey<WorkspaceRoleLabel>(rig.window.get(), QStringLiteral("sidebar-role-5"));
        QVERIFY(label);
        // Measures with the label's own font at 14 pixels, so the expected width follows whatever
        // font is installed. A text 42.3 wide rounds up to 43 and gives 43 + 16 = 59, or 80 with
        // an icon.
        QFont font = label->font();
        font.setPixelSize(14);
        const qreal text = QFontMetricsF(font).horizontalAdvance(name);
        // With ample room a label is its text plus 16, plus 21 with an icon.
        QTRY_COMPARE(label->width(), qCeil(text) + 16 + (asset.isEmpty() ? 0 : 21));
        QCOMPARE(label->height(), 30);
        QCOMPARE(label->shownText(), name);
    }

    // The width is the text plus 16, plus 21 with an icon, cut to the maximum but never below the
    // padding itself. 40 gives 56, or 77 with an icon; 300 is cut to 100. In the last row the
    // maximum of 20 is less than 16 + 21, so the result is 37 and goes over the maximum.
    void roleLabelWidthStaysWithinTheGivenWidth_data()
    {
        QTest::addColumn<qreal>("natural");
        QTest::addColumn<bool>("icon");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("width");
        QTest::newRow("fits") << 40.0 << false << 200 << 56;
        QTest::newRow("fits with icon") << 40.0 << true << 200 << 77;
        QTest::newRow("cut") << 300.0 << false << 100 << 100;
        QTest::newRow("cut with icon") << 300.0 << true << 100 << 100;
        QTest::newRow("narrower than the padding") << 30.0 << true << 20 << 37;
    }

    void roleLabelWidthStaysWithinTheGivenWidth()
    {
        QFETCH(qreal, natural);
        QFETCH(bool, icon);
        QFETCH(int, maximum);
        QFETCH(int, width);
        QCOMPARE(WorkspaceRoleLabel::labelWidth(natural, icon, maximum), width);
    }

    // The label must use nearly all of the 120 available, between 101 and 120, before it shortens
    // the name. The tooltip keeps the full name readable.
    void longRoleNamesEndInAnEllipsisInANarrowSidebar()
    {
        RolesRig rig(120);
        const QString name = QStringLiteral("区域业务拓展与客户关系负责人");
        rig.roles->setRoles({role(QStringLiteral("9"), name), role(QStringLiteral("10"), QStringLiteral("合伙人"))});
        WorkspaceRoleLabel *label = byKey<WorkspaceRoleLabel>(rig.window.get(), QStringLiteral("sidebar-role-9"));
        QTRY_VERIFY(label->width() <= 120);
        QVERIFY(label->width() > 100);
        QVERIFY(label->shownText().endsWith(QChar(0x2026)));
        QVERIFY(label->toolTip().contains(name));
    }

    // The panel grows with its content up to a fixed maximum and scrolls beyond that. Three roles
    // stay below the maximum, 43 reach it, and an empty list brings the height back to 0, so the
    // panel takes no space.
    void manyRolesScrollInsideTheirPanel()
    {
        RolesRig rig(243);
        QStringList names;
        for (int i = 0; i < 3; ++i)
            names << QStringLiteral("审核员");
        rig.roles->setRoles(rolesNamed(names));
        const int few = rig.roles->height();
        QVERIFY(few > 0 && few < WorkspaceRoles::maximumPanelHeight);

        for (int i = 0; i < 40; ++i)
            names << QStringLiteral("区域负责人");
        rig.roles->setRoles(rolesNamed(names));
        QCOMPARE(rig.roles->height(), WorkspaceRoles::maximumPanelHeight);
        // The scroll range may settle only after the event loop has run, so this check retries,
        // whereas the height is expected at once.
        QTRY_VERIFY(rig.roles->verticalScrollBar()->maximum() > 0);

        rig.roles->setRoles({});
        QCOMPARE(rig.roles->height(), 0);
    }

    void roleColoursFollowTheLook()
    {
        RolesRig rig(243, true);
        rig.roles->setRoles({role(QStringLiteral("1"), QStringLiteral("伙伴"))});
        WorkspaceRoleLabel *label = rig.roles->labels().first();
        QCOMPARE(label->foreground(), QColor::fromRgba(0xFF666666));
        QCOMPARE(label->background(), QColor(Qt::white));
        // Switches the look under an existing label. The same pointer is read before and after, so
        // the label has to pick up the new colours without setRoles being called again.
        rig.appearance->setLight(false);
        QCOMPARE(label->foreground(), QColor::fromRgbF(1, 1, 1, 0.5));
        QCOMPARE(label->background(), QColor::fromRgbF(1, 1, 1, 0.1));
    }

    // Only the exact text "MALE" selects the male picture. Lower case "male" and a missing value
    // both fall back to the female one.
    void fallbackAvatarFollowsTheGender_data()
    {
        QTest::addColumn<std::optional<QString>>("gender");
        QTest::addColumn<QString>("asset");
        const QString female = QStringLiteral("assets/images/avatar-female.png");
        QTest::newRow("MALE") << std::optional<QString>(QStringLiteral("MALE"))
                              << QStringLiteral("assets/images/avatar-male.png");
        QTest::newRow("male") << std::optional<QString>(QStringLiteral("male")) << female;
        QTest::newRow("FEMALE") << std::optional<QString>(QStringLiteral("FEMALE")) << female;
        QTest::newRow("female") << std::optional<QString>(QStringLiteral("female")) << female;
        QTest::newRow("none") << std::optional<QString>() << female;
    }

    void fallbackAvatarFollowsTheGender()
    {
        QFETCH(std::optional<QString>, gender);
        QFETCH(QString, asset);
        QCOMPARE(app::accountAvatarAsset(gender), asset);
        // The function returns a path without the resource prefix, so it is added here to check
        // that the picture is built in.
        QVERIFY(QFile::exists(QStringLiteral(":/") + asset));
    }

    void refreshLinkRunsItsAction()
    {
        QWidget window;
        auto *refresh = new app::SidebarRefreshButton(&window);
        int pressed = 0;
        refresh->setOnPressed([&pressed] { ++pressed; });
        // Uses the natural size, so the click points below fall in the gap and near the right edge
        // of the word.
        refresh->resize(refresh->sizeHint());
        window.show();
        QCOMPARE(refresh->objectName(), QStringLiteral("sidebar-refresh"));
        QCOMPARE(refresh->text(), QStringLiteral("刷新"));
        QCOMPARE(refresh->cursor().shape(), Qt::PointingHandCursor);
        // The gap between glyph and word takes the click too.
        QTest::mouseClick(refresh, Qt::LeftButton, {}, QPoint(18, refresh->height() / 2));
        QTest::mouseClick(refresh, Qt::LeftButton, {}, QPoint(refresh->width() - 2, refresh->height() / 2));
        // Two clicks at different spots must give two calls, which shows that the whole width
        // responds and not just the glyph or the word.
        QCOMPARE(pressed, 2);
    }
};

// The widgets and font queries need an application object, which this main provides before any
// test runs.
QTEST_MAIN(ProfilePanelsTest)
#include "tst_profile_panels.moc"
