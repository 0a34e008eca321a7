#pragma once

#include "app/workspace/workspace_modules.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>

class QWidget;

namespace quorvine::app {

//! Lets any screen below the workspace open a readable module as a pushed
//! page. The workspace page attaches one to its own widget; screens find the
//! nearest one above them with `of` or `entryFor`, and rebuild their links on
//! `changed()`.
class WorkspaceModuleNavigation : public QObject
{
    Q_OBJECT

public:
    //! Opens the module `code` as a pushed page; completes when that page closes.
    using OpenModule = std::function<QCoro::Task<>(QString code)>;
    //! An action that opens one module; empty where the module may not be opened.
    using Entry = std::function<QCoro::Task<>()>;

    //! Attaches the navigation to `host`; it serves `host` and every widget below it.
    explicit WorkspaceModuleNavigation(QWidget *host,
                                       std::shared_ptr<const authorization::AccessSnapshot> snapshot = {},
                                       OpenModule openModule = {});

    const std::shared_ptr<const authorization::AccessSnapshot> &snapshot() const { return _snapshot; }

    //! Replaces the snapshot that decides what may be opened; notifies
    //! dependants when it is another object.
    void setSnapshot(std::shared_ptr<const authorization::AccessSnapshot> snapshot);
    //! Replaces the open action and notifies dependants.
    void setOpenModule(OpenModule openModule);

    //! The nearest navigation attached to `position` or to a widget above it.
    static WorkspaceModuleNavigation *of(const QWidget *position);
    //! The action that opens `code` through the nearest navigation above
    //! `position`; empty when there is none or when `code` (a module code or a
    //! resource code) names no readable module of its snapshot.
    static Entry entryFor(const QWidget *position, const QString &code);

signals:
    void changed();

private:
    std::shared_ptr<const authorization::AccessSnapshot> _snapshot;
    OpenModule _openModule;
};

} // namespace quorvine::app
