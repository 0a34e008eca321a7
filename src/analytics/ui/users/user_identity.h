#pragma once

#include "analytics/data/orvik_user.h"

#include <QWidget>

class QLabel;

namespace quorvine::foundation {
class UserAvatar;
}

namespace quorvine::analytics {

class UserMarriageBadge;

//! A user's avatar, nickname, gender icon and marriage badge, as the users
//! table and the user detail show them.
class UserIdentity final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString defaultAvatar = QStringLiteral(":/assets/images/analytics/users_avatar-default.png");

    explicit UserIdentity(QWidget *parent = nullptr);

    void setUser(const OrvikUser &user);

    foundation::UserAvatar *avatar() const { return _avatar; }
    QLabel *nickname() const { return _nickname; }
    //! Empty for a gender other than "MALE" and "FEMALE".
    QLabel *gender() const { return _gender; }
    UserMarriageBadge *marriage() const { return _marriage; }

private:
    foundation::UserAvatar *_avatar;
    QLabel *_nickname;
    QLabel *_gender;
    UserMarriageBadge *_marriage;
};

} // namespace quorvine::analytics
