// The flow editor's inputs against plain Qt baselines of the same run: the
// saved-account panel of 5,000 accounts, the category menu of a large tree,
// and the UI thread's share of turning a 30 MB picture into a tile.
#include "bench_support.h"
#include "navigator_window.h"

#include "finance/data/finance_flow_account.h"
#include "finance/ui/flows/flow_autocomplete.h"
#include "finance/ui/flows/proof_preview_tile.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/menus/cascade_menu.h"
#include "foundation/network/image_cache.h"
#include "foundation/network/image_decoding.h"
#include "foundation/ui/root_navigator.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QRandomGenerator>
#include <QStringListModel>
#include <QVBoxLayout>

#include <memory>

using namespace quorvine;
using namespace quorvine::finance;
using namespace quorvine::bench;
using namespace quorvine::foundation;

namespace {

constexpr int accountCount = 5000;

QList<FinanceFlowAccount> &savedAccounts()
{
    static QList<FinanceFlowAccount> accounts = [] {
        QList<FinanceFlowAccount> list;
        for (int i = 1; i <= accountCount; ++i)
            list.append(FinanceFlowAccount{DomainId(QString::number(i)), QStringLiteral("常用账号 %1").arg(i),
                                           QStringLiteral("6222 0000 %1").arg(i, 6, 10, QLatin1Char('0'))});
        return list;
    }();
    return accounts;
}

QCoro::Task<QList<FinanceFlowAccount>> answerAll(QString)
{
    // A copy: the task moves what it returns, and every run answers all.
    QList<FinanceFlowAccount> all = savedAccounts();
    co_return all;
}

void settle()
{
    settleEvents();
}

using Window = NavigatorWindow;

double panelSeconds()
{
    Window window{QSize(900, 700)};
    FlowAutocompleteOptions<FinanceFlowAccount> options;
    options.keyPrefix = QStringLiteral("finance-flow-account-payer_name");
    options.search = &answerAll;
    options.describe = [](const FinanceFlowAccount &account) {
        return FlowSuggestion{account.name, account.account, account.id};
    };
    options.onSelected = [](const FinanceFlowAccount &) {};
    auto *field = new AppTextField;
    auto *autocomplete = new FlowAutocomplete<FinanceFlowAccount>(options, field);
    window.home->layout()->addWidget(autocomplete);
    settle();
    // The search answers at once: what is timed is the commit and the panel.
    const auto start = bench::Clock::now();
    field->lineEdit()->setFocus();
    settle();
    const double seconds = std::chrono::duration<double>(bench::Clock::now() - start).count();
    if (!autocomplete->panelShown())
        return 1e9;
    return seconds;
}

double listViewSeconds()
{
    Window window{QSize(900, 700)};
    QStringList titles;
    titles.reserve(accountCount);
    for (const FinanceFlowAccount &account : savedAccounts())
        titles.append(account.name);
    const auto start = bench::Clock::now();
    auto *model = new QStringListModel(titles, window.home);
    auto *view = new QListView(window.home);
    view->setModel(model);
    view->setFixedSize(300, 240);
    view->setUniformItemSizes(true);
    view->show();
    settle();
    return std::chrono::duration<double>(bench::Clock::now() - start).count();
}

// Menu entries of a tree `depth` levels deep with `fanOut` children each.
QList<CascadeMenuEntry> tree(int roots, int fanOut, int depth, const QString &prefix)
{
    QList<CascadeMenuEntry> entries;
    for (int i = 0; i < roots; ++i) {
        CascadeMenuEntry entry;
        entry.key = prefix + QString::number(i);
        entry.label = QStringLiteral("分类 ") + entry.key;
        entry.leading = [](QWidget *parent) {
            auto *box = new QWidget(parent);
            box->setFixedSize(20, 20);
            return box;
        };
        if (depth > 1) {
            const QString child = entry.key + QLatin1Char('-');
            entry.children = [fanOut, depth, child] { return tree(fanOut, fanOut, depth - 1, child); };
        }
        entries.append(std::move(entry));
    }
    return entries;
}

double menuSeconds(const QList<CascadeMenuEntry> &entries)
{
    Window window{QSize(900, 700)};
    auto *anchor = new QWidget(window.home);
    anchor->setFixedSize(300, 40);
    window.home->layout()->addWidget(anchor);
    settle();
    auto *menu = new CascadeMenu(anchor);
    menu->setEntries(entries);
    const auto start = bench::Clock::now();
    menu->open();
    settle();
    const double seconds = std::chrono::duration<double>(bench::Clock::now() - start).count();
    menu->close();
    return seconds;
}

QByteArray noisePicture(const char *format)
{
    // About 30 MB encoded: noise does not compress (3 bytes a pixel in an
    // uncompressed PNG, about 2 in a JPEG of quality 100).
    const int side = qstrcmp(format, "PNG") == 0 ? 3240 : 4000;
    QImage image(side, side, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = random.generate() | 0xFF000000u;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, qstrcmp(format, "PNG") == 0 ? 0 : 100);
    return bytes;
}

QCoro::Task<FilePreviewPage> pageOf(QByteArray bytes, int, bool, bool)
{
    co_return FilePreviewPage{ImageSource::fromBytes(std::move(bytes)), 1};
}

// The UI thread's processor time from a tile's making to its picture, and
// the decoding's own time.
std::pair<double, double> tileShare(const QByteArray &bytes)
{
    Window window{QSize(900, 700)};
    ImageCache images;
    FilePreviewItem item;
    item.name = QStringLiteral("支付凭证 1");
    item.load = [bytes](int page, bool thumbnail, bool refresh) { return pageOf(bytes, page, thumbnail, refresh); };
    const double before = bench::threadSeconds();
    auto *tile = new ProofPreviewTile({QStringLiteral("支付凭证"), 1}, {}, {item}, 0, true,
                                      ProofViewerSettings{{}, {}, &images}, window.home);
    tile->setFixedSize(56, 56);
    tile->show();
    // Sleeps until the next event: the timed variant of processEvents drops
    // WaitForMoreEvents and would spin, charging the wait to the UI thread.
    while (tile->state() == ProofPreviewTile::State::Loading)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    settle();
    const double ui = bench::threadSeconds() - before;
    const double decodeStart = bench::threadSeconds();
    const QImage decoded = decodeImage(bytes, QSize(ProofPreviewTile::decodeWidth, 1));
    const double decode = bench::threadSeconds() - decodeStart;
    benchmark::DoNotOptimize(&decoded);
    return {ui, decode};
}

// The fastest of `runs` times that `work` reports itself.
template<typename Work>
double fastestOf(Work work, int runs)
{
    double fastest = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i)
        fastest = std::min(fastest, work());
    return fastest;
}

template<typename Work>
void reportAgainst(benchmark::State &state, double baseline, double limit, Work work)
{
    double fastest = std::numeric_limits<double>::max();
    for (auto _ : state)
        fastest = std::min(fastest, work());
    state.counters["ratio"] = fastest / baseline;
    state.counters["limit"] = limit;
    state.counters["baseline_ms"] = baseline * 1000;
}

} // namespace

void BM_SavedAccountPanelAgainstListView(benchmark::State &state)
{
    const double baseline = fastestOf(listViewSeconds, 3);
    reportAgainst(state, baseline, 1.5, panelSeconds);
}
BENCHMARK(BM_SavedAccountPanelAgainstListView)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_CategoryMenuAgainstLeaves(benchmark::State &state)
{
    // 50 roots, each with three children of three of three: 2,000
    // categories four levels deep, against the same menu of 50 leaves.
    const QList<CascadeMenuEntry> deep = tree(50, 3, 4, QStringLiteral("c"));
    const QList<CascadeMenuEntry> leaves = tree(50, 0, 1, QStringLiteral("l"));
    const double baseline = fastestOf([&] { return menuSeconds(leaves); }, 5);
    reportAgainst(state, baseline, 1.5, [&] { return menuSeconds(deep); });
}
BENCHMARK(BM_CategoryMenuAgainstLeaves)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ProofTileUiShare(benchmark::State &state)
{
    const QByteArray bytes = noisePicture(state.range(0) == 0 ? "PNG" : "JPEG");
    double ratio = 0;
    for (auto _ : state) {
        const auto [ui, decode] = tileShare(bytes);
        ratio = std::max(ratio, decode > 0 ? ui / decode : 0);
    }
    state.counters["megabytes"] = double(bytes.size()) / (1024 * 1024);
    state.counters["ratio"] = ratio;
    state.counters["limit"] = 0.1;
}
BENCHMARK(BM_ProofTileUiShare)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond);
