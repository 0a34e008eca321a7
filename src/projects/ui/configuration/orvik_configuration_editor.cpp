/*
 * Shows the dialog that edits one model or one route chain. The constructor builds the frame and
 * starts a load; when the editor model reports a change, buildForm() shows progress, the failure
 * or the form, whose text fields and switches write straight into the editor model. repaint()
 * carries the shared state (field errors, message, busy flags) to the controls, so code that
 * changes that state calls it afterwards. Saving validates, asks for the administrator password
 * and writes through the list's view model, while the price section does its own work and reports
 * when it is busy.
 */
#include "projects/ui/configuration/orvik_configuration_editor.h"

#include "foundation/admin_password.h"
#include "foundation/api_failure.h"
#include "foundation/async/refused.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/buttons/dialog_action_button.h"
#include "foundation/components/dialogs/admin_password_dialog.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/feedback/app_toast.h"
#include "foundation/components/feedback/error_toast_listener.h"
#include "foundation/components/fields/app_dropdown_field.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/indicators/app_spinner.h"
#include "foundation/components/toggles/toggle_switch.h"
#include "foundation/failure_message.h"
#include "foundation/ui/theme.h"
#include "foundation/ui/theme_manager.h"
#include "projects/data/orvik_configuration_vocabulary.h"
#include "projects/models/orvik_configuration_list_cache.h"
#include "projects/ui/configuration/orvik_form.h"
#include "projects/ui/configuration/orvik_model_price_section.h"
#include "projects/ui/configuration/route_node_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvine::projects {

using namespace foundation;

namespace {

// The write status on which runSave() closes the editor instead of offering another try.
constexpr int kStaleStatus = 409;

QList<DropdownEntry<QString>> supportEntries()
{
    QList<DropdownEntry<QString>> entries;
    for (const QString &value : orvikSupportLevels())
        entries.append(DropdownEntry<QString>{value, orvikSupportLabel(value), {}, {}, {}});
    return entries;
}

} // namespace

OrvikConfigurationEditor::OrvikConfigurationEditor(OrvikConfigurationViewModel *list,
                                                   std::optional<OrvikConfigurationItem> item, QWidget *parent)
    : QWidget(parent)
    , _list(list)
{
    setObjectName(QStringLiteral("configuration-editor"));
    const OrvikConfigurationKind kind = list->kind();
    _readOnly = kind == OrvikConfigurationKind::Models && !list->writable();
    _repository = &list->repository();
    // The editor model has to exist before title() and subtitle() below, which ask it for the item
    // moved in here.
    if (kind == OrvikConfigurationKind::Models)
        _editor = std::make_unique<OrvikConfigurationEditorModel>(list->repository(), kind, std::move(item));
    else
        _editor = std::make_unique<OrvikConfigurationEditorModel>(list->repository(), kind, std::move(item),
                                                                  &list->cache());
    setMaximumWidth(isModel() ? modelWidth : chainWidth);
    setMaximumHeight(maximumDialogHeight);

    // Callbacks and tasks can come back after the dialog is deleted, so they hold this guarded
    // pointer and test it first.
    const QPointer<OrvikConfigurationEditor> self(this);
    auto *titles = new QWidget;
    auto *titleColumn = new QVBoxLayout(titles);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(2);
    auto *titleText = new QLabel(title());
    titleText->setObjectName(QStringLiteral("configuration-editor-title"));
    titleText->setTextFormat(Qt::PlainText);
    QFont titleFont = titleText->font();
    titleFont.setPixelSize(18);
    titleFont.setWeight(QFont::DemiBold);
    titleText->setFont(titleFont);
    titleColumn->addWidget(titleText);
    if (!subtitle().isEmpty()) {
        auto *subtitleText = new QLabel(subtitle());
        subtitleText->setObjectName(QStringLiteral("configuration-editor-subtitle"));
        subtitleText->setTextFormat(Qt::PlainText);
        QPalette palette = subtitleText->palette();
        palette.setColor(QPalette::WindowText, orvikSecondaryText());
        subtitleText->setPalette(palette);
        titleColumn->addWidget(subtitleText);
    }
    _header = new AppDialogHeader(titles, [self] {
        if (self)
            self->close();
    });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    column->addWidget(_header);

    // The body: progress while the selectable models load, the form once
    // they are there, and a failed load with a way to read them again.
    _body = new QWidget;
    _formColumn = new QVBoxLayout(_body);
    _formColumn->setContentsMargins(0, 0, 0, 0);
    // The spinner must stay the first item of this layout: buildForm() finds it again with
    // itemAt(0).
    auto *spinner = new AppSpinner;
    spinner->setObjectName(QStringLiteral("configuration-editor-loading"));
    _formColumn->addWidget(spinner, 0, Qt::AlignCenter);
    _retry = new QWidget;
    _retry->setObjectName(QStringLiteral("configuration-editor-failure"));
    auto *retryLine = new QHBoxLayout(_retry);
    retryLine->setContentsMargins(0, 0, 0, 0);
    _retryText = new QLabel;
    _retryText->setTextFormat(Qt::PlainText);
    _retryText->setWordWrap(true);
    retryLine->addWidget(_retryText, 1);
    auto *retry = new ActionButton(QStringLiteral("重试"), [self] {
        if (self)
            detach(self->_editor->refresh(), "configuration editor retry");
    });
    retry->setObjectName(QStringLiteral("configuration-editor-retry"));
    retryLine->addWidget(retry);
    _retry->hide();
    _formColumn->addWidget(_retry);
    column->addWidget(_body, 1);
    new ErrorToastListener(this, _editor.get(), [model = QPointer<OrvikConfigurationEditorModel>(_editor.get())] {
        return model ? model->error() : std::optional<QString>();
    });

    _messageLine = new QLabel;
    _messageLine->setObjectName(QStringLiteral("configuration-editor-message"));
    _messageLine->setTextFormat(Qt::PlainText);
    _messageLine->setWordWrap(true);
    _messageLine->hide();
    column->addWidget(_messageLine);

    // Without write access there is no save button, so repaint() tests `_save` before using it.
    if (!_readOnly) {
        _save = new DialogActionButton(QStringLiteral("保存"), [self] {
            if (self)
                detach(self->save(), "configuration save");
        });
        _save->setObjectName(QStringLiteral("configuration-editor-save"));
        auto *footer = new QHBoxLayout;
        footer->addStretch(1);
        footer->addWidget(_save);
        column->addLayout(footer);
    }

    // The form is built first, because repaint() hands errors and enabled states to controls that
    // buildForm() creates.
    connect(_editor.get(), &ChangeNotifier::changed, this, [this] {
        buildForm();
        repaint();
    });
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, [this] { repaint(); });
    // Called once by hand to show the spinner before anything has been reported; the load starts
    // last, when the signal is connected and the widgets it changes exist.
    buildForm();
    repaint();
    detach(_editor->refresh(), "configuration editor load");
}

// Left alone, the child widgets would be deleted by the QWidget destructor, which runs after this
// class's members are gone, `_editor` among them. If loading never finished there is no form, and
// deleting null does nothing.
OrvikConfigurationEditor::~OrvikConfigurationEditor()
{
    // The form's controls go before the model they point into.
    delete _form;
    _editor->dispose();
}

std::optional<QString> OrvikConfigurationEditor::fieldError(const QString &key) const
{
    const auto found = _fieldErrors.constFind(key);
    return found == _fieldErrors.constEnd() ? std::nullopt : std::optional<QString>(*found);
}

QString OrvikConfigurationEditor::title() const
{
    if (isModel())
        return _readOnly ? QStringLiteral("查看模型") : QStringLiteral("编辑模型");
    return _editor->item() ? QStringLiteral("编辑降级链") : QStringLiteral("新增降级链");
}

QString OrvikConfigurationEditor::subtitle() const
{
    if (!isModel() || !_editor->item())
        return {};
    try {
        return _editor->item()->text("provider") + QStringLiteral(" · ") + _editor->item()->text("model_id");
    } catch (const std::exception &) {
        return QStringLiteral("数据格式错误");
    }
}

// Called whenever a field is edited, so it repaints just when an error really went away.
void OrvikConfigurationEditor::clearField(const QString &key)
{
    if (_fieldErrors.remove(key) > 0)
        repaint();
}

// Node errors share the "node." prefix and go together. erase() already returns the following
// entry, so the iterator is advanced by hand just for entries that stay.
void OrvikConfigurationEditor::clearNodeErrors()
{
    bool removed = false;
    for (auto it = _fieldErrors.begin(); it != _fieldErrors.end();) {
        if (it.key().startsWith(QStringLiteral("node."))) {
            it = _fieldErrors.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    if (removed)
        repaint();
}

// Runs on every change the editor model reports but builds the form once; later calls show or hide
// it, so what was typed survives a reload.
void OrvikConfigurationEditor::buildForm()
{
    const bool loaded = _editor->data().has_value();
    // Spinner while nothing is loaded, the failure line when the load failed, and neither once
    // data is there: an error that comes while data is held leaves the form in view.
    _formColumn->itemAt(0)->widget()->setVisible(!loaded && !_editor->error());
    _retry->setVisible(!loaded && _editor->error().has_value());
    if (_editor->error())
        _retryText->setText(*_editor->error());
    if (!loaded) {
        if (_form)
            _form->hide();
        return;
    }
    if (_form) {
        _form->show();
        if (_nodes)
            _nodes->sync();
        return;
    }
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("configuration-editor-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // The grouped background of the dialog shows through the form.
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    QWidget *content = isModel() ? modelForm() : chainForm();
    content->setAutoFillBackground(false);
    content->setAttribute(Qt::WA_TranslucentBackground);
    scroll->setWidget(content);
    _form = scroll;
    _formColumn->addWidget(scroll, 1);
}

// Builds the model form from text, switch and dropdown rows. Their callbacks keep pointers to
// fields of the editor model, which therefore has to outlive the controls. Starting values are
// read here once; a later change made in the model itself does not reach the text fields.
QWidget *OrvikConfigurationEditor::modelForm()
{
    OrvikConfigurationEditorModel *model = _editor.get();
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(0);
    const QPointer<OrvikConfigurationEditor> self(this);

    // A text row enters `_controls`, which repaint() enables and disables, and `_errorControls`,
    // which ties it to its error key. The helper captures by reference, but its callbacks outlive
    // this function and so take copies.
    auto rowField = [&](const QString &label, QString *target, const QString &errorKey,
                        const QString &hint = QStringLiteral("未配置"), const QString &key = QString()) {
        AppTextFieldOptions options;
        options.initialValue = *target;
        options.textAlign = Qt::AlignRight;
        options.decoration.hintText = hint;
        options.decoration.bordered = false;
        options.decoration.filled = false;
        options.onChanged = [self, target, errorKey](const QString &text) {
            if (!self)
                return;
            *target = text;
            self->clearField(errorKey);
        };
        options.onClearError = [self, errorKey] {
            if (self)
                self->clearField(errorKey);
        };
        auto *field = new AppTextField(std::move(options));
        field->setObjectName(key.isEmpty() ? label : key);
        field->setMinimumWidth(220);
        _controls.append(field);
        _errorControls.append({errorKey, field});
        return new OrvikFormRow(label, field);
    };
    auto rowSwitch = [&](const QString &label, QStringList *set, const QString &value, const QString &errorKey) {
        auto *control = new ToggleSwitch;
        control->setObjectName(QStringLiteral("configuration-switch-") + value);
        control->setAccessibleName(label);
        control->setValue(set->contains(value));
        control->setOnChanged([self, set, value, errorKey, control](bool on) {
            if (!self)
                return;
            // Switching on adds just an absent value, so a repeated signal makes no duplicate;
            // switching off removes all copies a stored list may hold.
            if (on && !set->contains(value))
                set->append(value);
            if (!on)
                set->removeAll(value);
            control->setValue(on);
            if (!errorKey.isEmpty())
                self->clearField(errorKey);
            // Needed even without an error to clear: the limit rows appear and vanish with the set
            // of file types.
            self->repaint();
        });
        _controls.append(control);
        return new OrvikFormRow(label, control);
    };
    auto rowSelect = [&](const QString &label, QString *target) {
        AppDropdownFieldOptions<QString> options;
        options.items = supportEntries();
        // A stored level outside the vocabulary starts with no selection, and `*target` keeps it
        // until the operator picks another.
        if (orvikSupportLevels().contains(*target))
            options.initialValue = *target;
        auto *field = new AppDropdownField<QString>(std::move(options));
        field->setObjectName(label + QLatin1Char('-') + *target);
        field->setFixedWidth(160);
        field->setOnChanged([target, field, label](std::optional<QString> value) {
            *target = value.value_or(QString());
            field->setObjectName(label + QLatin1Char('-') + *target);
        });
        _controls.append(field);
        return new OrvikFormRow(label, field);
    };

    auto *basics = new OrvikFormSection(QStringLiteral("基本信息"));
    basics->addRow(rowField(QStringLiteral("模型名称"), &model->name, QStringLiteral("name"), QStringLiteral("请输入"),
                            QStringLiteral("configuration-name")));
    // The model form needs an existing item; runSave() without an item creates a chain, not a
    // model.
    const OrvikConfigurationItem &item = *model->item();
    const auto stored = [&item](const char *key) {
        try {
            return item.text(key);
        } catch (const std::exception &) {
            return QStringLiteral("数据格式错误");
        }
    };
    basics->addRow(new OrvikFormRow(QStringLiteral("厂商"), new OrvikFormValue(stored("provider"))));
    basics->addRow(new OrvikFormRow(QStringLiteral("模型 ID"), new OrvikFormValue(stored("model_id"))));
    column->addWidget(basics);

    auto *abilities = new OrvikFormSection(QStringLiteral("调用能力"), QStringLiteral("请根据厂商官方文档填写。"));
    abilities->setObjectName(QStringLiteral("configuration-capabilities"));
    for (const QString &value : orvikCapabilities())
        abilities->addRow(rowSwitch(orvikCapabilityLabel(value), &model->capabilities, value,
                                    QStringLiteral("capabilities")));
    abilities->addRow(rowSelect(QStringLiteral("深度思考"), &model->reasoning));
    abilities->addRow(rowSelect(QStringLiteral("联网搜索"), &model->webSearch));
    // The error concerns the switches as a group, so the section carries it; repaint() tells it
    // from a text field by its type.
    _errorControls.append({QStringLiteral("capabilities"), abilities});
    column->addWidget(abilities);

    auto *attachments = new OrvikFormSection(QStringLiteral("附件"),
                                             QStringLiteral("文本默认支持。限制留空表示未知或未配置，大小单位为字节。"));
    attachments->setObjectName(QStringLiteral("configuration-attachments"));
    for (const QString &value : orvikFileTypes())
        attachments->addRow(rowSwitch(orvikFileTypeLabel(value), &model->files, value, QString()));
    for (const auto &[label, target, key] :
         {std::tuple{QStringLiteral("数量上限"), &model->count, QStringLiteral("count")},
          std::tuple{QStringLiteral("单文件字节上限"), &model->bytes, QStringLiteral("bytes")},
          std::tuple{QStringLiteral("全部文件字节上限"), &model->allBytes, QStringLiteral("allBytes")}}) {
        QWidget *row = rowField(label, target, key);
        _limitRows.append(row);
        attachments->addRow(row);
    }
    column->addWidget(attachments);

    // The price section works on the repository itself, outside runSave(). It is given a way to
    // have the list read again, and its busy reports block saving and closing of the whole dialog.
    _price = new OrvikModelPriceSection(
        *_repository, item, !_readOnly,
        [list = _list]() -> QCoro::Task<> {
            // A plain lambda that returns a task, not a coroutine, so no suspended frame refers to
            // its captures; with the list gone there is still a task to await.
            if (list)
                return list->refresh();
            return nothingToDo();
        },
        [self](bool busy) {
            if (self)
                self->setPriceBusy(busy);
        });
    column->addWidget(_price);
    column->addStretch(1);
    return form;
}

// The name is edited here and the nodes in RouteNodeList, which gets the editor itself and is
// brought up to date through sync() by buildForm() and repaint().
QWidget *OrvikConfigurationEditor::chainForm()
{
    OrvikConfigurationEditorModel *model = _editor.get();
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(0);
    const QPointer<OrvikConfigurationEditor> self(this);
    auto *basics = new OrvikFormSection(QStringLiteral("基本信息"));
    AppTextFieldOptions options;
    options.initialValue = model->name;
    options.textAlign = Qt::AlignRight;
    options.decoration.hintText = QStringLiteral("请输入");
    options.decoration.bordered = false;
    options.decoration.filled = false;
    options.onChanged = [self, model](const QString &text) {
        if (!self)
            return;
        model->name = text;
        self->clearField(QStringLiteral("name"));
    };
    options.onClearError = [self] {
        if (self)
            self->clearField(QStringLiteral("name"));
    };
    auto *name = new AppTextField(std::move(options));
    name->setObjectName(QStringLiteral("configuration-name"));
    name->setMinimumWidth(260);
    _controls.append(name);
    _errorControls.append({QStringLiteral("name"), name});
    basics->addRow(new OrvikFormRow(QStringLiteral("降级链名称"), name));
    column->addWidget(basics);
    _nodes = new RouteNodeList(this);
    column->addWidget(_nodes);
    column->addStretch(1);
    return form;
}

// Hides QWidget::repaint() and does not paint at once: it copies the state into the widgets and
// ends with update(). It can run before the form exists, when the control lists are still empty,
// and may be repeated freely.
void OrvikConfigurationEditor::repaint()
{
    const Theme &theme = ThemeManager::instance().theme();
    const bool enabled = controlsEnabled();
    for (const QPointer<QWidget> &control : std::as_const(_controls)) {
        if (control)
            control->setEnabled(enabled);
    }
    for (const auto &[key, control] : std::as_const(_errorControls)) {
        if (!control)
            continue;
        if (auto *field = qobject_cast<AppFormField *>(control.data()))
            field->setErrorText(fieldError(key));
        else if (auto *section = qobject_cast<OrvikFormSection *>(control.data()))
            section->setErrorText(fieldError(key).value_or(QString()));
    }
    // The limits only matter while some file type is allowed; their texts stay.
    const bool limits = !_editor->files.isEmpty();
    for (const QPointer<QWidget> &row : std::as_const(_limitRows)) {
        if (row)
            row->setVisible(limits);
    }
    if (_nodes)
        _nodes->sync();
    _messageLine->setVisible(_message.has_value());
    _messageLine->setText(_message.value_or(QString()));
    QPalette palette = _messageLine->palette();
    palette.setColor(QPalette::WindowText, theme.colors.error);
    _messageLine->setPalette(palette);
    // Saving covers the password question, submitting just the request: while the password is
    // asked the buttons are disabled, but the save button does not show as busy.
    const bool closable = !_saving && !_priceBusy;
    _header->closeButton()->setEnabled(closable);
    if (_save) {
        _save->setBusy(_submitting);
        _save->setEnabled(closable && !_submitting);
    }
    update();
}

void OrvikConfigurationEditor::setBusyFlags(bool saving, bool submitting)
{
    _saving = saving;
    _submitting = submitting;
    repaint();
}

// While the flag is set, runSave() returns at once and close() does nothing.
void OrvikConfigurationEditor::setPriceBusy(bool busy)
{
    _priceBusy = busy;
    repaint();
}

// Refusing here keeps the dialog until the running work has ended, so its outcome can be shown.
// runSave() has to clear its flags before calling this.
void OrvikConfigurationEditor::close()
{
    if (_saving || _priceBusy)
        return;
    closeAppDialog(this);
}

// Hands a guarded pointer to a coroutine that does not rely on `this`, since the widget may be
// deleted while it waits.
QCoro::Task<> OrvikConfigurationEditor::save()
{
    return runSave(QPointer<OrvikConfigurationEditor>(this));
}

// Validates, asks for the password, writes and shows the outcome. `self` is tested again after
// each wait, because the dialog may be gone by then; the guards at the start make a second call
// during a save do nothing.
QCoro::Task<> OrvikConfigurationEditor::runSave(QPointer<OrvikConfigurationEditor> self)
{
    if (!self || self->_saving || self->_priceBusy || self->_readOnly)
        co_return;
    Json configuration;
    try {
        configuration = self->_editor->validate();
    } catch (const FieldFailures &failure) {
        // The new errors replace the whole earlier set, so a field corrected since then loses its
        // mark, and a general message does not stay beside them.
        self->_fieldErrors.clear();
        for (const auto &[key, message] : failure.fields())
            self->_fieldErrors.insert(key, message);
        self->_message.reset();
        self->repaint();
        co_return;
    } catch (const std::exception &failure) {
        self->_message = failureMessage(failure);
        self->repaint();
        co_return;
    }
    // Set before the first wait, so that a second call cannot start another save while the
    // password dialog is open.
    self->_saving = true;
    self->_message.reset();
    self->_fieldErrors.clear();
    self->repaint();
    try {
        auto asking = showAdminPasswordDialog(self.data());
        std::optional<QString> digits = co_await std::move(asking);
        const QPointer<OrvikConfigurationViewModel> list = self ? self->_list : nullptr;
        // A cancelled or empty password sends nothing and gives the form back as it was; a list
        // that was disposed meanwhile ends the same way.
        if (!self || !digits || digits->isEmpty() || !list || list->disposed()) {
            if (self)
                self->setBusyFlags(false, false);
            co_return;
        }
        self->setBusyFlags(true, true);
        // A copy held by this coroutine, so the item passed to edit() stays valid however the
        // editor changes or goes during the wait.
        const std::optional<OrvikConfigurationItem> item = self->_editor->item();
        bool saved = false;
        if (!item) {
            auto creating = list->createChain(std::move(configuration), AdminPassword(*digits));
            saved = co_await std::move(creating);
        } else {
            auto editing = list->edit(std::move(configuration), AdminPassword(*digits), *item);
            saved = co_await std::move(editing);
        }
        if (!self)
            co_return;
        // Cleared before either close() below, which would refuse while `_saving` is set.
        self->setBusyFlags(false, false);
        if (saved) {
            AppToast::success(self.data(), QStringLiteral("配置已保存"));
            self->close();
            co_return;
        }
        // A stale edit cannot succeed again: the list has reloaded and the
        // operator starts from what is stored now.
        if (list && list->lastWriteStatus() == kStaleStatus) {
            self->close();
            co_return;
        }
        // The dialog stays open with the typed values, so the operator can try again; the fixed
        // text serves when the list has no error of its own.
        self->_message = list && list->error() ? *list->error() : QStringLiteral("保存失败");
        self->repaint();
    } catch (...) {
        // Without this an exception would leave the dialog locked, as close() and the save button
        // both depend on the flags. The exception still reaches whoever awaits the task.
        if (self)
            self->setBusyFlags(false, false);
        throw;
    }
}

// The same size while loading and with the form, so the dialog does not ask for another size when
// the form arrives.
QSize OrvikConfigurationEditor::sizeHint() const
{
    const int width = isModel() ? modelWidth : chainWidth;
    return QSize(width, maximumDialogHeight);
}

void OrvikConfigurationEditor::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()), 18, 18);
    painter.fillPath(frame, orvikGroupedBackground());
}

} // namespace quorvine::projects
