/*
 * Frames the flow form as a dialog, with a title, scrolling sections and a footer of buttons.
 * Whether the editor has an original id at construction decides which buttons exist; the pointers
 * of the others stay null. From then on sync() is the one place that turns the editor's busy,
 * saved, draft and error state into enabled, visible and text. It runs on editor changes, on
 * appearance changes and when the save is withheld or released. Presses go out through the Actions
 * callbacks or close the dialog.
 */
#include "finance/ui/flows/form_shell.h"

#include "finance/ui/finance_glyphs.h"
#include "finance/ui/flows/flow_form_editor.h"
#include "finance/ui/flows/segments.h"
#include "finance/ui/sheet_colors.h"
#include "foundation/change_notifier.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/buttons/dialog_action_button.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/feedback/error_toast_listener.h"
#include "foundation/components/fields/input_error_text.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/workspace_appearance.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvine::finance {

using namespace foundation;

FormShell::FormShell(FlowFormEditor &editor, Segments *heading, QList<QWidget *> children, Actions actions,
                     QWidget *parent)
    : QWidget(parent)
    , _editor(editor)
    , _actions(std::move(actions))
    , _heading(heading)
{
    const bool editing = editor.originalId().has_value();
    setObjectName(QStringLiteral("finance-form"));
    setAccessibleName(editing ? QStringLiteral("编辑收支流水") : QStringLiteral("新增收支流水"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(0);

    // Title, 16 from the edges.
    auto *title = new QWidget;
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(16, 0, 16, 0);
    if (editing) {
        titleRow->addWidget(heading);
    } else {
        // The header keeps this callback, so it guards against a shell that is gone. The sync() at
        // the end of the constructor replaces it, and takes it away while a save runs.
        const QPointer<FormShell> self(this);
        _header = new AppDialogHeader(heading, [self] {
            if (self)
                closeAppDialog(self);
        });
        titleRow->addWidget(_header);
    }
    column->addWidget(title);

    // The sections, 500 wide, scrolling.
    auto *sections = new QWidget;
    auto *sectionColumn = new QVBoxLayout(sections);
    sectionColumn->setContentsMargins(0, 0, 0, 0);
    sectionColumn->setSpacing(12);
    for (QWidget *child : std::as_const(children))
        sectionColumn->addWidget(child);
    _formError = new InputErrorText(QString());
    _formError->setObjectName(QStringLiteral("finance-form-error"));
    sectionColumn->addWidget(_formError);
    // The stretch takes up spare height, so a short form stays at the top instead of spreading its
    // sections.
    sectionColumn->addStretch();
    auto *scroller = new QScrollArea;
    scroller->setObjectName(QStringLiteral("finance-form-content"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidgetResizable(true);
    scroller->setWidget(sections);
    scroller->setFixedWidth(contentWidth);
    scroller->viewport()->setAutoFillBackground(false);
    // setWidget() turns the background fill on, so this has to come after it; otherwise the
    // sections would cover the sheet colour drawn in paintEvent().
    sections->setAutoFillBackground(false);
    auto *content = new QWidget;
    auto *contentRow = new QHBoxLayout(content);
    contentRow->setContentsMargins(16, 12, 16, 0);
    contentRow->addWidget(scroller);
    column->addWidget(content, 1);

    // The footer, its two ends pushed apart.
    auto *footer = new QWidget;
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(16, 16, 16, 16);
    footerRow->setSpacing(8);
    if (editing) {
        const QPointer<FormShell> self(this);
        _cancel = AppButton::textButton(QStringLiteral("取消"));
        _cancel->setObjectName(QStringLiteral("finance-form-cancel"));
        connect(_cancel, &QAbstractButton::clicked, this, [this] {
            // Cancelling closes with the id of the edited flow as the result, whereas closing a
            // new flow from the header passes none.
            const std::optional<DomainId> id = _editor.originalId();
            closeAppDialog(this, id ? QVariant(id->value()) : QVariant());
        });
        footerRow->addWidget(_cancel);
    } else {
        // The button exists only if an import action was given at construction, so sync() checks
        // the pointer before using it.
        if (_actions.onImport) {
            _import = new ActionButton(QStringLiteral("批量导入"), _actions.onImport, QStringLiteral("default"), false,
                                       false, glyphs::uploadFile);
            _import->setObjectName(QStringLiteral("finance-import"));
            footerRow->addWidget(_import, 0, Qt::AlignVCenter);
        }
        _reset = AppButton::textButton(QStringLiteral("重置"));
        _reset->setObjectName(QStringLiteral("finance-form-reset"));
        connect(_reset, &QAbstractButton::clicked, this, [this] {
            if (_actions.onReset)
                _actions.onReset();
        });
        footerRow->addWidget(_reset, 0, Qt::AlignVCenter);
        _restored = new QLabel(QStringLiteral("已恢复草稿"));
        _restored->setObjectName(QStringLiteral("finance-draft-restored"));
        _restored->setTextFormat(Qt::PlainText);
        QFont note = _restored->font();
        note.setPixelSize(12);
        _restored->setFont(note);
        footerRow->addWidget(_restored, 0, Qt::AlignVCenter);
    }
    footerRow->addStretch();
    _save = new DialogActionButton(QStringLiteral("保存"), {}, QStringLiteral("primary"));
    _save->setObjectName(QStringLiteral("finance-form-save"));
    footerRow->addWidget(_save);
    column->addWidget(footer);

    connect(&editor.notifier(), &ChangeNotifier::changed, this, [this] { sync(); });
    WorkspaceAppearance::watch(this, [this] { sync(); });
    ChangeNotifier *notifier = &editor.notifier();
    FlowFormEditor *bound = &editor;
    _toasts = new ErrorToastListener(this, notifier, [bound] { return bound->requestError(); });
    // Has to come last: sync() uses _formError and _save without a null check, and both are set
    // only in the code above.
    sync();
}

FormShell::~FormShell() = default;

void FormShell::sync()
{
    const bool busy = _editor.busy();
    const bool saved = _editor.saved();
    // Closing stays possible once saved, so a dialog that fails to close
    // itself never locks the operator in; only a running save holds it.
    if (_header)
        _header->setOnClose(busy ? std::function<void()>() : [self = QPointer<FormShell>(this)] {
            if (self)
                closeAppDialog(self);
        });
    if (_cancel)
        _cancel->setEnabled(!busy);
    // Import and reset also stop once the flow is saved, while the cancel button above waits only
    // for a running save.
    if (_import)
        _import->setEnabled(!busy && !saved);
    if (_reset)
        _reset->setEnabled(!busy && !saved);
    if (_restored) {
        _restored->setVisible(_editor.draftRestored());
        // The colour is set here and not in the constructor because sync() also runs when the
        // appearance changes.
        QPalette palette = _restored->palette();
        palette.setColor(QPalette::WindowText, AppPalette::forAppearance(this).colors.onSurfaceVariant);
        _restored->setPalette(palette);
    }
    const std::optional<QString> formError = _editor.formError();
    _formError->setText(formError.value_or(QString()));
    // An empty message counts as none, so the label takes no room.
    _formError->setVisible(formError && !formError->isEmpty());
    _save->setBusy(busy);
    // All four conditions must hold before a press can submit. While a save runs the action is
    // taken away, which stops a second press from sending the flow twice, and once saved it stays
    // away until the editor reports otherwise.
    if (_actions.onSubmit && !busy && !saved && !_saveWithheld) {
        const QPointer<FormShell> self(this);
        _save->setOnPressed([self] {
            if (self && self->_actions.onSubmit)
                self->_actions.onSubmit(self->_save);
        });
    } else {
        _save->setOnPressed({});
    }
    // Repaints the sheet itself, whose colour paintEvent() looks up anew; the appearance watch
    // depends on this.
    update();
}

void FormShell::setSaveWithheld(bool withheld)
{
    if (_saveWithheld == withheld)
        return;
    // The flag is only one of the conditions: lifting it while a save runs does not enable the
    // button, since sync() weighs them all again.
    _saveWithheld = withheld;
    sync();
}

void FormShell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 14, 14);
    painter.fillPath(shape, SheetColors::of(this).background);
}

} // namespace quorvine::finance
