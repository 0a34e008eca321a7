// Gallery page of the finance trend: the card over the page's view model
// against the fake service, the plot's hover tooltip at the right edge, an
// empty trend, and the targets dialog in its month and year views.

#include "gallery_registry.h"

#include "finance/data/remote_finance_targets.h"
#include "finance/finance_service_fixture.h"
#include "finance/models/targets/finance_target_editor.h"
#include "finance/models/targets/finance_trend_targets.h"
#include "finance/trend_card_harness.h"
#include "finance/trend_targets_replies.h"
#include "finance/ui/card_surface.h"
#include "finance/ui/targets/finance_target_dialog.h"
#include "finance/ui/trend/trend_card.h"
#include "finance/ui/trend/trend_plot.h"
#include "support/task_runner.h"

#include <QLineEdit>
#include <QVBoxLayout>

using namespace quorvine::testing;
using namespace quorvine::finance;
using quorvine::foundation::Json;

namespace {

//! Keeps a harness alive as long as the sample that shows it.
template<typename Harness>
class Keeper : public QObject
{
public:
    // Forwards the arguments straight into the harness, which is built in place and needs no copy
    // or move. The keeper starts without a parent; each sample hands it to its frame at the end.
    template<typename... Arguments>
    explicit Keeper(Arguments &&...arguments)
        : harness(std::forward<Arguments>(arguments)...)
    {
    }
    Harness harness;
};

// Adding the content to the layout makes it a child of the frame, so deleting the returned frame
// deletes the content as well.
QWidget *sized(QWidget *content, QSize size)
{
    auto *frame = new QWidget;
    frame->setFixedSize(size);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    return frame;
}

//! Three weeks of daily buckets up to today, with targets on some days.
FinanceTrend galleryTrend(int count)
{
    FinanceTrend trend;
    const QDate first(2026, 3, 1);
    trend.startDate = first.toString(Qt::ISODate);
    // A count of 15 ends the range on 2026-03-15. A count of 0 ends it on 2026-02-28, the day
    // before it starts, and the loop then adds no points.
    trend.endDate = first.addDays(count - 1).toString(Qt::ISODate);
    trend.granularity = QStringLiteral("DAY");
    for (int i = 0; i < count; ++i) {
        // The remainders make the days jump about within fixed bounds: 120000 to 209999 for the
        // first amount, 60000 to 169999 for the second. For i = 3 they are 120000 + 111369 % 90000
        // = 141369 and 60000 + 154533 % 110000 = 104533.
        trend.points.append({first.addDays(i).toString(Qt::ISODate), FinanceMoney(120'000 + (i * 37'123) % 90'000),
                             FinanceMoney(60'000 + (i * 51'511) % 110'000)});
    }
    return trend;
}

QWidget *plotSample(int count, bool hoverAtTheEnd)
{
    auto *plot = new TrendPlot;
    FinanceTargetSeries targets;
    for (int i = 0; i < count; ++i) {
        // Days 3, 8 and 13, counted from 0, have no first target. The third series is the first
        // less the second, 150000 - 90000 = 60000, and on those days -90000, as if the first were
        // 0.
        targets[0].append(i % 5 == 3 ? std::nullopt : std::optional<qint64>(150'000));
        targets[1].append(std::optional<qint64>(90'000));
        targets[2].append(i % 5 == 3 ? std::optional<qint64>(-90'000) : std::optional<qint64>(60'000));
    }
    plot->setData(galleryTrend(count), QStringLiteral("2026-03-12"), targets);
    plot->setFixedHeight(171);
    // Sized by hand because no layout has placed the plot yet, and the hover point needs a width
    // to refer to: x = 755 lies 5 pixels from the right edge of 760.
    plot->resize(760, 171);
    if (hoverAtTheEnd)
        plot->hoverAt(QPointF(755, 60));
    // 800 x 211 is the plot's 760 x 171 plus the 20 pixel margin on each side, so the plot keeps
    // the size the hover was placed for.
    return sized(new CardSurface(QMargins(20, 20, 20, 20), plot), QSize(800, 211));
}

QWidget *cardSample()
{
    auto *keeper = new Keeper<TrendCardHarness>(true);
    TrendCardHarness &world = keeper->harness;
    // Set before the reload below, which runs to its end and needs this reply.
    world.service.on("GET", targetsPath,
                     FakeService::envelope(Json::array({targetJson("2026-03-02", 300, 100), targetJson("2026-03-03", 250, 120),
                                                        targetJson("2026-03-04", 200, 140)})));
    // The trend is loaded before the card is made, so the card is built over a model that has its
    // data.
    world.load();
    auto *card = new TrendCard(*world.model);
    runTask(card->targets().reload());
    QWidget *frame = sized(card, QSize(900, 290));
    // Made after the card, so ended after it.
    keeper->setParent(frame);
    return frame;
}

// The order of the members matters: the targets use the fixture's client and the editor uses the
// targets. They are destroyed in reverse, so none outlives what it refers to.
struct DialogWorld
{
    FinanceServiceFixture fixture;
    RemoteFinanceTargets targets{fixture.client};
    FinanceTargetEditor editor{targets, true, QDate(2026, 3, 15)};
};

QWidget *dialogSample(bool yearView)
{
    auto *keeper = new Keeper<DialogWorld>();
    DialogWorld &world = keeper->harness;
    // The second day carries only its first target, so the month view also has a day that is half
    // filled.
    world.fixture.service.on("GET", targetsPath,
                             FakeService::envelope(Json::array({targetJson("2026-03-02", 150'000, 30'000),
                                                                targetJson("2026-03-03", 150'000, std::nullopt)})));
    runTask(world.editor.load());
    // An empty month switches the editor to the year view. The field keys change with it, from a
    // date such as 2026-03-04 to a plain 5, which is why the key is chosen by the same flag.
    if (yearView)
        world.editor.changeMonth(std::nullopt);
    auto *dialog = new FinanceTargetDialog(&world.editor);
    const QString key = yearView ? QStringLiteral("5") : QStringLiteral("2026-03-04");
    if (QLineEdit *field = dialog->field(key)) {
        field->setText(QStringLiteral("1.234"));
        // setText emits textChanged but not textEdited, so the entry is also handed to the editor
        // directly. With its three decimals, 1.234 is the entry behind the samples named
        // invalid-cell.
        world.editor.edit(key, field->text());
    }
    // Measured after the entry is made. heightForWidth gives -1 for a widget whose height does not
    // depend on its width, and then the size hint's height is taken.
    QWidget *frame = sized(dialog, QSize(820, dialog->heightForWidth(820) > 0 ? dialog->heightForWidth(820)
                                                                             : dialog->sizeHint().height()));
    // The dialog is already a child of the frame, so it is deleted before the keeper and never
    // outlives the editor it points to.
    keeper->setParent(frame);
    return frame;
}

} // namespace

QUORVINE_GALLERY_PAGE(finance_trend)
{
    page.add("finance-trend-card", "actuals-and-targets", [] { return cardSample(); });
    page.add("finance-trend-plot", "tooltip-at-the-right-edge", [] { return plotSample(15, true); });
    // With a count of 0 the points and all three target series are empty, and no hover is placed.
    page.add("finance-trend-plot", "empty", [] { return plotSample(0, false); });
    page.add("finance-target-dialog", "month-invalid-cell", [] { return dialogSample(false); });
    page.add("finance-target-dialog", "year-invalid-cell", [] { return dialogSample(true); });
}
