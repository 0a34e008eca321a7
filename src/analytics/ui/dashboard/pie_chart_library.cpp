/*
 * Loads the charts module through a function-local static, so one attempt serves all callers, and
 * a null result is kept too.
 */
#include "analytics/ui/dashboard/pie_chart_library.h"

#include "foundation/platform/module_library.h"

namespace quorvine::analytics {

const PieChartLibrary *PieChartLibrary::get()
{
    static const PieChartLibrary *const library = foundation::loadModuleLibrary<PieChartLibrary>("pie charts");
    return library;
}

} // namespace quorvine::analytics
