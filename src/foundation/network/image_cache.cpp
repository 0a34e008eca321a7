#include "foundation/network/image_cache.h"

#include "foundation/async/background.h"
#include "foundation/async/task.h"
#include "foundation/network/image_decoding.h"
#include "foundation/network/safe_download_url.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace quorvine::foundation {

namespace {

//! Decodes on Qt's global thread pool and completes on the UI thread with one
//! queued call; no future or watcher per image. The application object
//! carries the call, so it arrives even when the cache is gone by then.
QCoro::Task<QImage> decodeInPool(QByteArray bytes, QSize pixelSize)
{
    AsyncCompletion<QImage> decoded;
    QThreadPool::globalInstance()->start([bytes = std::move(bytes), pixelSize, decoded]() mutable {
        QImage image = decodeImage(bytes, pixelSize);
        bytes = QByteArray();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [decoded, image = std::move(image)]() mutable { decoded.complete(std::move(image)); },
            Qt::QueuedConnection);
    });
    QImage image = co_await decoded.wait();
    co_return image;
}

} // namespace

size_t qHash(const ImageCacheKey &key, size_t seed) noexcept
{
    return qHashMulti(seed, key.url, key.pixelSize.width(), key.pixelSize.height());
}

ImageCache::KeepAlive::KeepAlive(ImageCache *cache, ImageCacheKey key)
    : _cache(cache)
    , _key(std::move(key))
{
    if (_cache)
        _cache->retain(_key);
}

ImageCache::KeepAlive::KeepAlive(KeepAlive &&other) noexcept
    : _cache(std::move(other._cache))
    , _key(std::move(other._key))
{
    other._cache = nullptr;
}

ImageCache::KeepAlive &ImageCache::KeepAlive::operator=(KeepAlive &&other) noexcept
{
    if (this != &other) {
        reset();
        _cache = std::move(other._cache);
        _key = std::move(other._key);
        other._cache = nullptr;
    }
    return *this;
}

ImageCache::KeepAlive::~KeepAlive()
{
    reset();
}

void ImageCache::KeepAlive::reset()
{
    if (_cache)
        _cache->release(_key);
    _cache = nullptr;
}

ImageCache::ImageCache(ImageCacheOptions options, QObject *parent)
    : QObject(parent)
    , _options(std::move(options))
    , _downloader(new FileDownloader(_options.download, this))
    , _downloads(_options.maxConcurrentDownloads)
{
}

ImageCache::~ImageCache()
{
    // Loads waiting for a download slot resume here and find the cache closing.
    _closing = true;
    _downloads.close();
}

ImageCache &ImageCache::shared()
{
    static QPointer<ImageCache> cache;
    if (!cache)
        cache = new ImageCache({}, QCoreApplication::instance());
    return *cache;
}

QCoro::Task<QImage> ImageCache::load(QString url, QSize pixelSize)
{
    const std::optional<QUrl> safe = safeDownloadUrl(url);
    if (!safe)
        co_return QImage();
    ImageCacheKey key{url, pixelSize};
    if (auto found = _entries.find(key); found != _entries.end()) {
        found->lastUse = ++_useClock;
        co_return found->image;
    }
    AsyncCompletion<QImage> completion;
    if (auto running = _loading.find(key); running != _loading.end()) {
        completion = *running;
    } else {
        _loading.insert(key, completion);
        detach(loadInto(key, completion), "image load");
    }
    QImage image = co_await completion.wait();
    co_return image;
}

QCoro::Task<QImage> ImageCache::load(ImageSource source, QSize pixelSize)
{
    if (source.isUrl()) {
        QImage image = co_await load(source.url(), pixelSize);
        co_return image;
    }
    auto work = [bytes = source.bytes(), pixelSize] { return decodeImage(bytes, pixelSize); };
    QImage image = co_await runInBackground(std::move(work));
    co_return image;
}

void ImageCache::precache(QString url, QSize pixelSize)
{
    detach(load(std::move(url), pixelSize), "image precache");
}

QCoro::Task<> ImageCache::loadInto(ImageCacheKey key, AsyncCompletion<QImage> completion)
{
    const QPointer<ImageCache> self(this);
    auto acquiring = _downloads.acquire();
    AsyncSemaphore::Permit permit = co_await std::move(acquiring);
    if (!self || _closing) {
        completion.complete(QImage());
        co_return;
    }
    QByteArray bytes;
    bool downloaded = true;
    try {
        bytes = co_await _downloader->download(key.url);
    } catch (const std::exception &) {
        downloaded = false;
    }
    if (!self || _closing) {
        completion.complete(QImage());
        co_return;
    }
    permit.release();
    QImage image;
    if (downloaded) {
        image = co_await decodeInPool(std::move(bytes), key.pixelSize);
        if (!self || _closing) {
            completion.complete(QImage());
            co_return;
        }
    }
    _loading.remove(key);
    if (!image.isNull())
        insert(key, image);
    completion.complete(image);
}

QImage ImageCache::cached(const ImageCacheKey &key)
{
    auto found = _entries.find(key);
    if (found == _entries.end())
        return {};
    found->lastUse = ++_useClock;
    return found->image;
}

void ImageCache::insert(const ImageCacheKey &key, QImage image)
{
    if (auto old = _entries.find(key); old != _entries.end()) {
        _bytes -= old->image.sizeInBytes();
        _entries.erase(old);
    }
    _bytes += image.sizeInBytes();
    _entries.insert(key, Entry{std::move(image), ++_useClock});
    trim(key);
}

void ImageCache::trim(const ImageCacheKey &spare)
{
    while (_bytes > _options.maxBytes) {
        auto oldest = _entries.end();
        for (auto it = _entries.begin(); it != _entries.end(); ++it) {
            if (it.key() == spare || _kept.value(it.key()) > 0)
                continue;
            if (oldest == _entries.end() || it->lastUse < oldest->lastUse)
                oldest = it;
        }
        if (oldest == _entries.end())
            return;
        _bytes -= oldest->image.sizeInBytes();
        _entries.erase(oldest);
    }
}

bool ImageCache::evict(const QString &url)
{
    bool removed = false;
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it.key().url == url && _kept.value(it.key()) == 0) {
            _bytes -= it->image.sizeInBytes();
            it = _entries.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    return removed;
}

bool ImageCache::isKeptAlive(const QString &url) const
{
    for (auto it = _kept.begin(); it != _kept.end(); ++it) {
        if (it.key().url == url && it.value() > 0)
            return true;
    }
    return false;
}

ImageCache::KeepAlive ImageCache::keepAlive(const ImageCacheKey &key)
{
    return KeepAlive(this, key);
}

void ImageCache::retain(const ImageCacheKey &key)
{
    ++_kept[key];
}

void ImageCache::release(const ImageCacheKey &key)
{
    auto found = _kept.find(key);
    if (found == _kept.end())
        return;
    if (--found.value() <= 0) {
        _kept.erase(found);
        trim({});
    }
}

} // namespace quorvine::foundation
