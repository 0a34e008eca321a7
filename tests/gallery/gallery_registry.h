#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QTest>
#include <QWidget>

#include <functional>

namespace quorvine::testing {

//! One picture of the gallery: a control in one state. `build` runs once per
//! theme, after the theme has been switched, and returns a parentless widget
//! that the gallery frames, renders and deletes.
struct GallerySample
{
    QString control;
    QString state;
    std::function<QWidget *()> build;
};

//! Waits until a sample has reached its state (`what` names it in the
//! warning when it does not in time), then lets pending paints run.
inline void settleSample(const std::function<bool()> &done, const char *what, int timeoutMs = 5000)
{
    if (!QTest::qWaitFor(done, timeoutMs))
        qWarning("gallery: %s did not settle in time", what);
    QCoreApplication::processEvents();
}

//! What a page adds its samples to.
class GalleryPage
{
public:
    void add(const QString &control, const QString &state, std::function<QWidget *()> build);
    const QList<GallerySample> &samples() const { return _samples; }

private:
    QList<GallerySample> _samples;
};

//! Pages register themselves from their own files, so adding a control never
//! touches a shared list:
//!
//!     QUORVINE_GALLERY_PAGE(buttons) { page.add("button-primary", "rest", [] { ... }); }
class GalleryRegistry
{
public:
    using PageBuilder = void (*)(GalleryPage &);

    static GalleryRegistry &instance();
    void addPage(const QString &name, PageBuilder builder);
    //! Pages by name, in name order (registration order across files is not fixed).
    QList<QPair<QString, PageBuilder>> pages() const;

private:
    QList<QPair<QString, PageBuilder>> _pages;
};

struct GalleryRegistration
{
    GalleryRegistration(const char *name, GalleryRegistry::PageBuilder builder)
    {
        GalleryRegistry::instance().addPage(QString::fromUtf8(name), builder);
    }
};

} // namespace quorvine::testing

#define QUORVINE_GALLERY_PAGE(name)                                                                                \
    static void galleryPage_##name(::quorvine::testing::GalleryPage &page);                                        \
    static const ::quorvine::testing::GalleryRegistration galleryRegistration_##name(#name, &galleryPage_##name);  \
    static void galleryPage_##name(::quorvine::testing::GalleryPage &page)
