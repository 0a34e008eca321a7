/*
 * Shows one module in its own frame and rebuilds that frame as the session changes. Construction
 * and later session changes both run sync, which resolves the code against the current snapshot,
 * then clears, keeps or replaces the frame. The content comes from the workspace's modulePage, so
 * pushed and embedded modules are built the same way. The back button closes the route around this
 * page through the root navigator.
 */
#include "app/workspace/page/pushed_module_page.h"

#include "app/hosts/module_page_host.h"
#include "app/session/session_view_model.h"
#include "app/workspace/page/workspace_module_navigation.h"
#include "app/workspace/page/workspace_page.h"
#include "app/workspace/workspace_modules.h"
#include "foundation/async/refused.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/ui/material_icons.h"
#include "foundation/ui/navigator_route.h"
#include "foundation/ui/root_navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvine::app {

PushedModulePage::PushedModulePage(WorkspacePage &workspace, SessionViewModel &session, QString code,
                                   QWidget *parent)
    : QWidget(parent)
    , _workspace(&workspace)
    , _session(&session)
    , _code(std::move(code))
    , _layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("pushed-module-") + _code);
    _layout->setContentsMargins(0, 0, 0, 0);
    connect(&session, &foundation::ChangeNotifier::changed, this, [this] { sync(); });
    sync();
}

void PushedModulePage::sync()
{
    // The snapshot is set only while workspace and session both live, so the code past the module
    // check can use the workspace pointer without testing it again.
    const authorization::AccessSnapshot *snapshot =
        _workspace && _session && _session->snapshot() ? &*_session->snapshot() : nullptr;
    // The root pops every route on a change of rights before this page hears of it: a popped page only waits
    // for its deletion, and a host built now would load for nothing.
    const foundation::NavigatorRoute *route = foundation::NavigatorRoute::enclosing(this);
    // Without an enclosing route the page does not count as closing, so the sync in the
    // constructor can build content before the page is pushed.
    const bool closing = route && !route->isActive();
    const std::optional<authorization::ProductModule> module =
        snapshot && !closing ? readableWorkspaceModule(*snapshot, _code) : std::nullopt;
    if (!module) {
        // Nothing is shown until the root closes the page.
        _capabilities.reset();
        if (_frame) {
            for (ModulePageHost *host : _frame->findChildren<ModulePageHost *>())
                host->remove();
            _frame->hide();
            _frame->deleteLater();
        }
        return;
    }
    const authorization::AccessCapabilities capabilities = snapshot->capabilities();
    // A session change that leaves the capabilities equal keeps the module page and its state.
    if (_frame && _capabilities == capabilities)
        return;
    _capabilities = capabilities;
    if (_frame) {
        // Hosts are told of the removal now, because deleteLater destroys their widgets only in a
        // later turn of the event loop.
        for (ModulePageHost *host : _frame->findChildren<ModulePageHost *>())
            host->remove();
        _frame->hide();
        _frame->deleteLater();
    }

    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("pushed-module-frame"));
    // The frame owns this object, and widgets inside find it by walking up their parents. It is
    // nearer than the workspace's own navigation, so links in this page are checked against the
    // snapshot the frame was built from.
    auto *navigation = new WorkspaceModuleNavigation(
        frame, std::make_shared<const authorization::AccessSnapshot>(*snapshot),
        [workspace = _workspace](QString code) -> QCoro::Task<> {
            if (!workspace)
                return foundation::nothingToDo();
            return workspace->openModule(std::move(code));
        });
    Q_UNUSED(navigation);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(20, 20, 20, 20);

    auto *title = new QWidget;
    title->setObjectName(QStringLiteral("pushed-page-title"));
    auto *row = new QHBoxLayout(title);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *backButton = foundation::AppButton::iconButton(foundation::glyphs::chevronLeft);
    backButton->setObjectName(QStringLiteral("pushed-page-back"));
    connect(backButton, &QAbstractButton::clicked, this, [this] { back(); });
    row->addWidget(backButton);
    const QStringList path = foundation::menuPath(module->moduleName);
    auto *label = new QLabel(path.isEmpty() ? module->moduleName : path.last());
    label->setObjectName(QStringLiteral("pushed-page-label"));
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(0);
    // The ignored size hint lets a long module name give way to the available width and not widen
    // the page.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(label, 1);

    // The title row goes in as the module page's header, so the page places it.
    _page = _workspace->modulePage(*snapshot, module->moduleCode, title, frame);
    column->addWidget(_page, 1);
    _layout->addWidget(frame);
    _frame = frame;
}

void PushedModulePage::back()
{
    // Only this page's own route is closed, whatever stands above it.
    for (QWidget *widget = parentWidget(); widget; widget = widget->parentWidget()) {
        // The first route met going up is the one that holds this page; the walk ends there even
        // if no navigator is found.
        if (auto *route = qobject_cast<foundation::NavigatorRoute *>(widget)) {
            if (auto *navigator = foundation::RootNavigator::of(route))
                navigator->popRoute(route);
            return;
        }
    }
}

} // namespace quorvine::app
