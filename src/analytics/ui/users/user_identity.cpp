/*
 * Lays out a user's avatar beside a column of nickname and marks, and fills them from one user
 * record. The constructor builds the child widgets once; each later call replaces what they show,
 * so one widget can serve many users in turn.
 */
#include "analytics/ui/users/user_identity.h"

#include "analytics/ui/users/user_asset.h"
#include "analytics/ui/users/user_marriage_badge.h"
#include "foundation/components/media/user_avatar.h"

#include <QBoxLayout>
#include <QLabel>

namespace quorvine::analytics {

UserIdentity::UserIdentity(QWidget *parent)
    : QWidget(parent)
    , _avatar(new foundation::UserAvatar(this))
    , _nickname(new QLabel(this))
    , _gender(new QLabel(this))
    , _marriage(new UserMarriageBadge(std::nullopt, this))
{
    _avatar->setAvatarSize(36);
    _avatar->setRadius(2.5);
    _avatar->setFallbackAsset(defaultAvatar);
    _nickname->setObjectName(QStringLiteral("user-identity-nickname"));
    // A nickname is shown as typed; automatic detection would render one such as "<b>x</b>" as
    // markup.
    _nickname->setTextFormat(Qt::PlainText);
    _gender->setObjectName(QStringLiteral("user-identity-gender"));
    _marriage->setObjectName(QStringLiteral("user-identity-marriage"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(_avatar, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    column->addWidget(_nickname);
    auto *marks = new QHBoxLayout;
    marks->setSpacing(5);
    marks->addWidget(_gender, 0, Qt::AlignVCenter);
    marks->addWidget(_marriage, 0, Qt::AlignVCenter);
    // Takes the spare width, so the icon and the badge stay together on the left.
    marks->addStretch();
    column->addLayout(marks);
    row->addLayout(column, 1);
}

void UserIdentity::setUser(const OrvikUser &user)
{
    _avatar->setUrls(user.avatar.value_or(QString()));
    _nickname->setText(user.nickname);
    const QString gender = user.gender.value_or(QString());
    // The match is exact: "male" or an absent gender counts as unknown.
    const bool known = gender == QLatin1String("MALE") || gender == QLatin1String("FEMALE");
    // The icon is drawn for the pixel ratio at the time of the call; a later change of ratio does
    // not redraw it.
    _gender->setPixmap(known ? userAsset(gender == QLatin1String("MALE") ? QStringLiteral("male")
                                                                          : QStringLiteral("female"),
                                         14, devicePixelRatioF())
                             : QPixmap());
    // A hidden label leaves the layout, so the badge moves up to the left edge.
    _gender->setVisible(known);
    _marriage->setStatus(user.marriageStatus);
}

} // namespace quorvine::analytics
