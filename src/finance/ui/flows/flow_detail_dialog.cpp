/*
 * Shows one finance record in a dialog and lets the user move to related records and back without
 * closing it. A change notice from the detail view model runs sync(), which rebuilds the title and
 * the edit row and picks the skeleton, the failure text or the content; content is built when the
 * record id changes. showRecord() and back() call freeze() before asking for the move, so the
 * dialog keeps its height meanwhile. The edit button closes the dialog with the shown id, which
 * showFinanceFlowDetail() matches against the loaded record before returning it.
 */
#include "finance/ui/flows/flow_detail_dialog.h"

#include "finance/finance_logging.h"
#include "finance/models/finance_codes.h"
#include "finance/models/finance_time.h"
#include "finance/models/flows/finance_detail_view_model.h"
#include "finance/ui/channel_icon.h"
#include "finance/ui/flows/flow_actor.h"
#include "finance/ui/flows/raw_data_dialog.h"
#include "finance/ui/flows/raw_data_title.h"
#include "finance/ui/flows/related_records_menu.h"
#include "foundation/api_failure.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/feedback/app_toast.h"
#include "foundation/components/feedback/skeleton_bar.h"
#include "foundation/components/feedback/skeleton_block.h"
#include "foundation/components/panels/value_block.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/flow_layout.h"
#include "foundation/ui/material_icons.h"
#include "foundation/ui/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>

using namespace quorvine::foundation;

namespace quorvine::finance {

namespace {

constexpr int dialogWidth = 480;
// Applied on both sides, it leaves 480 - 2 * 22 = 436 pixels for the content.
constexpr int inset = 22;

// For the word 开票, PENDING gives 待开票, COMPLETED gives 已开票, NO_NEED gives 无需开票 and an empty status
// gives 开票未知. An unknown code is shown as it came, so a new status stays visible.
QString statusCaption(const QString &word, const QString &status)
{
    if (status.isEmpty())
        return word + QStringLiteral("未知");
    if (status == QStringLiteral("PENDING"))
        return QStringLiteral("待") + word;
    if (status == QStringLiteral("COMPLETED"))
        return QStringLiteral("已") + word;
    if (status == QStringLiteral("NO_NEED"))
        return QStringLiteral("无需") + word;
    return status;
}

// Equal stretch gives both columns the same share of the width, and top alignment keeps the
// captions level when one side is taller. The layout makes the new row the parent of both widgets;
// the caller must place the row.
QWidget *pair(QWidget *left, QWidget *right)
{
    auto *row = new QWidget;
    auto *grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->addWidget(left, 0, 0, Qt::AlignTop);
    grid->addWidget(right, 0, 1, Qt::AlignTop);
    return row;
}

QWidget *divider()
{
    auto *box = new QWidget;
    box->setFixedHeight(26);
    auto *line = new QWidget(box);
    line->setObjectName(QStringLiteral("finance-detail-divider"));
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, AppPalette::of(box).dividerColor);
    line->setPalette(palette);
    auto *layout = new QVBoxLayout(box);
    // The margins and the line add up to the box height: 12 + 1 + 13 = 26. Change one and the
    // others must follow.
    layout->setContentsMargins(0, 12, 0, 13);
    line->setFixedHeight(1);
    layout->addWidget(line);
    return box;
}

// A status tile: the caption in the accent colour on a 10% fill.
class StatusTile final : public QLabel
{
public:
    explicit StatusTile(const QString &text)
        : QLabel(text)
    {
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        setContentsMargins(9, 10, 9, 10);
        QFont font = this->font();
        font.setPixelSize(15);
        setFont(font);
    }

protected:
    QColor accent() const
    {
        // Computed on each call, so a repaint after a switch between light and dark uses the right
        // colour.
        return QColor::fromRgba(AppPalette::of(this).isLight() ? 0xFF245BBDu : 0xFF94BDFFu);
    }

    // The text colour is set on showing because accent() looks at the widget, and in the
    // constructor the tile has no parent yet.
    void showEvent(QShowEvent *event) override
    {
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, accent());
        setPalette(palette);
        QLabel::showEvent(event);
    }

    void paintEvent(QPaintEvent *event) override
    {
        {
            // The painter lives in its own block so that it ends before QLabel::paintEvent() opens
            // another one on this widget; two active painters on one device are not allowed. The
            // fill comes first, so the text lies on top.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), 6, 6);
            painter.fillPath(path, withOpacity(accent(), 0.1));
        }
        QLabel::paintEvent(event);
    }
};

} // namespace

FlowDetailDialog::FlowDetailDialog(FinanceDetailViewModel *detail, std::optional<FinanceFlowSummary> summary,
                                   FlowDetailSettings settings, QWidget *parent)
    : QWidget(parent)
    , _detail(detail)
    , _summary(std::move(summary))
    , _settings(std::move(settings))
{
    setObjectName(QStringLiteral("finance-detail"));
    setFixedWidth(dialogWidth);
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(inset, inset, inset, inset);
    _inner = new QWidget(this);
    _inner->setObjectName(QStringLiteral("finance-detail-inner"));
    outer->addWidget(_inner);
    auto *column = new QVBoxLayout(_inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Holds just the label, which sync() throws away and rebuilds. The header keeps this box, so
    // the label can change its type without touching the header.
    _titleBox = new QWidget(_inner);
    // A layout built with a widget as its parent installs itself there and belongs to it, so no
    // pointer is kept; later code reaches it through layout().
    new QVBoxLayout(_titleBox);
    _titleBox->layout()->setContentsMargins(0, 0, 0, 0);
    auto *header = new AppDialogHeader(_titleBox, [this] { closeAppDialog(this); });
    header->closeButton()->setObjectName(QStringLiteral("finance-detail-close"));
    column->addWidget(header);
    column->addSpacing(18);

    _body = new QStackedWidget(_inner);
    _skeleton = buildSkeleton();
    // Added first, which makes it the current page of the stack until sync() chooses another.
    _body->addWidget(_skeleton);
    _failure = new QWidget;
    auto *failure = new QVBoxLayout(_failure);
    failure->setAlignment(Qt::AlignCenter);
    _failureText = new QLabel(_failure);
    _failureText->setObjectName(QStringLiteral("finance-detail-error"));
    _failureText->setTextFormat(Qt::PlainText);
    _failureText->setWordWrap(true);
    _failureText->setAlignment(Qt::AlignCenter);
    failure->addWidget(_failureText);
    failure->addSpacing(8);
    auto *retry = new ActionButton(QStringLiteral("重试详情"), [this] {
        if (_detail)
            detach(_detail->refresh(), "flow detail retry");
    });
    retry->setObjectName(QStringLiteral("finance-detail-retry"));
    failure->addWidget(retry, 0, Qt::AlignCenter);
    _failure->setMinimumHeight(110);
    _body->addWidget(_failure);
    column->addWidget(_body, 1);

    // Empty at first: sync() fills it with a placeholder, a working button or nothing, and hides
    // the row in the last case.
    _editRow = new QWidget(_inner);
    new QHBoxLayout(_editRow);
    _editRow->layout()->setContentsMargins(0, 16, 0, 0);
    column->addWidget(_editRow);

    // A null `detail` is accepted: nothing is connected, sync() returns at once and the dialog
    // stays on the skeleton.
    if (detail)
        connect(detail, &ChangeNotifier::changed, this, [this] { sync(); });
    sync();
}

// Gives the loaded record when its id is also the current one. If A is loaded while the current id
// is already B, the result is empty, so A is not presented as B.
std::optional<FinanceFlow> FlowDetailDialog::shownFlow() const
{
    if (!_detail)
        return std::nullopt;
    const std::optional<FinanceFlow> &loaded = _detail->loadedData();
    if (loaded && loaded->id == _detail->currentId())
        return loaded;
    return std::nullopt;
}

// Derives the whole view from the view model's present state and remembers no previous state
// beyond the built content and the frozen height. Loading, failure and success can therefore
// follow one another in any order.
void FlowDetailDialog::sync()
{
    if (!_detail)
        return;
    const std::optional<FinanceFlow> flow = shownFlow();
    const bool loading = _detail->loading();

    // The title: the shown flow, the list row until the first move, or none.
    QString title = QStringLiteral("收支记录详情");
    // Since freeze() is what sets _frozenHeight, a value there also means that the user has moved
    // to another record. The summary describes the record the dialog was opened with, so its title
    // no longer fits then.
    if (flow)
        title = flow->title;
    else if (_summary && !_frozenHeight)
        title = _summary->title;
    QLayout *titleLayout = _titleBox->layout();
    // takeAt() hands over the item but deleting an item does not delete its widget, so both are
    // deleted, the widget first because it is reached through the item.
    while (QLayoutItem *item = titleLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QLabel *label = nullptr;
    // The clickable title needs a finished load and at least one raw record. In other cases a
    // plain label is used, so there is nothing to open.
    if (!loading && flow && flow->channelRawData && !flow->channelRawData->records.isEmpty()) {
        // Copied so that the click handler keeps the data belonging to this title even if the view
        // model loads another record in the meantime.
        const FinanceChannelRawData raw = *flow->channelRawData;
        const QPointer<FlowDetailDialog> self(this);
        label = new RawDataTitle(title, [self, raw] {
            if (self)
                detach(RawDataDialog::show(self, raw), "raw channel data");
        }, _settings.scheduler, _titleBox);
        label->setObjectName(QStringLiteral("finance-detail-raw-title-") + flow->id.value());
    } else {
        label = new QLabel(title, _titleBox);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setObjectName(QStringLiteral("finance-detail-title"));
    }
    // Applied after the branch, so both kinds of title get the same size and weight.
    QFont large = label->font();
    large.setPixelSize(18);
    large.setWeight(QFont::DemiBold);
    label->setFont(large);
    titleLayout->addWidget(label);
    _title = label;

    // Loading is tested before the record, so a reload covers a record that is already loaded with
    // the skeleton.
    if (loading) {
        _body->setCurrentWidget(_skeleton);
    } else if (!flow) {
        // The fixed text covers the case of no record and no error from the view model, which
        // would otherwise leave the page blank.
        _failureText->setText(_detail->error().value_or(QStringLiteral("详情加载失败")));
        _body->setCurrentWidget(_failure);
    } else {
        // The page is tied to the record id. A notice for the id already built reuses the page,
        // and another id replaces it.
        if (!_content || _contentId != flow->id.value()) {
            if (_content) {
                _body->removeWidget(_content);
                // removeWidget() takes the page out of the stack without deleting it. Deletion
                // waits for the event loop because the move may have been started by a button or
                // menu on this very page, whose handler is still running.
                _content->deleteLater();
            }
            _content = new QScrollArea;
            _content->setObjectName(QStringLiteral("finance-detail-content"));
            _content->setFrameShape(QFrame::NoFrame);
            _content->setWidgetResizable(true);
            _content->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // The scroll area takes ownership of the widget, so deleting _content later also
            // deletes everything buildContent() made.
            _content->setWidget(buildContent(*flow));
            _contentId = flow->id.value();
            _body->addWidget(_content);
        }
        _body->setCurrentWidget(_content);
        _content->verticalScrollBar()->setValue(0);
    }

    // "编辑": a placeholder during the first load, the action for a shown flow.
    QLayout *editLayout = _editRow->layout();
    // Same clearing as for the title. The stretch added below has no widget, and deleting the
    // resulting null pointer does nothing.
    while (QLayoutItem *item = editLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The right to write is asked for on each run; a missing callback counts as no right.
    const bool write = _settings.canWrite && _settings.canWrite();
    AppButton *edit = nullptr;
    // During the first load a disabled button holds the place of the real one, so the row has its
    // height from the start. After a move the frozen height does that job and no placeholder is
    // made.
    if (write && loading && !_frozenHeight) {
        edit = new ActionButton(QStringLiteral("编辑"), {}, QStringLiteral("default"), false, false, foundation::glyphs::edit);
        edit->setObjectName(QStringLiteral("finance-edit-placeholder"));
        edit->setEnabled(false);
    } else if (write && !loading && flow) {
        const QPointer<FlowDetailDialog> self(this);
        edit = new ActionButton(QStringLiteral("编辑"), [self] {
            if (!self)
                return;
            // The record is looked up at the click, not when the button was made, so the id passed
            // on is the one shown at that moment. If none is shown, the dialog stays open.
            if (const std::optional<FinanceFlow> shown = self->shownFlow())
                closeAppDialog(self, QVariant::fromValue(shown->id.value()));
        }, QStringLiteral("default"), false, false, foundation::glyphs::edit);
        edit->setObjectName(QStringLiteral("finance-edit"));
    }
    if (edit) {
        // The cast relies on the constructor having made this layout a QHBoxLayout; QLayout itself
        // has no addStretch(). The stretch pushes the button to the right edge.
        static_cast<QHBoxLayout *>(editLayout)->addStretch(1);
        editLayout->addWidget(edit);
    }
    _editRow->setVisible(edit != nullptr);
    // Applied again after the pages and the edit row have changed. The body has the stretch factor
    // in this column, so it absorbs the height that a hidden or shown edit row frees or takes.
    if (_frozenHeight)
        _inner->setFixedHeight(*_frozenHeight);
}

// Follows the field order of buildContent(), so little shifts when the record arrives. A row added
// or moved there needs the same change here; the remark is left out because not every record has
// one.
QWidget *FlowDetailDialog::buildSkeleton()
{
    auto *block = new SkeletonBlock;
    block->setObjectName(QStringLiteral("finance-detail-skeleton"));
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const qreal line = SkeletonBar::lineHeight(this);
    // Builds a real caption over a grey bar. `minimum` raises the bar above the text line height
    // where needed: with a line of 14 and a minimum of 16 the bar is 16 high.
    const auto field = [line](const QString &label, qreal factor, qreal minimum = 0) {
        auto *box = new QWidget;
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(3);
        auto *caption = new QLabel(label, box);
        caption->setTextFormat(Qt::PlainText);
        QFont small = caption->font();
        small.setPixelSize(12);
        caption->setFont(small);
        layout->addWidget(caption);
        layout->addWidget(new SkeletonBar(factor, std::max(line, minimum), box));
        return box;
    };
    column->addWidget(pair(field(QStringLiteral("分类"), 0.5), field(QStringLiteral("渠道"), 0.4, 16)));
    column->addWidget(divider());
    column->addWidget(field(QStringLiteral("渠道方订单号（渠道方交易号）"), 0.7));
    column->addSpacing(12);
    column->addWidget(pair(field(QStringLiteral("金额"), 0.4), field(QStringLiteral("交易时间"), 0.7)));
    column->addWidget(divider());
    column->addWidget(pair(field(QStringLiteral("付款方"), 0.6), field(QStringLiteral("付款账号"), 0.7)));
    column->addSpacing(12);
    column->addWidget(pair(field(QStringLiteral("收款方"), 0.6), field(QStringLiteral("收款账号"), 0.7)));
    column->addWidget(divider());
    auto *statuses = new QWidget;
    auto *tiles = new QHBoxLayout(statuses);
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setSpacing(12);
    // One tile for each of the three states that buildContent() shows.
    for (int i = 0; i < 3; ++i) {
        auto *tile = new QWidget;
        // The 20 stands for the margins of 10 above and below the text in StatusTile.
        tile->setFixedHeight(QFontMetrics(font()).height() + 20);
        tile->setAutoFillBackground(true);
        QPalette palette = tile->palette();
        palette.setColor(QPalette::Window, withOpacity(AppPalette::of(this).colors.onSurface, 0.09));
        tile->setPalette(palette);
        tiles->addWidget(tile, 1);
    }
    column->addWidget(statuses);
    column->addWidget(divider());
    for (const QString &kind : {QStringLiteral("支付凭证"), QStringLiteral("发票凭证"), QStringLiteral("报销凭证")}) {
        column->addWidget(field(kind, 0.12));
        column->addSpacing(12);
    }
    column->addWidget(divider());
    column->addWidget(pair(field(QStringLiteral("添加时间"), 0.7), field(QStringLiteral("添加人"), 0.4)));
    column->addSpacing(12);
    column->addWidget(pair(field(QStringLiteral("上次修改"), 0.7), field(QStringLiteral("修改人"), 0.4)));
    column->addStretch(1);
    return block;
}

// Returns a widget without a parent, which sync() hands to the scroll area. The lambdas inside
// copy the ids and titles they need, because `flow` is a reference that need not last as long as
// the page.
QWidget *FlowDetailDialog::buildContent(const FinanceFlow &flow)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("finance-detail-") + flow.id.value());
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The label is also part of the object name, so renaming a label renames the field for any
    // lookup by name. `empty` is the text for a missing value.
    const auto value = [](const QString &label, const QString &text, QString empty = QStringLiteral("未记录")) {
        ValueBlockOptions options;
        options.emptyText = std::move(empty);
        auto *block = new ValueBlock(label, text, options);
        block->setObjectName(QStringLiteral("finance-detail-field-") + label);
        return block;
    };

    // The first filled source wins: the type of the linked channel account, then accountChannel,
    // then the flow's own channel. value_or() treats a missing accountChannel like an empty one,
    // so the dereference in the last branch is reached only when it has a value.
    const QString channel = flow.channelAccount && !flow.channelAccount->channelType.isEmpty()
                                ? flow.channelAccount->channelType
                                : flow.accountChannel.value_or(QString()).isEmpty() ? flow.channel
                                                                                     : *flow.accountChannel;
    ValueBlockOptions channelOptions;
    channelOptions.icon = channelIcon(channel, QStringLiteral("finance-detail-channel-badge"));
    auto *channelBlock = new ValueBlock(QStringLiteral("渠道"), financeChannelLabel(channel), channelOptions);
    channelBlock->setObjectName(QStringLiteral("finance-detail-field-渠道"));
    column->addWidget(pair(value(QStringLiteral("分类"), financeCategoryLabel(flow.categoryCode, flow.categoryName)),
                           channelBlock));
    column->addWidget(divider());

    auto *numberRow = new QWidget;
    auto *numbers = new QHBoxLayout(numberRow);
    numbers->setContentsMargins(0, 0, 0, 0);
    numbers->setSpacing(8);
    ValueBlockOptions copy;
    const QPointer<FlowDetailDialog> self(this);
    const QString numberLabel = QStringLiteral("渠道方订单号（渠道方交易号）");
    // Reports back to copied() with the same label that is shown, so the toast names the field the
    // user clicked.
    copy.onCopied = [self, numberLabel](bool ok) {
        if (self)
            self->copied(numberLabel, ok);
    };
    auto *number = new ValueBlock(numberLabel, flow.channelTransNo, copy);
    number->setObjectName(QStringLiteral("finance-detail-field-channel-number"));
    numbers->addWidget(number, 1);
    // Without children there is nothing to choose from, so no menu is made.
    if (!flow.children.isEmpty()) {
        auto *related = new RelatedRecordsMenu(
            flow.children,
            [self] {
                if (!self)
                    return QRect();
                // Worked out when the menu asks, in window coordinates, so it reflects the present
                // place and size of the dialog's inner area. A dialog that is gone gives an empty
                // rectangle.
                return QRect(self->_inner->mapTo(self->window(), QPoint(0, 0)), self->_inner->size());
            },
            [self](const DomainId &id) {
                if (self)
                    self->showRecord(id);
            },
            _settings.scheduler);
        numbers->addWidget(related, 0, Qt::AlignBottom);
    }
    // The button is part of the content page, so it is decided anew when a page is built for
    // another record.
    if (_detail && _detail->canGoBack()) {
        auto *back = AppButton::textButton(QStringLiteral("返回"));
        back->setObjectName(QStringLiteral("finance-detail-back"));
        back->setOnPressed([self] {
            if (self)
                self->back();
        });
        numbers->addWidget(back, 0, Qt::AlignBottom);
    }
    column->addWidget(numberRow);
    column->addSpacing(12);
    column->addWidget(pair(value(QStringLiteral("金额"), QStringLiteral("¥") + flow.amount.yuan()),
                           value(QStringLiteral("交易时间"), financeFormTime(flow.paidAt))));
    column->addWidget(divider());
    // An account that is empty or just spaces falls back to the payer id. The test trims, but an
    // account that passes is shown untrimmed.
    const QString payerAccount = flow.displayPayerAccount().trimmed().isEmpty() ? flow.payerId
                                                                                : flow.displayPayerAccount();
    const QString payeeAccount = flow.displayPayeeAccount().trimmed().isEmpty() ? flow.payeeId
                                                                                : flow.displayPayeeAccount();
    // Parties pass an empty placeholder in place of the default 未记录, so a missing name or account
    // is not labelled as unrecorded.
    column->addWidget(pair(value(QStringLiteral("付款方"), flow.displayPayerName(), QString()),
                           value(QStringLiteral("付款账号"), payerAccount, QString())));
    column->addSpacing(12);
    column->addWidget(pair(value(QStringLiteral("收款方"), flow.displayPayeeName(), QString()),
                           value(QStringLiteral("收款账号"), payeeAccount, QString())));
    // The spacing belongs to the optional row, so a record without a remark leaves no gap.
    if (!flow.remark.isEmpty()) {
        column->addSpacing(12);
        column->addWidget(value(QStringLiteral("备注"), flow.remark));
    }
    column->addWidget(divider());

    auto *statuses = new QWidget;
    auto *tiles = new QHBoxLayout(statuses);
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setSpacing(12);
    // The order of the tiles, each word paired with its status; statusCaption() joins the two.
    const QList<std::pair<QString, QString>> states{{QStringLiteral("开票"), flow.invoiceStatus},
                                                    {QStringLiteral("报销"), flow.reimbursementStatus},
                                                    {QStringLiteral("入账"), flow.taxStatus}};
    for (const auto &[word, status] : states) {
        auto *tile = new StatusTile(statusCaption(word, status));
        tile->setObjectName(QStringLiteral("finance-detail-status-") + word);
        tiles->addWidget(tile, 1);
    }
    column->addWidget(statuses);
    column->addWidget(divider());

    // The gallery: every asset once, named after its first place.
    const QList<std::pair<QString, QList<DomainId>>> kinds{{QStringLiteral("支付凭证"), flow.paymentAssetIds},
                                                           {QStringLiteral("发票凭证"), flow.invoiceAssetIds},
                                                           {QStringLiteral("报销凭证"), flow.reimbursementAssetIds}};
    // Filled completely before the first tile is made, because each tile is given the whole list.
    // If asset X is payment proof 1 and invoice proof 2, it enters once, at index 0 under the
    // payment name, and both tiles point to index 0.
    QList<FilePreviewItem> gallery;
    QHash<QString, qsizetype> galleryIndex;
    // The loaders below can be called after the dialog has closed, so they hold the view model
    // weakly and keep their own copies of the ids.
    const QPointer<FinanceDetailViewModel> detail = _detail;
    const DomainId flowId = flow.id;
    for (const auto &[kind, ids] : kinds) {
        for (qsizetype n = 0; n < ids.size(); ++n) {
            const DomainId asset = ids.at(n);
            if (galleryIndex.contains(asset.value()))
                continue;
            galleryIndex.insert(asset.value(), gallery.size());
            // Both loaders are plain functions that pass on the view model's task, as they contain
            // no co_return. A closed preview is therefore thrown at the call itself, not when the
            // task is awaited. Positions count from 1.
            gallery.append(proofItem(
                ProofPosition{kind, static_cast<int>(n + 1)},
                [detail, flowId, asset]() -> QCoro::Task<PickedFile> {
                    if (!detail)
                        throw ApiFailure(QStringLiteral("凭证预览已关闭"));
                    return detail->previews().loadOriginal(flowId, asset);
                },
                [detail, flowId, asset](qint64 page, bool thumbnail, bool refresh) -> QCoro::Task<FinanceProofPreview> {
                    if (!detail)
                        throw ApiFailure(QStringLiteral("凭证预览已关闭"));
                    return detail->previews().loadProof(flowId, asset, page, thumbnail, refresh);
                }));
        }
    }
    const QString flowTitle = flow.title;
    for (const auto &[kind, ids] : kinds) {
        auto *caption = new QLabel(kind);
        caption->setTextFormat(Qt::PlainText);
        column->addWidget(caption);
        column->addSpacing(5);
        // A kind without proofs keeps its caption and says 无, so the three sections appear for any
        // record.
        if (ids.isEmpty()) {
            auto *none = new QLabel(QStringLiteral("无"));
            none->setObjectName(QStringLiteral("finance-detail-no-") + kind);
            column->addWidget(none);
        } else {
            auto *area = new QWidget;
            auto *flowLayout = new FlowLayout(area, 8, 8);
            for (qsizetype n = 0; n < ids.size(); ++n) {
                // The lookup finds each id, since the first pass entered them all. The tile
                // carries its own kind and number, while the index leads to the shared gallery
                // entry.
                const qsizetype at = galleryIndex.value(ids.at(n).value());
                auto *tile = new ProofPreviewTile(ProofPosition{kind, static_cast<int>(n + 1)},
                                                  [flowTitle] { return flowTitle; }, gallery, at, false,
                                                  _settings.viewer, area);
                tile->setObjectName(QStringLiteral("finance-detail-proof-") + ids.at(n).value());
                tile->setFixedSize(134, 100);
                flowLayout->addWidget(tile);
            }
            column->addWidget(area);
        }
        column->addSpacing(12);
    }
    column->addWidget(divider());

    const FlowActor creator = flowCreator(flow);
    const FlowActor updater = flowUpdater(flow);
    const auto actor = [](const QString &label, const FlowActor &person) {
        ValueBlockOptions options;
        // The option is left untouched without a tool tip, so the block keeps its default.
        if (!person.toolTip.isEmpty())
            options.toolTip = person.toolTip;
        auto *block = new ValueBlock(label, person.value, options);
        block->setObjectName(QStringLiteral("finance-detail-field-") + label);
        return block;
    };
    column->addWidget(pair(value(QStringLiteral("添加时间"), financeFormTime(flow.createdAt)),
                           actor(QStringLiteral("添加人"), creator)));
    column->addSpacing(12);
    column->addWidget(pair(value(QStringLiteral("上次修改"), financeFormTime(flow.updatedAt)),
                           actor(QStringLiteral("修改人"), updater)));
    // The scroll area stretches this widget to its own height; the stretch takes the surplus, so
    // the fields stay together at the top.
    column->addStretch(1);
    return content;
}

// Pins the inner area to its present height, so a longer or shorter record scrolls or leaves room
// and the dialog does not jump. A second move reads the height already fixed and keeps it. The
// stored value also tells sync() that the first record has been left.
void FlowDetailDialog::freeze()
{
    _frozenHeight = _inner->height();
    _inner->setFixedHeight(*_frozenHeight);
}

// Ignored while the dialog is hidden, where there is no layout worth keeping.
void FlowDetailDialog::showRecord(const DomainId &id)
{
    if (!isVisible() || !_detail)
        return;
    // Must come before the move is started: the view model's notice runs sync(), which may swap
    // the page, and the height read afterwards could be that of the skeleton.
    freeze();
    detach(_detail->showRecord(id), "flow detail record");
}

// Keeps the order of showRecord(): the height is frozen first, then the move begins.
void FlowDetailDialog::back()
{
    if (!isVisible() || !_detail)
        return;
    freeze();
    detach(_detail->back(), "flow detail back");
}

void FlowDetailDialog::copied(const QString &label, bool ok)
{
    if (!isVisible())
        return;
    // Showing a toast can throw. By now the copy has succeeded or failed on its own, so a toast
    // that cannot be shown is logged and goes no further.
    try {
        if (ok)
            AppToast::success(this, label + QStringLiteral("已复制"));
        else
            AppToast::error(this, QStringLiteral("复制失败，请重试"));
    } catch (const std::exception &noHost) {
        qCWarning(lcFinance) << "copy toast:" << noHost.what();
    }
}

// Resolves to the record to edit, or to nothing when the dialog closes without that choice.
// `context` and `detail` are raw pointers and are not used after the wait.
QCoro::Task<std::optional<FinanceFlow>> showFinanceFlowDetail(QWidget *context, FinanceDetailViewModel *detail,
                                                              std::optional<FinanceFlowSummary> summary,
                                                              FlowDetailSettings settings)
{
    // The view model may be deleted while the dialog is open, so it is checked through this
    // pointer after the wait.
    const QPointer<FinanceDetailViewModel> guarded(detail);
    auto *dialog = new FlowDetailDialog(detail, std::move(summary), std::move(settings));
    AppDialogSettings dialogSettings;
    dialogSettings.key = QStringLiteral("finance-detail-route");
    auto showing = showAppDialog<QString>(context, dialog, std::move(dialogSettings));
    const std::optional<QString> chosen = co_await std::move(showing);
    if (!chosen || !guarded)
        co_return std::nullopt;
    // "编辑" names the shown flow; it is still the detail's loaded one.
    const std::optional<FinanceFlow> &loaded = guarded->loadedData();
    // If another record has been loaded by now, the ids differ and the result is empty, so the
    // caller does not edit a record the user did not choose. Returning the value copies it out of
    // the view model.
    if (loaded && loaded->id.value() == *chosen)
        co_return loaded;
    co_return std::nullopt;
}

} // namespace quorvine::finance
