/*
 * Shows three figures as cards and rewrites them whenever the totals or the loading flag change. A
 * single table supplies the enum value, id and label of each card, and its order must match the
 * enum, because the labels are stored in table order and looked up by enum number. Both setters
 * end in sync(), which sets the texts and decides anew which of them need a tooltip.
 */
#include "finance/ui/metrics.h"

#include "finance/ui/card_surface.h"
#include "foundation/components/feedback/tool_tip_text.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/workspace_appearance.h"

#include <QFont>
#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvine::finance {

using namespace foundation;

namespace {

struct Card
{
    Metrics::Figure figure;
    const char *id;
    QString label;
};

// Keep the rows in the order of `Figure`. The constructor appends one label per row, and sync()
// and figureLabel() then use int(figure) as the index: cashflow is 2 and must be the third row.
const QList<Card> &cards()
{
    static const QList<Card> list{{Metrics::Figure::cashIn, "cash-in", QStringLiteral("总收入")},
                                  {Metrics::Figure::cashOut, "cash-out", QStringLiteral("总支出")},
                                  {Metrics::Figure::cashflow, "cashflow", QStringLiteral("现金流")}};
    return list;
}

// The second family serves where the first is not installed or lacks a glyph; everything else but
// size and weight comes from the context's font.
QFont figureFont(const QWidget *context)
{
    QFont font = context->font();
    font.setFamilies({Metrics::figureFamily, AppPalette::of(context).fontFamily});
    font.setPixelSize(23);
    font.setWeight(QFont::Bold);
    return font;
}

//! A figure on one line: the whole text while it fits, else cut with an
//! ellipsis and shown whole in its tooltip. `text()` stays the whole figure.
class FigureLabel final : public QLabel
{
public:
    using QLabel::QLabel;

    // With the label's usual minimum width a long figure would hold its card wide, and the
    // ellipsis would never be needed.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    // setText() sends none of the events tested here, so whoever changes the text has to call
    // refit() as well, as sync() does.
    bool event(QEvent *event) override
    {
        // A new text, font or width decides again whether the figure is cut.
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange || event->type() == QEvent::Polish)
            refit();
        return QLabel::event(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Taken from the palette because the constructor recolours the label through its
        // WindowText role.
        painter.setPen(palette().color(foregroundRole()));
        painter.setFont(font());
        painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, shown());
    }

public:
    void refit()
    {
        const bool cut = shown() != text();
        // The empty text removes a tooltip left from a time when the figure was cut.
        setToolTip(cut ? escapedToolTip(text()) : QString());
    }

private:
    QString shown() const { return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()); }
};

} // namespace

Metrics::Metrics(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    for (const Card &card : cards()) {
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        // Together with the stretch after the figure this centres label and figure in the fixed
        // card height.
        column->addStretch();
        auto *label = new QLabel(card.label);
        label->setTextFormat(Qt::PlainText);
        QFont labelFont = label->font();
        labelFont.setPixelSize(12);
        label->setFont(labelFont);
        column->addWidget(label);
        auto *figure = new FigureLabel;
        figure->setTextFormat(Qt::PlainText);
        figure->setObjectName(keyOf(card.figure) + QStringLiteral("-figure"));
        figure->setFont(figureFont(this));
        figure->setFixedHeight(int(23 * 1.15) + 2);
        // The width of the text is ignored, so a longer figure does not widen its card at the cost
        // of the others.
        figure->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        column->addWidget(figure);
        column->addStretch();
        auto *surface = new CardSurface(QMargins(20, 16, 20, 16), content);
        surface->setObjectName(keyOf(card.figure));
        surface->setFixedHeight(97);
        row->addWidget(surface, 1);
        _figures.append(figure);
        // Changes one role in a copy of each palette and leaves the others as they are. It runs
        // once now and is registered to run again when the appearance changes.
        const auto colour = [label, figure] {
            QPalette muted = label->palette();
            muted.setColor(QPalette::WindowText, AppPalette::forAppearance(label).colors.onSurfaceVariant);
            label->setPalette(muted);
            QPalette plain = figure->palette();
            plain.setColor(QPalette::WindowText, AppPalette::forAppearance(figure).textColor);
            figure->setPalette(plain);
        };
        colour();
        WorkspaceAppearance::watch(surface, colour);
    }
    // No totals are set and nothing is loading yet, so the cards start with "—".
    sync();
}

QString Metrics::keyOf(Figure figure)
{
    for (const Card &card : cards()) {
        if (card.figure == figure)
            return QStringLiteral("finance-metric-") + QLatin1String(card.id);
    }
    return QString();
}

QLabel *Metrics::figureLabel(Figure figure) const
{
    // value() answers null for an index outside the list, where at() would not allow it.
    return _figures.value(int(figure));
}

QString Metrics::figureText(const std::optional<FinanceOverview> &totals, bool loading, Figure figure)
{
    // Loading is tested first, so totals from an earlier load are hidden while new ones are on
    // their way.
    if (loading)
        return QStringLiteral("…");
    if (!totals)
        return QStringLiteral("—");
    switch (figure) {
    case Figure::cashIn:
        return totals->cashIn.yuan();
    case Figure::cashOut:
        return totals->cashOut.yuan();
    case Figure::cashflow:
        return totals->netCashflow.yuan();
    }
    return QString();
}

void Metrics::setTotals(std::optional<FinanceOverview> totals)
{
    _totals = std::move(totals);
    sync();
}

void Metrics::setLoading(bool loading)
{
    _loading = loading;
    sync();
}

void Metrics::sync()
{
    for (const Card &card : cards()) {
        // The cast holds because the constructor appends nothing but FigureLabel objects to
        // _figures.
        auto *figure = static_cast<FigureLabel *>(_figures.at(int(card.figure)));
        figure->setText(figureText(_totals, _loading, card.figure));
        figure->refit();
    }
}

} // namespace quorvine::finance
