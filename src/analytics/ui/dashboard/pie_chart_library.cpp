#include "analytics/ui/dashboard/pie_chart_library.h"

#include "foundation/platform/module_library.h"

#include "foundation/logging.h"

namespace quorvine::analytics {

namespace {

const PieChartLibrary *load()
{
    QString error;
    auto entry = reinterpret_cast<PieChartLibrary::Entry>(
        foundation::resolveModuleEntry(PieChartLibrary::libraryName, PieChartLibrary::entryName, &error));
    if (!entry) {
        qCWarning(lcFoundation) << "pie charts unavailable:" << error;
        return nullptr;
    }
    return entry();
}

} // namespace

const PieChartLibrary *PieChartLibrary::get()
{
    static const PieChartLibrary *const library = load();
    return library;
}

} // namespace quorvine::analytics
