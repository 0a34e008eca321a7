#pragma once

#include <QWidget>

namespace quorvine::foundation {
class AppButton;
class ImageCache;
class Scheduler;
}

namespace quorvine::app {

class RailAvatar;
class RailTenantLogo;
class UpdateProgressRing;

//! The 40-wide column at the window's left edge, top to bottom: company logo,
//! avatar, mailbox; then, at the bottom, theme, element-picker toggle and
//! sign-out inside the update ring. It only lays its controls out and paints
//! the looks; the shell gives them their actions.
class WorkspaceRail : public QWidget
{
    Q_OBJECT

public:
    static constexpr int railWidth = 40;

    explicit WorkspaceRail(QWidget *parent = nullptr, foundation::ImageCache *cache = nullptr,
                           foundation::Scheduler *scheduler = nullptr);

    RailTenantLogo *tenantLogo() const { return _logo; }
    RailAvatar *avatar() const { return _avatar; }
    foundation::AppButton *mailButton() const { return _mail; }
    foundation::AppButton *themeButton() const { return _theme; }
    foundation::AppButton *pickerToggle() const { return _picker; }
    foundation::AppButton *logoutButton() const { return _logout; }
    UpdateProgressRing *updateRing() const { return _ring; }

    //! The light or dark images of the buttons.
    void setLight(bool light);
    void setPicking(bool picking);

private:
    RailTenantLogo *_logo;
    RailAvatar *_avatar;
    foundation::AppButton *_mail;
    foundation::AppButton *_theme;
    foundation::AppButton *_picker;
    foundation::AppButton *_logout;
    UpdateProgressRing *_ring;
};

} // namespace quorvine::app
