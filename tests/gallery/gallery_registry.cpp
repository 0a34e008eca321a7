/*
 * Collects the samples of a page and the page builders that register themselves during static
 * initialisation.
 */
#include "gallery_registry.h"

#include <algorithm>

namespace quorvine::testing {

void GalleryPage::add(const QString &control, const QString &state, std::function<QWidget *()> build)
{
    _samples.append({control, state, std::move(build)});
}

GalleryRegistry &GalleryRegistry::instance()
{
    // Built on first use, so registrations from other files can run in whatever order.
    static GalleryRegistry registry;
    return registry;
}

void GalleryRegistry::addPage(const QString &name, PageBuilder builder)
{
    _pages.append({name, builder});
}

QList<QPair<QString, GalleryRegistry::PageBuilder>> GalleryRegistry::pages() const
{
    auto sorted = _pages;
    // Sorts a copy; pages with equal names keep their registration order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return sorted;
}

} // namespace quorvine::testing
