#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace quorvine::testing {

//! The first widget of type T below `root` whose key (objectName) is `key`.
template<typename T = QWidget>
T *byKey(const QObject *root, const QString &key)
{
    if (!root)
        return nullptr;
    return root->findChild<T *>(key);
}

//! The first such widget that is visible within its window, or none.
template<typename T = QWidget>
T *visibleByKey(const QWidget *root, const QString &key)
{
    if (!root)
        return nullptr;
    const QList<T *> found = root->findChildren<T *>(key);
    for (T *widget : found) {
        if (widget->isVisibleTo(root->window()))
            return widget;
    }
    return nullptr;
}

} // namespace quorvine::testing
