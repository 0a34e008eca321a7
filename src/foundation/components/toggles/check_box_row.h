#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace quorvine::foundation {

class ModelCheckBox;

//! A checkbox with a title and a muted second line beside it, both plain
//! text; a click anywhere on the row toggles, through the owner only.
class CheckBoxRow : public QWidget
{
    Q_OBJECT

public:
    //! `key` names the checkbox.
    CheckBoxRow(const QString &key, const QString &title, const QString &subtitle, QWidget *parent = nullptr);

    void setChecked(bool checked);
    bool isChecked() const;
    //! Called with the new value; none, or `usable` false, disables the row.
    void setOnChanged(std::function<void(bool)> onChanged);
    void setUsable(bool usable);
    void setSubtitle(const QString &subtitle);

    ModelCheckBox *checkBox() const { return _box; }
    QLabel *titleLabel() const { return _title; }
    QLabel *subtitleLabel() const { return _subtitle; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void toggle();

    ModelCheckBox *_box;
    QLabel *_title;
    QLabel *_subtitle;
    std::function<void(bool)> _onChanged;
};

} // namespace quorvine::foundation
