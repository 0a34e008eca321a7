/*
 * Drives the finance widgets with simulated clicks, keys and service replies, then compares what
 * they show and report. The drawer tests start from DrawerPage, which puts an end drawer on a
 * Window; the form shell tests join a Window with a FakeEditor. With a FakeEditor the order
 * matters: a test sets a field, calls notify(), and only then looks at the widgets. Work that
 * finishes in the event loop is awaited with the QTRY macros, while plain checks cover what must
 * hold at once. Test functions share no state, since each builds its own objects as locals.
 */
#include "finance/data/finance_flow_summary.h"
#include "finance/data/repositories/remote_finance_repository.h"
#include "finance/finance_services_options.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "finance/ui/channel_icon.h"
#include "finance/ui/choice.h"
#include "finance/ui/flow_icon.h"
#include "finance/ui/flows/flow_branch.h"
#include "finance/ui/flows/flow_field.h"
#include "finance/ui/flows/flow_form_editor.h"
#include "finance/ui/flows/form_group.h"
#include "finance/ui/flows/form_shell.h"
#include "finance/ui/flows/segments.h"
#include "finance/ui/metrics.h"
#include "finance/ui/show_finance_dialog.h"
#include "finance_service_fixture.h"
#include "foundation/async/task.h"
#include "foundation/change_notifier.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/buttons/dialog_action_button.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/feedback/app_toast_host.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/fields/input_error_text.h"
#include "foundation/components/panels/end_drawer_host.h"
#include "foundation/network/image_cache.h"
#include "foundation/ui/root_navigator.h"
#include "support/fake_scheduler.h"
#include "support/keys.h"
#include "support/task_runner.h"
#include "support/test_images.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// A coroutine that finishes with an empty file. RemoteFinanceRepository is given its address as
// the download callback, while the catalog test gets its icons from replace() and asks for no
// file.
QCoro::Task<PickedFile> noDownload(QString, QString)
{
    co_return PickedFile{};
}

//! An editor of the flow sheet whose state the test sets.
struct FakeEditor final : FlowFormEditor
{
    // Widgets learn of new state through this notifier. Setting one of the fields below announces
    // nothing by itself, so a test must call notify() afterwards.
    ChangeNotifier changes;
    bool isBusy = false;
    bool isSaved = false;
    std::optional<DomainId> original;
    // The two errors surface in different places: the shell shows this one as a text line inside
    // the form, and the request error below as a toast.
    std::optional<QString> form;
    std::optional<QString> request;
    bool restored = false;
    // One log for both kinds of calls. Tests may append entries of their own from callbacks, which
    // lets them compare the order of a callback against the editor's calls.
    QStringList calls;

    ChangeNotifier &notifier() override { return changes; }
    bool busy() const override { return isBusy; }
    bool saved() const override { return isSaved; }
    std::optional<DomainId> originalId() const override { return original; }
    std::optional<QString> formError() const override { return form; }
    std::optional<QString> requestError() const override { return request; }
    bool draftRestored() const override { return restored; }
    void clearError() override { calls.append(QStringLiteral("clearError")); }
    // The key follows the colon, so clearing the title field is logged as "clearField:title".
    void clearField(const QString &key) override { calls.append(QStringLiteral("clearField:") + key); }
    void notify() { changes.notifyListeners(); }
};

//! A window with a navigator over a home, and a toast host.
struct Window
{
    // Owns the widget tree. The navigator becomes a child of this widget through the layout, so
    // the raw pointer below must not be deleted separately.
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    RootNavigator *navigator = nullptr;
    QWidget *home = new QWidget;
    FakeScheduler scheduler;
    AppToastHost *toasts = nullptr;

    Window()
    {
        root->resize(900, 700);
        auto *layout = new QVBoxLayout(root.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new RootNavigator(root.get());
        layout->addWidget(navigator);
        navigator->setHome(home);
        // DrawerPage adds its host through home->layout() when the page is not pushed, so the home
        // needs a layout from the start.
        new QVBoxLayout(home);
        toasts = new AppToastHost(root.get(), scheduler);
        root->show();
        // Qt gives a widget keyboard focus only while its window is active, and several tests call
        // setFocus() before sending keys. The constructor therefore waits for activation.
        QApplication::setActiveWindow(root.get());
        QVERIFY(QTest::qWaitForWindowActive(root.get()));
    }
};

// Builds a flow by way of its JSON form. A null argument leaves the key out altogether, which is
// how a flow without an icon asset or without its own address is made.
FinanceFlowSummary summary(const char *iconAsset, const char *iconUrl)
{
    Json flow = Json::parse("{\"id\":\"5\",\"finance_type\":\"INCOME\",\"title\":\"t\",\"amount\":1,"
                            "\"paid_at\":\"2026-03-01T00:00:00Z\",\"updated_at\":\"2026-03-01T00:00:00Z\",\"payment_channel\":\"ALIPAY\"}");
    if (iconAsset)
        flow["icon_asset_id"] = iconAsset;
    if (iconUrl)
        flow["icon_url"] = iconUrl;
    return FinanceFlowSummary::fromJson(flow);
}

// The three figures are in cents, with net passed on as given and not worked out from in and out.
FinanceOverview totals(qint64 in, qint64 out, qint64 net)
{
    return FinanceOverview::fromJson(Json{{"currency", "CNY"}, {"start_date", "2026-01-01"}, {"end_date", "2026-12-31"}, {"cash_in_cent", in}, {"cash_out_cent", out},
                                          {"net_cashflow_cent", net}});
}

// Code and name are both "C" plus the id: category("2", "1") has id 2, parent 1 and code "C2".
// Without a parent argument parentId stays unset, which makes a root.
FinanceCategory category(const char *id, const char *parent = nullptr)
{
    FinanceCategory made{.id = DomainId(QString::fromLatin1(id))};
    if (parent)
        made.parentId = DomainId(QString::fromLatin1(parent));
    made.code = QStringLiteral("C") + QString::fromLatin1(id);
    made.name = made.code;
    return made;
}

// Turns ids into plain strings, so a result can be compared with a literal list and a mismatch is
// reported as readable text.
QStringList texts(const QList<DomainId> &ids)
{
    QStringList out;
    for (const DomainId &id : ids)
        out.append(id.value());
    return out;
}

//! A pushed page holding an end drawer, opened on "a".
struct DrawerPage
{
    Window window;
    EndDrawerHost *host = new EndDrawerHost(new QWidget);
    // Counts how often the host ran the content factory, which tells a rebuilt drawer from one
    // that was kept.
    int builds = 0;

    // With pushed the host becomes a route of the navigator. Otherwise it sits inside the home and
    // the route list stays empty, which the back tests rely on.
    explicit DrawerPage(bool pushed)
    {
        if (pushed)
            window.navigator->open(host);
        else
            window.home->layout()->addWidget(host);
        QTRY_VERIFY(host->isVisible());
        open(QStringLiteral("a"));
    }

    void open(const QString &key)
    {
        // The factory copies the key, so it does not depend on the caller's string still being
        // alive when the host runs it. The object name, "drawer-a" for key "a", lets tests find
        // the content later.
        host->open(key, 360, [this, key] {
            ++builds;
            auto *content = new QLineEdit;
            content->setObjectName(QStringLiteral("drawer-") + key);
            return content;
        });
    }
};

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills a table first,
// and the slot of the same name without that ending then runs once per row, reading its values
// with QFETCH.
class FinanceControlsTest : public QObject
{
    Q_OBJECT

private slots:
    // -- end drawer ----------------------------------------------------------

    void theDrawerReplacesItsContentPerKey()
    {
        DrawerPage page(true);
        QVERIFY(page.host->isOpen());
        QCOMPARE(page.host->openKey(), QStringLiteral("a"));
        QWidget *panel = byKey(page.host, EndDrawerHost::panelKey);
        QCOMPARE(panel->width(), 360);
        // The panel sits flush with the right edge of the host, so the dimmed area lies to its
        // left.
        QCOMPARE(panel->geometry().right(), page.host->rect().right());
        QVERIFY(visibleByKey(page.host, EndDrawerHost::dimKey));
        page.open(QStringLiteral("a"));
        // Opening the key that is already open keeps the content: the constructor's open() counted
        // 1, and this second one adds nothing.
        QCOMPARE(page.builds, 1);
        page.open(QStringLiteral("b"));
        QCOMPARE(page.builds, 2);
        QCOMPARE(page.host->openKey(), QStringLiteral("b"));
        QVERIFY(visibleByKey(page.host, QStringLiteral("drawer-b")));
        // The new content has to be there at once, but the old one may take some turns of the
        // event loop to go, hence the wait.
        QTRY_VERIFY(!byKey(page.host, QStringLiteral("drawer-a")));
        page.host->close();
        QVERIFY(!page.host->isOpen());
        QVERIFY(!visibleByKey(page.host, EndDrawerHost::dimKey));
    }

    void dimAndEscapeCloseOnlyWhileAllowed_data()
    {
        // Both ways of closing are crossed with both settings, giving four rows.
        QTest::addColumn<bool>("closeEnabled");
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("dim, allowed") << true << false;
        QTest::newRow("dim, refused") << false << false;
        QTest::newRow("escape, allowed") << true << true;
        QTest::newRow("escape, refused") << false << true;
    }

    void dimAndEscapeCloseOnlyWhileAllowed()
    {
        QFETCH(bool, closeEnabled);
        QFETCH(bool, byEscape);
        DrawerPage page(true);
        page.host->setCloseEnabled(closeEnabled);
        // Created after the drawer was opened, so it records only what the click or key below
        // causes.
        QSignalSpy closed(page.host, &EndDrawerHost::closed);
        if (byEscape) {
            QWidget *input = byKey(page.host, QStringLiteral("drawer-a"));
            // The key goes to the line edit inside the drawer and not to the host itself, so this
            // also covers Escape coming up from focused content.
            input->setFocus();
            QTest::keyClick(input, Qt::Key_Escape);
        } else {
            QWidget *dim = byKey(page.host, EndDrawerHost::dimKey);
            // The panel takes the right 360 pixels of a window 900 wide, so a point 20 pixels from
            // the left edge lands on the dimmed part.
            QTest::mouseClick(dim, Qt::LeftButton, {}, QPoint(20, 20));
        }
        // Refused means nothing happens at all: the drawer stays open and no closed signal is
        // sent. Allowed means exactly one signal.
        QCOMPARE(page.host->isOpen(), !closeEnabled);
        QCOMPARE(closed.size(), closeEnabled ? 1 : 0);
        // The page below stays either way.
        QCOMPARE(page.window.navigator->routes().size(), 1);
    }

    void backNeverClosesTheDrawer_data()
    {
        // The two rows differ in the routes below the drawer: one for the pushed page, none for
        // the home.
        QTest::addColumn<bool>("pushed");
        QTest::newRow("pushed page") << true;
        QTest::newRow("home") << false;
    }

    void backNeverClosesTheDrawer()
    {
        QFETCH(bool, pushed);
        DrawerPage page(pushed);
        // True says that the back step was used up. The open drawer takes it and still stays, even
        // on the home, where the navigator has no route to pop.
        QVERIFY(page.window.navigator->handleBack());
        QVERIFY(page.host->isOpen());
        QCOMPARE(page.window.navigator->routes().size(), pushed ? 1 : 0);
        page.host->close();
        // Closed, back is the navigator's own again.
        QCOMPARE(page.window.navigator->handleBack(), pushed);
        // The popped route may leave the list later, so the count is awaited. For the home it is 0
        // already.
        QTRY_COMPARE(page.window.navigator->routes().size(), 0);
    }

    void aDrawerBelowADialogLeavesBackToTheDialog()
    {
        DrawerPage page(true);
        auto *dialog = new QLineEdit;
        dialog->setObjectName(QStringLiteral("over"));
        // Nobody waits for the dialog's result here, so its task is detached and runs on its own
        // until the routes are popped at the end.
        detach(showFinanceDialog(page.host, dialog), "dialog");
        QTRY_COMPARE(page.window.navigator->routes().size(), 2);
        // The dialog is the second route and is on top. It uses up the back step without closing,
        // so the count stays at 2.
        QVERIFY(page.window.navigator->handleBack());
        QCOMPARE(page.window.navigator->routes().size(), 2);
        dialog->setFocus();
        QTest::keyClick(dialog, Qt::Key_Escape);
        // Escape in the dialog closes neither the dialog nor the drawer beneath it, although the
        // same key closes an uncovered drawer.
        QCOMPARE(page.window.navigator->routes().size(), 2);
        QVERIFY(page.host->isOpen());
        page.window.navigator->popToFirst();
    }

    // -- flow icon -----------------------------------------------------------

    void flowIconGeometry()
    {
        FlowIcon icon(40, QString(), std::nullopt, nullptr);
        QCOMPARE(icon.size(), QSize(40, 40));
        QCOMPARE(icon.cornerRadius(), 6.0);
        QCOMPARE(icon.placeholderGlyphSize(), 22);
        // The cache size does not follow the icon's own 40 pixels. It is 64 times the device pixel
        // ratio, rounded up: ratio 1 gives 64, 1.25 gives 80, and 1.1 gives 70.4 and so 71.
        QCOMPARE(FlowIcon::cachePixels(&icon), int(std::ceil(icon.devicePixelRatioF() * 64)));
        QVERIFY(icon.showsPlaceholder());
    }

    void flowIconSources_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("bytes");
        // Tells "no bytes given" from "bytes given", since the test passes std::nullopt for the
        // first and the array for the second.
        QTest::addColumn<bool>("withBytes");
        QTest::addColumn<bool>("placeholder");
        // Requests that reach the fake service. It shows whether a placeholder came from a failed
        // fetch, with 1, or from a source that was not fetched, with 0.
        QTest::addColumn<int>("requests");
        QTest::newRow("nothing") << QString() << QByteArray() << false << true << 0;
        QTest::newRow("address") << QStringLiteral("/icon.png") << QByteArray() << false << false << 1;
        QTest::newRow("address fails") << QStringLiteral("/missing.png") << QByteArray() << false << true << 1;
        QTest::newRow("not a picture") << QStringLiteral("/text") << QByteArray() << false << true << 1;
        // The word "http" is a marker that the test turns into a plain http address on the
        // service's port. Such an address must not lead to a request.
        QTest::newRow("plain http") << QStringLiteral("http") << QByteArray() << false << true << 0;
        // The address would load too, but given bytes take precedence, so the service sees no
        // request.
        QTest::newRow("bytes win") << QStringLiteral("/icon.png") << pngBytes(30, 30) << true << false << 0;
        // Starts like a PNG and then turns into text, so decoding fails and the placeholder stays.
        QTest::newRow("broken bytes") << QString() << QByteArray("\x89PNG\r\n broken", 14) << true << true << 0;
        // A picture of 60000 by 60000 pixels would need 14.4 GB at four bytes per pixel. The icon
        // is expected to end on its placeholder instead.
        QTest::newRow("bomb") << QString() << pngDeclaring(60000, 60000) << true << true << 0;
    }

    void flowIconSources()
    {
        QFETCH(QString, url);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, withBytes);
        QFETCH(bool, placeholder);
        QFETCH(int, requests);
        FakeService service(FakeService::Transport::Https);
        service.on("GET", QStringLiteral("/icon.png"), FakeReply::raw(200, pngBytes(200, 100), "image/png"));
        service.on("GET", QStringLiteral("/text"), FakeReply::raw(200, "not a picture"));
        FileDownloaderOptions download;
        // The downloader gets the service's own certificate, so that its HTTPS connection to the
        // fake service is accepted.
        download.trustedCertificates = {service.certificatePem()};
        ImageCache images(FinanceServicesOptions::iconImageOptions(download));
        QString address;
        if (url == QLatin1String("http"))
            address = QStringLiteral("http://127.0.0.1:%1/icon.png").arg(service.port());
        else if (!url.isEmpty())
            address = service.baseUrl() + url;
        // Built without a source, so the spy can be connected before setSource(). A signal sent
        // from within setSource() would otherwise be missed.
        FlowIcon icon(40, QString(), std::nullopt, &images);
        QSignalSpy loaded(&icon, &FlowIcon::loaded);
        icon.setSource(address, withBytes ? std::optional<QByteArray>(bytes) : std::nullopt);
        // The signal marks the end of loading, whether good or bad. Rows that end on the
        // placeholder send it once too, and so does the row with no source.
        QTRY_COMPARE(loaded.size(), 1);
        QCOMPARE(icon.showsPlaceholder(), placeholder);
        QCOMPARE(int(service.requests().size()), requests);
        if (!placeholder) {
            // Decoded to cover the cache square, never enlarged.
            const int pixels = FlowIcon::cachePixels(&icon);
            // The shorter side decides. At ratio 1 the 200 by 100 picture is scaled until its
            // height is 64, while the 30 by 30 bytes stay at 30 because they are smaller than the
            // square.
            QCOMPARE(qMin(icon.image().width(), icon.image().height()), withBytes ? 30 : pixels);
        }
    }

    void aFlowTakesTheCatalogAddressFirst_data()
    {
        QTest::addColumn<QByteArray>("asset");
        QTest::addColumn<QByteArray>("own");
        QTest::addColumn<QString>("url");
        QTest::newRow("known asset") << QByteArray("7") << QByteArray("https://own.test/o.png")
                                     << QStringLiteral("https://img.test/7.png");
        QTest::newRow("unknown asset") << QByteArray("8") << QByteArray("https://own.test/o.png")
                                       << QStringLiteral("https://own.test/o.png");
        // Asset 9 is in the catalog but has an empty address. That counts as having none, so the
        // flow's own address is used, just as for the unknown asset 8.
        QTest::newRow("asset with an empty address") << QByteArray("9") << QByteArray("https://own.test/o.png")
                                                     << QStringLiteral("https://own.test/o.png");
        QTest::newRow("neither") << QByteArray() << QByteArray() << QString();
    }

    void aFlowTakesTheCatalogAddressFirst()
    {
        QFETCH(QByteArray, asset);
        QFETCH(QByteArray, own);
        QFETCH(QString, url);
        FinanceServiceFixture f;
        RemoteFinanceRepository repository{f.client, &noDownload};
        FinanceIconCatalog catalog(repository);
        catalog.replace({FinanceIcon{.id = DomainId(QStringLiteral("7")), .url = QStringLiteral("https://img.test/7.png")},
                         FinanceIcon{.id = DomainId(QStringLiteral("9")), .url = QString()}});
        // An empty column becomes a null pointer, so the key is missing from the JSON and not
        // present with an empty string.
        const FinanceFlowSummary flow = summary(asset.isEmpty() ? nullptr : asset.constData(),
                                                own.isEmpty() ? nullptr : own.constData());
        QCOMPARE(FlowIcon::recordUrl(flow, &catalog), url);
        // With a null image cache nothing can be fetched: the icon knows its address but still
        // shows the placeholder.
        std::unique_ptr<FlowIcon> icon(FlowIcon::record(flow, &catalog, 24, nullptr));
        QCOMPARE(icon->url(), url);
        QVERIFY(icon->showsPlaceholder());
    }

    // -- channel badge -------------------------------------------------------

    void channelBadges_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("badge");
        // A badge may exist without a picture, as for BANK. That differs from an unknown code,
        // which gives no badge at all.
        QTest::addColumn<bool>("picture");
        QTest::newRow("wechat pay") << QStringLiteral("WXPAY") << true << true;
        QTest::newRow("alipay") << QStringLiteral("ALIPAY") << true << true;
        QTest::newRow("bank") << QStringLiteral("BANK") << true << false;
        QTest::newRow("old wechat code") << QStringLiteral("WECHAT") << false << false;
        QTest::newRow("empty") << QString() << false << false;
        // Codes are matched exactly, so "alipay" is not "ALIPAY".
        QTest::newRow("lower case") << QStringLiteral("alipay") << false << false;
    }

    void channelBadges()
    {
        QFETCH(QString, code);
        QFETCH(bool, badge);
        QFETCH(bool, picture);
        // The result may be null and is owned by the caller, hence the smart pointer. The checks
        // after the early return all need a real badge.
        std::unique_ptr<ChannelBadge> made(channelIcon(code, QStringLiteral("finance-channel-5")));
        QCOMPARE(bool(made), badge);
        if (!made)
            return;
        QCOMPARE(made->size(), QSize(16, 16));
        QCOMPARE(made->objectName(), QStringLiteral("finance-channel-5"));
        QCOMPARE(!made->picture().isNull(), picture);
    }

    // -- choice --------------------------------------------------------------

    void theEmptyKeyIsARealOption()
    {
        QList<QString> chosen;
        Choice choice({.label = QStringLiteral("开票"),
                       .value = QStringLiteral("PENDING"),
                       .options = {{QString(), QStringLiteral("未填写")},
                                   {QStringLiteral("NO_NEED"), QStringLiteral("无需")},
                                   {QStringLiteral("PENDING"), QStringLiteral("未进行")}},
                       .onChanged = [&chosen](QString key) { chosen.append(key); }});
        // The callback only records the key and does not call setValue(), which is what lets the
        // test see that the field does not change by itself.
        choice.show();
        QCOMPARE(choice.width(), Choice::fieldWidth);
        QCOMPARE(choice.field()->selectedLabel(), QStringLiteral("未进行"));
        choice.field()->openMenu();
        const QList<QWidget *> rows = choice.field()->menuRows();
        QCOMPARE(rows.size(), 3);
        QTest::mouseClick(rows.first(), Qt::LeftButton);
        // One entry holding the empty string, not an empty list: picking the first row is reported
        // like any other choice.
        QCOMPARE(chosen, QList<QString>{QString()});
        // The owner did not take the choice: the field still shows its value.
        QCOMPARE(choice.field()->selectedLabel(), QStringLiteral("未进行"));
        choice.setValue(QString());
        QCOMPARE(choice.field()->selectedLabel(), QStringLiteral("未填写"));
    }

    void theOwnerUpdatesTheFieldInPlace()
    {
        Choice choice({.label = QStringLiteral("渠道"),
                       .hint = QStringLiteral("请选择"),
                       .options = {{QStringLiteral("WXPAY"), QStringLiteral("微信")},
                                   {QStringLiteral("BANK"), QStringLiteral("银行")}},
                       .iconOf = [](const QString &key) -> QWidget * { return channelIcon(key); }});
        AppDropdownField<QString> *field = choice.field();
        // No onChanged was passed, and without one the field cannot be operated. Setting the
        // callback at the end turns it on.
        QVERIFY(!field->interactive());
        // No value was given either, so no option is selected and the index is -1.
        QCOMPARE(field->selectedIndex(), -1);
        choice.setValue(QStringLiteral("BANK"));
        QCOMPARE(field->selectedLabel(), QStringLiteral("银行"));
        QVERIFY(field->findChild<ChannelBadge *>());
        choice.setOptions({{QStringLiteral("BANK"), QStringLiteral("银行账户")}});
        // The field object survives new options, so a pointer taken earlier stays valid. The value
        // "BANK" is kept and looked up again, which brings the new label "银行账户".
        QCOMPARE(choice.field(), field);
        QCOMPARE(field->selectedLabel(), QStringLiteral("银行账户"));
        QCOMPARE(field->entryCount(), 1);
        choice.setOnChanged([](QString) {});
        QVERIFY(field->interactive());
    }

    // -- metrics -------------------------------------------------------------

    void metricFigures_data()
    {
        QTest::addColumn<std::optional<FinanceOverview>>("held");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<QStringList>("figures");
        const std::optional<FinanceOverview> none;
        // Loading wins over totals already held: all three cards show "…" and not the old figures.
        QTest::newRow("loading with totals held")
            << std::optional<FinanceOverview>(totals(1, 2, 3)) << true << QStringList{"…", "…", "…"};
        QTest::newRow("no totals") << none << false << QStringList{"—", "—", "—"};
        // Cents are written with two decimals: 123456789 becomes 1234567.89, 5 is padded to 0.05,
        // and -50 keeps its sign as -0.50.
        QTest::newRow("filled") << std::optional<FinanceOverview>(totals(123456789, 5, -50)) << false
                                << QStringList{"1234567.89", "0.05", "-0.50"};
    }

    void metricFigures()
    {
        QFETCH(std::optional<FinanceOverview>, held);
        QFETCH(bool, loading);
        QFETCH(QStringList, figures);
        Metrics metrics;
        metrics.setTotals(held);
        metrics.setLoading(loading);
        // This list, the keys below and the figures column are tied together by index, so all
        // three must keep the order in, out, net.
        const QList<Metrics::Figure> order{Metrics::Figure::cashIn, Metrics::Figure::cashOut,
                                           Metrics::Figure::cashflow};
        const QStringList keys{"finance-metric-cash-in", "finance-metric-cash-out", "finance-metric-cashflow"};
        for (int i = 0; i < 3; ++i) {
            QWidget *card = byKey(&metrics, keys[i]);
            QVERIFY(card);
            QCOMPARE(card->height(), 97);
            QCOMPARE(byKey<QLabel>(card, keys[i] + QStringLiteral("-figure"))->text(), figures[i]);
            // The same label must be reachable both by object name and by enum value.
            QCOMPARE(metrics.figureLabel(order[i])->text(), figures[i]);
        }
        const QFont font = metrics.figureLabel(Metrics::Figure::cashIn)->font();
        QCOMPARE(font.families().first(), Metrics::figureFamily);
        QCOMPARE(font.families().size(), 2);
        QCOMPARE(font.weight(), QFont::Bold);
    }

    void aFigureTooWideIsCutWithItsTooltip()
    {
        Metrics metrics;
        // 9007199254740991 is 2^53 - 1, the end of the range in which a double holds every whole
        // number. All sixteen digits must come out unrounded.
        metrics.setTotals(totals(9007199254740991, 5, -50));
        metrics.resize(420, 120);
        metrics.show();
        QVERIFY(QTest::qWaitForWindowExposed(&metrics));
        QLabel *wide = metrics.figureLabel(Metrics::Figure::cashIn);
        QCOMPARE(wide->text(), QStringLiteral("90071992547409.91"));
        // text() keeps the whole figure although too little room is left to show it. The tooltip
        // appears only once the layout has run, so it is awaited.
        QTRY_COMPARE(wide->toolTip(), QStringLiteral("90071992547409.91"));
        // 0.05 fits into its card and therefore gets no tooltip.
        QVERIFY(metrics.figureLabel(Metrics::Figure::cashOut)->toolTip().isEmpty());
        // Given room, the whole figure shows and the tooltip goes.
        metrics.resize(1400, 120);
        QTRY_VERIFY(wide->toolTip().isEmpty());
    }

    // -- form group ----------------------------------------------------------

    void errorLinesShowOnlyMessages()
    {
        auto *trailing = new QLabel("parties");
        trailing->setObjectName(QStringLiteral("parties"));
        // Three rows, but errors for two. The outer index is the row and the inner one the cell:
        // row 0 has only unset entries, row 1 has a message in its second cell, and row 2 has no
        // entry at all.
        FormGroup group({{new QLabel("a"), new QLabel("b")}, {new QLabel("c"), new QLabel("d")}, {new QLabel("e")}},
                        trailing, false,
                        {{std::nullopt, std::nullopt}, {std::nullopt, QStringLiteral("请填写账号")}});
        group.show();
        QVERIFY(!group.errorLineShown(0));
        QVERIFY(group.errorLineShown(1));
        QVERIFY(!group.errorLineShown(2));
        // A cell without a message has no slot, even when its neighbour in the same row has one.
        QVERIFY(!group.errorSlot(1, 0));
        InputErrorText *slot = group.errorSlot(1, 1);
        QVERIFY(slot);
        QCOMPARE(slot->objectName(), QStringLiteral("finance-error-1-1"));
        QVERIFY(visibleByKey(&group, QStringLiteral("finance-error-1-1")));
        QVERIFY(!visibleByKey(&group, QStringLiteral("finance-error-1-0")));
        // An empty list clears every message, so the line under row 1 disappears as well.
        group.setErrors({});
        QVERIFY(!group.errorLineShown(1));
        // The trailing control comes last, under the rows.
        QVERIFY(visibleByKey(&group, QStringLiteral("parties")));
        QVERIFY(trailing->geometry().top() >= group.rowWidget(2)->geometry().bottom());
    }

    void rowsKeepTheirHeightUnlessTheyGrow_data()
    {
        QTest::addColumn<bool>("grow");
        QTest::newRow("fixed") << false;
        QTest::newRow("grow") << true;
    }

    void rowsKeepTheirHeightUnlessTheyGrow()
    {
        QFETCH(bool, grow);
        // Asks for at least 90 pixels, which sets the two modes apart: a fixed row stays at
        // FormGroup::rowHeight regardless, while a growing row gives the content its 90.
        auto *tall = new QWidget;
        tall->setMinimumHeight(90);
        FormGroup group({{new QLabel("a"), tall}}, nullptr, grow);
        group.show();
        QTRY_VERIFY(group.rowWidget(0)->height() > 0);
        if (grow)
            QVERIFY(group.rowWidget(0)->height() >= 90);
        else
            QCOMPARE(group.rowWidget(0)->height(), FormGroup::rowHeight);
    }

    // -- segments ------------------------------------------------------------

    void segmentsTapAndReportSelection()
    {
        QStringList taps;
        Segments segments(QStringLiteral("INCOME"), {{"INCOME", "收入"}, {"OUTCOME", "支出"}},
                          [&taps](QString key) { taps.append(key); });
        segments.resize(200, 32);
        segments.show();
        Segment *income = byKey<Segment>(&segments, QStringLiteral("finance-segment-INCOME"));
        Segment *outcome = byKey<Segment>(&segments, QStringLiteral("finance-segment-OUTCOME"));
        QVERIFY(income && outcome);
        QVERIFY(income->isChecked());
        QCOMPARE(income->fill(), 1.0);
        // INCOME is already selected, yet the click is still reported. Telling a repeated choice
        // from a new one is left to the owner.
        QTest::mouseClick(income, Qt::LeftButton);
        QTest::mouseClick(outcome, Qt::LeftButton);
        QCOMPARE(taps, (QStringList{"INCOME", "OUTCOME"}));
        // The look follows the owner.
        QVERIFY(income->isChecked() && !outcome->isChecked());
        segments.setValue(QStringLiteral("OUTCOME"));
        QVERIFY(outcome->isChecked() && !income->isChecked());
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(outcome);
        // The selection must also reach assistive tools as the checked state, not only the painted
        // look.
        QVERIFY(accessible && accessible->state().checked);

        // With an empty callback a click is neither recorded nor allowed to move the selection.
        segments.setOnChanged({});
        QTest::mouseClick(income, Qt::LeftButton);
        QCOMPARE(taps.size(), 2);
        QVERIFY(outcome->isChecked());
    }

    // -- field ---------------------------------------------------------------

    void aChangeClearsInOrder()
    {
        // Declared before the field's owner, so it is destroyed after it. The field works with the
        // editor by reference and must not outlive it.
        FakeEditor editor;
        AppTextField *made = field(QStringLiteral("标题"), editor, QStringLiteral("title"),
                                   {.onChanged = [&editor] { editor.calls.append(QStringLiteral("onChanged")); }});
        std::unique_ptr<AppTextField> owner(made);
        made->show();
        QCOMPARE(made->objectName(), QStringLiteral("标题"));
        QLineEdit *input = byKey<QLineEdit>(made, QStringLiteral("标题"));
        QVERIFY(input);
        QTest::keyClick(input, Qt::Key_A);
        // The order matters: the caller's onChanged runs first, then the form error is cleared,
        // then the error of this field.
        QCOMPARE(editor.calls, (QStringList{"onChanged", "clearError", "clearField:title"}));
        editor.calls.clear();
        QTest::mouseClick(made->editor(), Qt::LeftButton);
        // Focus is dropped first, so that the next line really gives it anew.
        made->clearFocus();
        input->setFocus(Qt::MouseFocusReason);
        // Clicking or focusing clears the field's own error and nothing else. The number of calls
        // is left open, but there must be at least one and none may be clearError.
        QVERIFY(!editor.calls.isEmpty());
        for (const QString &call : std::as_const(editor.calls))
            QCOMPARE(call, QStringLiteral("clearField:title"));
        // The counter text is set to an empty string, which is not the same as leaving it unset.
        QCOMPARE(made->options().decoration.counterText, std::optional<QString>(QString()));
    }

    void aBusyEditorMakesFieldsReadOnly()
    {
        FakeEditor editor;
        std::unique_ptr<AppTextField> made(field(QStringLiteral("金额（元）"), editor, QStringLiteral("amount"),
                                                 {.money = true}));
        made->show();
        QCOMPARE(made->inputKind(), InputKind::Decimal);
        QVERIFY(made->lineEdit()->inputMethodHints().testFlag(Qt::ImhFormattedNumbersOnly));
        QVERIFY(!made->readOnly());
        editor.isBusy = true;
        editor.notify();
        QVERIFY(made->readOnly());
        // Busy makes the field read-only but not disabled, so the key press below reaches a live
        // widget and still changes nothing.
        QVERIFY(made->isEnabled());
        QVERIFY(made->lineEdit()->isReadOnly());
        QTest::keyClick(made->lineEdit(), Qt::Key_1);
        QCOMPARE(made->text(), QString());
        editor.isBusy = false;
        editor.notify();
        QVERIFY(!made->lineEdit()->isReadOnly());
    }

    void softWrapKeepsOneLogicalLine()
    {
        FakeEditor editor;
        std::unique_ptr<AppTextField> made(field(QStringLiteral("付款方账号"), editor, QStringLiteral("payer_account"),
                                                 {.lines = FieldLines::softWrap}));
        made->show();
        QPlainTextEdit *input = made->plainTextEdit();
        QVERIFY(input);
        QString pasted;
        // Each round holds nine digits with both kinds of line end, "\n" and "\r\n". A thousand
        // rounds without the breaks give 9000 characters.
        for (int i = 0; i < 1000; ++i)
            pasted += QStringLiteral("62220\n2026\r\n");
        QApplication::clipboard()->setText(pasted);
        input->setFocus();
        input->paste();
        QCOMPARE(made->text().size(), 9000);
        QVERIFY(!made->text().contains(QLatin1Char('\n')) && !made->text().contains(QLatin1Char('\r')));
        // Typing Return must not bring in a break either: the text may wrap on screen but stays
        // one logical line.
        QTest::keyClick(input, Qt::Key_Return);
        QVERIFY(!made->text().contains(QLatin1Char('\n')));
    }

    void lineBreakRemoverKeepsTheCaret()
    {
        // The caret at 4 stands just before "c". Two breaks lie ahead of it, so after their
        // removal it moves to 4 - 2 = 2, again just before "c" in "abc".
        const TextEditValue after{QStringLiteral("a\nb\nc"), 4, 4};
        const TextEditValue kept = lineBreakRemover()({}, after);
        QCOMPARE(kept.text, QStringLiteral("abc"));
        QCOMPARE(kept.selectionStart, 2);
        QCOMPARE(kept.selectionEnd, 2);
    }

    // -- form shell ----------------------------------------------------------

    void aNewFlowShell()
    {
        // The editor has no original id, so the shell opens for a new flow, with a header and the
        // import and reset buttons but no cancel button.
        Window window;
        FakeEditor editor;
        int resets = 0;
        int imports = 0;
        QWidget *anchor = nullptr;
        auto *shell = new FormShell(editor, new Segments("INCOME", {{"INCOME", "收入"}, {"OUTCOME", "支出"}}),
                                    {new QLabel("section")},
                                    {.onSubmit = [&anchor](QWidget *button) { anchor = button; },
                                     .onReset = [&resets] { ++resets; },
                                     .onImport = [&imports] { ++imports; }});
        // The task is kept and not detached, because the result the dialog closes with is checked
        // at the end.
        auto closing = showFinanceDialog(window.home, shell);
        QTRY_VERIFY(shell->isVisible());
        QCOMPARE(shell->accessibleName(), QStringLiteral("新增收支流水"));
        QCOMPARE(byKey(shell, QStringLiteral("finance-form-content"))->width(), FormShell::contentWidth);
        QVERIFY(shell->header());
        QVERIFY(!byKey(shell, QStringLiteral("finance-form-cancel")));
        QVERIFY(!visibleByKey(shell, QStringLiteral("finance-draft-restored")));
        QTest::mouseClick(byKey<QWidget>(shell, QStringLiteral("finance-import")), Qt::LeftButton);
        QTest::mouseClick(byKey<QWidget>(shell, QStringLiteral("finance-form-reset")), Qt::LeftButton);
        QTest::mouseClick(shell->saveButton(), Qt::LeftButton);
        QCOMPARE(imports, 1);
        QCOMPARE(resets, 1);
        QCOMPARE(anchor, static_cast<QWidget *>(shell->saveButton()));

        editor.restored = true;
        editor.form = QStringLiteral("请填写标题");
        editor.notify();
        QVERIFY(visibleByKey(shell, QStringLiteral("finance-draft-restored")));
        QCOMPARE(visibleByKey<InputErrorText>(shell, QStringLiteral("finance-form-error"))->text(),
                 QStringLiteral("请填写标题"));

        editor.isBusy = true;
        editor.notify();
        QVERIFY(shell->saveButton()->busy());
        QVERIFY(!byKey<QWidget>(shell, QStringLiteral("finance-form-reset"))->isEnabled());
        QVERIFY(!byKey<QWidget>(shell, QStringLiteral("finance-import"))->isEnabled());
        // While busy there must be no way to close from the header. A missing, a disabled and a
        // hidden button all meet that.
        QVERIFY(!shell->header()->closeButton() || !shell->header()->closeButton()->isEnabled()
                || !shell->header()->closeButton()->isVisible());

        // Saved: the way out stays open, the rest stays off.
        editor.isBusy = false;
        editor.isSaved = true;
        editor.notify();
        // Busy is false again here, so it is the saved state alone that keeps save and reset off.
        QVERIFY(!shell->saveButton()->isEnabled());
        QVERIFY(!byKey<QWidget>(shell, QStringLiteral("finance-form-reset"))->isEnabled());
        QVERIFY(shell->header()->closeButton() && shell->header()->closeButton()->isEnabled());
        QTest::mouseClick(shell->header()->closeButton(), Qt::LeftButton);
        // A new flow closes without a value even after saving, unlike an edited one, which returns
        // its id.
        QCOMPARE(runTask(std::move(closing)), std::nullopt);
    }

    void withoutImportOrSubmit()
    {
        Window window;
        FakeEditor editor;
        // The two missing callbacks act differently: without onImport there is no import button,
        // while without onSubmit the save button stays but is disabled.
        auto *shell = new FormShell(editor, new Segments("INCOME", {{"INCOME", "收入"}}), {}, {.onReset = [] {}});
        detach(showFinanceDialog(window.home, shell), "sheet");
        QTRY_VERIFY(shell->isVisible());
        QVERIFY(!byKey(shell, QStringLiteral("finance-import")));
        QVERIFY(!shell->saveButton()->isEnabled());
        window.navigator->popToFirst();
    }

    void anEditedFlowClosesWithItsId()
    {
        Window window;
        FakeEditor editor;
        // Having an original id switches the shell to editing: another title, no header, and a
        // cancel button in place of reset.
        editor.original = DomainId(QStringLiteral("42"));
        auto *shell = new FormShell(editor, new Segments("OUTCOME", {{"INCOME", "收入"}, {"OUTCOME", "支出"}}), {},
                                    {.onSubmit = [](QWidget *) {}, .onReset = [] {}});
        auto closing = showFinanceDialog(window.home, shell);
        QTRY_VERIFY(shell->isVisible());
        QCOMPARE(shell->accessibleName(), QStringLiteral("编辑收支流水"));
        QVERIFY(!shell->header());
        QVERIFY(!byKey(shell, QStringLiteral("finance-form-reset")));
        auto *cancel = byKey<QWidget>(shell, QStringLiteral("finance-form-cancel"));
        editor.isBusy = true;
        editor.notify();
        // Cancel is blocked while a save runs and comes back once the editor is saved.
        QVERIFY(!cancel->isEnabled());
        editor.isBusy = false;
        editor.isSaved = true;
        editor.notify();
        QVERIFY(cancel->isEnabled());
        QTest::mouseClick(cancel, Qt::LeftButton);
        // Closing after a save hands the id back as a string in a QVariant, so whoever awaits the
        // dialog can tell which flow was edited.
        QCOMPARE(runTask(std::move(closing)), std::optional<QVariant>(QVariant(QStringLiteral("42"))));
    }

    void eachNewRequestErrorIsOneToast()
    {
        Window window;
        QSignalSpy shown(window.toasts, &AppToastHost::toastShown);
        FakeEditor editor;
        auto *shell = new FormShell(editor, new Segments("INCOME", {{"INCOME", "收入"}}), {}, {.onReset = [] {}});
        detach(showFinanceDialog(window.home, shell), "sheet");
        QTRY_VERIFY(shell->isVisible());
        editor.request = QStringLiteral("保存失败");
        editor.notify();
        // The second notification carries the same error and must not raise another toast. A late
        // duplicate would take index 1 in the spy and fail the text check below.
        editor.notify();
        QTRY_COMPARE(shown.size(), 1);
        editor.request = QStringLiteral("凭证上传失败");
        editor.notify();
        QTRY_COMPARE(shown.size(), 2);
        // The signal's first argument is the message, the second its kind.
        QCOMPARE(shown.at(1).at(0).toString(), QStringLiteral("凭证上传失败"));
        QCOMPARE(shown.at(1).at(1).toString(), QStringLiteral("error"));
        window.navigator->popToFirst();
    }

    // -- branch and party account --------------------------------------------

    void branchIsPreOrder_data()
    {
        QTest::addColumn<QList<FinanceCategory>>("categories");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("ids");
        // 1 has the children 2 and 4, and 2 has the child 3. Pre-order finishes the branch of 2
        // before moving on to 4, which gives 1, 2, 3, 4.
        const QList<FinanceCategory> family{category("1"), category("2", "1"), category("3", "2"),
                                            category("4", "1")};
        QTest::newRow("subtree") << family << QStringLiteral("1") << QStringList{"1", "2", "3", "4"};
        QTest::newRow("leaf") << family << QStringLiteral("3") << QStringList{"3"};
        // 1 and 2 name each other as parent. The walk must still end and list each id once.
        QTest::newRow("loop") << QList<FinanceCategory>{category("1", "2"), category("2", "1")}
                              << QStringLiteral("1") << QStringList{"1", "2"};
    }

    void branchIsPreOrder()
    {
        QFETCH(QList<FinanceCategory>, categories);
        QFETCH(QString, start);
        QFETCH(QStringList, ids);
        const FinanceCategoryChildren children = FinanceCategoryTree(categories).childrenByParent();
        QCOMPARE(texts(branch(children, DomainId(start))), ids);
    }

    void branchSurvivesAHandMadeLoop()
    {
        // A map holding a loop that no tree would give.
        FinanceCategoryChildren children;
        children.byParent.insert(DomainId(QStringLiteral("1")), {category("2", "1")});
        // Child 1 leads back to the start. It is skipped as already visited, and the walk goes on
        // to 3 instead of stopping there.
        children.byParent.insert(DomainId(QStringLiteral("2")), {category("1", "2"), category("3", "2")});
        QCOMPARE(texts(branch(children, DomainId(QStringLiteral("1")))), (QStringList{"1", "2", "3"}));
        // Ten thousand levels, no recursion.
        FinanceCategoryChildren chain;
        // Makes a single line of descent, 1 to 2 to 3 and on to 10000. The loop inserts 9999
        // children, and with the starting id the branch has 10000 entries.
        for (int i = 1; i < 10000; ++i) {
            FinanceCategory child = category("1");
            // category("1") only serves as a pattern; its id is replaced by the next number.
            child.id = DomainId(QString::number(i + 1));
            chain.byParent.insert(DomainId(QString::number(i)), {child});
        }
        QCOMPARE(branch(chain, DomainId(QStringLiteral("1"))).size(), 10000);
    }

    void partyAccount_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("expected");
        // An account of nothing but spaces counts as empty and gives way to the second argument.
        // Any other account is returned untouched, with its outer spaces, as " 6222 " shows.
        QTest::newRow("spaces only") << QStringLiteral("   ") << QStringLiteral("ID-7");
        QTest::newRow("empty") << QString() << QStringLiteral("ID-7");
        QTest::newRow("spaces kept") << QStringLiteral(" 6222 ") << QStringLiteral(" 6222 ");
    }

    void partyAccount()
    {
        QFETCH(QString, account);
        QFETCH(QString, expected);
        // The full name is needed because the test slot is also called partyAccount and would hide
        // the function inside this class.
        QCOMPARE(quorvine::finance::partyAccount(account, QStringLiteral("ID-7")), expected);
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in a .cpp file and its generated code must see the whole
// class.
QTEST_MAIN(FinanceControlsTest)
#include "tst_finance_controls.moc"
