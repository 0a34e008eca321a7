/*
 * Lets the user name the parents of a flow, by picking a search suggestion or by typing a number
 * and pressing Enter, and shows each parent as a removable chip. The editor owns the list:
 * submitted(), picked(), backspace() and a chip's remove button only ask it to add or remove. Its
 * changed signal runs sync(), which rebuilds the chips from that list, so no second copy is kept
 * here. The editor is held through a QPointer; when sync() finds none, the field is read-only and
 * has no chips.
 */
#include "finance/ui/flows/parent_numbers_field.h"

#include "finance/models/flows/finance_flow_editor.h"
#include "finance/ui/flows/flow_autocomplete.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/feedback/tool_tip_text.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/flow_layout.h"
#include "foundation/ui/material_icons.h"
#include "foundation/ui/theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace quorvine::foundation;

namespace quorvine::finance {

namespace {

// Both parameters are taken by value so that they live in the coroutine frame for the whole
// search. The editor pointer is tested before the call and not used after the wait, when the
// editor may be gone.
QCoro::Task<QList<FinanceRelatedFlowOption>> relatedOptions(QPointer<FinanceFlowEditor> editor, QString keyword)
{
    if (!editor)
        co_return QList<FinanceRelatedFlowOption>{};
    auto pending = editor->relatedFlowOptions(std::move(keyword));
    QList<FinanceRelatedFlowOption> options = co_await std::move(pending);
    co_return options;
}

// A chip's selectable text: what the row cannot hold is cut with "…" and the
// whole text becomes the tooltip.
class ChipText final : public QLabel
{
public:
    ChipText(QString text, QWidget *parent)
        : QLabel(parent)
        , _full(std::move(text))
    {
        setTextFormat(Qt::PlainText);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setText(_full);
    }

    // Measured from the full text and not the shown one; a cut chip would otherwise report its cut
    // width and not grow back. The extra pixel satisfies the strict < in fit(): a text 80 px wide
    // asks for 81 and is shown whole.
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(_full) + 1, fontMetrics().height()}; }
    QSize minimumSizeHint() const override
    {
        // Goes down to a single "…", so a narrow row can squeeze the chip instead of being widened
        // by it.
        return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + 1, fontMetrics().height()};
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        fit();
    }
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange) {
            // Both size hints depend on the font. fit() is still needed, because the width may
            // stay the same and bring no resize event.
            updateGeometry();
            fit();
        }
    }

private:
    void fit()
    {
        const QString shown = fontMetrics().horizontalAdvance(_full) < width()
                                  ? _full
                                  : fontMetrics().elidedText(_full, Qt::ElideRight, width());
        const bool cut = shown != _full;
        // Setting the text makes the label ask for a new layout, so an unchanged text is left
        // alone to keep resizing from feeding itself.
        if (text() != shown)
            setText(shown);
        setToolTip(cut ? escapedToolTip(_full) : QString());
    }

    QString _full;
};

// A capsule in the highest surface-container colour.
class ParentChip final : public QWidget
{
public:
    ParentChip(const FinanceFlowParent &entry, bool enabled, std::function<void()> onRemove, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(entry.id ? QStringLiteral("finance-parent-id-") + entry.id->value()
                               : QStringLiteral("finance-parent-tag-") + entry.label);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 2, 4, 2);
        row->setSpacing(4);
        // With label "A1" and id 7 the chip reads "A1 · ID 7", with an empty label "ID 7", and
        // without an id just the label.
        QString text = entry.label;
        if (entry.id)
            text = entry.label.isEmpty() ? QStringLiteral("ID ") + entry.id->value()
                                         : entry.label + QStringLiteral(" · ID ") + entry.id->value();
        auto *label = new ChipText(text, this);
        label->setObjectName(objectName() + QStringLiteral("-text"));
        QFont small = label->font();
        small.setPixelSize(12);
        label->setFont(small);
        row->addWidget(label);
        auto *close = AppButton::iconButton(glyphs::close);
        close->setObjectName(objectName() + QStringLiteral("-remove"));
        close->setIconSize(14);
        close->setPadding(QMargins(4, 4, 4, 4));
        close->setToolTip(QStringLiteral("删除"));
        close->setOnPressed(std::move(onRemove));
        close->setEnabled(enabled);
        row->addWidget(close);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Theme &theme = AppPalette::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.fillPath(path, theme.colors.surfaceContainerHighest.isValid() ? theme.colors.surfaceContainerHighest
                                                                              : theme.colors.surface);
    }
};

} // namespace

ParentNumbersField::ParentNumbersField(const QString &label, FinanceFlowEditor *editor, Scheduler *scheduler,
                                       QWidget *parent)
    : QWidget(parent)
    , _editor(editor)
{
    AppTextFieldOptions options;
    options.decoration.labelText = label;
    options.decoration.hintText = QStringLiteral("搜索 ID、渠道交易号或标题，也可手填交易号后回车");
    options.decoration.counterText = QString();
    options.textInputAction = TextInputAction::Done;
    options.onSubmitted = [this](const QString &text) { submitted(text); };
    _field = new AppTextField(options);
    _field->setObjectName(label);

    FlowAutocompleteOptions<FinanceRelatedFlowOption> suggestions;
    suggestions.keyPrefix = QStringLiteral("finance-parent");
    // A search may start after the editor is gone, so the callback holds a guarded copy instead of
    // the raw pointer.
    const QPointer<FinanceFlowEditor> guarded(editor);
    suggestions.search = [guarded](QString keyword) { return relatedOptions(guarded, std::move(keyword)); };
    suggestions.describe = &ParentNumbersField::describe;
    suggestions.onSelected = [this](const FinanceRelatedFlowOption &option) { picked(option); };
    suggestions.manualEntry = true;
    suggestions.scheduler = scheduler;
    _autocomplete = new FlowAutocomplete<FinanceRelatedFlowOption>(std::move(suggestions), _field);
    // After the suggestions' own keys, which never take Backspace.
    _autocomplete->setKeyFallback([this](QKeyEvent *event) { return backspace(event); });

    _chips = new QWidget;
    _chips->setObjectName(QStringLiteral("finance-parent-chips"));
    new FlowLayout(_chips, 6, 6);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(_autocomplete);
    column->addWidget(_chips);
    if (editor)
        connect(editor, &ChangeNotifier::changed, this, [this] { sync(); });
    sync();
}

FlowSuggestion ParentNumbersField::describe(const FinanceRelatedFlowOption &option)
{
    return FlowSuggestion{(option.income ? QStringLiteral("收入") : QStringLiteral("支出")) + QStringLiteral(" ¥")
                              + option.amount.yuan() + QStringLiteral(" · ") + option.title,
                          QStringLiteral("ID ") + option.id.value() + QStringLiteral(" · ")
                              + (option.reference.isEmpty() ? QStringLiteral("无渠道交易号") : option.reference),
                          option.id};
}

void ParentNumbersField::sync()
{
    const bool enabled = _editor && !_editor->busy();
    _field->setReadOnly(!enabled);
    auto *layout = _chips->layout();
    // takeAt() hands over the item, and deleting a widget item does not delete its widget, so both
    // are deleted here.
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<FinanceFlowParent> parents = _editor ? _editor->parents() : QList<FinanceFlowParent>();
    for (const FinanceFlowParent &entry : parents) {
        const QPointer<FinanceFlowEditor> editor = _editor;
        layout->addWidget(new ParentChip(entry, enabled, [editor, entry] {
            if (editor)
                editor->removeParent(entry);
        }, _chips));
    }
    // Hidden when empty, so the 8 px spacing above the chips goes too.
    _chips->setVisible(!parents.isEmpty());
}

void ParentNumbersField::submitted(const QString &text)
{
    if (!_editor)
        return;
    _editor->addParent(text);
    _field->setText(QString());
    // Focus goes back to the input so that several numbers can be entered in a row.
    if (QWidget *editor = _field->editor())
        editor->setFocus(Qt::OtherFocusReason);
}

void ParentNumbersField::commitTypedText()
{
    // Serves text still waiting in the field: blank text adds nothing, other text goes untrimmed
    // down the same path as Enter.
    if (!_field->text().trimmed().isEmpty())
        submitted(_field->text());
}

void ParentNumbersField::picked(const FinanceRelatedFlowOption &option)
{
    if (!_editor)
        return;
    // An option with reference "T9" and id 42 is added as "T9" with 42; without a reference its
    // title takes that place.
    _editor->addParent(option.reference.isEmpty() ? option.title : option.reference, option.id);
    _field->setText(QString());
}

bool ParentNumbersField::backspace(QKeyEvent *event)
{
    // Auto-repeat is turned away so that holding the key to clear the text does not run on into
    // the parents.
    if (event->key() != Qt::Key_Backspace || event->isAutoRepeat() || !_editor)
        return false;
    const QList<FinanceFlowParent> parents = _editor->parents();
    if (!_field->text().isEmpty() || parents.isEmpty())
        return false;
    // Reached only with an empty field and at least one parent; the last one in the list goes, and
    // true reports the key as used.
    _editor->removeParent(parents.last());
    return true;
}

} // namespace quorvine::finance
