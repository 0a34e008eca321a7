#pragma once

#include <QWidget>

#include <functional>

namespace quorvine::foundation {
class AppButton;
class AppSpinner;
} // namespace quorvine::foundation

namespace quorvine::finance {

//! The red cover of an icon marked for deletion: its delete button, or a
//! spinner while the deletion runs. Rounded like the icon under it.
class DeleteIconMask : public QWidget
{
    Q_OBJECT

public:
    static inline const QString confirmKey = QStringLiteral("finance-icon-delete-confirm");
    static QColor fill();

    DeleteIconMask(int size, bool busy, std::function<void()> onDelete, QWidget *parent = nullptr);

    void setBusy(bool busy);
    bool busy() const { return _busy; }
    foundation::AppButton *deleteButton() const { return _button; }
    foundation::AppSpinner *spinner() const { return _spinner; }
    qreal cornerRadius() const { return width() * 0.15; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    foundation::AppButton *_button;
    foundation::AppSpinner *_spinner;
    bool _busy = false;
};

} // namespace quorvine::finance
