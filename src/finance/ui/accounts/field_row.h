#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QLabel;

namespace quorvine::foundation {
class ToggleSwitch;
}

namespace quorvine::finance {

//! One row of the channel-account form: the label beside the control from
//! label width + 236 up, above it below that. A required row's label ends
//! in a red " *" and is announced with "，必填".
class FieldRow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int controlMinimum = 236;
    static constexpr int narrowLabelWidth = 104;
    //! While the WeChat Pay bill-sync rows show.
    static constexpr int wideLabelWidth = 132;

    //! Takes ownership of `control`.
    FieldRow(const QString &label, QWidget *control, bool required, int labelWidth, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    QString label() const { return _label; }
    QLabel *labelWidget() const { return _labelWidget; }
    QWidget *control() const { return _control; }
    void setLabelWidth(int width);
    int labelWidth() const { return _labelWidth; }
    bool sideBySide() const { return _sideBySide; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange(int width);
    void restyle();

    QString _label;
    bool _required;
    int _labelWidth;
    bool _sideBySide = true;
    QBoxLayout *_layout;
    QLabel *_labelWidget;
    QWidget *_control;
};

FieldRow *fieldRow(const QString &label, QWidget *control, bool required = false,
                   int labelWidth = FieldRow::narrowLabelWidth);
//! A row whose control is a switch keyed `key`, announced with the row label.
FieldRow *switchRow(const QString &label, const QString &key, bool value, std::function<void(bool)> onChanged,
                    int labelWidth = FieldRow::narrowLabelWidth);
//! A one-pixel line in the theme's divider colour.
QWidget *formDivider();
//! The switch of a row made by `switchRow`.
foundation::ToggleSwitch *rowSwitch(FieldRow *row);

} // namespace quorvine::finance
