#pragma once

#include "foundation/view_models/dispose_guard.h"

#include <QString>

namespace quorvine::app {

//! The view model a stand-in hands out where a feature has no screen yet:
//! it loads nothing and only remembers which module it stands for.
class InertViewModel final : public foundation::DisposeGuard
{
    Q_OBJECT

public:
    explicit InertViewModel(QString moduleCode, QObject *parent = nullptr);

    const QString &moduleCode() const { return _moduleCode; }

private:
    QString _moduleCode;
};

} // namespace quorvine::app
