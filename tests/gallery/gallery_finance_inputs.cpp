#include "gallery_registry.h"

#include "finance/ui/flows/category_picker.h"
#include "finance/ui/flows/flow_account_offer_dialog.h"
#include "finance/ui/flows/preview_loading.h"
#include "finance/ui/flows/proof_preview_tile.h"
#include "foundation/api_failure.h"
#include "foundation/components/menus/cascade_menu.h"
#include "foundation/ui/root_navigator.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

using namespace quorvine::finance;
using namespace quorvine::foundation;

namespace {

QByteArray receiptPicture()
{
    QImage image(600, 420, QImage::Format_ARGB32);
    image.fill(QColor(0xF4, 0xF1, 0xEA));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(0x88, 0x88, 0x88), 6));
    for (int y = 80; y < 380; y += 60)
        painter.drawLine(60, y, 540, y);
    painter.setBrush(QColor(0xD3, 0x2F, 0x2F));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(430, 260, 120, 120));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QCoro::Task<FilePreviewPage> shownPage(int, bool, bool)
{
    co_return FilePreviewPage{ImageSource::fromBytes(receiptPicture()), 1};
}

QCoro::Task<FilePreviewPage> failedPage(int, bool, bool)
{
    throw ApiFailure(QStringLiteral("凭证预览已关闭"));
    co_return FilePreviewPage{};
}

QWidget *tile(FilePreviewLoad load, bool compact)
{
    FilePreviewItem item;
    item.name = QStringLiteral("发票凭证 1");
    item.load = std::move(load);
    auto *shown = new ProofPreviewTile({QStringLiteral("发票凭证"), 1}, {}, {item}, 0, compact, {});
    shown->setFixedSize(compact ? QSize(56, 56) : QSize(134, 100));
    return shown;
}

QWidget *tiles(bool compact)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setSpacing(12);
    // The loading state as the tile shows it before its first answer.
    auto *loading = new PreviewLoading;
    loading->setFixedSize(compact ? QSize(56, 56) : QSize(134, 100));
    auto *failed = tile(&failedPage, compact);
    auto *shown = tile(&shownPage, compact);
    // The picture decodes in a worker: wait for it, bounded.
    const QDeadlineTimer deadline(3000);
    while (static_cast<ProofPreviewTile *>(shown)->state() == ProofPreviewTile::State::Loading
           && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    row->addWidget(loading);
    row->addWidget(failed);
    row->addWidget(shown);
    row->addStretch(1);
    return box;
}

QList<CascadeItem> categories()
{
    auto box = [](QWidget *parent) {
        auto *empty = new QWidget(parent);
        empty->setFixedSize(20, 20);
        return empty;
    };
    return {CascadeItem{QStringLiteral("1"), QStringLiteral("主营收入"),
                        {CascadeItem{QStringLiteral("11"), QStringLiteral("会员费"), {}, box},
                         CascadeItem{QStringLiteral("12"), QStringLiteral("服务费"), {}, box}},
                        box},
            CascadeItem{QStringLiteral("2"), QStringLiteral("房租"), {}, box},
            CascadeItem{QStringLiteral("3"), QStringLiteral("办公用品"), {}, box}};
}

// A picker inside a navigator whose menu opens once shown, its first
// entry's submenu too.
class OpenMenuSample final : public QWidget
{
public:
    OpenMenuSample()
    {
        setFixedSize(520, 300);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *navigator = new RootNavigator(this);
        layout->addWidget(navigator);
        auto *home = new QWidget;
        auto *column = new QVBoxLayout(home);
        CascadePickerSettings settings;
        settings.key = QStringLiteral("finance-category-picker");
        settings.title = QStringLiteral("收支分类");
        settings.shownValue = QStringLiteral("主营收入");
        settings.managementLabel = QStringLiteral("分类管理");
        settings.fullText = true;
        settings.items = categories();
        settings.onSelect = [](const QString &) {};
        settings.onManage = [] {};
        _picker = new CascadePicker(settings);
        _picker->setFixedWidth(240);
        column->addWidget(_picker);
        column->addStretch(1);
        navigator->setHome(home);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        QTimer::singleShot(0, this, [this] {
            _picker->openMenu();
            if (QWidget *parent = findChild<QWidget *>(QStringLiteral("finance-category-picker-1"))) {
                QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
                QCoreApplication::sendEvent(parent, &right);
            }
        });
    }

private:
    CascadePicker *_picker;
};

} // namespace

QUORVINE_GALLERY_PAGE(finance_inputs)
{
    page.add(QStringLiteral("finance-proof-tile"), QStringLiteral("details"), [] { return tiles(false); });
    page.add(QStringLiteral("finance-proof-tile"), QStringLiteral("editor"), [] { return tiles(true); });
    page.add(QStringLiteral("finance-flow-account-offer"), QString(), [] {
        return new FlowAccountOfferDialog({{QStringLiteral("6222 0200 1234"), QStringLiteral("杭州某某科技有限公司")},
                                           {QString(), QStringLiteral("张三")}});
    });
    page.add(QStringLiteral("finance-cascade-picker"), QStringLiteral("closed"), [] {
        CascadePickerSettings settings;
        settings.key = QStringLiteral("finance-channel-picker");
        settings.title = QStringLiteral("支付渠道");
        settings.shownValue = QStringLiteral("支付宝 · 一个很长很长的主账户名称，需要在两行之内省略显示");
        settings.items = categories();
        settings.onSelect = [](const QString &) {};
        auto *picker = new CascadePicker(settings);
        picker->setFixedWidth(260);
        return static_cast<QWidget *>(picker);
    });
    page.add(QStringLiteral("finance-cascade-menu"), QStringLiteral("submenu-open"),
             [] { return static_cast<QWidget *>(new OpenMenuSample); });
}
