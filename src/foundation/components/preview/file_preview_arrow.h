#pragma once

#include <QAbstractButton>

namespace quorvine::foundation {

//! A side arrow of the file-preview viewer: a rounded back or forward arrow
//! filling its square slot, white at 70% (30% disabled, full when hovered or
//! focused), on no background. Its label is the accessible name only.
class FilePreviewArrow : public QAbstractButton
{
    Q_OBJECT

public:
    FilePreviewArrow(bool forward, QWidget *parent = nullptr);

    bool forward() const { return _forward; }
    //! The icon colour in the current state.
    QColor iconColor() const;

    QSize sizeHint() const override { return QSize(48, 48); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool _forward;
    bool _hovered = false;
};

} // namespace quorvine::foundation
