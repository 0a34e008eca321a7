/*
 * Builds a search row from a text field and two icon buttons, and keeps the buttons in step with
 * the text. Enter and the search button both end in `search`, which hands the current text to the
 * owner's handler; the clear button goes through `clear`, which empties the field first and then
 * reports an empty string. `_options` is kept after construction as the live state: the enabled
 * flag and the handler are read from it at each call. `sync` derives button state from that flag
 * and the text, so code that changes either has to lead to it.
 */
#include "foundation/components/fields/app_search_field.h"

#include "foundation/components/buttons/app_button.h"
#include "foundation/components/buttons/boxed_icon_button.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/logging.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/material_icons.h"
#include "foundation/ui/workspace_appearance.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace quorvine::foundation {

namespace {

constexpr int buttonBox = 28;

} // namespace

AppSearchField::AppSearchField(AppSearchFieldOptions options, QWidget *parent)
    : QWidget(parent)
    , _options(std::move(options))
{
    setObjectName(QStringLiteral("app-search-field"));
    _clear = boxedIconButton(glyphs::close, buttonBox, 16, QStringLiteral("清空搜索"));
    _search = boxedIconButton(glyphs::search, buttonBox, _options.compact ? 16 : 18, _options.searchLabel);
    if (!_options.fieldKey.isEmpty()) {
        _clear->setObjectName(_options.fieldKey + QStringLiteral("-clear"));
        _search->setObjectName(_options.fieldKey + QStringLiteral("-submit"));
    }
    _clear->setOnPressed([this] { clear(); });
    _search->setOnPressed([this] { search(); });

    auto *buttons = new QWidget;
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setSpacing(0);
    buttonRow->addWidget(_clear);
    buttonRow->addWidget(_search);

    AppTextFieldOptions fieldOptions;
    fieldOptions.initialValue = _options.initialText;
    fieldOptions.textAlign = Qt::AlignLeft;
    fieldOptions.textAlignVertical = Qt::AlignVCenter;
    fieldOptions.style = _options.style;
    fieldOptions.maxLength = _options.maxLength;
    fieldOptions.textInputAction = TextInputAction::Done;
    fieldOptions.onSubmitted = [this](const QString &) { search(); };
    InputDecoration decoration;
    // A decoration from the caller replaces both the compact and the default look, but its hint
    // and counter text are still overwritten below.
    if (_options.decoration) {
        decoration = *_options.decoration;
    } else if (_options.compact) {
        decoration.filled = false;
        decoration.bordered = false;
        decoration.contentPadding = QMargins(8, 8, 8, 8);
    } else {
        decoration.contentPadding = QMargins(12, 0, 12, 0);
    }
    decoration.hintText = _options.hint;
    // This sets the optional to an empty string rather than leaving it unset: the text field reads
    // an unset value as a request for its own "n/limit" counter.
    decoration.counterText = QString();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (_options.compact) {
        // The compact field has no frame of its own; the buttons follow it
        // in the caller's box.
        buttonRow->setContentsMargins(0, 0, 0, 0);
        fieldOptions.decoration = decoration;
        _field = new AppTextField(std::move(fieldOptions));
        row->addWidget(_field, 1);
        row->addWidget(buttons);
    } else {
        buttonRow->setContentsMargins(0, 0, 6, 0);
        // The buttons must be in the decoration before the field is constructed, because the
        // field's constructor walks the affix widgets to watch their focus.
        decoration.suffixIcon = buttons;
        fieldOptions.decoration = decoration;
        _field = new AppTextField(std::move(fieldOptions));
        row->addWidget(_field, 1);
    }
    if (!_options.fieldKey.isEmpty())
        _field->setObjectName(_options.fieldKey);
    // `textChanged` also fires for text set from code, so the clear button follows those changes
    // as well as typing.
    if (QLineEdit *edit = _field->lineEdit())
        connect(edit, &QLineEdit::textChanged, this, [this] { sync(); });
    WorkspaceAppearance::watch(this, [this] { restyleIcons(); });
    restyleIcons();
    sync();
}

QString AppSearchField::text() const
{
    return _field->text();
}

void AppSearchField::setText(const QString &text)
{
    // As in every kit field, the limit holds for typing: a text given by the screen shows whole.
    _field->setText(text);
    sync();
}

void AppSearchField::setFieldEnabled(bool enabled)
{
    _options.enabled = enabled;
    sync();
}

void AppSearchField::search()
{
    // A disabled field ignores Enter and button alike; an empty text is still passed on, so the
    // handler must accept it.
    if (!_options.enabled || !_options.onSearch)
        return;
    try {
        _options.onSearch(text());
    } catch (const std::exception &failure) {
        qCWarning(lcFoundation) << "search handler failed:" << failure.what();
    }
}

void AppSearchField::clear()
{
    if (!_options.enabled)
        return;
    // The text goes before the handler runs, so a handler that reads `text()` also sees it empty.
    // An already empty field still reports once.
    _field->setText(QString());
    sync();
    if (!_options.onSearch)
        return;
    try {
        _options.onSearch(QString());
    } catch (const std::exception &failure) {
        qCWarning(lcFoundation) << "search handler failed:" << failure.what();
    }
}

void AppSearchField::sync()
{
    _field->setFieldEnabled(_options.enabled);
    _clear->setEnabled(_options.enabled);
    _search->setEnabled(_options.enabled);
    // With `showClear` set, typing "a" shows the button and deleting it hides the button again.
    _clear->setVisible(_options.showClear && !text().isEmpty());
}

void AppSearchField::restyleIcons()
{
    if (!_options.iconColor)
        return;
    AppButtonStyle style;
    style.foreground = StateColor(*_options.iconColor);
    _clear->setButtonStyle(style);
    _search->setButtonStyle(style);
}

} // namespace quorvine::foundation
