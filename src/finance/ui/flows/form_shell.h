#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace quorvine::foundation {
class ActionButton;
class AppButton;
class AppDialogHeader;
class DialogActionButton;
class ErrorToastListener;
class InputErrorText;
} // namespace quorvine::foundation

namespace quorvine::finance {

class FlowFormEditor;
class Segments;

//! The frame of the flow sheet: the income/expense selector as title, 500
//! px of scrolling sections, the form error, and the footer ("批量导入",
//! "重置" and "已恢复草稿" for a new flow, "取消" when editing, "保存").
//! Every new request error of the editor becomes one error toast.
class FormShell : public QWidget
{
    Q_OBJECT

public:
    static constexpr int contentWidth = 500;

    struct Actions
    {
        //! The save, given the button to anchor a bubble at; none: "保存" is disabled.
        std::function<void(QWidget *button)> onSubmit{};
        std::function<void()> onReset{};
        //! None: no import button.
        std::function<void()> onImport{};
    };

    //! `editor` must outlive the shell. Takes ownership of `heading` and `children`.
    FormShell(FlowFormEditor &editor, Segments *heading, QList<QWidget *> children, Actions actions,
              QWidget *parent = nullptr);
    ~FormShell() override;

    Segments *heading() const { return _heading; }
    foundation::AppDialogHeader *header() const { return _header; }
    foundation::DialogActionButton *saveButton() const { return _save; }
    //! While withheld, "保存" is disabled as without a save action.
    void setSaveWithheld(bool withheld);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();

    FlowFormEditor &_editor;
    Actions _actions;
    Segments *_heading;
    bool _saveWithheld = false;
    foundation::AppDialogHeader *_header = nullptr;
    foundation::ActionButton *_import = nullptr;
    foundation::AppButton *_reset = nullptr;
    foundation::AppButton *_cancel = nullptr;
    QLabel *_restored = nullptr;
    foundation::InputErrorText *_formError;
    foundation::DialogActionButton *_save;
    foundation::ErrorToastListener *_toasts;
};

} // namespace quorvine::finance
