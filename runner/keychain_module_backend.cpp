/*
 * Adapts the callback functions of a KeychainLibrary to awaitable keychain operations. The three
 * operations follow one path: a small lambda starts the library call, run() suspends until
 * complete() delivers the outcome, and throwOnFailure() turns a failed outcome into a
 * ChannelError. They share only the library pointer, which is never changed after construction and
 * may be null.
 */
#include "keychain_module_backend.h"

#include "keychain_library.h"

#include "foundation/async/async_completion.h"
#include "foundation/platform/channel_error.h"
#include "foundation/platform/module_library.h"

namespace quorvine::runner {

namespace {

using foundation::AsyncCompletion;
using foundation::ChannelError;

// The context handed to the module: it outlives the awaiting coroutine, which
// may be destroyed before the job ends, and is freed by the completion.
void complete(void *context, const KeychainOutcome &outcome)
{
    // Each context is good for one call: a second would use a deleted object, and without a call
    // the awaiting operation never resumes.
    auto *completion = static_cast<AsyncCompletion<KeychainOutcome> *>(context);
    completion->complete(outcome);
    delete completion;
}

template<typename Start>
QCoro::Task<KeychainOutcome> run(Start start)
{
    AsyncCompletion<KeychainOutcome> finished;
    // The callback gets its own heap copy of the completion, because the local one goes away with
    // this coroutine frame. Completing the copy has to wake the wait on the local one, so both
    // must refer to the same state.
    start(&complete, new AsyncCompletion<KeychainOutcome>(finished));
    auto waiting = finished.wait();
    KeychainOutcome outcome = co_await std::move(waiting);
    co_return outcome;
}

void throwOnFailure(const KeychainOutcome &outcome)
{
    // Only Failed throws. Other statuses pass through, which lets read() tell a missing entry from
    // an error.
    if (outcome.status == KeychainOutcome::Status::Failed)
        throw ChannelError(outcome.errorCode, outcome.errorText);
}

} // namespace

KeychainModuleBackend::KeychainModuleBackend(const KeychainLibrary *library)
    : _library(library)
{
}

std::unique_ptr<KeychainBackend> KeychainModuleBackend::load()
{
    return std::make_unique<KeychainModuleBackend>(foundation::loadModuleLibrary<KeychainLibrary>("system keychain"));
}

QCoro::Task<std::optional<QString>> KeychainModuleBackend::read(QString key)
{
    // Without a keychain nothing can have been stored in one.
    if (!_library)
        co_return std::nullopt;
    const KeychainLibrary *library = _library;
    // The lambda borrows key from this coroutine's frame, which stays alive while the operation is
    // awaited.
    auto reading = run(
        [library, &key](KeychainLibrary::Completion done, void *context) { library->read(key, done, context); });
    const KeychainOutcome outcome = co_await std::move(reading);
    throwOnFailure(outcome);
    if (outcome.status != KeychainOutcome::Status::Found)
        co_return std::nullopt;
    co_return outcome.value;
}

QCoro::Task<> KeychainModuleBackend::write(QString key, QString value)
{
    // Unlike read and remove, a write cannot pretend to succeed without a keychain, as the value
    // would be lost silently.
    if (!_library)
        throw ChannelError(QStringLiteral("no-backend"), QStringLiteral("没有可用的系统钥匙串"));
    const KeychainLibrary *library = _library;
    auto writing = run([library, &key, &value](KeychainLibrary::Completion done, void *context) {
        library->write(key, value, done, context);
    });
    const KeychainOutcome outcome = co_await std::move(writing);
    throwOnFailure(outcome);
}

QCoro::Task<> KeychainModuleBackend::remove(QString key)
{
    if (!_library)
        co_return;
    const KeychainLibrary *library = _library;
    auto removing = run(
        [library, &key](KeychainLibrary::Completion done, void *context) { library->remove(key, done, context); });
    const KeychainOutcome outcome = co_await std::move(removing);
    throwOnFailure(outcome);
}

} // namespace quorvine::runner
