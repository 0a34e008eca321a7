/*
 * Lets an operator pick one user from a searched, paged list, enter a rate and submit both behind
 * a password prompt. The view model holds the selection, the page and the loading and saving
 * flags; its change signal runs sync(), which redraws the widgets from that state, so a click on a
 * row only alters the model. Submitting is a coroutine that checks the rate, awaits the password
 * and then the submit callback, and closes the dialog when that answers true. Callbacks and
 * resumed code reach the dialog through QPointer, since it may be gone by then.
 */
#include "marketing/ui/kols/kol_add_dialog.h"

#include "foundation/admin_password.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/dialog_action_button.h"
#include "foundation/components/dialogs/admin_password_dialog.h"
#include "foundation/components/dialogs/app_alert_dialog.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/feedback/error_toast_listener.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/pager/follow_pages.h"
#include "foundation/components/pager/table_pagination.h"
#include "foundation/components/panels/management_toolbar.h"
#include "foundation/failure_message.h"
#include "foundation/ui/app_palette.h"
#include "marketing/models/marketing_candidate_view_model.h"
#include "marketing/models/marketing_view_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace quorvine::marketing {

using namespace foundation;

namespace {

constexpr int contentWidth = 440;
constexpr int maximumContentHeight = 550;
constexpr int windowMargin = 200;

// Plain text format keeps Qt from reading markup in a nickname as rich text. Mouse transparency
// lets a click on the text reach the row button underneath.
QLabel *plainLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

KolCandidateRow::KolCandidateRow(const KolCandidate &candidate, bool selected, QWidget *parent)
    : QAbstractButton(parent)
    , _selected(selected)
{
    setObjectName(QStringLiteral("candidate-") + candidate.userId.value());
    setAccessibleName(candidate.nickname);
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    // The radio button is only an indicator: it takes neither focus nor clicks. Each mark has its
    // own row as parent, so Qt's auto-exclusive grouping never links two rows; a single mark is
    // checked because syncList() compares user ids.
    auto *mark = new QRadioButton;
    mark->setChecked(selected);
    mark->setFocusPolicy(Qt::NoFocus);
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(mark);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(plainLabel(candidate.nickname));
    QLabel *id = plainLabel(QStringLiteral("用户 ID：") + candidate.userId.value());
    // Disabled only for the greyed look. An explicitly disabled child stays so when syncList()
    // enables the row.
    id->setEnabled(false);
    texts->addWidget(id);
    row->addLayout(texts, 1);
}

// Paints just the tint behind a selected row; the labels and the mark are child widgets and draw
// themselves on top.
void KolCandidateRow::paintEvent(QPaintEvent *)
{
    if (!_selected)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor highlight = AppPalette::of(this).colors.primary;
    highlight.setAlphaF(0.12);
    painter.setPen(Qt::NoPen);
    painter.setBrush(highlight);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
}

KolAddDialog::KolAddDialog(MarketingCandidateViewModel *model, KolSubmission submit, QSize window, QWidget *parent)
    : QWidget(parent)
    , _model(model)
    , _submit(std::move(submit))
{
    setObjectName(QStringLiteral("kol-add-dialog"));
    const QPointer<KolAddDialog> self(this);
    auto *header = new AppDialogHeader(QStringLiteral("添加 KOL"), [self] {
        if (self)
            closeAppDialog(self);
    });

    auto *content = new QWidget;
    // The height follows the window within 0 to 550: a 700 high window gives 500, a 1000 high one
    // gives 550, and an invalid QSize (height -1) gives 0 instead of a negative size.
    content->setFixedSize(contentWidth, std::max(0, std::min(maximumContentHeight, window.height() - windowMargin)));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    ManagementToolbarOptions options;
    options.searchHint = QStringLiteral("搜索用户昵称");
    options.searchKey = QStringLiteral("kol-candidate-search");
    options.maxSearchLength = 80;
    options.onSearch = [self](const QString &text) {
        if (self && self->_model)
            detach(self->_model->search(text), "candidates search");
    };
    _search = new ManagementToolbar(std::move(options));
    column->addWidget(_search);

    // sync() selects these pages by number, so the order of the addWidget calls matters: 0 is the
    // loading text, 1 the list with its pager, 2 a blank page.
    _body = new QStackedWidget;
    QLabel *loading = plainLabel(QStringLiteral("正在加载…"));
    loading->setObjectName(QStringLiteral("kol-candidates-loading"));
    loading->setAlignment(Qt::AlignCenter);
    _body->addWidget(loading);
    auto *listBox = new QWidget;
    auto *listColumn = new QVBoxLayout(listBox);
    listColumn->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *rows = new QWidget;
    _rows = new QVBoxLayout(rows);
    _rows->setContentsMargins(0, 0, 0, 0);
    _rows->setSpacing(4);
    // This stretch must stay the last item: it pushes short lists to the top, and syncList()
    // counts on it when clearing and inserting rows.
    _rows->addStretch(1);
    scroll->setWidget(rows);
    listColumn->addWidget(scroll, 1);
    _pager = new TablePagination;
    _pager->setObjectName(QStringLiteral("kol-candidates-pager"));
    foundation::followPages(_pager, _model.data(), "candidates page", "candidates page size");
    listColumn->addWidget(_pager);
    _body->addWidget(listBox);
    _body->addWidget(new QWidget);
    column->addWidget(_body, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(12);
    AppTextFieldOptions rateOptions;
    rateOptions.keyboardType = InputKind::Number;
    rateOptions.decoration.labelText = QStringLiteral("分成比例");
    rateOptions.decoration.hintText = QStringLiteral("请输入 0～100 的整数");
    rateOptions.decoration.suffixText = QStringLiteral("%");
    _rate = new AppTextField(std::move(rateOptions));
    _rate->setObjectName(QStringLiteral("create-kol-rate"));
    // Typing clears the message left by a failed check or a failed submission.
    _rate->setOnChanged([self](const QString &) {
        if (self)
            self->_rate->setErrorText(std::nullopt);
    });
    bottom->addWidget(_rate, 1);
    // Starts without a press handler; sync() installs one when a submission is possible.
    _add = new DialogActionButton(QStringLiteral("添加"), {}, QStringLiteral("primary"));
    _add->setObjectName(QStringLiteral("create-kol-submit"));
    bottom->addWidget(_add, 0, Qt::AlignTop);
    column->addLayout(bottom);

    auto *surface = new AppAlertDialog(header, content, {});
    surface->setMaximumWidth(QWIDGETSIZE_MAX);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(surface);

    if (_model) {
        connect(_model, &ChangeNotifier::changed, this, [this] { sync(); });
        new ErrorToastListener(this, _model, [model = QPointer<MarketingCandidateViewModel>(_model)] {
            return model ? model->error() : std::optional<QString>();
        });
    }
    // Shows the state the model already has, since the signal reports only later changes.
    sync();
}

// The input controls are updated first because the page choice below returns early while loading
// or without data.
void KolAddDialog::sync()
{
    if (!_model)
        return;
    const bool saving = _model->saving();
    _search->setToolbarEnabled(!saving);
    _rate->setFieldEnabled(!saving);
    _add->setBusy(saving);
    const QPointer<KolAddDialog> self(this);
    // Add gets its handler only with a selection and no load running; otherwise an empty function
    // replaces the earlier one.
    if (_model->selected() && !_model->loading())
        _add->setOnPressed([self] {
            if (self)
                self->submit();
        });
    else
        _add->setOnPressed({});
    // Loading is tested before data, so rows of an earlier page are not shown while a new one is
    // read.
    if (_model->loading()) {
        _body->setCurrentIndex(0);
        return;
    }
    if (!_model->data()) {
        _body->setCurrentIndex(2);
        return;
    }
    _body->setCurrentIndex(1);
    syncList();
}

void KolAddDialog::syncList()
{
    // Stops at one item, which is the trailing stretch.
    while (_rows->count() > 1) {
        QLayoutItem *item = _rows->takeAt(0);
        if (QWidget *row = item->widget()) {
            // takeAt() removes only the layout item, so the widget would stay visible until
            // deleted. Deletion is deferred because this may run inside the clicked signal of that
            // very row.
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    const MarketingCandidateViewModel::Page page = *_model->data();
    const std::optional<KolCandidate> &selected = _model->selected();
    const QPointer<MarketingCandidateViewModel> model(_model);
    int index = 0;
    for (const KolCandidate &candidate : page.items) {
        auto *row = new KolCandidateRow(candidate, selected && selected->userId == candidate.userId);
        row->setEnabled(!_model->saving());
        // The candidate is captured by value, as the loop's page copy ends with this function
        // while the row lives on.
        connect(row, &QAbstractButton::clicked, this, [model, candidate] {
            if (model)
                model->select(candidate);
        });
        // Rows go in ahead of the stretch: three candidates take positions 0 to 2 and the stretch
        // moves to 3.
        _rows->insertWidget(index++, row);
    }
    _pager->setState(_model->page(), _model->pageSize(), page.total, _model->loading() || _model->saving());
}

void KolAddDialog::submit()
{
    detach(run(this), "KOL add");
}

// Static, with the pointer held in the coroutine frame, so the dialog may be destroyed at any
// suspension; `self` is tested again after each co_await before use.
QCoro::Task<> KolAddDialog::run(QPointer<KolAddDialog> self)
{
    if (!self || !self->_model || !self->_submit)
        co_return;
    if (QWidget *focused = self->focusWidget())
        focused->clearFocus();
    const QString text = self->_rate->text();
    // The result is set even when there is no error, which clears an older message. The selection
    // is tested here too, because submit() is public and can be called without the button's
    // handler.
    const std::optional<QString> error = MarketingViewModel::rateError(text);
    self->_rate->setErrorText(error);
    if (error || !self->_model->selected())
        co_return;
    auto asking = showAdminPasswordDialog(self);
    // No digits means no password was given: the coroutine ends quietly and the dialog keeps its
    // input.
    std::optional<QString> digits = co_await std::move(asking);
    if (!digits || !self)
        co_return;
    try {
        // Sends the text that passed the check, not a fresh read of the field. The call sits
        // inside the try so that an exception thrown before the first suspension is also shown
        // under the rate.
        auto submitting = self->_submit(text, AdminPassword(std::move(*digits)));
        const bool made = co_await std::move(submitting);
        if (made && self)
            closeAppDialog(self, true);
    } catch (const std::exception &failure) {
        if (self)
            self->_rate->setErrorText(failureMessage(failure));
    }
}

// Completes on closing, and drops the dialog's bool result. Without a context the size is invalid
// and the content height becomes 0.
QCoro::Task<> showKolAdd(QWidget *context, MarketingCandidateViewModel *model, KolSubmission submit)
{
    const QWidget *window = context ? context->window() : nullptr;
    auto *dialog = new KolAddDialog(model, std::move(submit), window ? window->size() : QSize());
    AppDialogSettings settings;
    settings.key = QStringLiteral("kol-add-route");
    auto waiting = showAppDialog<bool>(context, dialog, std::move(settings));
    co_await std::move(waiting);
}

} // namespace quorvine::marketing
