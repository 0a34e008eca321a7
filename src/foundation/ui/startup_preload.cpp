#include "foundation/ui/startup_preload.h"

#include "foundation/ui/png_image.h"

#include <QFile>
#include <QHash>
#include <QThread>

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <system_error>

namespace quorvine::foundation {

namespace {

struct Preloaded
{
    std::mutex mutex;
    QHash<QString, std::shared_future<QImage>> pictures;
};

Preloaded &preloaded()
{
    static Preloaded registry;
    return registry;
}

QImage decodeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QImage picture = decodePng(file.readAll());
    // Premultiplied, as it is drawn: converted here, in the pages that were
    // just written, instead of on the main thread before the first frame.
    picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    return picture;
}

} // namespace

StartupPreload::StartupPreload(const QStringList &pngPaths)
{
    // Qt takes the first thread that uses it for the application's main
    // thread: this one, before the pictures' threads open their files.
    QThread::currentThread();
    try {
        _fonts = std::async(std::launch::async, [] { FcInit(); });
    } catch (const std::system_error &) {
        // No thread: the font database sets fontconfig up when it needs it.
    }
    Preloaded &registry = preloaded();
    const std::lock_guard lock(registry.mutex);
    for (const QString &path : pngPaths) {
        if (registry.pictures.contains(path))
            continue;
        try {
            registry.pictures.insert(path, std::async(std::launch::async, decodeFile, path).share());
            _pngPaths.append(path);
        } catch (const std::system_error &) {
            // readPng decodes it when it is read.
        }
    }
}

StartupPreload::~StartupPreload()
{
    waitForFonts();
    std::vector<std::shared_future<QImage>> running;
    {
        Preloaded &registry = preloaded();
        const std::lock_guard lock(registry.mutex);
        for (const QString &path : std::as_const(_pngPaths)) {
            const auto found = registry.pictures.constFind(path);
            if (found != registry.pictures.cend()) {
                running.push_back(*found);
                registry.pictures.erase(found);
            }
        }
    }
    for (const std::shared_future<QImage> &picture : running)
        picture.wait();
}

void StartupPreload::waitForFonts()
{
    if (_fonts.valid())
        _fonts.get();
}

std::optional<QImage> StartupPreload::takePng(const QString &path)
{
    std::shared_future<QImage> picture;
    {
        Preloaded &registry = preloaded();
        const std::lock_guard lock(registry.mutex);
        if (registry.pictures.isEmpty())
            return std::nullopt;
        picture = registry.pictures.take(path);
    }
    if (!picture.valid())
        return std::nullopt;
    return picture.get();
}

} // namespace quorvine::foundation
