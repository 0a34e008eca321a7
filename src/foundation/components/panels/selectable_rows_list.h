#pragma once

#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>

namespace quorvine::foundation {

//! A bordered, rounded box with one plain text line per row; the text can be
//! selected and copied, and the box scrolls. Its height follows the window:
//! the smallest of 28 % of the window height, 240 and 32 per line plus 18.
class SelectableRowsList : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit SelectableRowsList(QWidget *parent = nullptr);

    //! Shown as plain text; markup stays literal.
    void setLines(const QStringList &lines);
    const QStringList &lines() const { return _lines; }

    //! The height for `lines` rows in a window `windowHeight` high.
    static int preferredHeight(int windowHeight, qsizetype lines);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void updateHeight();
    void restyle();

    QStringList _lines;
    QPointer<QWidget> _window;
};

} // namespace quorvine::foundation
