#include "tenancy/models/profile_view_model.h"

#include "foundation/api_failure.h"
#include "foundation/failure.h"
#include "foundation/failure_message.h"
#include "tenancy/data/repositories/profile_repository.h"
#include "tenancy/models/refused.h"
#include "tenancy/models/user_input_rules.h"

#include <QPointer>
#include <QRegularExpression>

#include <exception>
#include <utility>

namespace quorvine::tenancy {

namespace {

} // namespace

std::optional<QString> profileEmailError(const QString &email)
{
    // \s is Unicode white space here, so a full-width blank is refused too.
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    if (email.isEmpty())
        return std::nullopt;
    if (email.size() > ProfileViewModel::emailLimit || !pattern.match(email).hasMatch())
        return QStringLiteral("请输入有效的邮箱");
    return std::nullopt;
}

ProfileViewModel::ProfileViewModel(std::shared_ptr<ProfileRepository> repository, AvatarPicker pickAvatar,
                                   SelfProfile start, Accepted onAccepted, QObject *parent)
    : foundation::DisposeGuard(parent)
    , _repository(std::move(repository))
    , _pickAvatar(std::move(pickAvatar))
    , _onAccepted(std::move(onAccepted))
    , _profile(std::move(start))
    , _nickname(_profile.nickname)
    , _phone(_profile.phone.value_or(QString()))
    , _email(_profile.email.value_or(QString()))
{
}

bool ProfileViewModel::nicknameChanged() const
{
    return _nickname.trimmed() != _profile.nickname;
}

bool ProfileViewModel::phoneChanged() const
{
    return _loaded && _phone.trimmed() != _profile.phone.value_or(QString());
}

bool ProfileViewModel::emailChanged() const
{
    return _loaded && _email.trimmed() != _profile.email.value_or(QString());
}

bool ProfileViewModel::hasChanges() const
{
    return nicknameChanged() || phoneChanged() || emailChanged();
}

void ProfileViewModel::setDraft(QString &draft, std::optional<QString> &error, const QString &text)
{
    if (disposed() || draft == text)
        return;
    draft = text;
    error.reset();
    notifyListeners();
}

void ProfileViewModel::setNickname(const QString &text)
{
    setDraft(_nickname, _nicknameError, text);
}

void ProfileViewModel::setPhone(const QString &text)
{
    setDraft(_phone, _phoneError, text);
}

void ProfileViewModel::setEmail(const QString &text)
{
    setDraft(_email, _emailError, text);
}

void ProfileViewModel::clear(std::optional<QString> &error)
{
    if (disposed() || !error)
        return;
    error.reset();
    notifyListeners();
}

void ProfileViewModel::clearNicknameError()
{
    clear(_nicknameError);
}

void ProfileViewModel::clearPhoneError()
{
    clear(_phoneError);
}

void ProfileViewModel::clearEmailError()
{
    clear(_emailError);
}

QCoro::Task<bool> ProfileViewModel::run(Work work)
{
    if (_busy || disposed())
        co_return false;
    const QPointer<ProfileViewModel> self(this);
    _busy = true;
    _error.reset();
    notifyListeners();
    if (!self)
        co_return false;

    std::exception_ptr failure;
    try {
        auto task = work();
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (failure && !disposed())
        _error = foundation::failureMessage(failure);
    _busy = false;
    notifyListeners();
    co_return !failure && self && !disposed();
}

void ProfileViewModel::accept(const SelfProfile &profile, bool preserveDraft)
{
    if (profile.userId != _profile.userId || profile.tenantId != _profile.tenantId)
        throw foundation::FormatFailure(QStringLiteral("个人资料与当前登录身份不一致"));
    // Measured against the previous profile, before it is replaced.
    if (!(preserveDraft && nicknameChanged()))
        _nickname = profile.nickname;
    if (!(preserveDraft && phoneChanged()))
        _phone = profile.phone.value_or(QString());
    if (!(preserveDraft && emailChanged()))
        _email = profile.email.value_or(QString());
    _loaded = true;
    _profile = profile;
    if (_onAccepted)
        _onAccepted(_profile);
}

QCoro::Task<> ProfileViewModel::initialize()
{
    Work work = [this]() { return loadWork(); };
    auto running = run(std::move(work));
    co_await std::move(running);
}

QCoro::Task<> ProfileViewModel::loadWork()
{
    const QPointer<ProfileViewModel> self(this);
    std::shared_ptr<ProfileRepository> repository = _repository;
    auto loading = repository->load();
    SelfProfile profile = co_await std::move(loading);
    if (!self || disposed())
        co_return;
    accept(profile, true);
}

QCoro::Task<bool> ProfileViewModel::save()
{
    if (_busy || disposed() || !hasChanges())
        return refused();
    std::optional<QString> nickname;
    std::optional<QString> phone;
    std::optional<QString> email;
    if (nicknameChanged())
        nickname = _nickname.trimmed();
    if (phoneChanged())
        phone = _phone.trimmed();
    if (emailChanged())
        email = _email.trimmed();

    _nicknameError.reset();
    _phoneError.reset();
    _emailError.reset();
    if (nickname && (nickname->isEmpty() || nickname->size() > nicknameLimit))
        _nicknameError = QStringLiteral("昵称须为 1～32 个字符");
    else if (nickname && !nickname->isValidUtf16())
        // Half a surrogate pair has no UTF-8 form: the body would carry "?" in its place.
        _nicknameError = QStringLiteral("昵称含有无法识别的字符");
    if (phone)
        _phoneError = optionalPhoneError(*phone);
    if (email)
        _emailError = profileEmailError(*email);
    if (_nicknameError || _phoneError || _emailError) {
        notifyListeners();
        return refused();
    }
    Work work = [this, nickname, phone, email]() { return saveWork(nickname, phone, email); };
    return run(std::move(work));
}

QCoro::Task<> ProfileViewModel::saveWork(std::optional<QString> nickname, std::optional<QString> phone,
                                         std::optional<QString> email)
{
    const QPointer<ProfileViewModel> self(this);
    std::shared_ptr<ProfileRepository> repository = _repository;
    auto saving = repository->save(std::move(nickname), std::move(phone), std::move(email));
    SelfProfile profile = co_await std::move(saving);
    if (!self || disposed())
        co_return;
    accept(profile, false);
}

QCoro::Task<bool> ProfileViewModel::changeAvatar()
{
    const QPointer<ProfileViewModel> self(this);
    if (!_busy)
        _avatarAccepted = false;
    Work work = [this]() { return avatarWork(); };
    auto running = run(std::move(work));
    const bool done = co_await std::move(running);
    co_return done && self && _avatarAccepted;
}

QCoro::Task<> ProfileViewModel::avatarWork()
{
    const QPointer<ProfileViewModel> self(this);
    if (!_pickAvatar)
        co_return;
    auto picking = _pickAvatar();
    const std::optional<foundation::PickedFile> file = co_await std::move(picking);
    if (!self || disposed() || !file)
        co_return;
    if (file->bytes.isEmpty() || file->bytes.size() > avatarLimit)
        throw foundation::ApiFailure(QStringLiteral("请选择不超过 5 MB 的 JPG 或 PNG 图片"));
    std::shared_ptr<ProfileRepository> repository = _repository;
    auto uploading = repository->uploadAvatar(*file);
    SelfProfile profile = co_await std::move(uploading);
    if (!self || disposed())
        co_return;
    accept(profile, true);
    _avatarAccepted = true;
}

} // namespace quorvine::tenancy
