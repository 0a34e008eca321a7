/*
 * Keeps the view models and the single view of a feature screen and ends them together. Subclasses
 * adopt a model, start its load and set the view. Removal and destruction both end in
 * `disposeModels`, which works through the list once.
 */
#include "app/hosts/module_page_host.h"

#include "foundation/async/task.h"
#include "foundation/view_models/dispose_guard.h"

#include <QVBoxLayout>

#include <utility>

namespace quorvine::app {

ModulePageHost::ModulePageHost(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

ModulePageHost::~ModulePageHost()
{
    // Named in full because the subclass part is already gone here and a virtual call could not
    // reach its override.
    ModulePageHost::remove();
}

void ModulePageHost::remove()
{
    disposeModels();
}

void ModulePageHost::disposeModels()
{
    // The list is emptied before the first `dispose()`, so a second call, even one made during
    // disposal, finds nothing left to do.
    const QList<QPointer<foundation::DisposeGuard>> models = std::exchange(_models, {});
    for (const QPointer<foundation::DisposeGuard> &model : models) {
        // A model deleted elsewhere has turned its pointer null and is skipped.
        if (!model)
            continue;
        model->dispose();
        model->deleteLater();
    }
}

QList<foundation::DisposeGuard *> ModulePageHost::models() const
{
    QList<foundation::DisposeGuard *> result;
    // A model that was deleted elsewhere appears here as null, so callers must check the entries.
    for (const QPointer<foundation::DisposeGuard> &model : _models)
        result.append(model.data());
    return result;
}

foundation::DisposeGuard *ModulePageHost::adopt(foundation::DisposeGuard *model)
{
    // The model gets no parent here; this list alone leads to its deletion.
    _models.append(model);
    return model;
}

void ModulePageHost::setView(QWidget *view)
{
    // Calling it with null removes the old view and leaves the host empty.
    if (_view) {
        layout()->removeWidget(_view);
        _view->hide();
        _view->deleteLater();
    }
    _view = view;
    if (view) {
        view->setParent(this);
        layout()->addWidget(view);
        view->show();
    }
}

void ModulePageHost::startLoad(QCoro::Task<> load, const char *what)
{
    foundation::detach(std::move(load), what);
}

} // namespace quorvine::app
