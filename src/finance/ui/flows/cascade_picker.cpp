/*
 * Shows a chosen value in a decorated field and opens a cascading menu to pick another. Everything
 * shown comes from the settings: setSettings closes the menu, stores them, and sync passes them on
 * to the field, the value label and the menu. Presses and keys both end in openMenu, which does
 * nothing unless the picker is interactive. A choice only calls back; the shown value stays until
 * the owner passes new settings. The height follows the width, because the value may wrap.
 */
#include "finance/ui/flows/cascade_picker.h"

#include "foundation/components/fields/input_decorator.h"
#include "foundation/components/media/glyph_icon.h"
#include "foundation/components/menus/cascade_menu.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/elided_lines.h"
#include "foundation/ui/theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

using namespace quorvine::foundation;

namespace quorvine::finance {

namespace {

constexpr char32_t arrowDropDown = 0xe5c5;

// Builds one level of the menu; deeper levels are built when their function is called. The key
// prefix is the same at every depth, so "category" and value "12" give "category-12" anywhere in
// the tree, and keys are unique only if values are.
QList<CascadeMenuEntry> entriesOf(const QString &key, const QList<CascadeItem> &items,
                                  const std::function<void(const QString &)> &onSelect)
{
    QList<CascadeMenuEntry> entries;
    entries.reserve(items.size());
    for (const CascadeItem &item : items) {
        CascadeMenuEntry entry;
        entry.key = key + QLatin1Char('-') + item.value;
        entry.label = item.label;
        entry.leading = item.leading;
        const QString value = item.value;
        // Holds copies of the callback and value, so an entry does not depend on the item list it
        // was built from.
        entry.onChosen = [onSelect, value] {
            if (onSelect)
                onSelect(value);
        };
        // A leaf leaves `children` unset, which tells it apart from an entry that opens a further
        // level.
        if (!item.children.isEmpty()) {
            const QList<CascadeItem> children = item.children;
            entry.children = [key, children, onSelect] { return entriesOf(key, children, onSelect); };
        }
        entries.append(std::move(entry));
    }
    return entries;
}

// The shown value: whole, or two lines at most with an ellipsis.
class ValueLabel final : public QLabel
{
public:
    explicit ValueLabel(QWidget *parent)
        : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        // The label asks for no width of its own, so a long value cannot force the field wider;
        // naturalWidth adds the text's width to the size hint instead.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // A press anywhere on the field opens the menu.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setValue(const QString &value, bool fullText)
    {
        _value = value;
        _fullText = fullText;
        refit();
    }
    QString value() const { return _value; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        refit();
    }

private:
    void refit()
    {
        // Fits the stored value rather than the text on show, so a wider field regains what was
        // cut. The width is at least 1 even before the first layout.
        const QString shown = _fullText ? _value : elidedLines(_value, font(), std::max(1, width()), 2).join('\n');
        // Setting a text can ask for a new layout, so an unchanged one is skipped to keep a resize
        // from triggering the next.
        if (shown != text())
            setText(shown);
    }

    QString _value;
    bool _fullText = false;
};

} // namespace

CascadePicker::CascadePicker(CascadePickerSettings settings, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _box = new InputDecorator(this);
    _value = new ValueLabel(_box);
    layout->addWidget(_box);
    _menu = new CascadeMenu(_box);
    connect(_box, &InputDecorator::pressed, this, [this] { toggleMenu(); });
    // The keyboard reaches the field through its value, as a drop-down's.
    _value->installEventFilter(this);
    // When the menu closes, the field keeps its focused look only if the keyboard focus is back on
    // the value.
    connect(_menu, &CascadeMenu::closed, this, [this] { _box->setFocused(_value->hasFocus()); });
    // Has to follow the creation of the field, label and menu, since it uses all three.
    setSettings(std::move(settings));
}

void CascadePicker::setSettings(CascadePickerSettings settings)
{
    // Closed before the entries are replaced, so rows of the old settings do not stay open over
    // the new ones.
    _menu->close();
    _settings = std::move(settings);
    sync();
}

bool CascadePicker::interactive() const
{
    // A select callback is required in any case. An empty item list is still worth opening if
    // there is a manage link to show.
    return _settings.onSelect && (!_settings.items.isEmpty() || _settings.onManage);
}

QString CascadePicker::shownText() const
{
    // Returns the full value even when the label shows it shortened. The cast holds because the
    // constructor makes `_value` a ValueLabel.
    return static_cast<ValueLabel *>(_value)->value();
}

void CascadePicker::sync()
{
    _box->setObjectName(_settings.key);
    InputDecoration decoration;
    decoration.labelText = _settings.title;
    if (_settings.leading)
        decoration.prefixIcon = _settings.leading(nullptr);
    const Theme &theme = AppPalette::of(this);
    decoration.suffixIcon = new GlyphIcon(arrowDropDown, 24, theme.colors.onSurfaceVariant);
    // The decorator takes the input once; later builds only change its text.
    if (_box->input() != _value)
        _box->setInput(_value);
    _box->setDecoration(decoration);
    // The title always floats above the field.
    _box->setEmpty(false);
    static_cast<ValueLabel *>(_value)->setValue(_settings.shownValue, _settings.fullText);
    _box->setCursor(interactive() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A picker that cannot open is skipped by Tab and does not take focus on a click.
    _value->setFocusPolicy(interactive() ? Qt::StrongFocus : Qt::NoFocus);
    _box->setEnabled(true);

    QList<CascadeMenuEntry> entries = entriesOf(_settings.key, _settings.items, _settings.onSelect);
    _menu->setEntries(std::move(entries));
    if (_settings.onManage) {
        const std::function<void()> manage = _settings.onManage;
        _menu->setLink(CascadeMenuLink{_settings.key + QStringLiteral("-manage"), _settings.managementLabel, manage});
    } else {
        // Removes the link that earlier settings may have set.
        _menu->setLink(std::nullopt);
    }
    _menu->setMenuKey(_settings.key + QStringLiteral("-menu"));
}

bool CascadePicker::eventFilter(QObject *watched, QEvent *event)
{
    // Focus can move into the menu when it opens, so the field keeps its focused look while the
    // menu is open.
    if (watched == _value && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        _box->setFocused(event->type() == QEvent::FocusIn || _menu->isOpen());
    if (watched == _value && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool opens = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space
            || key->key() == Qt::Key_Down || key->key() == Qt::Key_Up || key->key() == Qt::Key_F4;
        // The keypad flag is ignored so that the keypad's Enter works, and Alt so that Alt+Down
        // does. With Ctrl or Shift held, the key goes on to normal handling.
        if (opens && (key->modifiers() & ~(Qt::KeypadModifier | Qt::AltModifier)) == Qt::NoModifier && interactive()) {
            openMenu();
            _menu->focusFirstRow();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Width that fits the value without wrapping, measured on its longest line: lines of 80 and 120
// pixels add 120, plus 1 spare pixel.
int CascadePicker::naturalWidth() const
{
    int line = 0;
    const QFontMetrics metrics(_value->font());
    for (const QString &part : _settings.shownValue.split(QLatin1Char('\n')))
        line = std::max(line, metrics.horizontalAdvance(part));
    return QWidget::sizeHint().width() + line + 1;
}

int CascadePicker::hintHeight() const
{
    // Once given a width, the height at that width; before, at the width
    // that holds the value on one line.
    return heightForWidth(testAttribute(Qt::WA_Resized) ? width() : naturalWidth());
}

QSize CascadePicker::sizeHint() const
{
    return {naturalWidth(), hintHeight()};
}

QSize CascadePicker::minimumSizeHint() const
{
    // The width may shrink to the layout's minimum, but the height is the one needed at the
    // current width, so wrapped lines keep their room.
    return {QWidget::minimumSizeHint().width(), hintHeight()};
}

void CascadePicker::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A layout that does not ask heights for widths reads the hints again.
    if (event->oldSize().width() != width())
        updateGeometry();
}

void CascadePicker::toggleMenu()
{
    if (_menu->isOpen())
        _menu->close();
    else
        openMenu();
}

void CascadePicker::openMenu()
{
    // The check is needed here because the field stays enabled and reports presses even when there
    // is nothing to open.
    if (!interactive())
        return;
    _menu->open();
}

} // namespace quorvine::finance
