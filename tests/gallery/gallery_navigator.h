#pragma once

// A sample window whose whole area is a root navigator, for the gallery pages
// that show screens and dialogs as the console does.

#include "foundation/ui/root_navigator.h"

#include <QSize>
#include <QVBoxLayout>
#include <QWidget>

namespace quorvine::testing {

//! A parentless window of `size` holding a navigator whose empty home is
//! handed back in `home`.
inline QWidget *navigatorWindow(QSize size, QWidget **home)
{
    auto *window = new QWidget;
    window->setFixedSize(size);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *navigator = new foundation::RootNavigator(window);
    layout->addWidget(navigator);
    *home = new QWidget;
    navigator->setHome(*home);
    return window;
}

} // namespace quorvine::testing
