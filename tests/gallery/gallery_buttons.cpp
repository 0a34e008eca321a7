/*
 * Registers gallery entries that show the button variants side by side, one entry for each pairing
 * of button type and interaction state, plus one for a style override. The state table drives the
 * loop, and apply puts the same state on all buttons of a row, so a new state is one more line in
 * the table.
 */
#include "gallery_registry.h"

#include "foundation/components/buttons/app_button.h"
#include "foundation/ui/material_icons.h"

#include <QHBoxLayout>

using namespace quorvine::foundation;

namespace {

struct ButtonState
{
    const char *name;
    // Forced states stand in for a real pointer or keyboard focus. The pressed row also sets
    // hovered, as a mouse press happens with the pointer over the button.
    InteractionStates forced;
    bool disabled;
    bool loading;
};

const ButtonState buttonStates[] = {
    {"rest", {}, false, false},
    {"hovered", {.hovered = true}, false, false},
    {"pressed", {.hovered = true, .pressed = true}, false, false},
    {"focused", {.focused = true}, false, false},
    {"disabled", {}, true, false},
    {"loading", {}, false, true},
};

void apply(AppButton *button, const ButtonState &state)
{
    button->setForcedStates(state.forced);
    button->setEnabled(!state.disabled);
    button->setLoading(state.loading);
}

QWidget *buttonRow(const QString &type, const ButtonState &state)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Applies the state before the button joins the layout, which then takes it over as a child of
    // the row.
    const auto add = [&](AppButton *button) {
        apply(button, state);
        layout->addWidget(button);
    };
    add(new AppButton(QStringLiteral("保存"), type));
    auto *plain = new AppButton(QStringLiteral("朴素按钮"), type);
    plain->setPlain(true);
    add(plain);
    auto *round = new AppButton(QStringLiteral("圆角"), type);
    round->setRound(true);
    add(round);
    auto *plainRound = new AppButton(QStringLiteral("新增"), type);
    plainRound->setPlain(true);
    plainRound->setRound(true);
    plainRound->setGlyph(glyphs::add);
    add(plainRound);
    add(AppButton::textButton(QStringLiteral("文字按钮"), type));
    auto *plainText = AppButton::textButton(QStringLiteral("朴素文字"), type);
    plainText->setPlain(true);
    add(plainText);
    add(AppButton::iconButton(glyphs::edit, type));
    auto *small = AppButton::iconButton(glyphs::close, type);
    small->setConstraints(ButtonConstraints{QSize(32, 32), QSize(32, 32)});
    small->setIconSize(16);
    add(small);
    // Takes up the spare width, so the buttons stay together at the start of the row.
    layout->addStretch();
    return row;
}

} // namespace

QUORVINE_GALLERY_PAGE(buttons)
{
    for (const QString &type : AppButton::types()) {
        for (const ButtonState &state : buttonStates) {
            // Type and state are captured by value, so the callback does not refer to the loop
            // variables after the loop has moved on.
            page.add(QStringLiteral("app-button-") + type, QString::fromLatin1(state.name),
                     [type, state] { return buttonRow(type, state); });
        }
    }
    page.add(QStringLiteral("app-button-style-override"), QStringLiteral("rest"), [] {
        auto *button = new AppButton(QStringLiteral("自定义最小尺寸"), QStringLiteral("primary"));
        // Sets the minimum size and leaves the other style fields at their defaults.
        AppButtonStyle style;
        style.minimumSize = QSize(200, 44);
        button->setButtonStyle(style);
        return button;
    });
}
