#pragma once

#include "foundation/async/async_completion.h"
#include "foundation/async/async_semaphore.h"
#include "foundation/network/file_downloader.h"
#include "foundation/network/image_source.h"

#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>


namespace quorvine::foundation {

//! An image as the cache files it: the address and the decoded pixel size
//! (the logical size times the device pixel ratio; empty: the natural size).
struct ImageCacheKey
{
    QString url;
    QSize pixelSize;

    bool operator==(const ImageCacheKey &) const = default;
};
size_t qHash(const ImageCacheKey &key, size_t seed = 0) noexcept;

struct ImageCacheOptions
{
    //! Budget of decoded pixels kept, in bytes.
    qint64 maxBytes = 64 * 1024 * 1024;
    int maxConcurrentDownloads = 6;
    FileDownloaderOptions download;
};

//! Decoded pictures of service-given addresses, least recently used first
//! out. One running load of a key is shared by all its callers; a failure is
//! never kept, so the next load tries again. Images that a live widget holds
//! a `KeepAlive` for are never evicted.
class ImageCache : public QObject
{
    Q_OBJECT

public:
    //! Marks one key as shown by a live widget while it exists.
    class KeepAlive
    {
    public:
        KeepAlive() = default;
        KeepAlive(KeepAlive &&other) noexcept;
        KeepAlive &operator=(KeepAlive &&other) noexcept;
        KeepAlive(const KeepAlive &) = delete;
        KeepAlive &operator=(const KeepAlive &) = delete;
        ~KeepAlive();

        void reset();
        bool active() const { return _cache; }

    private:
        friend class ImageCache;
        KeepAlive(ImageCache *cache, ImageCacheKey key);

        QPointer<ImageCache> _cache;
        ImageCacheKey _key;
    };

    explicit ImageCache(ImageCacheOptions options = {}, QObject *parent = nullptr);
    ~ImageCache() override;

    //! The process-wide cache of the console's widgets.
    static ImageCache &shared();

    //! The decoded image, from the cache or loaded now; a null image when the
    //! address is not a safe download address or the load or decoding failed.
    QCoro::Task<QImage> load(QString url, QSize pixelSize);
    //! Bytes are decoded (in a worker) and not cached; addresses as above.
    QCoro::Task<QImage> load(ImageSource source, QSize pixelSize);
    //! Starts a load whose result only fills the cache.
    void precache(QString url, QSize pixelSize);

    //! The cached image of `key`, or a null image; counts as a use.
    QImage cached(const ImageCacheKey &key);
    bool contains(const ImageCacheKey &key) const { return _entries.contains(key); }
    //! Removes every entry of `url` that no widget keeps alive; true when one went.
    bool evict(const QString &url);
    bool isKeptAlive(const QString &url) const;
    KeepAlive keepAlive(const ImageCacheKey &key);

    qint64 currentBytes() const { return _bytes; }
    int entryCount() const { return static_cast<int>(_entries.size()); }
    int activeDownloads() const { return _downloads.active(); }
    int queuedDownloads() const { return _downloads.waiting(); }
    //! The most downloads that ran at once so far.
    int peakDownloads() const { return _downloads.peak(); }
    FileDownloader &downloader() { return *_downloader; }

private:
    struct Entry
    {
        QImage image;
        quint64 lastUse = 0;
    };

    QCoro::Task<> loadInto(ImageCacheKey key, AsyncCompletion<QImage> completion);
    void insert(const ImageCacheKey &key, QImage image);
    void trim(const ImageCacheKey &spare);
    void retain(const ImageCacheKey &key);
    void release(const ImageCacheKey &key);

    ImageCacheOptions _options;
    FileDownloader *_downloader;
    QHash<ImageCacheKey, Entry> _entries;
    QHash<ImageCacheKey, AsyncCompletion<QImage>> _loading;
    QHash<ImageCacheKey, int> _kept;
    AsyncSemaphore _downloads;
    qint64 _bytes = 0;
    quint64 _useClock = 0;
    bool _closing = false;
};

} // namespace quorvine::foundation
