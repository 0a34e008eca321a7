/*
 * Shows a fixed row of tabs and highlights the one the shared index names. A click stores its
 * index in the controller, refreshes the strip and then calls the tap handler, also when the tab
 * was selected already. Changes of the index from elsewhere and of the appearance lead to the same
 * sync(), which rereads everything instead of tracking what changed.
 */
#include "foundation/components/tabs/menu_tab.h"

#include "foundation/components/tabs/segment_button.h"
#include "foundation/components/tabs/tab_index.h"
#include "foundation/logging.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/workspace_appearance.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <exception>

namespace quorvine::foundation {

MenuTab::MenuTab(QStringList labels, TabIndex *controller, QWidget *parent)
    : QWidget(parent)
    , _labels(std::move(labels))
    , _controller(controller)
{
    setObjectName(QStringLiteral("menu-tab"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(5, 5, 5, 5);
    row->setSpacing(0);
    for (int i = 0; i < _labels.size(); ++i) {
        auto *tab = new SegmentButton(_labels.at(i), this);
        tab->setFixedSize(138, 34);
        connect(tab, &QAbstractButton::clicked, this, [this, i] {
            // The controller is held by a QPointer and may be gone; sync() then falls back to tab
            // 0 whatever was clicked, and the handler still runs.
            if (_controller)
                _controller->setIndex(i);
            sync();
            if (!_onTap)
                return;
            // Called through a copy, so a handler that calls setOnTap() does not destroy the
            // function it is running in.
            const auto onTap = _onTap;
            try {
                onTap(i);
            } catch (const std::exception &failure) {
                qCWarning(lcFoundation) << "tab handler failed:" << failure.what();
            }
        });
        row->addWidget(tab);
        _tabs.append(tab);
    }
    // Three labels give 3 * 138 + 10 = 424 px of width; 34 + 10 gives the height of 44.
    setFixedSize(static_cast<int>(_labels.size()) * 138 + 10, 44);
    if (_controller)
        connect(_controller, &ChangeNotifier::changed, this, [this] { sync(); });
    connect(this, &QObject::objectNameChanged, this, [this] { rekey(); });
    WorkspaceAppearance::watch(this, [this] { sync(); });
    // The name was set before the connection above, so the first keys are made by hand.
    rekey();
    sync();
}

QList<QAbstractButton *> MenuTab::tabs() const
{
    return _tabs;
}

void MenuTab::rekey()
{
    for (int i = 0; i < _tabs.size(); ++i)
        _tabs.at(i)->setObjectName(objectName() + QLatin1Char('-') + QString::number(i));
}

void MenuTab::sync()
{
    const Theme &theme = AppPalette::forAppearance(this);
    const bool light = WorkspaceAppearance::isLight(this);
    const int selected = _controller ? _controller->index() : 0;
    for (int i = 0; i < _tabs.size(); ++i) {
        auto *tab = static_cast<SegmentButton *>(_tabs.at(i));
        // An index past the last label selects no tab.
        const bool on = i == selected;
        SegmentButton::Look look;
        look.background = on ? theme.colors.secondary : QColor(Qt::transparent);
        QColor other = QColor::fromRgba(0xFF666666u);
        if (!light)
            other = theme.colors.onSurfaceVariant.isValid() ? theme.colors.onSurfaceVariant : theme.colors.onSurface;
        look.foreground = on ? QColor::fromRgba(0xFF222222u) : other;
        QFont font = this->font();
        font.setFamilies(consoleFontFamilies(theme.fontFamily));
        font.setPixelSize(16);
        font.setWeight(fontWeight(on ? 600 : 400));
        look.font = font;
        look.radius = 5;
        tab->setLook(look);
        tab->setSelected(on);
    }
    // The box behind the tabs takes its colour from the theme too.
    update();
}

void MenuTab::paintEvent(QPaintEvent *)
{
    const Theme &theme = AppPalette::forAppearance(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 5, 5);
    painter.fillPath(path, theme.colors.surface);
}

} // namespace quorvine::foundation
