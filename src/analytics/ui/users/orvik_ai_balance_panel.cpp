/*
 * Shows account balances as a small grid that is thrown away and built again on each update. Three
 * sources lead to the same sync(): a change in the view model, a change of theme and a periodic
 * call from the scheduler. The view model is held weakly, so the panel turns empty at the next
 * update after it is gone. Colours and check times are worked out during the build, which is why
 * theme and clock need no handling of their own.
 */
#include "analytics/ui/users/orvik_ai_balance_panel.h"

#include "analytics/models/ai_texts.h"
#include "analytics/models/orvik_ai_balance_view_model.h"
#include "foundation/ui/theme_manager.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace quorvine::analytics {

namespace {

const QColor normalBar(0xFF07B4FF);
const QColor alertBar(0xFFFF493C);

// With a width of 2, the corner radius of 1 rounds the ends completely.
class StatusBar final : public QWidget
{
public:
    explicit StatusBar(QColor color)
        : _color(color)
    {
        setFixedSize(2, 10);
    }

    QColor color() const { return _color; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(_color);
        painter.drawRoundedRect(rect(), 1, 1);
    }

private:
    QColor _color;
};

// The colour goes into WindowText, the palette role a QLabel draws its text with. The label has no
// parent until a layout adopts it.
QLabel *smallText(const QString &text, const QColor &color, Qt::Alignment alignment)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment | Qt::AlignVCenter);
    QFont font = label->font();
    font.setPixelSize(10);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

OrvikAiBalancePanel::OrvikAiBalancePanel(OrvikAiBalanceViewModel *viewModel, foundation::Scheduler &scheduler,
                                         const foundation::Clock &clock, QWidget *parent)
    : QWidget(parent)
    , _viewModel(viewModel)
    , _clock(clock)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A null view model is accepted: the panel then stays empty.
    if (viewModel) {
        // Connected before start(), so a change signalled during the start is not missed.
        connect(viewModel, &foundation::ChangeNotifier::changed, this, [this] { sync(); });
        viewModel->start();
    }
    connect(&foundation::ThemeManager::instance(), &foundation::ThemeManager::themeChanged, this, [this] { sync(); });
    _repaint = scheduler.periodic(repaintPeriod, this, [this] { sync(); });
    sync();
}

OrvikAiBalancePanel::~OrvikAiBalancePanel()
{
    // Stops the periodic call before the members that sync() reads are destroyed.
    _repaint.cancel();
}

QString OrvikAiBalancePanel::amountText(const OrvikAiBalance &balance)
{
    if (!balance.balanceCent)
        return QStringLiteral("查询失败");
    return userMoney(balance.balanceCent, 2);
}

QString OrvikAiBalancePanel::accessibleText(const OrvikAiBalance &balance, const QDateTime &now)
{
    // The suffix depends on the status alone and the amount on the balance alone, so a row can
    // read out an amount and still say that the latest check failed.
    QString suffix;
    if (balance.status == AiBalanceStatus::failed)
        suffix = QStringLiteral("，最近一次查询失败");
    else if (balance.status == AiBalanceStatus::low)
        suffix = QStringLiteral("，低于告警阈值");
    return balance.name + QStringLiteral("余额 ") + amountText(balance) + QStringLiteral("，") +
           relativeCheckTime(balance.checkedAt, now) + QStringLiteral("检查") + suffix;
}

void OrvikAiBalancePanel::sync()
{
    // Rebuilt whole: a handful of rows whose texts all move with the clock.
    delete _table;
    // Reset at once because the return below may leave no new table, and the next sync() would
    // then delete the old pointer again.
    _table = nullptr;
    if (!_viewModel || _viewModel->balances().isEmpty())
        return;
    const QColor textColor = foundation::ThemeManager::instance().isDark() ? QColor(0xFFE6E6E6) : QColor(0xFF4A4A4A);
    // Read once, so the texts of all rows are relative to the same moment.
    const QDateTime now = _clock.now().toUTC();
    _table = new QWidget;
    _table->setObjectName(QStringLiteral("orvik-ai-balances"));
    auto *grid = new QGridLayout(_table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(8);
    int row = 0;
    for (const OrvikAiBalance &balance : _viewModel->balances()) {
        auto *amount = smallText(balance.name + QStringLiteral("余额 ") + amountText(balance), textColor,
                                 Qt::AlignRight);
        amount->setObjectName(QStringLiteral("orvik-ai-balance-") + balance.code);
        amount->setAccessibleName(accessibleText(balance, now));
        grid->addWidget(amount, row, 0);

        // Any status other than normal gets the alert colour, a failed check as well as a low
        // balance.
        auto *bar = new StatusBar(balance.status == AiBalanceStatus::normal ? normalBar : alertBar);
        bar->setObjectName(QStringLiteral("orvik-ai-balance-bar-") + balance.code);
        // The bar has a fixed size and the grid no horizontal spacing, so these margins make the
        // whole gap of 10 pixels on either side.
        auto *barSlot = new QWidget;
        auto *barLayout = new QHBoxLayout(barSlot);
        barLayout->setContentsMargins(10, 0, 10, 0);
        barLayout->addWidget(bar);
        grid->addWidget(barSlot, row, 1);

        auto *checked = smallText(relativeCheckTime(balance.checkedAt, now), textColor, Qt::AlignLeft);
        checked->setObjectName(QStringLiteral("orvik-ai-balance-checked-") + balance.code);
        grid->addWidget(checked, row, 2);
        ++row;
    }
    // Added after it is filled; the layout makes the panel its parent, which then owns it.
    layout()->addWidget(_table);
}

} // namespace quorvine::analytics
