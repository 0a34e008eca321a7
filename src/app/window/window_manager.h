#pragma once

#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace quorvine::app {

//! What the platform reports about the main window.
enum class WindowEvent { Move, Resize, Maximize, Unmaximize, Restore, Minimize, FullScreen, Close };

//! The main window as the placement sees it: one rectangle (the client area
//! in logical pixels, the normal one while maximised), its states, and its
//! events. The product's is `QtWindowManager`; tests use a fake.
class WindowManager : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~WindowManager() override;

    //! Whether the platform reports and honours window positions (Wayland
    //! does neither).
    virtual bool positionsReported() const = 0;
    virtual bool isMaximized() const = 0;
    virtual bool isMinimized() const = 0;
    virtual bool isFullScreen() const = 0;
    //! The normal rectangle, also while maximised.
    virtual QRectF bounds() const = 0;

    //! Before the first show: size, minimum size and title.
    virtual void prepare(const QSizeF &size, const QSizeF &minimumSize, const QString &title) = 0;
    //! Rounded to whole pixels here, and only here.
    virtual void setBounds(const QRectF &bounds) = 0;
    virtual void setSize(const QSizeF &size) = 0;
    virtual void maximize() = 0;
    //! While set, closing only reports `WindowEvent::Close`.
    virtual void setPreventClose(bool prevent) = 0;
    //! Shows the window, restoring it first when minimised.
    virtual void show() = 0;
    virtual void focus() = 0;
    //! Closes the window for good, whatever `setPreventClose` said.
    virtual void destroy() = 0;

signals:
    void windowEvent(quorvine::app::WindowEvent event);
};

} // namespace quorvine::app
