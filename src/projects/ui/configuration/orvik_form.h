#pragma once

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace quorvine::foundation {
class InputErrorText;
struct Theme;
} // namespace quorvine::foundation

namespace quorvine::projects {

//! The card behind the rows of a form section: white in the light theme,
//! 0xFF2C2C2E in the dark one.
QColor orvikCardColor(const foundation::Theme &theme);
//! The dialog's own background: 0xFFF5F5F7 light, 0xFF1C1C1E dark.
QColor orvikGroupedBackground(const foundation::Theme &theme);
//! The on-surface colour at 55 % opacity.
QColor orvikSecondaryText(const foundation::Theme &theme);
//! The three colours of the application's current theme.
QColor orvikCardColor();
QColor orvikGroupedBackground();
QColor orvikSecondaryText();

//! A grouped block of a configuration form: a small title, a rounded card
//! holding the rows with thin dividers between them, then an optional error
//! line and an optional footnote; 24 below it. The rows are added with
//! `addRow` and may be shown or hidden later; dividers follow the visible ones.
class OrvikFormSection : public QWidget
{
    Q_OBJECT

public:
    explicit OrvikFormSection(const QString &title, const QString &footnote = {}, QWidget *parent = nullptr);

    //! Takes `row` into the card.
    void addRow(QWidget *row);
    QList<QWidget *> rows() const;
    void setErrorText(const QString &text);
    QString errorText() const;
    void setFootnote(const QString &text);
    QString footnote() const;
    QLabel *titleLabel() const { return _title; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    QLabel *_title;
    QWidget *_card;
    QVBoxLayout *_rows;
    foundation::InputErrorText *_error;
    QLabel *_footnote;
};

//! One row of a form section, at least 48 high: the label in a column 136
//! wide, a gap of 12, then the control aligned to the right.
class OrvikFormRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int labelWidth = 136;
    static constexpr int minimumRowHeight = 48;

    //! Takes `control`.
    OrvikFormRow(const QString &label, QWidget *control, QWidget *parent = nullptr);

    QLabel *label() const { return _label; }
    QWidget *control() const { return _control; }

private:
    QLabel *_label;
    QPointer<QWidget> _control;
};

//! A read-only value of a form row: selectable, right-aligned, secondary.
class OrvikFormValue : public QLabel
{
    Q_OBJECT

public:
    explicit OrvikFormValue(const QString &text, QWidget *parent = nullptr);

private:
    void restyle();
};

} // namespace quorvine::projects
