/*
 * Gives a plain widget its accessible name and marks it through a dynamic property.
 */
#include "foundation/components/feedback/skeleton_block.h"

namespace quorvine::foundation {

SkeletonBlock::SkeletonBlock(const QString &label, QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(label);
    setProperty("accessibleLiveRegion", true);
}

} // namespace quorvine::foundation
