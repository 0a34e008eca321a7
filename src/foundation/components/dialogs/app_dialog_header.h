#pragma once

#include <QWidget>

#include <functional>

class QHBoxLayout;

namespace quorvine::foundation {

class AppButton;

//! The title row of every dialog: an optional leading control, the title
//! taking the free width, and the 32 x 32 close button ("关闭"), which is
//! disabled when there is no close action.
class AppDialogHeader : public QWidget
{
    Q_OBJECT

public:
    //! Takes ownership of `title` and `leading`.
    AppDialogHeader(QWidget *title, std::function<void()> onClose, QWidget *leading = nullptr,
                    QWidget *parent = nullptr);
    //! A title text in the theme's dialog title style.
    AppDialogHeader(const QString &title, std::function<void()> onClose, QWidget *leading = nullptr,
                    QWidget *parent = nullptr);

    QWidget *title() const { return _title; }
    QWidget *leading() const { return _leading; }
    AppButton *closeButton() const { return _close; }
    void setOnClose(std::function<void()> onClose);

    //! A plain-text label in the dialog title style of the theme at `context`.
    static QWidget *titleText(const QString &text, QWidget *parent = nullptr);

private:
    QWidget *_title;
    QWidget *_leading;
    AppButton *_close;
};

} // namespace quorvine::foundation
