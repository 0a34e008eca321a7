/*
 * Shows the workspace shell filled with sample menus, a badge, an update in progress and a
 * placeholder as content. One widget owns the preferences, the theme controller and the shell
 * built on them, and feeds the shell through its setters.
 */
#include "gallery_registry.h"

#include "app/shell_fixture.h"
#include "app/workspace/workspace_shell.h"
#include "foundation/ui/theme_manager.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace quorvine;
using namespace quorvine::testing;

namespace {

//! The shell with everything it needs, owned together; the shell goes first.
class ShellSample : public QWidget
{
public:
    ShellSample()
    {
        setFixedSize(1280, 800);
        system.setDark(foundation::ThemeManager::instance().theme().isDark());
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        shell = new app::WorkspaceShell(theme, system, QStringLiteral("https://mail.example/login"), this);
        layout->addWidget(shell);

        foundation::Json context = operatorContext();
        shell->setSnapshot(snapshotOf(context));
        // The part before the colon names the menu, so "用户管理:员工" gives the "MENU:用户管理" selected
        // below. Selection and badge have to use keys that come from this list.
        shell->setMenus(foundation::workspaceMenusFor({{QStringLiteral("FIN"), QStringLiteral("财务收支:流水")},
                                                       {QStringLiteral("USR"), QStringLiteral("用户管理:员工")},
                                                       {QStringLiteral("TSK"), QStringLiteral("工作任务:任务")},
                                                       {QStringLiteral("OTH"), QStringLiteral("其他:工具")}}));
        shell->setSelectedMenu(QStringLiteral("MENU:用户管理"));
        shell->setBadges({{QStringLiteral("MENU:财务收支"), 3}});
        shell->setOnLogout([] {});
        shell->setOnOpenSettings([] {});
        shell->setOnRefresh([] {});
        progress.set(37);
        // The shell gets the address of a member, so `progress` has to outlive it.
        shell->setUpdateProgress(&progress);
        auto *content = new QLabel(QStringLiteral("内容区域"));
        content->setAlignment(Qt::AlignCenter);
        content->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px; color: #909399;")
                                   .arg(system.prefersDark() ? QStringLiteral("#222222") : QStringLiteral("#FFFFFF")));
        shell->setContent(content);
    }

    // Deleted by hand so that it goes before the members it refers to; as a child it would go
    // after them.
    ~ShellSample() override { delete shell; }

    // The order matters: the preferences are built on `memory`, and the theme controller on the
    // preferences.
    MemoryPreferences memory;
    app::LocalThemePreferences preferences{memory, QStringLiteral("prod")};
    app::ThemeController theme{preferences};
    FixedAppearance system;
    app::UpdateProgressRing::Progress progress;
    app::WorkspaceShell *shell = nullptr;
};

} // namespace

QUORVINE_GALLERY_PAGE(workspace_shell)
{
    page.add(QStringLiteral("shell"), QString(), [] { return new ShellSample; });
}
