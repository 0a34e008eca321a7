/*
 * Sets a switch and a one-line text side by side and forwards value, handler and accessible name
 * to the switch. The text label keeps the full string apart from the text it shows, and refits the
 * shown part when the string, the width or the font changes. Whether it is cut follows from
 * comparing the two, and that decides who answers a tool tip request: the label with its whole
 * text, or QLabel with the plain tip.
 */
#include "foundation/components/toggles/labeled_switch.h"

#include "foundation/components/feedback/tool_tip_text.h"
#include "foundation/components/toggles/toggle_switch.h"

#include "foundation/components/table/table_text.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QTextDocument>
#include <QToolTip>

namespace quorvine::foundation {

namespace {

// A label that a narrow cell cannot hold shows its start with an ellipsis and
// its whole text in a tool tip, above any tip the control carries.
class ElidingLabel final : public QLabel
{
public:
    explicit ElidingLabel(QWidget *parent)
        : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }

    void setFullText(const QString &text)
    {
        _full = text;
        // The layout may leave the width as it was and send no resize event, so fit() runs here as
        // well.
        updateGeometry();
        fit();
    }
    QString fullText() const { return _full; }
    bool elided() const { return text() != _full; }

    QSize sizeHint() const override
    {
        // Measures the full text, not the shown one: a label once cut would otherwise keep asking
        // for the cut width and never grow back.
        return {fontMetrics().horizontalAdvance(_full) + 1, fontMetrics().height()};
    }
    // Zero width lets the layout squeeze the label below its text, which is what makes fit() cut
    // it.
    QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        fit();
    }
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange) {
            updateGeometry();
            fit();
        }
    }
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip && elided()) {
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), escapedToolTip(wholeTip()), this);
            return true;
        }
        return QLabel::event(event);
    }

private:
    void fit()
    {
        // Starts from the full text each time, so a 90 px text is cut at a width of 60 and whole
        // again at 100.
        const QString shown = fontMetrics().horizontalAdvance(_full) <= width()
                                  ? _full
                                  : fontMetrics().elidedText(_full, Qt::ElideRight, width());
        if (text() != shown)
            setText(shown);
    }

    // The whole label, then the control's own tip (kept as a tool tip of this label).
    QString wholeTip() const
    {
        // setTip stores the tip already escaped. Markup is turned back into plain text here,
        // because the caller escapes the joined text as a whole.
        QString tip = toolTip();
        if (Qt::mightBeRichText(tip)) {
            QTextDocument document;
            document.setHtml(tip);
            tip = document.toPlainText();
        }
        return tip.isEmpty() ? _full : _full + QLatin1Char('\n') + tip;
    }

    QString _full;
};

} // namespace

LabeledSwitch::LabeledSwitch(QWidget *parent)
    : QWidget(parent)
    , _switch(new ToggleSwitch(this))
    , _label(new ElidingLabel(this))
{
    setObjectName(QStringLiteral("labeled-switch"));
    _label->setObjectName(QStringLiteral("labeled-switch-label"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(_switch, 0, Qt::AlignVCenter);
    row->addWidget(_label, 0, Qt::AlignVCenter);
    row->addStretch(1);
}

void LabeledSwitch::setValue(bool value)
{
    _switch->setValue(value);
}

bool LabeledSwitch::value() const
{
    return _switch->value();
}

void LabeledSwitch::setLabel(const QString &label)
{
    // The constructor makes _label an ElidingLabel, so the cast holds; the header knows only
    // QLabel. Text set directly through labelWidget() would miss the full string, and the next
    // fit() would overwrite it.
    static_cast<ElidingLabel *>(_label)->setFullText(label);
}

QString LabeledSwitch::label() const
{
    return static_cast<ElidingLabel *>(_label)->fullText();
}

void LabeledSwitch::setSemanticsLabel(const QString &label)
{
    _switch->setAccessibleName(label);
}

void LabeledSwitch::setOnChanged(std::function<void(bool)> onChanged)
{
    _switch->setOnChanged(std::move(onChanged));
}

void LabeledSwitch::setSwitchKey(const QString &key)
{
    // An empty key brings back the name that ToggleSwitch gives itself.
    _switch->setObjectName(key.isEmpty() ? QStringLiteral("toggle-switch") : key);
}

void LabeledSwitch::setTip(const QString &tip)
{
    const QString escaped = escapedToolTip(tip);
    setToolTip(escaped);
    _switch->setToolTip(escaped);
    // The label needs its own copy, since wholeTip() reads the tip from there when the text is
    // cut.
    _label->setToolTip(escaped);
}

} // namespace quorvine::foundation
