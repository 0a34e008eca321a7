#include "finance/ui/flows/raw_data_dialog.h"

#include "finance/models/finance_codes.h"
#include "finance/models/finance_time.h"
#include "finance/ui/flows/raw_record_text.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/panels/value_block.h"
#include "foundation/platform/clipboard_text.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/theme.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace quorvine::foundation;

namespace quorvine::finance {

namespace {

constexpr char32_t contentCopy = 0xe14d;
// The dialog's 520 less its insets and room for the scroll bar.
constexpr int recordWidth = 520 - 2 * 22 - 14;

// The dialog's rounded surface in the theme's dialog colour.
class RawDataSurface final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 16, 16);
        painter.fillPath(path, AppPalette::of(this).dialog.background);
    }
};

QWidget *divider(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setObjectName(QStringLiteral("finance-raw-divider"));
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, AppPalette::of(parent).dividerColor);
    line->setPalette(palette);
    return line;
}

} // namespace

QString RawDataDialog::valueText(const Json &value)
{
    if (value.is_string()) {
        const QString text = QString::fromStdString(value.get<std::string>());
        return text.isEmpty() ? QStringLiteral("（空字符串）") : text;
    }
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

RawDataDialog::RawDataDialog(FinanceChannelRawData raw, QWidget *parent)
    : QWidget(parent)
    , _raw(std::move(raw))
{
    setObjectName(QStringLiteral("finance-raw-data"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *surface = new RawDataSurface(this);
    surface->setFixedWidth(520);
    outer->addWidget(surface);
    auto *column = new QVBoxLayout(surface);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(12);
    auto *header = new AppDialogHeader(QStringLiteral("渠道原始明细"), [this] { closeAppDialog(this); });
    header->closeButton()->setObjectName(QStringLiteral("finance-raw-data-close"));
    column->addWidget(header);

    auto *scroll = new QScrollArea(surface);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("finance-raw-data-body"));
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    rows->addWidget(new ValueBlock(QStringLiteral("渠道 · 商户号"),
                                   financeChannelLabel(_raw.channel) + QStringLiteral(" · ") + _raw.merchantId, {},
                                   body));
    rows->addWidget(new ValueBlock(_raw.fromFile ? QStringLiteral("文件导入时间") : QStringLiteral("首次采集时间"),
                                   financeFormTime(_raw.capturedAt), {}, body));
    const qsizetype count = _raw.records.size();
    for (qsizetype i = 0; i < count; ++i) {
        rows->addWidget(divider(body));
        if (count >= 2) {
            auto *heading = new QLabel(QStringLiteral("明细 %1 / %2").arg(i + 1).arg(count), body);
            heading->setObjectName(QStringLiteral("finance-raw-heading"));
            heading->setTextFormat(Qt::PlainText);
            QFont font = heading->font();
            font.setPixelSize(14);
            font.setWeight(QFont::DemiBold);
            heading->setFont(font);
            rows->addWidget(heading);
        }
        auto *record = new RawRecordText(_raw.records.at(i), body);
        // Laid out once at the body's one width: a record of 40 entries is
        // one document, measured once.
        record->setFixedSize(recordWidth, record->heightForWidth(recordWidth) + 2);
        rows->addWidget(record);
        _records.append(record);
    }
    rows->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    auto *copy = AppButton::textButton(QStringLiteral("复制完整 JSON"));
    copy->setObjectName(QStringLiteral("finance-raw-copy"));
    copy->setGlyph(contentCopy);
    copy->setIconSize(16);
    const QString text = _raw.text;
    copy->setOnPressed([text] { copyToClipboard(text); });
    column->addWidget(copy, 0, Qt::AlignRight);
}

QCoro::Task<> RawDataDialog::show(QWidget *context, FinanceChannelRawData raw)
{
    auto *dialog = new RawDataDialog(std::move(raw));
    AppDialogSettings settings;
    settings.key = QStringLiteral("finance-raw-data-route");
    auto showing = showAppDialog(context, dialog, std::move(settings));
    co_await std::move(showing);
}

} // namespace quorvine::finance
