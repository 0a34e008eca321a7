#pragma once

#include <QFrame>
#include <QPointer>
#include <QStringList>

class QLabel;
class QPlainTextEdit;

namespace quorvine::foundation {

//! A tooltip bubble that shows a heading and, below it, a scrolling list of
//! lines while the pointer rests on its anchor (or on the bubble itself, so
//! the list can be scrolled). At most 440 wide or 80 % of the window width;
//! the list at most 200 high or 30 % of the window height. Texts are plain.
class ListTooltip : public QFrame
{
    Q_OBJECT

public:
    //! Follows `anchor`; lives in the anchor's window and dies with the anchor.
    explicit ListTooltip(QWidget *anchor);
    ~ListTooltip() override;

    void setHeading(const QString &heading);
    void setLines(const QStringList &lines);
    QString heading() const;
    const QStringList &lines() const { return _lines; }

    //! Shows the bubble under the anchor at once.
    void popup();

    static int maximumWidthFor(int windowWidth);
    static int maximumListHeightFor(int windowHeight);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void hideUnlessHovered();
    void place();
    void restyle();

    QPointer<QWidget> _anchor;
    QLabel *_heading;
    QPlainTextEdit *_list;
    QStringList _lines;
};

} // namespace quorvine::foundation
