/*
 * Assembles the rail, the sidebar and the content slot in one frame inside the element picker, and
 * passes values and callbacks on to them. Most setters forward directly. The snapshot, the upload
 * callback and the uploading flag are kept, because the tenant logo depends on all three and
 * syncTenantLogo() applies them together. Changes of the theme and of the desktop's appearance
 * both lead to syncLook(), which works out the look afresh and hands it to the parts. Presses on
 * the rail's picker, mail and theme buttons are handled here.
 */
#include "app/workspace/workspace_shell.h"

#include "app/console_logging.h"
#include "app/theme/system_appearance.h"
#include "app/theme/theme_controller.h"
#include "app/workspace/rail/rail_avatar.h"
#include "app/workspace/rail/rail_tenant_logo.h"
#include "app/workspace/rail/workspace_rail.h"
#include "app/workspace/sidebar/sidebar_refresh_button.h"
#include "app/workspace/sidebar/workspace_navigation.h"
#include "app/workspace/sidebar/workspace_profile.h"
#include "app/workspace/sidebar/workspace_roles.h"
#include "app/workspace/sidebar/workspace_sidebar.h"
#include "app/workspace/workspace_action.h"
#include "app/workspace/workspace_widget_source.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/feedback/app_toast.h"
#include "foundation/components/menus/source_element_picker.h"
#include "foundation/ui/creation_tracking.h"
#include "foundation/ui/workspace_appearance.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

#include <exception>

namespace quorvine::app {

namespace {

constexpr int frameMargin = 30;
constexpr int columnGap = 20;

//! The page behind the columns; in the dark look it also lays the sidebar's
//! shadow, which the sidebar cannot draw outside its own box.
class ShellFrame : public QWidget
{
public:
    explicit ShellFrame(QWidget *parent = nullptr)
        : QWidget(parent)
    {
    }

    void setLook(bool light, QWidget *sidebar)
    {
        // The sidebar is only remembered here; its position is read at each paint, so the shadow
        // is drawn from the current geometry.
        _light = light;
        _sidebar = sidebar;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(_light ? 0xFFE8E8E8 : 0xFF181818));
        if (_light || !_sidebar)
            return;
        // A blur of 5 in 0xCC000000, approximated by fading rings.
        painter.setRenderHint(QPainter::Antialiasing);
        // geometry() is in the parent's coordinates. The sidebar is a child of this frame, so the
        // box can be painted without mapping.
        const QRectF box = QRectF(_sidebar->geometry());
        constexpr int blur = 5;
        for (int i = blur; i >= 1; --i) {
            QPainterPath ring;
            const qreal grow = i;
            // The radius grows with the box, from 11 for the innermost ring to 15 for the
            // outermost, so the corners stay concentric with the sidebar's radius of 10.
            ring.addRoundedRect(box.adjusted(-grow, -grow, grow, grow), 10 + grow, 10 + grow);
            // Each ring is a full rounded box, drawn from the largest to the smallest, so the
            // darkness adds up towards the sidebar. Integer division gives the alphas 6, 13, 20,
            // 27 and 34 for i from 5 down to 1.
            painter.fillPath(ring, QColor(0, 0, 0, 0xCC * (blur + 1 - i) / (blur + 1) / blur));
        }
    }

private:
    bool _light = true;
    QPointer<QWidget> _sidebar;
};

} // namespace

// Members are initialised in the order the header declares them. _frame has to stay ahead of
// _appearance, _rail, _sidebar and _contentSlot, which take it as their parent, and _contentSlot
// ahead of its layout.
WorkspaceShell::WorkspaceShell(ThemeController &theme, SystemAppearance &system, QString mailUrl, QWidget *parent,
                               foundation::ImageCache *cache, foundation::Scheduler *scheduler)
    : QWidget(parent)
    , _theme(theme)
    , _system(system)
    , _mailUrl(std::move(mailUrl))
    , _picker(foundation::track(new foundation::SourceElementPicker(this)))
    , _frame(foundation::track(new ShellFrame))
    , _appearance(new foundation::WorkspaceAppearance(_frame))
    , _rail(foundation::track(new WorkspaceRail(_frame, cache, scheduler)))
    , _sidebar(foundation::track(new WorkspaceSidebar(_frame)))
    , _contentSlot(foundation::track(new QWidget(_frame)))
    , _contentLayout(new QVBoxLayout(_contentSlot))
{
    setObjectName(QStringLiteral("workspace-shell"));
    _frame->setObjectName(QStringLiteral("workspace-frame"));
    _contentSlot->setObjectName(QStringLiteral("workspace-content"));
    _contentSlot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    _contentLayout->setContentsMargins(0, 0, 0, 0);
    _contentLayout->setSpacing(0);

    auto *row = new QHBoxLayout(_frame);
    row->setContentsMargins(frameMargin, frameMargin, frameMargin, frameMargin);
    row->setSpacing(0);
    row->addWidget(_rail);
    row->addSpacing(columnGap);
    row->addWidget(_sidebar);
    row->addSpacing(columnGap);
    // Only the content has a stretch factor, so it takes the width the rail and the sidebar leave.
    row->addWidget(_contentSlot, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_picker);
    _picker->setContent(_frame);
    _picker->setResolveSource([](const QWidget *widget) { return workspaceWidgetSource(widget); });
    _picker->setPassThrough(_rail->pickerToggle());

    _rail->pickerToggle()->setOnPressed([this] { onPickerPressed(); });
    _rail->mailButton()->setOnPressed([this] { openMailbox(); });
    _rail->themeButton()->setOnPressed(
        [this] { foundation::detach(toggleTheme(), "switching the appearance"); });
    // There is no sign-out action until setOnLogout() supplies one.
    _rail->logoutButton()->setOnPressed({});

    // light() depends on both the theme and the system, so either signal refreshes the look. With
    // this as the context object the connections end with the shell, which both senders outlive.
    connect(&_theme, &foundation::ChangeNotifier::changed, this, [this] { syncLook(); });
    connect(&_system, &SystemAppearance::changed, this, [this] { syncLook(); });
    // The signals report later changes only, so the first look and the empty logo state are
    // applied by hand.
    syncLook();
    syncTenantLogo();
}

WorkspaceShell::~WorkspaceShell() = default;

bool WorkspaceShell::light() const
{
    return !workspaceIsDark(_theme.lightMode(), _system.prefersDark());
}

void WorkspaceShell::syncLook()
{
    const bool isLight = light();
    // The roles panel has no call of its own below: it recolours itself by watching the workspace
    // appearance.
    _appearance->setLight(isLight);
    // The cast holds because the constructor puts a ShellFrame in _frame and nothing reassigns it.
    // The header knows it only as a QWidget, since the type is local to this source.
    static_cast<ShellFrame *>(_frame)->setLook(isLight, _sidebar);
    _rail->setLight(isLight);
    _sidebar->setLight(isLight);
    _sidebar->navigation()->setLight(isLight);
    _sidebar->profile()->setTextColor(isLight ? QColor::fromRgba(0xFF222222) : QColor(Qt::white));
    // Read here so that the button's state is refreshed along with the look; it is disabled while
    // a choice is being saved.
    _rail->themeButton()->setEnabled(!_theme.saving());
}

void WorkspaceShell::setSnapshot(const authorization::AccessSnapshot &snapshot)
{
    // Kept as a copy, because syncTenantLogo() reads it again when the upload callback or the
    // uploading flag changes later.
    _snapshot = snapshot;
    _sidebar->profile()->setProfile(snapshot.nickname(), snapshot.staffNo(), snapshot.assignments());
    _sidebar->roles()->setRoles(snapshot.sidebarRoles());
    _sidebar->setRolesShown(!snapshot.sidebarRoles().isEmpty());
    _rail->avatar()->setAvatar(snapshot.avatarUrl(), snapshot.gender());
    syncTenantLogo();
}

void WorkspaceShell::syncTenantLogo()
{
    RailTenantLogo *logo = _rail->tenantLogo();
    // Before the first snapshot the logo gets no URL and an empty name.
    logo->setLogoUrl(_snapshot ? _snapshot->tenantLogoUrl() : std::nullopt);
    logo->setTenantName(_snapshot ? _snapshot->tenantName() : QString());
    logo->setUploading(_uploadingTenantLogo);
    // The callback is withheld during an upload, so the logo cannot start a second one. The stored
    // one is handed back once the flag is cleared.
    logo->setOnUpload(_uploadingTenantLogo ? std::function<void()>() : _onUploadTenantLogo);
}

void WorkspaceShell::setMenus(const QList<foundation::WorkspaceMenu> &menus)
{
    _sidebar->navigation()->setMenus(menus);
}

void WorkspaceShell::setSelectedMenu(const std::optional<QString> &code)
{
    _sidebar->navigation()->setSelectedCode(code);
}

void WorkspaceShell::setOnSelectMenu(std::function<void(const QString &)> onSelect)
{
    _sidebar->navigation()->setOnSelect(std::move(onSelect));
}

void WorkspaceShell::setOnLogout(std::function<void()> onLogout)
{
    _rail->logoutButton()->setOnPressed(std::move(onLogout));
}

void WorkspaceShell::setOnOpenSettings(std::function<void()> onOpenSettings)
{
    // The avatar gets a copy first and the profile then takes the original. In the reverse order
    // the avatar would be given a moved-from function.
    _rail->avatar()->setOnPressed(onOpenSettings);
    _sidebar->profile()->setOnOpenSettings(std::move(onOpenSettings));
}

void WorkspaceShell::setOnUploadTenantLogo(std::function<void()> onUpload)
{
    _onUploadTenantLogo = std::move(onUpload);
    syncTenantLogo();
}

void WorkspaceShell::setUploadingTenantLogo(bool uploading)
{
    _uploadingTenantLogo = uploading;
    syncTenantLogo();
}

void WorkspaceShell::setOnRefresh(std::function<void()> onRefresh)
{
    _sidebar->refreshButton()->setOnPressed(std::move(onRefresh));
}

void WorkspaceShell::setOnCheckForUpdates(std::function<void()> onCheck)
{
    // Stored rather than forwarded, because onPickerPressed() runs it.
    _onCheckForUpdates = std::move(onCheck);
}

void WorkspaceShell::setUpdateProgress(UpdateProgressRing::Progress *progress)
{
    _rail->updateRing()->setProgress(progress);
}

void WorkspaceShell::setBadges(const QHash<QString, int> &badges)
{
    _sidebar->navigation()->setBadges(badges);
}

void WorkspaceShell::setContent(QWidget *content)
{
    // Setting the current content again has to stop here, or the widget would be scheduled for
    // deletion and then added back.
    if (content == _content)
        return;
    // _content is a QPointer, so a content destroyed elsewhere reads as null here. deleteLater()
    // waits for the event loop, which lets a page be replaced from within one of its own handlers.
    if (_content)
        _content->deleteLater();
    _content = content;
    // Adding it to the layout makes it a child of _contentSlot, which then owns it.
    if (content)
        _contentLayout->addWidget(content);
}

void WorkspaceShell::onPickerPressed()
{
    // Every press also asks for an update check; the check runs on its own.
    runWorkspaceAction(_onCheckForUpdates, "the update check");
    // A check that throws has only been logged by now, so the toggle still happens. The picker and
    // the rail get the same value and stay in step.
    _picking = !_picking;
    _picker->setActive(_picking);
    _rail->setPicking(_picking);
}

void WorkspaceShell::openMailbox()
{
    const QUrl url(_mailUrl.trimmed(), QUrl::StrictMode);
    bool opened = false;
    // Only a well-formed https address with a host is passed to the desktop. QUrl lower-cases the
    // scheme, so HTTPS in capitals matches too.
    if (url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty()) {
        try {
            opened = QDesktopServices::openUrl(url);
        } catch (const std::exception &failure) {
            qCWarning(lcConsole) << "opening the mailbox failed:" << failure.what();
        }
    }
    // A rejected address, an exception and a refusal by the desktop all end in this one message.
    if (!opened)
        toast(mailFailureText());
}

QCoro::Task<> WorkspaceShell::toggleTheme()
{
    // The shell can be destroyed while the coroutine is suspended, and the coroutine does not keep
    // it alive. After the co_await, self is tested before any member is used.
    const QPointer<WorkspaceShell> self(this);
    const QPointer<ThemeController> theme(&_theme);
    // The opposite of what is shown, not of the stored choice: with nothing stored on a dark
    // desktop, the first press asks for light.
    const bool wanted = !light();
    const ThemeChoiceResult result = co_await theme->setLightMode(wanted);
    if (!self)
        co_return;
    // A refused switch changed nothing, so only a failed store is worth a word.
    if (result == ThemeChoiceResult::NotStored)
        toast(themeNotStoredText());
}

void WorkspaceShell::toast(const QString &message)
{
    try {
        foundation::AppToast::error(this, message);
    } catch (const std::exception &failure) {
        // The toast is itself the error report, so its own failure goes to the log and does not
        // reach the button handler or the coroutine that called it.
        qCWarning(lcConsole) << "toast not shown:" << failure.what();
    }
}

} // namespace quorvine::app
