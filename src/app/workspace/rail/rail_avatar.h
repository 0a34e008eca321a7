#pragma once

#include <QAbstractButton>

#include <functional>
#include <optional>

namespace quorvine::foundation {
class ImageCache;
class Scheduler;
class UserAvatar;
}

namespace quorvine::app {

class RailMask;

//! The operator's avatar on the rail ("me-entry"): a 40 × 40 round button
//! that opens the personal settings, with an edit mask ("avatar-edit-mask")
//! while hovered. The fallback picture follows the gender.
class RailAvatar : public QAbstractButton
{
    Q_OBJECT

public:
    explicit RailAvatar(QWidget *parent = nullptr, foundation::ImageCache *cache = nullptr,
                        foundation::Scheduler *scheduler = nullptr);

    void setAvatar(const std::optional<QString> &url, const std::optional<QString> &gender);
    void setOnPressed(std::function<void()> action);
    bool hovering() const { return _hovering; }
    foundation::UserAvatar *avatar() const { return _avatar; }

    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void syncMask();
    foundation::UserAvatar *_avatar;
    RailMask *_mask;
    std::function<void()> _action;
    bool _hovering = false;
};

} // namespace quorvine::app
