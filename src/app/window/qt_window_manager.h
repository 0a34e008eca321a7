#pragma once

#include "app/window/screen_provider.h"
#include "app/window/window_manager.h"

#include <QPointer>
#include <QWidget>

namespace quorvine::app {

//! A top-level widget as the `WindowManager`. Its rectangle is always
//! `geometry()` (`normalGeometry()` while maximised), the client area, for
//! reading and for setting: `pos()` includes the frame, and mixing the two
//! would move the window by its title bar on every start.
class QtWindowManager final : public WindowManager
{
    Q_OBJECT

public:
    //! `window` is watched, not owned.
    explicit QtWindowManager(QWidget *window, QObject *parent = nullptr);
    ~QtWindowManager() override;

    bool positionsReported() const override;
    bool isMaximized() const override;
    bool isMinimized() const override;
    bool isFullScreen() const override;
    QRectF bounds() const override;
    void prepare(const QSizeF &size, const QSizeF &minimumSize, const QString &title) override;
    void setBounds(const QRectF &bounds) override;
    void setSize(const QSizeF &size) override;
    void maximize() override;
    void setPreventClose(bool prevent) override;
    void show() override;
    void focus() override;
    void destroy() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> _window;
    bool _preventClose = false;
    bool _destroying = false;
};

//! The screens of the application, through `QScreen::availableGeometry()`.
class QtScreenProvider final : public ScreenProvider
{
public:
    QRectF primaryVisible() const override;
    QList<QRectF> allVisible() const override;
};

} // namespace quorvine::app
