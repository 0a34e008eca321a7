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

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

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

// Records this far beyond the view's edges, in views, are laid out too, so
// a wheel turn shows text rather than a record being laid out.
constexpr double nearViews = 0.5;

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

//! A record's place in the body: the guessed height until its document is
//! made, then the document's own.
class RawRecordSlot final : public QWidget
{
public:
    RawRecordSlot(const Json &record, QWidget *parent)
        : QWidget(parent)
        , _record(record)
    {
        setObjectName(QStringLiteral("finance-raw-record-slot"));
        setFixedSize(recordWidth, RawRecordText::estimatedHeight(record, recordWidth, font()) + 2);
    }

    RawRecordText *text() const { return _text; }

    RawRecordText *layOut()
    {
        if (!_text) {
            _text = new RawRecordText(_record, this);
            const int height = _text->heightForWidth(recordWidth) + 2;
            _text->setFixedSize(recordWidth, height);
            setFixedHeight(height);
            _text->show();
        }
        return _text;
    }

private:
    const Json &_record;
    RawRecordText *_text = nullptr;
};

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

    _scroll = new QScrollArea(surface);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *body = new QWidget;
    _body = body;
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
        auto *slot = new RawRecordSlot(_raw.records.at(i), body);
        rows->addWidget(slot);
        _slots.append(slot);
    }
    rows->addStretch(1);
    _scroll->setWidget(body);
    column->addWidget(_scroll, 1);
    // The body is sized by the scroll area; the view moves by its bar.
    body->installEventFilter(this);
    _scroll->viewport()->installEventFilter(this);
    connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { layOutRecordsInView(); });

    auto *copy = AppButton::textButton(QStringLiteral("复制完整 JSON"));
    copy->setObjectName(QStringLiteral("finance-raw-copy"));
    copy->setGlyph(contentCopy);
    copy->setIconSize(16);
    const QString text = _raw.text;
    copy->setOnPressed([text] { copyToClipboard(text); });
    column->addWidget(copy, 0, Qt::AlignRight);
}

RawDataDialog::~RawDataDialog()
{
    // The records go while the dialog is whole: nothing they send on the
    // way reaches a half-destroyed dialog.
    _layingOut = true;
    delete _scroll;
}

RawRecordText *RawDataDialog::record(qsizetype index)
{
    return _slots.at(index)->layOut();
}

RawRecordText *RawDataDialog::laidOutRecord(qsizetype index) const
{
    return _slots.at(index)->text();
}

QWidget *RawDataDialog::recordSlot(qsizetype index) const
{
    return _slots.at(index);
}

bool RawDataDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (!_layingOut && event->type() == QEvent::Resize && (watched == _body || watched == _scroll->viewport()))
        layOutRecordsInView();
    return QWidget::eventFilter(watched, event);
}

void RawDataDialog::layOutRecordsInView()
{
    if (_layingOut)
        return;
    _layingOut = true;
    QScrollBar *bar = _scroll->verticalScrollBar();
    // Each record laid out moves the ones below it: place them again and
    // look anew, until every record near the view is laid out.
    for (;;) {
        _body->layout()->activate();
        // Until the scroll area gives the body its full height, the layout
        // squeezes the records and their places mean nothing.
        const bool placed = std::ranges::all_of(_slots, [](const RawRecordSlot *slot) {
            return slot->height() == slot->minimumHeight();
        });
        if (!placed)
            break;
        const int viewHeight = _scroll->viewport()->height();
        const int top = bar->value();
        const int margin = static_cast<int>(viewHeight * nearViews);
        const auto near = std::ranges::find_if(_slots, [&](const RawRecordSlot *slot) {
            return !slot->text() && slot->y() + slot->height() >= top - margin
                   && slot->y() <= top + viewHeight + margin;
        });
        if (near == _slots.end())
            break;
        RawRecordSlot *slot = *near;
        const int guessed = slot->height();
        const bool above = slot->y() < top;
        slot->layOut();
        _body->layout()->activate();
        // The scroll area sizes the body and its bar's range now, not at
        // its next layout pass, so the view can be kept in place below.
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(_scroll, &request);
        if (above)
            bar->setValue(top + slot->minimumHeight() - guessed);
    }
    _layingOut = false;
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
