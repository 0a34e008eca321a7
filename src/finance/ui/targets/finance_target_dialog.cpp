/*
 * Shows the targets of a year or month as a grid of input fields over a `FinanceTargetEditor`,
 * which holds the values. Input is forwarded to the editor, and its change signal runs `sync()`,
 * which rebuilds the fields when the cell revision has moved and otherwise refreshes their state.
 * `showFinanceTargetDialog` creates the editor, starts loading, waits for the dialog and then for
 * a running save, and ends the editor last. The year change and the save hold guarded pointers
 * across their waits, because the dialog may be gone when they resume.
 */
#include "finance/ui/targets/finance_target_dialog.h"

#include "finance/models/targets/finance_target_editor.h"
#include "finance/ui/show_finance_dialog.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dates/date_selector.h"
#include "foundation/components/dialogs/app_alert_dialog.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/indicators/app_spinner.h"
#include "foundation/components/tabs/app_segmented_tabs.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/app_text_style.h"
#include "foundation/ui/theme.h"

#include <QCoroSignal>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quorvine::finance {

namespace {

constexpr char32_t closeGlyph = 0xe5cd;
constexpr int fieldHeight = 34;
constexpr int loadingHeight = 160;

QFont sized(const QWidget *widget, qreal size, int weight = 400)
{
    foundation::AppTextStyle style;
    style.size = size;
    style.weight = weight;
    return style.font(foundation::AppPalette::of(widget).font());
}

// Sets two roles because labels draw their text with WindowText and input widgets with Text. The
// rest of the widget's palette is kept.
void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

//! "放弃未保存的修改？": true for "放弃修改"; false for "继续编辑" and the close button.
class DiscardConfirmation final : public QWidget
{
public:
    // The answer travels as the bool given to `closeAppDialog`; `changeYearAfterAsking` receives
    // it from `showFinanceDialog<bool>`.
    DiscardConfirmation()
    {
        setObjectName(QStringLiteral("finance-target-discard-dialog"));
        auto *header = new foundation::AppDialogHeader(QStringLiteral("放弃未保存的修改？"),
                                                       [this] { foundation::closeAppDialog(this, false); });
        header->closeButton()->setObjectName(QStringLiteral("finance-target-discard-close"));
        auto *keep = foundation::AppButton::textButton(QStringLiteral("继续编辑"));
        keep->setObjectName(QStringLiteral("finance-target-keep"));
        connect(keep, &QAbstractButton::clicked, this, [this] { foundation::closeAppDialog(this, false); });
        auto *discard = new foundation::AppButton(QStringLiteral("放弃修改"), QStringLiteral("primary"));
        discard->setRound(true);
        discard->setObjectName(QStringLiteral("finance-target-discard"));
        connect(discard, &QAbstractButton::clicked, this, [this] { foundation::closeAppDialog(this, true); });
        auto *surface = new foundation::AppAlertDialog(
            header, foundation::AppAlertDialog::contentText(QStringLiteral("切换年份会重新读取目标，本年尚未保存的修改将丢失。")),
            {keep, discard}, this);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(surface);
    }
};

} // namespace

//! The cells in rows of equal columns, every row a label row over an input
//! row, all borders drawn.
class TargetGrid final : public QWidget
{
public:
    explicit TargetGrid(QWidget *parent)
        : QWidget(parent)
        , _layout(new QGridLayout(this))
    {
        setObjectName(QStringLiteral("finance-target-grid"));
        // The margin leaves room for the outer border, which `paintEvent` draws one pixel outside
        // the cells.
        _layout->setContentsMargins(1, 1, 1, 1);
        _layout->setSpacing(0);
    }

    // Empties the grid so that it can be filled again with another number of columns.
    void clear()
    {
        // `takeAt` hands over the layout item but not its widget, so the two are deleted
        // separately.
        while (QLayoutItem *item = _layout->takeAt(0)) {
            if (QWidget *widget = item->widget()) {
                // Deletion waits for the event loop; hiding keeps the old cell from showing beside
                // its replacement until then.
                widget->hide();
                widget->deleteLater();
            }
            delete item;
        }
        // `paintEvent` reads the geometry of these labels, so none may stay listed once its
        // deletion is scheduled.
        _labels.clear();
        // A QGridLayout does not shrink its column count. Without the reset, going from seven
        // columns to six would leave the empty seventh still claiming a share of the width.
        for (int column = 0; column < _layout->columnCount(); ++column)
            _layout->setColumnStretch(column, 0);
    }

    // Puts cell `index` into its pair of rows; `columns` must be above zero. With 7 columns, index
    // 9 gives 9 / 7 * 2 = 2 and column 2, so the label goes to row 2 and the input to row 3.
    void place(QWidget *label, QWidget *input, int index, int columns)
    {
        const int row = index / columns * 2;
        const int column = index % columns;
        _layout->addWidget(label, row, column);
        _layout->addWidget(input, row + 1, column);
        _layout->setColumnStretch(column, 1);
        _labels.append(label);
        // The layout would show them only on the next turn of the event loop.
        label->show();
        input->show();
    }

protected:
    // The grid paints beneath its children. Label fills and lines show through because labels and
    // valid fields have transparent backgrounds.
    void paintEvent(QPaintEvent *) override
    {
        const foundation::Theme &theme = foundation::AppPalette::of(this);
        QPainter painter(this);
        const QColor labelFill = foundation::withOpacity(theme.colors.surfaceContainerHighest, 0.5);
        for (const QWidget *label : std::as_const(_labels))
            painter.fillRect(label->geometry(), labelFill);
        painter.setPen(QPen(theme.colors.outlineVariant, 1));
        // The layout holds labels and inputs alike, so both get a border, including the blank
        // cells that complete the last row.
        for (int index = 0; index < _layout->count(); ++index) {
            if (const QWidget *widget = _layout->itemAt(index)->widget())
                painter.drawRect(widget->geometry().adjusted(-1, -1, 0, 0));
        }
    }

private:
    QGridLayout *_layout;
    QList<QWidget *> _labels;
};

// Builds the fixed widgets once and leaves what depends on the editor's state to `sync()`. With a
// null editor the dialog still opens, but without year options, a save button or cells.
FinanceTargetDialog::FinanceTargetDialog(FinanceTargetEditor *editor, QWidget *parent)
    : QWidget(parent)
    , _editor(editor)
    , _dates(new foundation::DateSelector(this))
    , _kinds(nullptr)
    , _body(new QStackedWidget(this))
    , _grid(new TargetGrid(this))
    , _message(new QLabel(this))
    , _retry(foundation::AppButton::textButton(QStringLiteral("重试"), QStringLiteral("primary"), this))
{
    setObjectName(QStringLiteral("finance-target-dialog"));
    setMaximumWidth(maximumWidth);
    const foundation::Theme &theme = foundation::AppPalette::of(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(30, 30, 30, 30);
    column->setSpacing(20);

    auto *header = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("编辑财务目标"), this);
    title->setFont(sized(this, 20, 500));
    setTextColor(title, theme.colors.onSurface);
    header->addWidget(title, 1);
    auto *close = foundation::AppButton::iconButton(closeGlyph, QStringLiteral("default"), this);
    close->setObjectName(QStringLiteral("finance-target-close"));
    close->setToolTip(QStringLiteral("关闭"));
    close->setIconSize(14);
    foundation::AppButtonStyle closeStyle;
    closeStyle.foreground = foundation::StateColor(QColor(0xCCCCCC));
    close->setButtonStyle(closeStyle);
    // This can end the dialog while a save is running; `showFinanceTargetDialog` then waits for
    // the outcome.
    connect(close, &QAbstractButton::clicked, this, [this] { foundation::closeAppDialog(this, false); });
    header->addWidget(close);
    column->addLayout(header);

    auto *selectors = new QHBoxLayout;
    _dates->setCompact(true);
    _dates->setShowDay(false);
    _dates->setKeys(QStringLiteral("finance-target-year"), QStringLiteral("finance-target-month"),
                    QStringLiteral("finance-target-day"), QStringLiteral("finance-target-menu"));
    _dates->setMonths({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    if (editor)
        _dates->setYears(editor->yearOptions());
    // A year change may have to ask about unsaved edits first, so it takes its own path; month and
    // kind go straight to the editor.
    _dates->setOnYearChanged([this](int year) { changeYear(year); });
    // An empty month stands for the whole year, which `rebuildGrid` lays out in six columns
    // instead of seven.
    _dates->setOnMonthChanged([this](std::optional<int> month) {
        if (_editor)
            _editor->changeMonth(month);
    });
    selectors->addWidget(_dates);
    selectors->addStretch(1);
    auto *kinds = new foundation::AppSegmentedTabs<int>(this);
    kinds->setObjectName(QStringLiteral("finance-target-kind"));
    kinds->setItems({{FinanceTargetEditor::incomeKind, QStringLiteral("收入")},
                     {FinanceTargetEditor::expenseKind, QStringLiteral("支出")}});
    kinds->setBoxSize(QSize(96, 34));
    kinds->setForegroundColor(QColor(0x333333));
    kinds->setBackgroundColor(QColor(0xF5F5F5));
    kinds->setSelectedBackgroundColor(QColor(0x54FF9A));
    kinds->setFontSize(14);
    kinds->setFontWeights(400, 500);
    kinds->setOnChanged([this](int kind) {
        if (_editor)
            _editor->changeKind(kind);
    });
    _kinds = kinds;
    selectors->addWidget(kinds);
    column->addLayout(selectors);

    auto *loading = new QWidget(_body);
    loading->setFixedHeight(loadingHeight);
    auto *loadingRow = new QVBoxLayout(loading);
    auto *spinner = new foundation::AppSpinner(loading);
    spinner->setObjectName(QStringLiteral("finance-target-loading"));
    spinner->setColor(theme.colors.primary);
    loadingRow->addWidget(spinner, 0, Qt::AlignCenter);
    // The order of the pages matters: `sync()` selects 0 for the spinner and 1 for the grid.
    _body->addWidget(loading);
    _body->addWidget(_grid);
    column->addWidget(_body);

    auto *messageRow = new QHBoxLayout;
    messageRow->setSpacing(8);
    _message->setObjectName(QStringLiteral("finance-target-message"));
    // Plain text keeps characters such as < in a message from being read as markup.
    _message->setTextFormat(Qt::PlainText);
    _message->setWordWrap(true);
    _message->setFont(sized(this, 12));
    messageRow->addWidget(_message, 1);
    _retry->setObjectName(QStringLiteral("finance-target-retry"));
    connect(_retry, &QAbstractButton::clicked, this, [this] {
        if (_editor)
            foundation::detach(_editor->load(), "finance targets reload");
    });
    messageRow->addWidget(_retry);
    column->addLayout(messageRow);

    // Without write permission there is no save button, so `sync()` tests `_save` before using it.
    if (editor && editor->canWrite()) {
        _save = new foundation::AppButton(QStringLiteral("保存"), QStringLiteral("default"), this);
        _save->setObjectName(QStringLiteral("finance-target-save"));
        foundation::AppButtonStyle style;
        style.background = foundation::StateColor(QColor(0x54FF9A));
        style.foreground = foundation::StateColor(QColor(0x333333));
        // Pressed or focused wins over hovered: a button that is both focused and hovered gets
        // 0.10, not 0.08.
        style.overlay = foundation::StateColor([](const foundation::InteractionStates &states) {
            QColor shade(0x333333);
            shade.setAlphaF(states.pressed || states.focused ? 0.10 : states.hovered ? 0.08 : 0.0);
            return shade;
        });
        style.border = foundation::StateColor(QColor(Qt::transparent));
        style.pill = true;
        // Equal minimum and maximum sizes fix the button at 80 by 40.
        style.minimumSize = QSize(80, 40);
        style.maximumSize = QSize(80, 40);
        style.padding = QMargins();
        foundation::AppTextStyle label;
        label.size = 16;
        label.weight = 500;
        style.textStyle = label;
        _save->setButtonStyle(style);
        connect(_save, &QAbstractButton::clicked, this, [this] { foundation::detach(save(), "finance targets save"); });
        auto *saveRow = new QHBoxLayout;
        saveRow->addStretch(1);
        saveRow->addWidget(_save);
        column->addLayout(saveRow);
    }

    // With the dialog as context object, the connection ends when the dialog is destroyed.
    if (editor)
        connect(editor, &foundation::ChangeNotifier::changed, this, [this] { sync(); });
    // Needed once by hand: loading starts before the dialog exists, so earlier changes were
    // signalled with nobody connected.
    sync();
}

// Replaces all cells with those the editor now has. `_editor` must not be null, which `sync()`
// checks before calling.
void FinanceTargetDialog::rebuildGrid()
{
    _grid->clear();
    // The old fields are about to be deleted, so the map must let go of them before `sync()` walks
    // it again.
    _fields.clear();
    // Forgetting the shown states makes `sync()` style every new field, even where a key returns
    // unchanged.
    _shownInvalid.clear();
    const foundation::Theme &theme = foundation::AppPalette::of(this);
    const QList<FinanceTargetEditor::Cell> cells = _editor->cells();
    const int columns = _editor->month() ? 7 : 6;
    // Rounds up to full rows. With 7 columns, 31 cells give 37 / 7 * 7 = 35 places, the last four
    // blank; 28 cells stay at 28.
    const qsizetype places = (cells.size() + columns - 1) / columns * columns;
    for (qsizetype index = 0; index < places; ++index) {
        const bool real = index < cells.size();
        auto *label = new QLabel(real ? cells.at(index).label : QString(), _grid);
        label->setTextFormat(Qt::PlainText);
        label->setFont(sized(this, 13));
        // The application style sheet sets label padding, so the inset is set the same way.
        label->setStyleSheet(QStringLiteral("QLabel { padding: 7px 10px; background: transparent; }"));
        setTextColor(label, theme.colors.onSurface);
        QWidget *input = nullptr;
        if (real) {
            const QString key = cells.at(index).key;
            auto *field = new QLineEdit(_grid);
            field->setObjectName(QStringLiteral("finance-target-cell-") + key);
            field->setText(_editor->cellText(key));
            field->setFont(sized(this, 13));
            field->setFixedHeight(fieldHeight);
            field->setFrame(false);
            field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            if (_editor->canWrite())
                field->setPlaceholderText(QStringLiteral("请输入"));
            QPalette palette = field->palette();
            palette.setColor(QPalette::PlaceholderText, theme.colors.outline);
            palette.setColor(QPalette::Text, theme.colors.onSurface);
            field->setPalette(palette);
            // `textEdited` fires for the user's input and not for `setText`, so filling a field is
            // never reported back as an edit. The key is captured by value because the cell list
            // is local.
            connect(field, &QLineEdit::textEdited, this, [this, key](const QString &text) {
                if (_editor)
                    _editor->edit(key, text);
            });
            _fields.insert(key, field);
            input = field;
        } else {
            // Blank places get an empty widget of the same height, so the last row keeps its
            // borders and column widths.
            input = new QWidget(_grid);
            input->setFixedHeight(fieldHeight);
        }
        _grid->place(label, input, int(index), columns);
    }
    // Recording the revision lets later changes leave the fields in place; a rebuild would cost
    // the user focus and cursor position.
    _revision = _editor->cellsRevision();
}

// Brings the widgets in line with the editor. It runs on every change signal, so it has to stay
// cheap and must not disturb a field being typed in.
void FinanceTargetDialog::sync()
{
    if (!_editor)
        return;
    const FinanceTargetEditor &editor = *_editor;
    const foundation::Theme &theme = foundation::AppPalette::of(this);
    // Comes first, because the loop below sets read-only state and background on the fields made
    // here.
    if (editor.cellsRevision() != _revision)
        rebuildGrid();

    const bool busy = editor.busy();
    // The selector rebuilds its menus on every change: only what moved is set.
    if (_shownYear != editor.year()) {
        _dates->setYear(editor.year());
        _shownYear = editor.year();
    }
    if (_shownMonth != editor.month()) {
        _dates->setMonth(editor.month());
        _shownMonth = editor.month();
    }
    _dates->setEnabled(!busy);
    _kinds->setSelected(editor.kind());
    _kinds->setEnabled(!busy);
    _body->setCurrentIndex(editor.loading() ? 0 : 1);

    // Fields stay visible but read-only when the editor is not editable, so their values can still
    // be read and copied.
    for (auto field = _fields.cbegin(); field != _fields.cend(); ++field) {
        field.value()->setReadOnly(!editor.editable());
        const bool invalid = editor.invalidKeys().contains(field.key());
        // For a key not yet recorded the default is the opposite of the current state, so the
        // comparison fails and a new field is styled once. After that only a flip gets past this
        // line.
        if (_shownInvalid.value(field.key(), !invalid) == invalid)
            continue;
        _shownInvalid.insert(field.key(), invalid);
        // The style sheet is set only when the state flips, so typing does not restyle every field.
        const QString background = invalid ? theme.colors.errorContainer.name(QColor::HexArgb) : QStringLiteral("transparent");
        field.value()->setStyleSheet(
            QStringLiteral("QLineEdit { border: none; padding: 0 10px; background: %1; }").arg(background));
    }

    // One message at a time: an editor error comes before the hint about invalid input, and that
    // before the note for the whole year, which alone uses the muted colour.
    QString message;
    QColor color = theme.colors.error;
    if (editor.error())
        message = *editor.error();
    else if (!editor.invalidKeys().isEmpty())
        message = invalidText;
    else if (!editor.month() && !editor.loading()) {
        message = yearNote;
        color = theme.colors.onSurfaceVariant;
    }
    _message->setText(message);
    setTextColor(_message, color);
    _message->setVisible(!message.isEmpty());
    // Hidden while a reload is under way, so it cannot be pressed twice for the same failure.
    _retry->setVisible(editor.loadFailed() && !editor.loading());

    if (_save) {
        _save->setLoading(editor.saving());
        // Saving is blocked during other work, while any field is invalid, and after a failed
        // load.
        _save->setEnabled(!busy && editor.invalidKeys().isEmpty() && !editor.loadFailed());
    }
}

// The selector's callback cannot await, so the coroutine is started here and runs detached.
void FinanceTargetDialog::changeYear(int year)
{
    foundation::detach(changeYearAfterAsking(year), "finance targets year");
}

// Moves the editor to `year`, asking first when edits would be lost. Choosing the current year
// again returns at once without a question.
QCoro::Task<> FinanceTargetDialog::changeYearAfterAsking(int year)
{
    const QPointer<FinanceTargetDialog> self(this);
    if (!_editor || year == _editor->year())
        co_return;
    if (_editor->dirty()) {
        auto *confirmation = new DiscardConfirmation;
        auto asking = showFinanceDialog<bool>(this, confirmation, true, QStringLiteral("finance-target-discard-route"));
        const std::optional<bool> answer = co_await std::move(asking);
        // The question can stay open for any length of time, so both the dialog and the editor are
        // checked again before use.
        if (!self || !_editor)
            co_return;
        // A confirmation that closes without a result counts as a refusal, so edits are dropped
        // only on an explicit true.
        if (!answer.value_or(false)) {
            sync();
            co_return;
        }
    }
    // The local guarded pointer stands in for the member, and nothing of the dialog is used after
    // the wait.
    const QPointer<FinanceTargetEditor> editor = _editor;
    co_await editor->changeYear(year);
}

// Saves through the editor and closes with true on success. After a failed save the dialog stays
// open with the input intact.
QCoro::Task<> FinanceTargetDialog::save()
{
    const QPointer<FinanceTargetDialog> self(this);
    const QPointer<FinanceTargetEditor> editor = _editor;
    if (!editor)
        co_return;
    // With nothing changed the button simply closes the dialog. The false tells the caller that
    // this click saved nothing.
    if (!editor->dirty()) {
        foundation::closeAppDialog(this, false);
        co_return;
    }
    const bool saved = co_await editor->save();
    // The dialog may have been closed and destroyed during the save, so `self` is tested before it
    // is passed on.
    if (saved && self)
        foundation::closeAppDialog(this, true);
}

// Paints just the rounded surface; the corners outside the 14 pixel radius stay unpainted.
void FinanceTargetDialog::paintEvent(QPaintEvent *)
{
    const foundation::Theme &theme = foundation::AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 14, 14);
    painter.fillPath(shape, theme.dialog.background);
}

// Resolves to true when anything was saved, so the caller knows to reload. `repository` is held by
// reference and must outlive the editor, which is used until this coroutine ends.
QCoro::Task<bool> showFinanceTargetDialog(QWidget *context, bool canWrite, RemoteFinanceTargets &repository,
                                          QDate today)
{
    auto *editor = new FinanceTargetEditor(repository, canWrite, today);
    // Loading runs detached, so the dialog can open at once and show the spinner meanwhile.
    foundation::detach(editor->load(), "finance targets load");
    auto *dialog = new FinanceTargetDialog(editor);
    auto showing = showFinanceDialog<bool>(context, dialog, true, QStringLiteral("finance-target-route"),
                                           QMargins(16, 16, 16, 16));
    const std::optional<bool> closed = co_await std::move(showing);
    // The close button may end the dialog during a save; its outcome still
    // decides whether the caller reloads.
    while (editor->saving())
        co_await qCoro(editor, &foundation::ChangeNotifier::changed);
    // Either source is enough. If the dialog is closed during a save, `closed` holds false, but
    // `savedAny()` still reports the save that finished afterwards.
    const bool saved = closed.value_or(false) || editor->savedAny();
    editor->dispose();
    // Deletion is deferred because this coroutine may have been resumed from the editor's own
    // change signal, which must return first.
    editor->deleteLater();
    co_return saved;
}

} // namespace quorvine::finance
