#pragma once

#include <QLabel>
#include <QWidget>

#include <optional>

namespace quorvine::foundation {

//! One line of a `TableValue`: the whole text, selectable, while it fits;
//! otherwise the text cut with an ellipsis and the whole text as tooltip.
class TableValueLine final : public QLabel
{
    Q_OBJECT

public:
    TableValueLine(QString text, bool secondary, QWidget *parent = nullptr);

    QString fullText() const { return _fullText; }
    bool isElided() const { return _elided; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void restyle();
    void fit();

    QString _fullText;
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

    TableValueLine *primary() const { return _primary; }
    TableValueLine *secondary() const { return _secondary; }

private:
    TableValueLine *_primary;
    TableValueLine *_secondary = nullptr;
};

} // namespace quorvine::foundation
