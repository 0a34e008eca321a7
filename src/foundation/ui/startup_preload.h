#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <future>
#include <optional>

namespace quorvine::foundation {

//! Start-up work that needs no application object, done on threads of its
//! own while the application object is made and the display connected:
//! fontconfig's set-up (its configuration files and the list of installed
//! fonts, the largest single piece of work before the first text is drawn)
//! and the decoding of the first screen's PNG pictures, which `readPng` then
//! takes instead of decoding them again (premultiplied, the format they are
//! drawn in).
//!
//! Make one before the QApplication, on the thread that will make it (the
//! preload's threads use Qt only after it has marked that thread as the
//! main one), and call `waitForFonts` before anything
//! asks for a font: a font asked for while fontconfig is still being set up
//! would set it up a second time. Where no thread can be started, the work
//! is simply done later, where it is first needed. The destructor waits for
//! whatever is still running.
class StartupPreload
{
public:
    explicit StartupPreload(const QStringList &pngPaths);
    ~StartupPreload();

    StartupPreload(const StartupPreload &) = delete;
    StartupPreload &operator=(const StartupPreload &) = delete;

    void waitForFonts();

    //! The preloaded picture at `path`, waited for, and forgotten: the next
    //! read of the same path decodes the file again. None when `path` was not
    //! preloaded (or was taken already).
    static std::optional<QImage> takePng(const QString &path);

private:
    std::future<void> _fonts;
    QStringList _pngPaths;
};

} // namespace quorvine::foundation
