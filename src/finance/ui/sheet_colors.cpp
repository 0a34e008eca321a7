/*
 * Supplies the colours, field decoration and remove-button behaviour that the finance sheets
 * share. `of()` picks one of two fixed colour sets by the appearance at a widget.
 * `fileRemoveButtonStyle` stores the normal glyph size on the button itself, and one shared event
 * filter reads it back on hover and focus events.
 */
#include "finance/ui/sheet_colors.h"

#include "foundation/components/buttons/app_button.h"
#include "foundation/ui/workspace_appearance.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QVariant>

#include <cmath>

namespace quorvine::finance {

using namespace foundation;

const SheetColors &SheetColors::light()
{
    // Values follow the field order of the struct: background, group, separator, track, thumb. The
    // separator's alpha of 31 out of 255 is about 12 percent.
    static const SheetColors colors{QColor(0xF2, 0xF2, 0xF7), QColor(Qt::white), QColor(0x3C, 0x3C, 0x43, 31),
                                    QColor(0xE3, 0xE3, 0xE8), QColor(Qt::white)};
    return colors;
}

const SheetColors &SheetColors::dark()
{
    static const SheetColors colors{QColor(0x1C, 0x1C, 0x1E), QColor(0x2C, 0x2C, 0x2E), QColor(255, 255, 255, 46),
                                    QColor(0x2C, 0x2C, 0x2E), QColor(0x63, 0x63, 0x66)};
    return colors;
}

const SheetColors &SheetColors::of(const QWidget *context)
{
    return WorkspaceAppearance::isLight(context) ? light() : dark();
}

// Works on its own copy and changes the floating size alone; every other setting of the caller's
// decoration passes through.
InputDecoration sheetTheme(InputDecoration decoration, qreal floatingLabelSize)
{
    decoration.floatingLabelSize = floatingLabelSize;
    return decoration;
}

namespace {

const char *const baseSizeProperty = "quorvineRemoveIconSize";

//! Grows the glyph of the buttons it watches while they are hovered or focused.
class RemoveButtonStyle : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *button = qobject_cast<AppButton *>(watched);
        if (!button)
            return false;
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            // Hover and focus count separately: losing one keeps the glyph grown while the other
            // still holds.
            const bool grown = event->type() == QEvent::Enter || event->type() == QEvent::FocusIn
                               || (event->type() == QEvent::Leave && button->hasFocus())
                               || (event->type() == QEvent::FocusOut && button->underMouse());
            // Always scales from the stored size, so repeated events never compound. A base of 16
            // gives 19.2, rounded to 19.
            const int base = button->property(baseSizeProperty).toInt();
            button->setIconSize(grown ? int(std::round(base * 1.2)) : base);
            break;
        }
        default:
            break;
        }
        // The event is only observed, so the button still handles it.
        return false;
    }
};

} // namespace

void fileRemoveButtonStyle(AppButton *button, int iconSize)
{
    // Made once and kept for the rest of the program.
    static RemoveButtonStyle *style = new RemoveButtonStyle(QCoreApplication::instance());
    button->setProperty(baseSizeProperty, iconSize);
    button->setIconSize(iconSize);
    button->setButtonStyle(std::nullopt);
    // Qt keeps one registration per filter object, so a second call for the same button merely
    // updates its size.
    button->installEventFilter(style);
}

} // namespace quorvine::finance
