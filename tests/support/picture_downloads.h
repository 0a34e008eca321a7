#pragma once

// Screens that show pictures load them through the process-wide picture
// cache. A download still running when a test process ends leaves its reply
// behind in Qt's network thread, which the leak checker reports; a test of
// such a screen ends once they have all ended.

#include "foundation/network/image_cache.h"

#include <QTest>

namespace quorvine::testing {

//! Waits until the shared picture cache has no download running or queued.
inline bool pictureDownloadsEnded(int timeoutMs = 30000)
{
    const foundation::ImageCache &cache = foundation::ImageCache::shared();
    return QTest::qWaitFor([&cache] { return cache.activeDownloads() == 0 && cache.queuedDownloads() == 0; },
                           timeoutMs);
}

} // namespace quorvine::testing
