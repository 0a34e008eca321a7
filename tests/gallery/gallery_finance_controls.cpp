/*
 * Registers still samples of the finance controls, the metrics, the form shell and the end drawer
 * with the gallery. The helpers build widget trees from fixed texts, sizes and amounts, and the
 * page body at the end hands the gallery a lambda for each sample, so a tree is built when its
 * lambda runs. Nothing is shared between samples. The form samples carry their own editor, whose
 * state is filled in before the fields, groups and shell are built on it; the drawer is opened
 * before it is returned, so no sample needs a click.
 */
#include "gallery_registry.h"

#include "finance/data/finance_overview.h"
#include "finance/ui/channel_icon.h"
#include "finance/ui/choice.h"
#include "finance/ui/flow_icon.h"
#include "finance/ui/flows/flow_field.h"
#include "finance/ui/flows/flow_form_editor.h"
#include "finance/ui/flows/form_group.h"
#include "finance/ui/flows/form_shell.h"
#include "finance/ui/flows/segments.h"
#include "finance/ui/metrics.h"
#include "foundation/change_notifier.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/panels/end_drawer_host.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace quorvine::finance;
using namespace quorvine::foundation;

namespace {

// Draws the sample picture in memory and returns it encoded as PNG, so FlowIcon gets file bytes to
// decode and not a ready image. The circle is centred: 24 + 48 + 24 = 96.
QByteArray iconPicture()
{
    QImage image(96, 96, QImage::Format_ARGB32);
    image.fill(QColor(0xFF, 0xB3, 0x47));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(24, 24, 48, 48));
    // Ends painting before save reads the image; otherwise the painter would stay active on it
    // until the function returns.
    painter.end();
    QByteArray bytes;
    // The buffer writes straight into bytes and does not own it, so bytes is declared first and
    // outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Lays the items out from left to right. The layout makes them children of the returned box, so
// the caller owns only the box.
QWidget *row(const QList<QWidget *> &items)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setSpacing(12);
    for (QWidget *item : items)
        layout->addWidget(item);
    // The stretch takes the spare width, which keeps the items together at the left.
    layout->addStretch(1);
    return box;
}

//! An editor in a fixed state, owned by the sample that shows it.
class StillEditor final : public FlowFormEditor
{
public:
    ChangeNotifier changes;
    // Empty for a new flow; a set id makes the editor stand for a stored one.
    std::optional<DomainId> original;
    std::optional<QString> form;
    bool restored = false;

    ChangeNotifier &notifier() override { return changes; }
    bool busy() const override { return false; }
    bool saved() const override { return false; }
    std::optional<DomainId> originalId() const override { return original; }
    std::optional<QString> formError() const override { return form; }
    std::optional<QString> requestError() const override { return std::nullopt; }
    bool draftRestored() const override { return restored; }
    // Both clear calls do nothing, so the form error stays on show even when a control asks for it
    // to be dropped.
    void clearError() override {}
    void clearField(const QString &) override {}
};

// One form in two variants: editing gives it the id 42, otherwise it is a new flow with a restored
// draft. Both carry the same form error.
class ShellSample : public QWidget
{
public:
    explicit ShellSample(bool editing)
    {
        // The editor's state is set first, since the fields and the shell below take the editor in
        // their constructors.
        if (editing)
            _editor.original = DomainId(QStringLiteral("42"));
        else
            _editor.restored = true;
        _editor.form = QStringLiteral("请检查标红的字段");
        // The segment that starts out chosen follows the variant; the callback ignores a new pick,
        // so nothing else in the form changes with it.
        auto *heading = new Segments(editing ? QStringLiteral("OUTCOME") : QStringLiteral("INCOME"),
                                     {{QStringLiteral("INCOME"), QStringLiteral("收入")},
                                      {QStringLiteral("OUTCOME"), QStringLiteral("支出")}},
                                     [](QString) {});
        heading->setFixedWidth(200);
        auto *title = field(QStringLiteral("标题"), _editor, QStringLiteral("title"), {.initialText = "办公用品采购"});
        auto *amount = field(QStringLiteral("金额（元）"), _editor, QStringLiteral("amount"), {.money = true});
        auto *account = field(QStringLiteral("付款方账号"), _editor, QStringLiteral("payer_account"),
                              {.lines = FieldLines::softWrap, .initialText = "6222 0000 1111 2222"});
        auto *remark = field(QStringLiteral("备注"), _editor, QStringLiteral("remark"),
                             {.lines = FieldLines::multiline, .maxLength = 2000});
        // The last argument mirrors the rows: nothing for the title row, then a message for the
        // amount and none for the account beside it.
        auto *basics = new FormGroup({{title}, {amount, account}}, nullptr, false,
                                     {{}, {QStringLiteral("请填写相关金额"), std::nullopt}});
        auto *notes = new FormGroup({{remark}}, nullptr, true);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // An edited flow passes an empty function for the import and a new one a callable no-op,
        // so the shell can tell the two apart by testing it. Spelling out std::function gives both
        // branches of the conditional one type.
        layout->addWidget(new FormShell(_editor, heading, {basics, notes},
                                        {.onSubmit = [](QWidget *) {}, .onReset = [] {},
                                         .onImport = editing ? std::function<void()>() : [] {}}));
        setFixedSize(532, 520);
    }

private:
    StillEditor _editor;
};

// The lambda that builds the drawer's content captures nothing, so it does not depend on this
// function's locals still being there when it runs.
QWidget *drawer()
{
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(new QLabel(QStringLiteral("渠道账号列表")));
    pageLayout->addStretch(1);
    auto *host = new EndDrawerHost(page);
    host->setFixedSize(640, 320);
    host->open(QStringLiteral("channel-account"), 280, [] {
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        layout->setContentsMargins(20, 20, 20, 20);
        layout->addWidget(new QLabel(QStringLiteral("新增渠道账号")));
        AppTextFieldOptions options;
        options.decoration.labelText = QStringLiteral("账户名称");
        layout->addWidget(new AppTextField(options));
        layout->addStretch(1);
        return content;
    });
    return host;
}

// Goes through fromJson, so the sample takes the same parsing path as JSON data. Amounts are in
// cents: 12834050 is 128340.50. The net is a value of its own, not worked out from the other two,
// and its -50 is -0.50, a negative amount below one whole unit.
FinanceOverview overview()
{
    return FinanceOverview::fromJson(Json{{"currency", "CNY"},
                                          {"start_date", "2026-01-01"},
                                          {"end_date", "2026-12-31"},
                                          {"cash_in_cent", 12834050},
                                          {"cash_out_cent", 9120000},
                                          {"net_cashflow_cent", -50}});
}

// State 0 is loading and 2 has totals; 1, like any other number, is neither, which gives the empty
// look.
QWidget *metrics(int state)
{
    auto *made = new Metrics;
    if (state == 2)
        made->setTotals(overview());
    made->setLoading(state == 0);
    made->setFixedWidth(640);
    return made;
}

} // namespace

QUORVINE_GALLERY_PAGE(finance_controls)
{
    page.add("finance-flow-icon", "placeholder-picture-sizes", [] {
        const QByteArray picture = iconPicture();
        // The first two have no picture, the next two show one picture at two sizes, and the last
        // gets bytes that are no image and cannot be decoded.
        return row({new FlowIcon(40, QString(), std::nullopt, nullptr), new FlowIcon(24, QString(), std::nullopt, nullptr),
                    new FlowIcon(40, QString(), picture, nullptr), new FlowIcon(64, QString(), picture, nullptr),
                    new FlowIcon(40, QString(), QByteArray("broken"), nullptr)});
    });
    page.add("finance-channel-badges", "three", [] {
        return row({channelIcon(QStringLiteral("WXPAY")), channelIcon(QStringLiteral("ALIPAY")),
                    channelIcon(QStringLiteral("BANK"))});
    });
    page.add("finance-choice", "empty-and-chosen", [] {
        const Choice::Options channels{{QStringLiteral("WXPAY"), QStringLiteral("微信")},
                                       {QStringLiteral("ALIPAY"), QStringLiteral("支付宝")},
                                       {QStringLiteral("BANK"), QStringLiteral("银行")}};
        const Choice::IconOf badge = [](const QString &key) -> QWidget * { return channelIcon(key); };
        // The first has no value, only a hint; the second starts on ALIPAY; the third does without
        // hint, icons and change callback.
        return row({new Choice({.label = QStringLiteral("渠道"), .hint = QStringLiteral("请选择"),
                                .options = channels, .onChanged = [](QString) {}, .iconOf = badge}),
                    new Choice({.label = QStringLiteral("渠道"), .value = QStringLiteral("ALIPAY"),
                                .options = channels, .onChanged = [](QString) {}, .iconOf = badge}),
                    new Choice({.label = QStringLiteral("开票"), .value = QString(),
                                .options = {{QString(), QStringLiteral("未填写")},
                                            {QStringLiteral("COMPLETED"), QStringLiteral("已完成")}}})});
    });
    page.add("finance-metrics", "loading", [] { return metrics(0); });
    page.add("finance-metrics", "empty", [] { return metrics(1); });
    page.add("finance-metrics", "filled", [] { return metrics(2); });
    // The argument is editing: false is the new flow with a restored draft, true the stored one.
    page.add("finance-form-shell", "new-restored-with-errors", [] { return new ShellSample(false); });
    page.add("finance-form-shell", "edited", [] { return new ShellSample(true); });
    page.add("end-drawer", "open", [] { return drawer(); });
}
