/*
 * Builds the grouped blocks of a configuration form and supplies their colours. A section stacks
 * title, card, error line and footnote; its rows become children of the card, which finds them
 * again at paint time and draws a divider above each visible one but the first. The section
 * filters the rows' events to know when the dividers are out of date. Text colours live in
 * palettes, so sections and values reapply them on `themeChanged`, while the card asks for the
 * current theme at each paint.
 */
#include "projects/ui/configuration/orvik_form.h"

#include "foundation/components/fields/input_error_text.h"
#include "foundation/ui/theme.h"
#include "foundation/ui/theme_manager.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quorvine::projects {

using namespace foundation;

namespace {

const Theme &currentTheme()
{
    return ThemeManager::instance().theme();
}

//! The rounded card of a section; draws the dividers between visible rows.
class SectionCard final : public QWidget
{
public:
    explicit SectionCard(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_StyledBackground, false);
    }

protected:
    // Each divider sits on the top edge of its row, inset 16 on the left and running to the right
    // edge. In a card 400 wide with two rows 48 high and a spacing of 1, the second row starts at
    // y 49, so the line is 384 wide at y 49. The rows are painted over the card, so a row that
    // filled its background would cover its divider.
    void paintEvent(QPaintEvent *) override
    {
        const Theme &theme = currentTheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()), 14, 14);
        painter.fillPath(card, orvikCardColor(theme));
        // Smoothing serves the rounded corners; the one pixel lines are drawn without it so that
        // they stay sharp.
        painter.setRenderHint(QPainter::Antialiasing, false);
        const QColor line = withOpacity(theme.colors.onSurface, 0.10);
        bool first = true;
        for (QObject *child : children()) {
            auto *row = qobject_cast<QWidget *>(child);
            // The children include the layout, which the cast drops. `isVisibleTo` asks whether
            // the row itself is hidden, whatever the state of the windows around the card.
            if (!row || !row->isVisibleTo(this))
                continue;
            if (!first)
                painter.fillRect(QRect(16, row->y(), width() - 16, 1), line);
            // Set after the visibility test, so when the first row is hidden the next visible one
            // has no line above it.
            first = false;
        }
    }
};

} // namespace

QColor orvikCardColor(const Theme &theme)
{
    return theme.colors.dark ? QColor(0xFF2C2C2E) : QColor(Qt::white);
}

QColor orvikGroupedBackground(const Theme &theme)
{
    return theme.colors.dark ? QColor(0xFF1C1C1E) : QColor(0xFFF5F5F7);
}

QColor orvikSecondaryText(const Theme &theme)
{
    return withOpacity(theme.colors.onSurface, 0.55);
}

QColor orvikCardColor()
{
    return orvikCardColor(currentTheme());
}

QColor orvikGroupedBackground()
{
    return orvikGroupedBackground(currentTheme());
}

QColor orvikSecondaryText()
{
    return orvikSecondaryText(currentTheme());
}

OrvikFormSection::OrvikFormSection(const QString &title, const QString &footnote, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 24);
    column->setSpacing(6);
    _title = new QLabel(title);
    _title->setTextFormat(Qt::PlainText);
    _title->setObjectName(QStringLiteral("orvik-form-section-title"));
    _title->setVisible(!title.isEmpty());
    column->addWidget(_title);
    _card = new SectionCard;
    _rows = new QVBoxLayout(_card);
    _rows->setContentsMargins(0, 0, 0, 0);
    _rows->setSpacing(1);
    column->addWidget(_card);
    _error = new InputErrorText;
    _error->setObjectName(QStringLiteral("orvik-form-section-error"));
    _error->hide();
    column->addWidget(_error);
    _footnote = new QLabel(footnote);
    _footnote->setTextFormat(Qt::PlainText);
    _footnote->setWordWrap(true);
    _footnote->setVisible(!footnote.isEmpty());
    column->addWidget(_footnote);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, [this] { restyle(); });
    restyle();
}

// The layout belongs to the card, so adding the row makes it a child of the card, where the
// painting looks for it. The event filter reports its later changes.
void OrvikFormSection::addRow(QWidget *row)
{
    _rows->addWidget(row);
    row->installEventFilter(this);
    _card->update();
}

// Gives the rows in the order they were added, hidden ones included, since hiding a row leaves it
// in the layout.
QList<QWidget *> OrvikFormSection::rows() const
{
    QList<QWidget *> rows;
    for (int i = 0; i < _rows->count(); ++i) {
        if (QWidget *row = _rows->itemAt(i)->widget())
            rows.append(row);
    }
    return rows;
}

void OrvikFormSection::setErrorText(const QString &text)
{
    _error->setText(text);
    _error->setVisible(!text.isEmpty());
}

// Measured against the section, so the text is returned even while the section itself is not on
// the screen.
QString OrvikFormSection::errorText() const
{
    return _error->isVisibleTo(this) ? _error->text() : QString();
}

void OrvikFormSection::setFootnote(const QString &text)
{
    _footnote->setText(text);
    _footnote->setVisible(!text.isEmpty());
}

QString OrvikFormSection::footnote() const
{
    return _footnote->text();
}

bool OrvikFormSection::eventFilter(QObject *watched, QEvent *event)
{
    // Dividers sit between visible rows: a row shown, hidden or moved redraws them.
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide || event->type() == QEvent::Move)
        _card->update();
    // The base returns false, so the row still receives its event. A row that grows needs no case
    // here: it pushes the rows below it, and their move triggers the repaint.
    return QWidget::eventFilter(watched, event);
}

void OrvikFormSection::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        _card->update();
}

// Runs once from the constructor and again on each theme change. The footnote takes over the
// title's palette, so both share the secondary colour.
void OrvikFormSection::restyle()
{
    const Theme &theme = currentTheme();
    QFont title = font();
    title.setPixelSize(13);
    title.setWeight(QFont::DemiBold);
    _title->setFont(title);
    QPalette palette = _title->palette();
    palette.setColor(QPalette::WindowText, orvikSecondaryText(theme));
    _title->setPalette(palette);
    QFont note = font();
    note.setPixelSize(12);
    _footnote->setFont(note);
    _footnote->setPalette(palette);
    _card->update();
}

// A null `control` gives a row with its label alone. `_control` is a guarded pointer and turns
// null if the control is deleted elsewhere.
OrvikFormRow::OrvikFormRow(const QString &label, QWidget *control, QWidget *parent)
    : QWidget(parent)
    , _control(control)
{
    setMinimumHeight(minimumRowHeight);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(16, 4, 16, 4);
    line->setSpacing(12);
    _label = new QLabel(label);
    _label->setTextFormat(Qt::PlainText);
    _label->setFixedWidth(labelWidth);
    line->addWidget(_label);
    line->addStretch(1);
    if (control)
        line->addWidget(control, 0, Qt::AlignRight | Qt::AlignVCenter);
}

OrvikFormValue::OrvikFormValue(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, [this] { restyle(); });
    restyle();
}

void OrvikFormValue::restyle()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, orvikSecondaryText());
    setPalette(palette);
}

} // namespace quorvine::projects
