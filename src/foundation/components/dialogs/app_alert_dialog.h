#pragma once

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace quorvine::foundation {

//! The standard dialog surface: the theme's dialog background and corner
//! radius, a title, a content and a row of actions at the end. Not scrollable.
class AppAlertDialog : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumDialogWidth = 560;

    //! Takes ownership of every part; any of them may be null.
    AppAlertDialog(QWidget *title, QWidget *content, QList<QWidget *> actions, QWidget *parent = nullptr);

    //! A plain-text label in the theme's dialog content style.
    static QWidget *contentText(const QString &text, QWidget *parent = nullptr);

    QColor background() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quorvine::foundation
