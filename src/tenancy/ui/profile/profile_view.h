#pragma once

#include "tenancy/models/profile_view_model.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace quorvine::foundation {
class AppButton;
class AppTextField;
class ActionButton;
class UserAvatar;
} // namespace quorvine::foundation

namespace quorvine::tenancy {

//! The operator's own profile: the avatar and its change, nickname, phone
//! and e-mail, "保存" while something changed, and the password change of
//! the workspace. Each text field is made anew only when the accepted value
//! it edits changes, so the others keep their cursor and undo history.
class ProfileView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int formWidth = 320;
    static constexpr int avatarSize = 80;

    ProfileView(ProfileViewModel *viewModel, std::function<void()> changePassword, QString fallbackAvatar,
                QWidget *parent = nullptr);

    ProfileViewModel *viewModel() const { return _viewModel; }

    //! The detail colour of a label row: 0x80222222 light, white at 60 % dark.
    static QColor detailColor(bool light);

private:
    struct Field
    {
        QVBoxLayout *box = nullptr;
        QPointer<foundation::AppTextField> control;
        //! The accepted value the control was made for.
        std::optional<QString> builtFor;
    };

    void sync();
    void keepTabOrder();
    void syncField(Field &field, const QString &accepted, const QString &key);
    foundation::AppTextField *buildField(const QString &key) const;
    QWidget *fieldLabel(const QString &label, const QString &detail, const QString &detailKey = {});
    static QCoro::Task<> save(QPointer<ProfileView> self);
    static QCoro::Task<> changeAvatar(QPointer<ProfileView> self);

    QPointer<ProfileViewModel> _viewModel;
    std::function<void()> _changePassword;
    QString _fallbackAvatar;
    QWidget *_form = nullptr;
    foundation::AppButton *_avatarButton = nullptr;
    foundation::UserAvatar *_avatar = nullptr;
    QLabel *_nicknameCount = nullptr;
    Field _nickname;
    Field _phone;
    Field _email;
    foundation::ActionButton *_password = nullptr;
    foundation::ActionButton *_save = nullptr;
};

} // namespace quorvine::tenancy
