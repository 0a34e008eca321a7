// Gallery page of the client-update dialog, opened on a navigator as the
// console opens it: wide in a roomy window, compact in a narrow one.

#include "gallery_registry.h"

#include "app/updates/client_update_dialog.h"
#include "foundation/async/task.h"
#include "foundation/ui/root_navigator.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace quorvine;

namespace {

QWidget *dialogOnNavigator(QSize size)
{
    auto *navigator = new foundation::RootNavigator;
    navigator->setFixedSize(size);
    auto *home = new QWidget;
    auto *layout = new QVBoxLayout(home);
    layout->addWidget(new QLabel(QStringLiteral("工作台内容")));
    layout->addStretch(1);
    navigator->setHome(home);
    foundation::detach(app::showClientUpdateDialog(home, QStringLiteral("2.9.20-build.3"), QStringLiteral("2.9.19+1")),
                       "gallery client update");
    return navigator;
}

} // namespace

QUORVINE_GALLERY_PAGE(client_update)
{
    page.add(QStringLiteral("update-dialog-wide"), QStringLiteral("rest"),
             [] { return dialogOnNavigator(QSize(760, 420)); });
    page.add(QStringLiteral("update-dialog-compact"), QStringLiteral("rest"),
             [] { return dialogOnNavigator(QSize(400, 520)); });
}
