#pragma once

#include "foundation/async/async_completion.h"
#include "foundation/platform/preferences.h"

#include <deque>

namespace quorvine::testing {

class MemoryPreferences;

//! Preferences over a MemoryPreferences whose operations a test can hold:
//! after `holdNext`, the next operation waits until the test completes the
//! gate (then it runs) or fails it (then it fails with that).
class GatedPreferences final : public foundation::Preferences
{
public:
    explicit GatedPreferences(MemoryPreferences &inner)
        : _inner(inner)
    {
    }

    foundation::AsyncCompletion<void> holdNext()
    {
        foundation::AsyncCompletion<void> gate;
        _gates.push_back(gate);
        return gate;
    }

    QCoro::Task<std::optional<QString>> readText(QString key) override;
    QCoro::Task<> writeText(QString key, QString value) override;
    QCoro::Task<std::optional<bool>> readBool(QString key) override;
    QCoro::Task<> writeBool(QString key, bool value) override;
    QCoro::Task<> remove(QString key) override;

private:
    QCoro::Task<> pass();

    MemoryPreferences &_inner;
    std::deque<foundation::AsyncCompletion<void>> _gates;
};

} // namespace quorvine::testing
