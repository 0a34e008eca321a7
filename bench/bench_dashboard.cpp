// The dashboard's loaded chart area against the same cards drawn as plain
// labels (their texts and figures, no drawing and no chart), grabbed at the
// same size in the same run; and one resize step with its repaint against
// one grab of the loaded area.

#include "bench_support.h"

#include "analytics/dashboard_replies.h"
#include "analytics/memory_dashboard_repository.h"
#include "analytics/models/dashboard_view_model.h"
#include "analytics/ui/dashboard/dashboard_charts.h"
#include "analytics/ui/dashboard/dashboard_view.h"
#include "analytics/ui/dashboard/gender_distribution_view.h"
#include "analytics/ui/dashboard/user_statistics_layout.h"
#include "foundation/async/task.h"
#include "foundation/components/feedback/app_toast_host.h"
#include "foundation/ui/ui_metrics.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>

#include <memory>

using namespace quorvine;
using namespace quorvine::analytics;

namespace {

// Timed grabs handed to fastestSeconds for each of the two baselines, plain cards and resize.
constexpr int runsPerFigure = 5;

//! The dashboard page over an in-memory repository, loaded, in a window
//! `size` large.
struct LoadedPage
{
    // Shows the page first and then starts the load, so the view exists while the data arrives.
    // The load is detached and gets one pass of the event loop; if there is no chart area after
    // that pass, `charts` stays null, so callers check it before use.
    explicit LoadedPage(QSize size)
        : repository(OrvikDashboard::fromJson(testing::wholeReply()))
        , model(repository, true)
    {
        foundation::UiMetrics::instance().setReducedMotion(true);
        // Lets show() lay out and polish the widgets as for a visible window without putting one
        // on the screen.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        new foundation::AppToastHost(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new DashboardView(model, new QLabel(QStringLiteral("Orvik看板")), &window));
        window.resize(size);
        window.show();
        foundation::detach(model.initialize(), "bench dashboard");
        QCoreApplication::processEvents();
        charts = window.findChild<DashboardCharts *>();
    }

    // The destructor's body runs before the members go, so the model is disposed while the window
    // and its view still exist.
    ~LoadedPage() { model.dispose(); }

    // The order of these members matters: the model takes the repository and the view takes the
    // model. Destruction runs in reverse, so the window with its view goes first, then the model,
    // then the repository.
    testing::MemoryDashboardRepository repository;
    DashboardViewModel model;
    QWidget window;
    // Borrowed from the window's widget tree, which owns it.
    DashboardCharts *charts = nullptr;
};

// Fills the grid row by row: with 3 columns, the text at index 3 lands in row 1, column 0.
// `columns` must not be zero.
QFrame *card(QWidget *parent, const QStringList &texts, int columns)
{
    auto *frame = new QFrame(parent);
    // The object name limits the style to this frame. QLabel derives from QFrame, so a bare QFrame
    // selector would also give the labels a background and rounded corners.
    frame->setObjectName(QStringLiteral("plain-card"));
    frame->setStyleSheet(QStringLiteral("QFrame#plain-card { background: white; border-radius: 8px; }"));
    auto *grid = new QGridLayout(frame);
    for (int i = 0; i < texts.size(); ++i) {
        auto *label = new QLabel(texts.at(i), frame);
        // Some texts, such as the first age group, begin with "<"; plain text rules out their
        // being read as markup.
        label->setTextFormat(Qt::PlainText);
        grid->addWidget(label, i / columns, i % columns);
    }
    return frame;
}

//! The same cards with their texts and figures as plain labels, `size` large.
std::unique_ptr<QWidget> plainCards(const OrvikDashboard &dashboard, QSize size)
{
    auto root = std::make_unique<QWidget>();
    root->setAttribute(Qt::WA_DontShowOnScreen);
    auto *column = new QVBoxLayout(root.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    QStringList kpi;
    // Each figure adds three labels, so the six columns hold two figures a row.
    for (const UserCountInfo &info : UserCountInfo::fromKpi(dashboard.kpi, DashboardPeriod(2026), QDateTime()))
        kpi << info.value << info.label << info.badge;
    // The stretches 150, 219 and 425 add up to 794; with two gaps of 20 that makes 834, so at that
    // content height one unit is about one pixel, as far as the labels' minimum sizes allow.
    column->addWidget(card(root.get(), kpi, 6), 150);
    auto *profile = new QHBoxLayout;
    const auto &gender = dashboard.userProfile.genderDistribution;
    profile->addWidget(card(root.get(),
                            GenderDistributionView::sliceTitles(gender.maleUsersPercentage,
                                                                gender.femaleUsersPercentage,
                                                                gender.unknownUsersPercentage)
                                << QStringList{QStringLiteral("女性"), QStringLiteral("男性"), QStringLiteral("未知")},
                            3));
    profile->addWidget(card(root.get(),
                            {QStringLiteral("40.00%用户已知婚恋状况"), QStringLiteral("12/30用户"),
                             QStringLiteral("未婚单身 10.00%"), QStringLiteral("离婚单身 10.00%"),
                             QStringLiteral("恋爱中 10.00%"), QStringLiteral("已婚 10.00%")},
                            1));
    QStringList ages{QStringLiteral("100%"), QStringLiteral("80%"), QStringLiteral("60%"), QStringLiteral("40%"),
                     QStringLiteral("20%"), QStringLiteral("0%")};
    for (const char *label : {"<16岁", "16-17岁", "18-21岁", "22-30岁", "31-40岁", "41-50岁", ">50岁"})
        ages << QString::fromUtf8(label) << QStringLiteral("12.25%");
    // Six scale marks and seven pairs make 20 labels, three rows of seven columns. The stretch of
    // 1 gives this card the row's spare width, as the two before it have none.
    profile->addWidget(card(root.get(), ages, 7), 1);
    column->addLayout(profile, 219);
    auto *bottom = new QHBoxLayout;
    QStringList source{QStringLiteral("用户来源与付费")};
    for (int i = 0; i < 10; ++i)
        source << QStringLiteral("35.20%自然访问用户");
    source << QStringLiteral("病毒指数 K=2.0") << QStringLiteral("1位邀请用户") << QStringLiteral("平均带来2.0个被邀请用户");
    bottom->addWidget(card(root.get(), source, 3), 1);
    QStringList funnel{QStringLiteral("用户转化详情"), QStringLiteral("按登录用户统计")};
    for (int i = 0; i < 4; ++i)
        funnel << QStringLiteral("33%") << QStringLiteral("首页") << QStringLiteral("20") << QStringLiteral("上传高清图 5/12.25%")
               << QStringLiteral("看历史分析 6/13.25%") << QStringLiteral("解锁新头像 7/14.25%");
    bottom->addWidget(card(root.get(), funnel, 2), 1);
    column->addLayout(bottom, 425);
    root->resize(size);
    root->show();
    // Lets pending layout and show events run here, not inside the first grab.
    QCoreApplication::processEvents();
    return root;
}

void grabAgainstPlainCards(benchmark::State &state, QSize size)
{
    // The window is 80 taller than asked, 944 x 914 for 944 x 834. The content's real size is read
    // back below and given to the plain cards, so both grabs cover the same area.
    LoadedPage page(size + QSize(0, 80));
    if (!page.charts) {
        state.SkipWithError("the dashboard did not load");
        return;
    }
    QWidget *content = page.charts->content();
    auto plain = plainCards(page.model.data().value(), content->size());
    // Fonts, styles and glyph caches warm up over the first grabs.
    for (int i = 0; i < 3; ++i) {
        content->grab();
        plain->grab();
    }
    const double baseline = bench::fastestSeconds([&] { return plain->grab(); }, runsPerFigure);
    bench::measureAgainst(state, baseline, 3.0, [&] { return content->grab(); });
    state.counters["width"] = content->width();
    state.counters["height"] = content->height();
}

} // namespace

static void BM_DashboardGrab944(benchmark::State &state)
{
    grabAgainstPlainCards(state, QSize(944, 834));
}
BENCHMARK(BM_DashboardGrab944)->Unit(benchmark::kMillisecond);

static void BM_DashboardGrab1920(benchmark::State &state)
{
    grabAgainstPlainCards(state, QSize(1920, 1080));
}
BENCHMARK(BM_DashboardGrab1920)->Unit(benchmark::kMillisecond);

// One resize step of the page with the repaint of the loaded area, against
// one grab of that area: a resize rebuilds nothing.
static void BM_DashboardResizeStep(benchmark::State &state)
{
    const QSize size(1200, 1000);
    LoadedPage page(size);
    if (!page.charts) {
        state.SkipWithError("the dashboard did not load");
        return;
    }
    QWidget *content = page.charts->content();
    for (int i = 0; i < 3; ++i)
        content->grab();
    const double baseline = bench::fastestSeconds([&] { return content->grab(); }, runsPerFigure);
    int step = 0;
    bench::measureAgainst(state, baseline, 1.5, [&] {
        // Alternates between 1212 x 1008 and 1200 x 1000, so each call changes the size; resizing
        // to the current size would leave nothing to lay out.
        const int odd = ++step % 2;
        page.window.resize(size + QSize(odd * 12, odd * 8));
        // Delivers the layout requests already posted, for any receiver, and no other kind of
        // event, so the grab below sees the new geometry without unrelated queued work in the
        // timing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return content->grab();
    });
}
BENCHMARK(BM_DashboardResizeStep)->Unit(benchmark::kMillisecond);
