#pragma once

#include <QLabel>
#include <QWidget>

#include <optional>

namespace quorvine::foundation {

struct Theme;

//! One line of a `TableValue`: the whole text, selectable, while it fits;
//! otherwise the text cut with an ellipsis and the whole text as tooltip.
class TableValueLine final : public QLabel
{
    Q_OBJECT

public:
    TableValueLine(QString text, bool secondary, QWidget *parent = nullptr);

    //! Colours and font of `theme`.
    void applyTheme(const Theme &theme);

    QString fullText() const { return _fullText; }
    bool isElided() const { return _elided; }
    //! The whole text shows and can be selected with the mouse.
    bool isSelectable() const { return !_elided; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void measure();
    void fit();

    QString _fullText;
    QString _oneLine; // the text up to its first line break, with an ellipsis when cut there
    bool _broken = false;
    qreal _fullWidth = 0;
    QSize _hint;
    bool _secondary;
    bool _elided = false;
};

//! The plain text cell of a management table: a primary line and an optional
//! second line in the muted colour, 4 px apart, as small as their content.
class TableValue final : public QWidget
{
    Q_OBJECT

public:
    explicit TableValue(const QString &text, std::optional<QString> secondaryText = std::nullopt,
                        QWidget *parent = nullptr);

    //! Shows the value in `theme`. A new value takes the application's
    //! theme; a table hands in the theme in effect where it stands, and builds
    //! its cells again when that changes.
    void applyTheme(const Theme &theme);
    bool dark() const { return _dark; }

    TableValueLine *primary() const { return _primary; }
    TableValueLine *secondary() const { return _secondary; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeLines();

    TableValueLine *_primary;
    TableValueLine *_secondary = nullptr;
    bool _dark = false;
};

} // namespace quorvine::foundation
