#pragma once

#include "foundation/picked_file.h"
#include "foundation/view_models/dispose_guard.h"
#include "tenancy/data/self_profile.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorvine::tenancy {

class ProfileRepository;

//! The signed-in operator's own profile: the profile last accepted from the
//! service, drafts of nickname, phone and e-mail with their errors, a general
//! error and one operation at a time. Phone and e-mail count as changed only
//! once a profile was loaded, since the starting profile knows no e-mail.
//! Every accepted profile goes to `onAccepted`; one of another user or
//! company is refused.
class ProfileViewModel : public foundation::DisposeGuard
{
    Q_OBJECT

public:
    using AvatarPicker = std::function<QCoro::Task<std::optional<foundation::PickedFile>>()>;
    using Accepted = std::function<void(const SelfProfile &)>;

    static constexpr int nicknameLimit = 32;
    static constexpr int emailLimit = 128;
    static constexpr qint64 avatarLimit = 5242880;

    ProfileViewModel(std::shared_ptr<ProfileRepository> repository, AvatarPicker pickAvatar, SelfProfile start,
                     Accepted onAccepted, QObject *parent = nullptr);

    const SelfProfile &profile() const { return _profile; }
    const QString &nickname() const { return _nickname; }
    const QString &phone() const { return _phone; }
    const QString &email() const { return _email; }
    bool loaded() const { return _loaded; }
    bool busy() const { return _busy; }
    const std::optional<QString> &error() const { return _error; }
    const std::optional<QString> &nicknameError() const { return _nicknameError; }
    const std::optional<QString> &phoneError() const { return _phoneError; }
    const std::optional<QString> &emailError() const { return _emailError; }

    //! Drafts; an equal text changes nothing, another clears that field's error.
    void setNickname(const QString &text);
    void setPhone(const QString &text);
    void setEmail(const QString &text);
    void clearNicknameError();
    void clearPhoneError();
    void clearEmailError();

    bool nicknameChanged() const;
    bool phoneChanged() const;
    bool emailChanged() const;
    bool hasChanges() const;

    //! Loads the profile; drafts already edited are kept.
    QCoro::Task<> initialize();
    //! Checks and sends the changed fields only; false when nothing changed,
    //! a field is invalid, another operation runs, or the save failed.
    QCoro::Task<bool> save();
    //! Picks, checks and uploads an avatar; false also when the pick was cancelled.
    QCoro::Task<bool> changeAvatar();

private:
    using Work = std::function<QCoro::Task<>()>;

    QCoro::Task<bool> run(Work work);
    QCoro::Task<> loadWork();
    QCoro::Task<> saveWork(std::optional<QString> nickname, std::optional<QString> phone,
                           std::optional<QString> email);
    QCoro::Task<> avatarWork();
    void accept(const SelfProfile &profile, bool preserveDraft);
    void setDraft(QString &draft, std::optional<QString> &error, const QString &text);
    void clear(std::optional<QString> &error);

    std::shared_ptr<ProfileRepository> _repository;
    AvatarPicker _pickAvatar;
    Accepted _onAccepted;
    SelfProfile _profile;
    QString _nickname;
    QString _phone;
    QString _email;
    bool _loaded = false;
    std::optional<QString> _phoneError;
    std::optional<QString> _emailError;
    std::optional<QString> _error;
    std::optional<QString> _nicknameError;
    bool _busy = false;
    bool _avatarAccepted = false;
};

//! "请输入有效的邮箱" for a non-empty address over 128 characters or not of
//! the form name@host.domain; none otherwise.
std::optional<QString> profileEmailError(const QString &email);

} // namespace quorvine::tenancy
