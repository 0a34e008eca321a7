#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QToolButton;

namespace quorvine::foundation {

//! An expandable tile: a header row with the title and a chevron that opens
//! and closes the content below it. The caller chooses the initial state and
//! whether thin lines frame the tile while it is open. The header is keyed
//! "<key>-toggle" once `setObjectName` gives the section a key.
class CollapsibleSection : public QWidget
{
    Q_OBJECT

public:
    //! Takes `content`.
    CollapsibleSection(const QString &title, QWidget *content, bool initiallyExpanded = false, bool dividers = true,
                       QWidget *parent = nullptr);

    bool expanded() const { return _expanded; }
    void setExpanded(bool expanded);
    QWidget *content() const { return _content; }
    QString title() const;
    bool dividers() const { return _dividers; }
    QAbstractButton *toggle() const;

signals:
    void expandedChanged(bool expanded);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();

    QToolButton *_header;
    QPointer<QWidget> _content;
    bool _expanded;
    bool _dividers;
};

} // namespace quorvine::foundation
