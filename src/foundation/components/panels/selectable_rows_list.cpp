/*
 * Shows read-only lines in a text box whose fixed height depends on the line count and on the
 * height of the surrounding window. `setLines()`, `showEvent()` and resizes of the window, seen
 * through an event filter, all lead to `updateHeight()`.
 */
#include "foundation/components/panels/selectable_rows_list.h"

#include "foundation/ui/app_palette.h"
#include "foundation/ui/theme.h"
#include "foundation/ui/workspace_appearance.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

namespace quorvine::foundation {

SelectableRowsList::SelectableRowsList(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    restyle();
    WorkspaceAppearance::watch(this, [this] { restyle(); });
}

void SelectableRowsList::setLines(const QStringList &lines)
{
    // Setting the same text again would lose the selection and scroll position. An empty document
    // is let through, so a first empty list still gets its height.
    if (lines == _lines && !document()->isEmpty())
        return;
    _lines = lines;
    setPlainText(lines.join(QLatin1Char('\n')));
    updateHeight();
}

int SelectableRowsList::preferredHeight(int windowHeight, qsizetype lines)
{
    // In a window 605 high, 3 lines give min(169, 240, 114) = 114 and 10 lines give min(169, 240,
    // 338) = 169.
    const int byWindow = int(std::floor(windowHeight * 0.28));
    const qint64 byLines = 32 * qint64(lines) + 18;
    return int(std::min<qint64>({qint64(byWindow), 240, byLines}));
}

void SelectableRowsList::showEvent(QShowEvent *event)
{
    QPlainTextEdit::showEvent(event);
    QWidget *current = window();
    // The list may have moved to another window since it was last shown, so the filter moves
    // along; otherwise resizes of the new window would go unnoticed.
    if (current != _window) {
        if (_window)
            _window->removeEventFilter(this);
        _window = current;
        if (_window && _window != this)
            _window->installEventFilter(this);
    }
    updateHeight();
}

bool SelectableRowsList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _window && event->type() == QEvent::Resize)
        updateHeight();
    return QPlainTextEdit::eventFilter(watched, event);
}

void SelectableRowsList::updateHeight()
{
    const QWidget *host = window();
    // As a window of its own the list must not measure itself, or each update would shrink it
    // further; 1080 stands in for the window height.
    const int windowHeight = host && host != this ? host->height() : 1080;
    setFixedHeight(std::max(0, preferredHeight(windowHeight, _lines.size())));
}

void SelectableRowsList::restyle()
{
    const Theme &theme = AppPalette::of(this);
    setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid %1; border-radius: 8px; padding: 4px 8px;"
                                 " background: transparent; color: %2; }")
                      .arg(theme.colors.outlineVariant.name(QColor::HexArgb), theme.textColor.name(QColor::HexArgb)));
}

} // namespace quorvine::foundation
