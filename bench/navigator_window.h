#pragma once

// A shown window whose root navigator's home is an empty column, for the
// benchmarks that open fields and dialogs as the console does.

#include "foundation/ui/root_navigator.h"

#include <QApplication>
#include <QEvent>
#include <QSize>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace quorvine::bench {

//! Runs what is pending, deferred deletions included.
inline void settleEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct NavigatorWindow
{
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    foundation::RootNavigator *navigator = nullptr;
    QWidget *home = new QWidget;

    explicit NavigatorWindow(QSize size = QSize(1200, 780))
    {
        root->resize(size);
        auto *layout = new QVBoxLayout(root.get());
        navigator = new foundation::RootNavigator(root.get());
        layout->addWidget(navigator);
        new QVBoxLayout(home);
        navigator->setHome(home);
        root->show();
        QApplication::setActiveWindow(root.get());
        settleEvents();
    }
};

} // namespace quorvine::bench
