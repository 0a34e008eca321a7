#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace quorvine::foundation {

//! Decodes PNG data straight through libpng. QImageReader asks every image
//! format plugin (JPEG, GIF, ICO, SVG, ...) whether it reads PNG before it
//! tries its own PNG reader, which loads them all: the pictures shown before
//! anything else (the login screen's) are read here instead, so that the
//! plugins wait for the first picture of another kind.
//!
//! A null image when `data` is not a PNG file or is damaged.
QImage decodePng(const QByteArray &data);

//! The PNG file at `path` (a resource path such as ":/assets/..." or a file),
//! decoded; a null image when it cannot be read or decoded. A picture being
//! decoded at start (StartupPreload) is waited for and taken instead.
QImage readPng(const QString &path);

} // namespace quorvine::foundation
