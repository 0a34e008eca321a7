/*
 * Shows the payout record of one withdrawal request: its fields in groups, then its screenshots,
 * which open in the file preview. reload() shows the spinner and starts read(), which fetches the
 * detail through the view model and ends in showRecord() or showFailure(). The retry button on the
 * failure page runs the same path again. A generation number ties a read to the reload that
 * started it, so a late answer cannot replace a newer one. The payee's data comes from the request
 * the dialog was opened with, the payer's and the screenshots from the fetched detail.
 */
#include "marketing/ui/withdrawals/withdrawal_record_dialog.h"

#include "foundation/async/task.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dialogs/app_alert_dialog.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/feedback/app_toast.h"
#include "foundation/components/feedback/tool_tip_text.h"
#include "foundation/components/indicators/app_spinner.h"
#include "foundation/components/media/glyph_icon.h"
#include "foundation/components/media/module_icon.h"
#include "foundation/components/media/retrying_network_image.h"
#include "foundation/components/preview/file_preview.h"
#include "foundation/failure_message.h"
#include "foundation/files/preview_file.h"
#include "foundation/network/image_source.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/flow_layout.h"
#include "foundation/ui/ui_metrics.h"
#include "marketing/models/marketing_withdraw_requests_view_model.h"
#include "marketing/ui/marketing_texts.h"
#include "marketing/ui/withdrawals/withdraw_requests_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <exception>

namespace quorvine::marketing {

using namespace foundation;

namespace {

// The dialog's padding and the record's scroll bar.
constexpr int contentWidth = WithdrawalRecordDialog::dialogWidth - 48 - 16;
// The least height of the scroll area, not a fixed one; a longer record scrolls.
constexpr int recordHeight = 480;
// Multiplied by the interface scale before it is compared with the content width in showRecord().
constexpr int twoColumnWidth = 380;
constexpr QSize thumbnailSize{148, 104};
//! The material "account_balance_wallet" and "zoom_in" glyphs.
constexpr char32_t walletGlyph = 0xe850;
constexpr char32_t zoomGlyph = 0xe8ff;

// One labelled value of the record. The glyph comes last and has a default, so that a field
// without one can be written as just a label and a value.
struct Field
{
    QString label;
    std::optional<QString> value;
    std::optional<char32_t> glyph = std::nullopt;
};

// Plain text format shows names and accounts as they are, even if they contain markup characters.
// Mouse selection lets values such as a transaction number be copied.
QLabel *selectableText(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QWidget *fieldWidget(const Field &field, int width, const QColor &muted)
{
    auto *box = new QWidget;
    box->setFixedWidth(width);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QLabel *caption = selectableText(field.label);
    QFont small = caption->font();
    small.setPixelSize(12);
    caption->setFont(small);
    // Disabling the caption draws it in the palette's disabled colour, and also means that its
    // text cannot be selected, unlike the value's.
    caption->setEnabled(false);
    column->addWidget(caption);
    // A missing value and an empty one both show as "未记录". This covers the times too, since
    // marketingTime() returns an empty string for an instant that is not there.
    const bool recorded = field.value && !field.value->isEmpty();
    QLabel *value = selectableText(recorded ? *field.value : QStringLiteral("未记录"));
    value->setObjectName(QStringLiteral("withdrawal-field-") + field.label);
    if (field.glyph) {
        auto *row = new QHBoxLayout;
        row->setSpacing(4);
        row->addWidget(new GlyphIcon(*field.glyph, 16, muted));
        row->addWidget(value, 1);
        column->addLayout(row);
    } else {
        column->addWidget(value);
    }
    return box;
}

QWidget *divider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

//! A clickable screenshot tile.
class Thumbnail final : public QFrame
{
public:
    explicit Thumbnail(std::function<void()> onClick)
        : _onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A left click counts only if the button is released inside the tile, so dragging off it
        // before letting go cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onClick)
            _onClick();
    }

private:
    std::function<void()> _onClick;
};

// Wraps one screenshot address as a preview of a single page. It awaits nothing; the URL is taken
// by value so that the coroutine owns it.
QCoro::Task<FilePreviewPage> screenshotPage(QString url)
{
    FilePreviewPage page;
    page.image = ImageSource::fromUrl(std::move(url));
    page.pages = 1;
    co_return page;
}

} // namespace

WithdrawalRecordDialog::WithdrawalRecordDialog(MarketingWithdrawRequestsViewModel *model, KolWithdrawRequest request,
                                               WithdrawalRecordFiles files, QWidget *parent)
    : QWidget(parent)
    , _model(model)
    , _request(std::move(request))
    , _files(std::move(files))
{
    setObjectName(QStringLiteral("marketing-withdrawal-detail-dialog"));
    const QPointer<WithdrawalRecordDialog> self(this);
    auto *tile = new QFrame;
    tile->setObjectName(QStringLiteral("withdrawal-record-icon"));
    tile->setFixedSize(40, 40);
    auto *tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->addWidget(new ModuleIcon(QStringLiteral("增长营销"), 24), 0, Qt::AlignCenter);
    auto *header = new AppDialogHeader(QStringLiteral("提现记录"), [self] {
        if (self)
            closeAppDialog(self);
    }, tile);

    // Page 0 is the spinner and page 1 the failure text. showRecord() adds the record behind them,
    // so these two indexes stay valid.
    _body = new QStackedWidget;
    auto *loading = new QWidget;
    loading->setObjectName(QStringLiteral("withdrawal-record-loading"));
    loading->setAccessibleName(QStringLiteral("正在加载详情"));
    auto *centre = new QVBoxLayout(loading);
    auto *spinner = new AppSpinner;
    spinner->setDiameter(36);
    spinner->setColor(AppPalette::of(this).colors.primary);
    centre->addWidget(spinner, 0, Qt::AlignCenter);
    _body->addWidget(loading);

    auto *failed = new QWidget;
    auto *failedColumn = new QVBoxLayout(failed);
    _failure = selectableText(QString());
    _failure->setObjectName(QStringLiteral("withdrawal-record-failure"));
    _failure->setAlignment(Qt::AlignCenter);
    failedColumn->addWidget(_failure);
    AppButton *retry = AppButton::textButton(QStringLiteral("重试"), QStringLiteral("primary"));
    retry->setObjectName(QStringLiteral("withdrawal-record-retry"));
    retry->setOnPressed([self] {
        if (self)
            self->reload();
    });
    failedColumn->addWidget(retry, 0, Qt::AlignCenter);
    _body->addWidget(failed);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 12, 0, 0);
    column->addWidget(_body, 1);
    auto *surface = new AppAlertDialog(header, content, {});
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(surface);
    // Only the width is fixed; the height is left to the content, which changes between the
    // spinner and the record.
    setFixedWidth(dialogWidth);
    // Has to come last: it switches pages at once, and a read that ends without waiting would go
    // straight on to fill the failure label or add the record.
    reload();
}

// Used for both the first load and a retry.
void WithdrawalRecordDialog::reload()
{
    _body->setCurrentIndex(0);
    // Raising the number makes earlier reads stale. If a reload raises it from 1 to 2, an answer
    // to read 1 that arrives afterwards is dropped.
    detach(read(this, ++_generation), "withdrawal record");
}

// Fetches the detail and shows the outcome. It is static with a guarded pointer because the dialog
// can be closed before the answer arrives.
QCoro::Task<> WithdrawalRecordDialog::read(QPointer<WithdrawalRecordDialog> self, quint64 generation)
{
    if (!self || !self->_model)
        co_return;
    std::optional<KolWithdrawalDetail> detail;
    QString failure;
    // A failed fetch becomes a message for the failure page instead of leaving the coroutine;
    // `detail` then stays empty, which selects that page below.
    try {
        auto reading = self->_model->withdrawalDetail(self->_request);
        detail = co_await std::move(reading);
    } catch (const std::exception &caught) {
        failure = failureMessage(caught);
    }
    // Checked after the wait and before any widget is touched: the dialog may be gone, or a newer
    // reload may have taken over.
    if (!self || generation != self->_generation)
        co_return;
    if (detail)
        self->showRecord(*detail);
    else
        self->showFailure(failure);
}

void WithdrawalRecordDialog::showFailure(const QString &message)
{
    _failure->setText(message);
    _body->setCurrentIndex(1);
}

void WithdrawalRecordDialog::showRecord(const KolWithdrawalDetail &detail)
{
    // Taking a page out of the stack does not delete it, so the old record is released explicitly.
    // deleteLater() puts that off until control is back in the event loop.
    if (_record) {
        _body->removeWidget(_record);
        _record->deleteLater();
    }
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("withdrawal-record"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    auto *record = new QWidget;
    auto *column = new QVBoxLayout(record);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // At a scale of 1.5 the content must be at least 570 wide for two columns; below that the
    // fields stand one under the other.
    const bool twoColumns = contentWidth >= twoColumnWidth * UiMetrics::scale();
    // Each of two columns gives up 8, half of the gap of 16 in the flow layout. A content width of
    // 400 would give 192 + 16 + 192, which fits exactly; wider fields would wrap into one column.
    const int fieldWidth = twoColumns ? contentWidth / 2 - 8 : contentWidth;
    // The order here is the order on screen, and a divider follows each group. The labels also end
    // up in the value widgets' object names, so changing one changes the name it can be found by.
    const QList<QList<Field>> groups{
        {{QStringLiteral("渠道"), WithdrawRequestsDialog::channelLabel(_request.paymentChannel), walletGlyph},
         {QStringLiteral("提现金额"), QStringLiteral("¥") + _request.amount},
         {QStringLiteral("申请时间"), marketingTime(_request.requestedAt)},
         {QStringLiteral("完成时间"), marketingTime(detail.paidAt)}},
        {{QStringLiteral("收款账号昵称"), _request.payeeNickname},
         {QStringLiteral("收款账号"), _request.payeeAccount},
         {QStringLiteral("真实姓名"), _request.payeeName}},
        {{QStringLiteral("转款账号昵称"), detail.payerName},
         {QStringLiteral("转款账号"), detail.payerAccount},
         {QStringLiteral("转款处理人"), _request.handlerName},
         {QStringLiteral("渠道交易号"), detail.channelTransactionNo}},
    };
    for (const QList<Field> &group : groups) {
        auto *box = new QWidget;
        auto *flow = new FlowLayout(box, 16, 12);
        for (const Field &field : group)
            flow->addWidget(fieldWidget(field, fieldWidth, AppPalette::of(this).colors.onSurfaceVariant));
        column->addWidget(box);
        column->addWidget(divider());
    }

    if (detail.screenshotUrls.isEmpty()) {
        QLabel *none = selectableText(QStringLiteral("暂无截图凭证"));
        none->setObjectName(QStringLiteral("withdrawal-no-screenshots"));
        none->setEnabled(false);
        column->addWidget(none);
    } else {
        // The whole list is built before the first tile, because each tile passes all items and
        // its own index to the preview.
        QList<FilePreviewItem> items;
        // Item numbers start at 1 while list indexes start at 0.
        for (qsizetype i = 0; i < detail.screenshotUrls.size(); ++i)
            items.append(screenshotItem(detail.screenshotUrls.at(i), int(i + 1), _files.downloads));
        auto *box = new QWidget;
        auto *flow = new FlowLayout(box, 8, 8);
        for (qsizetype i = 0; i < detail.screenshotUrls.size(); ++i)
            flow->addWidget(thumbnail(items, int(i), detail.screenshotUrls.at(i)));
        column->addWidget(box);
    }
    column->addStretch(1);
    // setWidget() can switch on the background fill of the widget it takes over, so the reset
    // below must come after it.
    scroll->setWidget(record);
    // The record lies on the dialog's own surface (the scroll area fills its widget otherwise).
    record->setAutoFillBackground(false);
    scroll->setMinimumHeight(recordHeight);
    // Remembered so that the next showRecord() can remove this page.
    _record = scroll;
    _body->addWidget(scroll);
    _body->setCurrentWidget(scroll);
}

// Builds the tile of one screenshot. `index` must be valid in `items`, as it is used without a
// range check.
QWidget *WithdrawalRecordDialog::thumbnail(const QList<FilePreviewItem> &items, int index, const QString &url)
{
    const QPointer<WithdrawalRecordDialog> self(this);
    // The handler keeps its own copy of the items, since the caller's list ends with showRecord().
    auto *tile = new Thumbnail([self, items, index] {
        if (self)
            detach(preview(self, items, index), "screenshot preview");
    });
    tile->setObjectName(QStringLiteral("withdrawal-screenshot-") + QString::number(index + 1));
    tile->setFixedSize(thumbnailSize);
    tile->setFrameShape(QFrame::StyledPanel);
    tile->setToolTip(escapedToolTip(QStringLiteral("放大") + items.at(index).name));
    auto *layout = new QVBoxLayout(tile);
    layout->setContentsMargins(1, 1, 1, 1);
    auto *image = new RetryingNetworkImage;
    image->setAccessibleName(items.at(index).name);
    image->setFit(RetryingNetworkImage::Fit::Contain);
    auto *failed = new QLabel(QStringLiteral("截图加载失败"));
    failed->setAlignment(Qt::AlignCenter);
    image->setErrorWidget(failed);
    // The image covers the tile, so it lets mouse events through for the tile to receive the
    // click; the zoom glyph below does the same.
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    image->setUrls(url);
    layout->addWidget(image);
    auto *zoom = new GlyphIcon(zoomGlyph, 18, AppPalette::of(this).colors.onSurfaceVariant, tile);
    zoom->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The glyph is placed by hand, outside the layout. It goes to (126, 82) and is 18 wide, so it
    // ends 4 short of the tile's right and bottom edges.
    zoom->move(thumbnailSize.width() - 22, thumbnailSize.height() - 22);
    // Keeps the glyph above the image, which shares the same parent.
    zoom->raise();
    return tile;
}

// Describes one screenshot to the preview. Its display name also serves as the file name stem, so
// number 2 gives "截图凭证 2" for both.
FilePreviewItem WithdrawalRecordDialog::screenshotItem(const QString &url, int number, FileDownloaderOptions downloads)
{
    FilePreviewItem item;
    item.name = QStringLiteral("截图凭证 ") + QString::number(number);
    item.stem = item.name;
    const QString stem = item.name;
    // Both callbacks own copies of what they need, because they run after this function has
    // returned.
    item.download = [url, stem, downloads] { return readPreviewFile(url, stem, downloads); };
    // The arguments are ignored: a screenshot has one page and is loaded the same way whatever the
    // preview asks for.
    item.load = [url](int, bool, bool) { return screenshotPage(url); };
    return item;
}

QCoro::Task<> WithdrawalRecordDialog::preview(QPointer<WithdrawalRecordDialog> self, QList<FilePreviewItem> items,
                                              int index)
{
    // Without a save function the preview is not opened, and a click on a thumbnail has no effect.
    if (!self || !self->_files.save)
        co_return;
    FilePreviewOptions options;
    options.save = self->_files.save;
    // Must be read before the items are moved into the call below. value() yields a default item
    // for an index out of range, where at() would not be allowed.
    options.initialDownloadStem = items.value(index).stem;
    options.imageDownloads = self->_files.downloads;
    // Nothing awaits this coroutine for a result, so a failure is reported here as a toast, if the
    // dialog is still there to show it.
    try {
        auto showing = showFilePreview(self, std::move(items), index, std::move(options));
        co_await std::move(showing);
    } catch (const std::exception &failure) {
        if (self) {
            try {
                AppToast::error(self, failureMessage(failure));
            } catch (const std::exception &) {
                // Without a toast host there is nobody to tell.
            }
        }
    }
}

// Completes when the record dialog has closed. It does not end the model, which the requests
// dialog goes on using.
QCoro::Task<> showWithdrawalRecord(QWidget *context, MarketingWithdrawRequestsViewModel *model,
                                   KolWithdrawRequest request, WithdrawalRecordFiles files)
{
    auto *dialog = new WithdrawalRecordDialog(model, std::move(request), std::move(files));
    AppDialogSettings settings;
    settings.key = QStringLiteral("marketing-withdrawal-detail-route");
    auto waiting = showAppDialog<bool>(context, dialog, std::move(settings));
    co_await std::move(waiting);
}

} // namespace quorvine::marketing
