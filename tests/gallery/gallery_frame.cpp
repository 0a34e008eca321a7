// Gallery pages of the frame controls: fields, panels, dialogs, confirmations.

#include "gallery_registry.h"

#include "foundation/async/task.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/buttons/dialog_action_button.h"
#include "foundation/components/dialogs/app_alert_dialog.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/dialogs/popconfirm.h"
#include "foundation/components/fields/app_dropdown_field.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/fields/input_error_text.h"
#include "foundation/components/panels/resource_body.h"
#include "foundation/components/panels/work_panel.h"
#include "foundation/ui/material_icons.h"
#include "foundation/ui/root_navigator.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

using namespace quorvine::foundation;

namespace {

// Fixes the width only, leaving the height to the widget, and returns the same widget so that a
// sample can be built in one expression.
QWidget *sized(QWidget *widget, int width)
{
    widget->setFixedWidth(width);
    return widget;
}

AppTextField *textField(AppTextFieldOptions options)
{
    return new AppTextField(std::move(options));
}

// The options shared by the dropdown samples. They are returned by value, so each sample changes
// its own copy.
AppDropdownFieldOptions<int> roles()
{
    AppDropdownFieldOptions<int> options;
    options.items = {DropdownEntry<int>{1, QStringLiteral("管理员"), {}, {}, {}},
                     DropdownEntry<int>{2, QStringLiteral("财务"), {}, {}, {}},
                     DropdownEntry<int>{3, QStringLiteral("运营"), {}, {}, {}}};
    // Ignores the choice, but has to be there: the disabled sample gets its state by clearing this
    // handler.
    options.onChanged = [](std::optional<int>) {};
    options.decoration.labelText = QStringLiteral("角色");
    return options;
}

// A view model whose state the gallery sets directly.
class StillResource final : public ResourceViewModel<QString>
{
public:
    // Puts data and error in place without a load. An empty data value stands for nothing loaded
    // yet, an empty error for no failure.
    void show(std::optional<QString> data, std::optional<QString> error)
    {
        setLoadedData(std::move(data));
        setError(std::move(error));
    }

protected:
    // Should a load be started after all, it ends at once with an empty string and needs no
    // service.
    QCoro::Task<QString> fetch() override { co_return QString(); }
};

// The state is set before the body is built, so the body finds it on its first build and the
// sample needs no waiting.
QWidget *resourceBody(std::optional<QString> data, std::optional<QString> error)
{
    auto *frame = new QWidget;
    frame->setFixedSize(320, 120);
    auto *layout = new QVBoxLayout(frame);
    auto *viewModel = new StillResource;
    // The body gets only a pointer to the view model, so the frame is made its owner.
    viewModel->setParent(frame);
    viewModel->show(std::move(data), std::move(error));
    layout->addWidget(new ResourceBody<QString>(
        viewModel, [](const QString &text) { return new QLabel(text); }, false, frame));
    return frame;
}

// A navigator over a home page, 520 x 340, for the routes and popups.
RootNavigator *navigatorWithHome(QWidget **homeOut)
{
    // The home page is handed back through homeOut, which is written without a check and so must
    // not be null. The caller owns the returned navigator.
    auto *navigator = new RootNavigator;
    navigator->setFixedSize(520, 340);
    auto *home = new QWidget;
    // Must stay a QVBoxLayout: samples cast home->layout() to that type to insert their widget at
    // index 0, above the label.
    auto *layout = new QVBoxLayout(home);
    layout->addWidget(new QLabel(QStringLiteral("工作台内容")));
    // Takes up the spare height, so the label and whatever is inserted above it stay at the top of
    // the page.
    layout->addStretch(1);
    navigator->setHome(home);
    *homeOut = home;
    return navigator;
}

} // namespace

QUORVINE_GALLERY_PAGE(frame_fields)
{
    page.add("text-field", "empty-with-label", [] {
        AppTextFieldOptions options;
        options.decoration.labelText = QStringLiteral("名称");
        options.decoration.hintText = QStringLiteral("请输入名称");
        return sized(textField(options), 320);
    });
    page.add("text-field", "filled", [] {
        AppTextFieldOptions options;
        options.initialValue = QStringLiteral("华东区域公司");
        options.decoration.labelText = QStringLiteral("名称");
        return sized(textField(options), 320);
    });
    page.add("text-field", "server-error", [] {
        AppTextFieldOptions options;
        options.initialValue = QStringLiteral("华东区域公司");
        options.decoration.labelText = QStringLiteral("名称");
        // The error is given from outside, as after a refused save, so it shows although the field
        // itself is filled.
        options.errorText = QStringLiteral("名称已存在");
        return sized(textField(options), 320);
    });
    page.add("text-field", "password-with-counter", [] {
        AppTextFieldOptions options;
        // 6 characters against a maxLength of 20, so the counter is shown well below its limit.
        options.initialValue = QStringLiteral("secret");
        options.obscureText = true;
        options.maxLength = 20;
        options.decoration.labelText = QStringLiteral("当前密码");
        return sized(textField(options), 320);
    });
    page.add("text-field", "disabled", [] {
        AppTextFieldOptions options;
        options.initialValue = QStringLiteral("不可编辑");
        options.enabled = false;
        options.decoration.labelText = QStringLiteral("编号");
        return sized(textField(options), 320);
    });
    page.add("text-field", "multi-line", [] {
        AppTextFieldOptions options;
        options.initialValue = QStringLiteral("第一行\n第二行");
        // Equal minimum and maximum hold the field at three lines, one more than the two lines of
        // text in it.
        options.maxLines = 3;
        options.minLines = 3;
        options.decoration.labelText = QStringLiteral("备注");
        return sized(textField(options), 320);
    });
    page.add("dropdown-field", "selected", [] {
        auto options = roles();
        // This is an entry's value, not its position: 2 selects 财务, the second entry, where a
        // position counted from 0 would give the third.
        options.initialValue = 2;
        return sized(new AppDropdownField<int>(options), 320);
    });
    page.add("dropdown-field", "error", [] {
        auto options = roles();
        options.errorText = QStringLiteral("请选择角色");
        return sized(new AppDropdownField<int>(options), 320);
    });
    page.add("dropdown-field", "disabled", [] {
        auto options = roles();
        // Replaces the handler from roles() with an empty one, which is what disables the field;
        // the selected entry still shows.
        options.onChanged = {};
        options.initialValue = 1;
        return sized(new AppDropdownField<int>(options), 320);
    });
    page.add("dropdown-field", "menu-open", [] {
        QWidget *home = nullptr;
        // The menu opens as a popup and so needs a navigator around the field, which the closed
        // dropdown samples do without.
        RootNavigator *navigator = navigatorWithHome(&home);
        auto options = roles();
        options.initialValue = 2;
        // Keyed by the entry's value, so 3 tints 运营. fromRgba keeps the alpha byte, 0x1A or about
        // 10 percent; the QColor constructor that takes a QRgb would ignore it and give a solid
        // red.
        options.itemTints = {{3, QColor::fromRgba(0x1AFF6161)}};
        auto *field = new AppDropdownField<int>(options, home);
        static_cast<QVBoxLayout *>(home->layout())->insertWidget(0, field);
        // The zero timer opens the menu on the next turn of the event loop, when the sample has
        // already been returned. With the field as context object, the call is dropped if the
        // field is deleted first.
        QTimer::singleShot(0, field, [field] { field->openMenu(); });
        return navigator;
    });
    page.add("input-error-text", "wrapped", [] {
        // At 220 pixels, narrower than the 320 of the other field samples, the long text has to
        // wrap.
        return sized(new InputErrorText(QStringLiteral("两次输入的新密码不一致，请重新输入后再提交，这一行足够长会换行")), 220);
    });
}

QUORVINE_GALLERY_PAGE(frame_panels)
{
    page.add("work-panel", "header-and-actions", [] {
        auto *body = new QLabel(QStringLiteral("模块内容"));
        auto *header = new QLabel(QStringLiteral("用户管理"));
        // font() returns a const reference, so the font is copied, resized and set back; its other
        // attributes stay as they were.
        QFont font = header->font();
        font.setPixelSize(18);
        header->setFont(font);
        QList<QWidget *> actions{new ActionButton(QStringLiteral("新增"), [] {}, QStringLiteral("primary"), true),
                                 new ActionButton(QStringLiteral("导出"), [] {})};
        auto *panel = new WorkPanel(body, header, actions);
        panel->setFixedSize(480, 200);
        return panel;
    });
    page.add("work-panel", "body-only", [] {
        // A null header and an empty action list leave only the body, here with margins of 19
        // pixels on every side.
        auto *panel = new WorkPanel(new QLabel(QStringLiteral("只有内容")), nullptr, {}, QMargins(19, 19, 19, 19));
        panel->setFixedSize(320, 120);
        return panel;
    });
    // An error without any data is the failure of a first load; the content sample below is the
    // reverse, data without an error.
    page.add("resource-body", "failed-first-load", [] { return resourceBody(std::nullopt, QStringLiteral("加载失败")); });
    page.add("resource-body", "content", [] { return resourceBody(QStringLiteral("已加载的内容"), std::nullopt); });
    page.add("action-button", "types", [] {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->addWidget(new ActionButton(QStringLiteral("编辑"), [] {}));
        layout->addWidget(new ActionButton(QStringLiteral("删除"), [] {}, QStringLiteral("default"), false, true));
        layout->addWidget(new ActionButton(QStringLiteral("新增"), [] {}, QStringLiteral("primary"), true, false,
                                           glyphs::add));
        // Passes an empty handler, where the other three buttons pass a lambda that does nothing.
        // The two are not the same: only the lambda counts as a handler being set.
        layout->addWidget(new ActionButton(QStringLiteral("停用"), {}));
        return row;
    });
    page.add("dialog-action-button", "states", [] {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->addWidget(new DialogActionButton(QStringLiteral("取消"), [] {}, QStringLiteral("default"), false));
        layout->addWidget(new DialogActionButton(QStringLiteral("保存"), [] {}, QStringLiteral("primary")));
        layout->addWidget(new DialogActionButton(QStringLiteral("提交"), [] {}, QStringLiteral("primary"), true, true));
        return row;
    });
    page.add("dialog-header", "with-and-without-close", [] {
        auto *column = new QWidget;
        column->setFixedWidth(360);
        auto *layout = new QVBoxLayout(column);
        layout->addWidget(new AppDialogHeader(QStringLiteral("修改密码"), [] {}));
        // The close handler decides whether the header can be closed: the one above has a handler,
        // this one has none.
        layout->addWidget(new AppDialogHeader(QStringLiteral("不可关闭"), {}));
        return column;
    });
}

QUORVINE_GALLERY_PAGE(frame_dialogs)
{
    page.add("confirm-dialog", "content", [] {
        // Put together from its parts and returned as a plain widget, with no route or navigator,
        // so this sample shows the content alone.
        auto *dialog = new AppAlertDialog(new AppDialogHeader(QStringLiteral("确认操作"), [] {}),
                                          AppAlertDialog::contentText(QStringLiteral("删除 角色“财务”？删除后不可恢复。")),
                                          dialogActions([] {}, false, QStringLiteral("danger")));
        dialog->setFixedWidth(360);
        return dialog;
    });
    page.add("confirm-dialog", "on-navigator", [] {
        QWidget *home = nullptr;
        RootNavigator *navigator = navigatorWithHome(&home);
        // Put off to the next turn of the event loop, after the sample has been returned. The
        // navigator is the context object, so the captured home page is not touched once the
        // navigator is gone.
        QTimer::singleShot(0, navigator, [home] {
            // The confirmation lasts until someone answers it. Detaching lets it stay open with
            // its result ignored, where waiting for it would block the gallery.
            detach(confirmAction(home, QStringLiteral("禁用 用户“张三”？")), "gallery confirmation");
        });
        return navigator;
    });
    page.add("popconfirm", "bubble", [] {
        auto *bubble = new PopconfirmBubble(QStringLiteral("确认删除该分类？"), QStringLiteral("确认删除"),
                                            QStringLiteral("取消"), true);
        // No popup code places or sizes the bubble here, so it is given its own preferred size.
        bubble->setFixedSize(bubble->sizeHint());
        return bubble;
    });
    page.add("popconfirm", "anchored-below-in-navigator", [] {
        QWidget *home = nullptr;
        RootNavigator *navigator = navigatorWithHome(&home);
        auto *anchor = new ActionButton(QStringLiteral("删除"), [] {}, QStringLiteral("default"), false, true, {}, home);
        // Placed at the right edge of the page, above the label, so the bubble has to cope with an
        // anchor close to the border.
        static_cast<QVBoxLayout *>(home->layout())->insertWidget(0, anchor, 0, Qt::AlignRight);
        // Waits for the event loop because the bubble is placed by its anchor, which has no final
        // position while the sample is still being put together.
        QTimer::singleShot(0, navigator, [anchor] {
            detach(showPopconfirm(anchor, QStringLiteral("该单号已录入，是否继续？"), QStringLiteral("继续"),
                                  QStringLiteral("返回修改"), false),
                   "gallery bubble");
        });
        return navigator;
    });
}
