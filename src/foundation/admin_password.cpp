#include "foundation/admin_password.h"

#include <algorithm>
#include <string>

namespace quorvine::foundation {

namespace {

// Written through a volatile pointer so that the compiler cannot drop stores
// to memory that is about to be freed.
void overwrite(char *bytes, size_t count) noexcept
{
    volatile char *target = bytes;
    for (size_t at = 0; at < count; ++at)
        target[at] = 0;
}

void overwrite(QString &text) noexcept
{
    // data() of a shared string would detach it and overwrite only the copy.
    if (text.isDetached()) {
        volatile char16_t *target = reinterpret_cast<char16_t *>(text.data());
        for (qsizetype at = 0; at < text.size(); ++at)
            target[at] = 0;
    }
    text.clear();
}

} // namespace

AdminPassword::AdminPassword(QString &text)
{
    take(text);
}

AdminPassword::AdminPassword(QString &&text)
{
    take(text);
}

AdminPassword::AdminPassword(AdminPassword &&other) noexcept
    : _digits(other._digits)
    , _valid(other._valid)
{
    other.wipe();
}

AdminPassword &AdminPassword::operator=(AdminPassword &&other) noexcept
{
    if (this != &other) {
        _digits = other._digits;
        _valid = other._valid;
        other.wipe();
    }
    return *this;
}

AdminPassword::~AdminPassword()
{
    wipe();
}

AdminPassword AdminPassword::duplicate() const
{
    AdminPassword copy;
    copy._digits = _digits;
    copy._valid = _valid;
    return copy;
}

Json AdminPassword::toJson() const
{
    if (!_valid)
        return nullptr;
    return Json(std::string(_digits.data(), _digits.size()));
}

bool AdminPassword::occursIn(QStringView text) const
{
    if (!_valid)
        return false;
    const auto matches = [this](QStringView window) {
        for (int at = 0; at < length; ++at) {
            if (window[at] != QLatin1Char(_digits[size_t(at)]))
                return false;
        }
        return true;
    };
    for (qsizetype start = 0; start + length <= text.size(); ++start) {
        if (matches(text.mid(start, length)))
            return true;
    }
    return false;
}

void AdminPassword::take(QString &text)
{
    // Only "0" to "9": QChar::isDigit would also let full-width and other
    // scripts' digits through.
    _valid = text.size() == length
             && std::all_of(text.cbegin(), text.cend(), [](QChar unit) { return unit >= u'0' && unit <= u'9'; });
    if (_valid) {
        for (int at = 0; at < length; ++at)
            _digits[size_t(at)] = char(text[at].unicode());
    }
    overwrite(text);
}

void AdminPassword::wipe() noexcept
{
    overwrite(_digits.data(), _digits.size());
    _valid = false;
}

} // namespace quorvine::foundation
