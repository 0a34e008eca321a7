/*
 * Shows a small fixed-size spinner in the middle of whatever area the owner gives the widget; the
 * grid layout keeps it centred, so the owner only has to set the geometry.
 */
#include "finance/ui/flows/preview_loading.h"

#include "foundation/components/indicators/app_spinner.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/theme.h"

#include <QGridLayout>

namespace quorvine::finance {

PreviewLoading::PreviewLoading(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("finance-proof-loading"));
    setAccessibleName(QStringLiteral("正在加载凭证"));
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *spinner = new foundation::AppSpinner(this);
    spinner->setDiameter(18);
    spinner->setStrokeWidth(2);
    // Colours come from the parent when there is one; without it the widget itself is the lookup
    // context.
    spinner->setColor(foundation::AppPalette::of(parent ? parent : this).colors.primary);
    spinner->setAccessibleName(QStringLiteral("正在加载凭证"));
    layout->addWidget(spinner, 0, 0, Qt::AlignCenter);
}

} // namespace quorvine::finance
