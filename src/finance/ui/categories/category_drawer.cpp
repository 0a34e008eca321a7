/*
 * Builds the form for one category and carries its input to the view model. The constructor lays
 * out the fields and connects the text fields, the view model and the icon selection to sync(),
 * which derives the texts, errors and enabled states from what they hold at that moment. Saving
 * runs as a coroutine: save() takes a copy of the input, runSave() awaits the view model, then
 * asks for the drawer to be closed or syncs it again. busy() is the shared gate that locks input
 * and closing while a save or an icon upload runs.
 */
#include "finance/ui/categories/category_drawer.h"

#include "finance/models/categories/finance_categories_view_model.h"
#include "finance/models/categories/finance_icon_selection.h"
#include "finance/ui/categories/icon_selector.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/buttons/dialog_action_button.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/fields/app_dropdown_field.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/media/glyph_icon.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvine::finance {

using namespace foundation;

namespace {

constexpr char32_t accountTree = 0xe97a;
constexpr int fieldLength = 120;

QLabel *plainLabel(const QString &key)
{
    auto *label = new QLabel;
    label->setObjectName(key);
    // Left to itself, QLabel guesses the format, and a message that looks like HTML would be
    // rendered as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

void paint(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

CategoryDrawer::CategoryDrawer(FinanceCategoryTree tree, std::optional<FinanceCategory> edited,
                               FinanceCategoriesViewModel *viewModel, ImageCache *images, std::function<void()> onClose,
                               QWidget *parent)
    : QWidget(parent)
    , _viewModel(viewModel)
    , _edited(std::move(edited))
    , _onClose(std::move(onClose))
{
    const QString title = _edited ? QStringLiteral("编辑收支分类") : QStringLiteral("新增收支分类");
    setAccessibleName(title);
    setAutoFillBackground(true);
    QPalette surface = palette();
    surface.setColor(QPalette::Window, AppPalette::forAppearance(this).colors.surface);
    setPalette(surface);

    // The callbacks below are kept by other objects, so they hold a guarded pointer that turns
    // null once the drawer is destroyed.
    const QPointer<CategoryDrawer> self(this);
    // Shared by the header and the cancel button. The busy check stands here as well as in sync(),
    // so a call that gets past a disabled button still cannot close the drawer during a save.
    auto close = [self] {
        if (self && !self->busy() && self->_onClose)
            self->_onClose();
    };
    const Theme &theme = AppPalette::forAppearance(this);
    auto *header = new AppDialogHeader(title, close, new GlyphIcon(accountTree, 22, theme.colors.onSurface));
    _closeButton = header->closeButton();

    // `viewModel` must not be null here, although _viewModel may turn null later. The result may
    // be null, which sync() treats as no icon chosen.
    _selection = viewModel->iconSelection(_edited ? _edited->iconAssetId : std::nullopt);
    // The drawer takes ownership; the destructor still has to dispose of the selection before it
    // is freed as a child.
    if (_selection)
        _selection->setParent(this);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);

    auto *iconRow = new QHBoxLayout;
    iconRow->setSpacing(12);
    _icon = new IconSelector(_selection, true, iconPickerKey, nullptr, 64, images);
    _icon->setObjectName(iconKey);
    iconRow->addWidget(_icon);
    _iconText = plainLabel(iconTextKey);
    iconRow->addWidget(_iconText, 1);
    _clear = AppButton::textButton(QStringLiteral("清除"));
    _clear->setObjectName(iconClearKey);
    _clear->setOnPressed([self] {
        if (self && self->_selection && !self->busy())
            self->_selection->select(std::nullopt);
    });
    iconRow->addWidget(_clear);
    column->addLayout(iconRow);

    column->addSpacing(16);
    AppTextFieldOptions name;
    name.initialValue = _edited ? _edited->name : QString();
    name.maxLength = fieldLength;
    name.decoration.labelText = QStringLiteral("分类名称");
    name.decoration.counterText = QString();
    name.onChanged = [self](const QString &) {
        if (self)
            self->sync();
    };
    _name = new AppTextField(name);
    _name->setObjectName(nameKey);
    column->addWidget(_name);

    column->addSpacing(12);
    AppTextFieldOptions code;
    code.initialValue = _edited ? _edited->code : QString();
    code.maxLength = fieldLength;
    code.decoration.labelText = QStringLiteral("分类编码");
    code.decoration.counterText = QString();
    code.onChanged = [self](const QString &) {
        if (self)
            self->sync();
    };
    _code = new AppTextField(code);
    _code->setObjectName(codeKey);
    column->addWidget(_code);
    auto *note = plainLabel(QStringLiteral("finance-category-code-note"));
    note->setText(QStringLiteral("仅限大写英文字母和英文下划线"));
    paint(note, theme.colors.onSurfaceVariant);
    column->addSpacing(4);
    column->addWidget(note);

    column->addSpacing(24);
    // An empty _parentId means no parent. It matches the key of the first entry below, so a
    // category without a parent starts on "无", and save() turns it back into an empty optional.
    if (_edited && _edited->parentId)
        _parentId = _edited->parentId->value();
    AppDropdownFieldOptions<QString> parentOptions;
    parentOptions.decoration.labelText = QStringLiteral("上级分类");
    parentOptions.initialValue = _parentId;
    parentOptions.items.append(DropdownEntry<QString>{QString(), QStringLiteral("无"), {}, {}, std::nullopt});
    for (const FinanceCategoryOption &option : tree.optionsById(_edited ? std::optional(_edited->id) : std::nullopt))
        parentOptions.items.append(DropdownEntry<QString>{option.key, option.label, {}, {}, std::nullopt});
    // A cleared choice counts as no parent too. No sync() is needed, because neither canSave() nor
    // a shown text depends on the parent.
    parentOptions.onChanged = [self](std::optional<QString> value) {
        if (self)
            self->_parentId = value.value_or(QString());
    };
    // The labels must be collected before the options are moved into the field, since the list may
    // be empty afterwards.
    for (const DropdownEntry<QString> &entry : std::as_const(parentOptions.items))
        _parentLabels.append(entry.label);
    _parent = new AppDropdownField<QString>(std::move(parentOptions));
    _parent->setObjectName(parentKey);
    column->addWidget(_parent);

    column->addSpacing(16);
    _error = plainLabel(errorKey);
    paint(_error, theme.colors.error);
    column->addWidget(_error);
    column->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the width of the viewport, so the word-wrapped labels break into lines.
    // With the horizontal bar off, a wider body could not be scrolled into view.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);
    // The drawer's surface shows through the scrolling body.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(24, 12, 24, 24);
    footer->setSpacing(12);
    footer->addStretch(1);
    _cancel = new DialogActionButton(QStringLiteral("取消"), close);
    _cancel->setObjectName(cancelKey);
    footer->addWidget(_cancel);
    _save = new DialogActionButton(QStringLiteral("保存"), [self] {
        if (self)
            self->save();
    }, QStringLiteral("primary"));
    _save->setObjectName(saveKey);
    footer->addWidget(_save);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *headerBox = new QWidget;
    auto *headerLayout = new QVBoxLayout(headerBox);
    headerLayout->setContentsMargins(24, 16, 16, 0);
    headerLayout->addWidget(header);
    layout->addWidget(headerBox);
    layout->addWidget(scroll, 1);
    layout->addLayout(footer);

    connect(viewModel, &ChangeNotifier::changed, this, [this] { sync(); });
    if (_selection) {
        connect(_selection, &ChangeNotifier::changed, this, [this] { sync(); });
        // Started after the connection above, so that changes made by the loading reach sync().
        detach(_selection->load(false), "category drawer icons");
    }
    // sync() uses the widgets without null checks, so this first call has to wait until they are
    // all created.
    sync();
}

CategoryDrawer::~CategoryDrawer()
{
    // Runs while the selection is still alive; as a child object it is deleted later, by the base
    // class destructor.
    if (_selection)
        _selection->dispose();
}

bool CategoryDrawer::busy() const
{
    return (_viewModel && _viewModel->saving()) || (_selection && _selection->uploading());
}

bool CategoryDrawer::canSave() const
{
    // The name is judged trimmed, so blanks alone do not count, and save() sends it trimmed. The
    // code is judged and sent exactly as typed, so a stray blank is left for validCode() to judge.
    return !busy() && !_name->text().trimmed().isEmpty() && FinanceCategory::validCode(_code->text());
}

void CategoryDrawer::sync()
{
    const bool isBusy = busy();
    const Theme &theme = AppPalette::forAppearance(this);
    const bool chosen = _selection && _selection->selectedId();
    const std::optional<QString> iconError = _selection ? _selection->actionError() : std::nullopt;
    // An error of the icon selection takes the place of the status text for as long as the
    // selection reports one.
    if (iconError) {
        _iconText->setText(*iconError);
        paint(_iconText, theme.colors.error);
    } else {
        _iconText->setText(chosen ? QStringLiteral("分类图标") : QStringLiteral("分类图标：未设置"));
        paint(_iconText, theme.colors.onSurfaceVariant);
    }
    _clear->setVisible(chosen);
    _clear->setEnabled(!isBusy);
    _icon->setControlEnabled(!isBusy);
    _name->setFieldEnabled(!isBusy);
    _code->setFieldEnabled(!isBusy);
    _parent->setEnabled(!isBusy);

    const QString code = _code->text();
    // An empty code shows no error, so a new category opens without one; whether it may be saved
    // is still decided by canSave().
    _code->setErrorText(!code.isEmpty() && !FinanceCategory::validCode(code) ? std::optional<QString>(codeError)
                                                                             : std::nullopt);

    const std::optional<QString> error = _viewModel ? _viewModel->error() : std::nullopt;
    // An error the view model already holds when the drawer opens stays hidden. It appears only
    // once this drawer has tried to save.
    _error->setText(_submitted && error ? *error : QString());
    _error->setVisible(_submitted && error);

    _cancel->setEnabled(!isBusy);
    _closeButton->setEnabled(!isBusy);
    // An icon upload disables the save button through canSave() but does not mark it as busy; that
    // is kept for a running save.
    _save->setBusy(_viewModel && _viewModel->saving());
    _save->setEnabled(canSave());
    // _lastCloseEnabled is the value last reported, so being equal to isBusy means it is out of
    // date. When a save starts, true meets isBusy true, and false is stored and emitted; the next
    // sync() during that save compares false with true and emits nothing.
    if (_lastCloseEnabled == isBusy) {
        _lastCloseEnabled = !isBusy;
        emit closeEnabledChanged(!isBusy);
    }
}

void CategoryDrawer::save()
{
    // save() is public, so it cannot rely on the button having been disabled.
    if (!canSave() || !_viewModel)
        return;
    // Set before the save starts, so that a sync() triggered while it runs can already show its
    // error. It is not reset for the life of the drawer.
    _submitted = true;
    std::optional<DomainId> parent;
    if (!_parentId.isEmpty())
        parent = DomainId(_parentId);
    std::optional<DomainId> icon = _selection ? _selection->selectedId() : std::nullopt;
    std::optional<DomainId> id = _edited ? std::optional(_edited->id) : std::nullopt;
    detach(runSave(this, _viewModel, _code->text(), _name->text().trimmed(), std::move(icon), std::move(id),
                   std::move(parent)),
           "category save");
}

// Static, with its arguments by value: they live in the coroutine frame, so they survive the wait
// even if the drawer is destroyed. A member coroutine would be left with a dangling `this`.
QCoro::Task<> CategoryDrawer::runSave(QPointer<CategoryDrawer> self, QPointer<FinanceCategoriesViewModel> viewModel,
                                      QString code, QString name, std::optional<DomainId> icon,
                                      std::optional<DomainId> id, std::optional<DomainId> parent)
{
    if (!viewModel)
        co_return;
    auto saving = viewModel->saveCategory(std::move(code), std::move(name), std::move(icon), std::move(id),
                                          std::move(parent));
    const bool saved = co_await std::move(saving);
    // A drawer closed meanwhile is not closed again.
    if (!self)
        co_return;
    // Nothing of the drawer is touched after _onClose(), which may lead to its destruction. A
    // failed save keeps the drawer open with its input and lets sync() show the error.
    if (saved && self->_onClose)
        self->_onClose();
    else
        self->sync();
}

} // namespace quorvine::finance
