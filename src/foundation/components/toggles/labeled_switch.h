#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace quorvine::foundation {

class ToggleSwitch;

//! A switch and its short state text ("启用", "禁用", ...), for status
//! columns. The switch carries `switchKey` and is announced with the
//! semantics label; it only asks the owner through `onChanged`.
class LabeledSwitch : public QWidget
{
    Q_OBJECT

public:
    explicit LabeledSwitch(QWidget *parent = nullptr);

    void setValue(bool value);
    bool value() const;
    void setLabel(const QString &label);
    QString label() const;
    void setSemanticsLabel(const QString &label);
    //! None makes the switch inert (disabled).
    void setOnChanged(std::function<void(bool)> onChanged);
    void setSwitchKey(const QString &key);
    //! Plain text; shown on the whole control.
    void setTip(const QString &tip);

    ToggleSwitch *toggle() const { return _switch; }
    QLabel *labelWidget() const { return _label; }

private:
    ToggleSwitch *_switch;
    QLabel *_label;
};

} // namespace quorvine::foundation
