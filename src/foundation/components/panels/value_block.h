#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace quorvine::foundation {

//! How a `ValueBlock` shows and copies its value.
struct ValueBlockOptions
{
    //! Shown when the value is absent; the value counts as absent when
    //! empty, or, with copying on, when blank.
    QString emptyText = QStringLiteral("未记录");
    //! Made once beside the value; none: no icon.
    QWidget *icon = nullptr;
    std::optional<QString> toolTip{};
    //! Turns on copying: called after each double-click copy with
    //! whether the clipboard took the value.
    std::function<void(bool copied)> onCopied{};
};

//! A label over a value the operator can select: plain text always, never
//! rich text, wrapping. An absent value shows `emptyText`; with copying on,
//! a double click on a present value copies it untrimmed and reports.
class ValueBlock : public QWidget
{
    Q_OBJECT

public:
    using Options = ValueBlockOptions;

    ValueBlock(const QString &label, const QString &value, Options options = {}, QWidget *parent = nullptr);

    QString value() const { return _value; }
    //! What the value line shows.
    QString shownText() const;
    bool present() const;
    QLabel *valueLabel() const { return _valueLabel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString _label;
    QString _value;
    Options _options;
    QLabel *_valueLabel = nullptr;
};

} // namespace quorvine::foundation
