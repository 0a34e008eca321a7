#pragma once

#include "app/workspace/rail/update_progress_ring.h"
#include "authorization/access_snapshot.h"
#include "foundation/ui/workspace_group_catalog.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace quorvine::foundation {
class ImageCache;
class Scheduler;
class SourceElementPicker;
class WorkspaceAppearance;
}

namespace quorvine::app {

class SystemAppearance;
class ThemeController;
class WorkspaceRail;
class WorkspaceSidebar;

//! The frame of the signed-in workspace: the rail, the sidebar and the
//! content, on the light or dark page, inside the element picker that the
//! rail's toggle switches. It owns no data: the workspace page hands in every
//! value and action through the setters, which update the frame in place, so
//! the content, the picker and the focus survive them.
class WorkspaceShell : public QWidget
{
    Q_OBJECT

public:
    static QString mailFailureText() { return QStringLiteral("无法打开企业微信邮箱，请稍后重试"); }
    static QString themeNotStoredText()
    {
        return QStringLiteral("外观已切换，但未能保存偏好，下次启动可能恢复原模式");
    }

    //! `theme` and `system` must outlive the shell. `mailUrl` is the webmail
    //! login page (HTTPS); `cache` and `scheduler` default to the process-wide ones.
    WorkspaceShell(ThemeController &theme, SystemAppearance &system, QString mailUrl, QWidget *parent = nullptr,
                   foundation::ImageCache *cache = nullptr, foundation::Scheduler *scheduler = nullptr);
    ~WorkspaceShell() override;

    void setSnapshot(const authorization::AccessSnapshot &snapshot);
    void setMenus(const QList<foundation::WorkspaceMenu> &menus);
    void setSelectedMenu(const std::optional<QString> &code);
    void setOnSelectMenu(std::function<void(const QString &code)> onSelect);
    //! Empty: sign-out is not possible now (the button is disabled).
    void setOnLogout(std::function<void()> onLogout);
    void setOnOpenSettings(std::function<void()> onOpenSettings);
    //! Empty: the operator may not change the company logo.
    void setOnUploadTenantLogo(std::function<void()> onUpload);
    void setUploadingTenantLogo(bool uploading);
    void setOnRefresh(std::function<void()> onRefresh);
    //! Starts a check and returns at once.
    void setOnCheckForUpdates(std::function<void()> onCheck);
    //! Not owned; null shows no ring.
    void setUpdateProgress(UpdateProgressRing::Progress *progress);
    void setBadges(const QHash<QString, int> &badges);
    //! Owned; a previous content is deleted.
    void setContent(QWidget *content);

    QWidget *content() const { return _content; }
    //! Whether the workspace is shown light: the stored choice, else the desktop's.
    bool light() const;
    bool picking() const { return _picking; }
    foundation::SourceElementPicker *picker() const { return _picker; }
    WorkspaceRail *rail() const { return _rail; }
    WorkspaceSidebar *sidebar() const { return _sidebar; }

private:
    void syncLook();
    void syncTenantLogo();
    void onPickerPressed();
    void openMailbox();
    QCoro::Task<> toggleTheme();
    void toast(const QString &message);

    ThemeController &_theme;
    SystemAppearance &_system;
    QString _mailUrl;
    foundation::SourceElementPicker *_picker;
    QWidget *_frame;
    foundation::WorkspaceAppearance *_appearance;
    WorkspaceRail *_rail;
    WorkspaceSidebar *_sidebar;
    QWidget *_contentSlot;
    QVBoxLayout *_contentLayout;
    QPointer<QWidget> _content;
    std::optional<authorization::AccessSnapshot> _snapshot;
    std::function<void()> _onUploadTenantLogo;
    bool _uploadingTenantLogo = false;
    std::function<void()> _onCheckForUpdates;
    bool _picking = false;
};

} // namespace quorvine::app
