#pragma once

// The main window of a screen test: a navigator over a home page and a toast
// host whose toasts are recorded, its timers on a fake scheduler.

#include "foundation/components/feedback/app_toast_host.h"
#include "foundation/ui/root_navigator.h"
#include "support/fake_scheduler.h"
#include "support/keys.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace quorvine::testing {

//! A toast as the operator saw it.
struct SeenToast
{
    QString message;
    QString type;
};

//! The main window: a navigator over a home page and the toast host, whose
//! timers run on `scheduler`.
struct ScreenWindow
{
    explicit ScreenWindow(QSize size = QSize(1100, 760))
        : root(std::make_unique<QWidget>())
    {
        root->resize(size);
        auto *layout = new QVBoxLayout(root.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new foundation::RootNavigator(root.get());
        layout->addWidget(navigator);
        home = new QWidget;
        home->setObjectName(QStringLiteral("home"));
        navigator->setHome(home);
        toastHost = new foundation::AppToastHost(root.get(), scheduler);
        QObject::connect(toastHost, &foundation::AppToastHost::toastShown, toastHost,
                         [this](const QString &message, const QString &type) { toasts.append({message, type}); });
        root->show();
        QApplication::setActiveWindow(root.get());
        if (!QTest::qWaitForWindowExposed(root.get()))
            qWarning("window not exposed");
    }

    ~ScreenWindow()
    {
        root.reset();
        // Deferred deletions of popped routes run before the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template<typename T = QWidget>
    T *find(const QString &key) const
    {
        return byKey<T>(root.get(), key);
    }

    QStringList toastTexts(const QString &type) const
    {
        QStringList texts;
        for (const SeenToast &toast : toasts) {
            if (toast.type == type)
                texts.append(toast.message);
        }
        return texts;
    }

    FakeScheduler scheduler;
    std::unique_ptr<QWidget> root;
    foundation::RootNavigator *navigator = nullptr;
    QWidget *home = nullptr;
    foundation::AppToastHost *toastHost = nullptr;
    QList<SeenToast> toasts;
};

} // namespace quorvine::testing
