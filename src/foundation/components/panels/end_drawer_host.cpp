/*
 * Stacks a page, a dim and a drawer panel in one frame and swaps the panel's content by key. A
 * live _content is what counts as open. open() builds or keeps the content, shows and places the
 * layers and registers with the root navigator; close() undoes this. Escape and back arrive
 * through takeStep(), clicks on the dim through eventFilter().
 */
#include "foundation/components/panels/end_drawer_host.h"

#include "foundation/ui/app_palette.h"
#include "foundation/ui/root_navigator.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvine::foundation {

namespace {

//! The dim over the page: black at 30 %.
class DrawerDim : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Alpha runs to 255, and 77 / 255 is about 30 %.
        painter.fillRect(rect(), QColor(0, 0, 0, 77));
    }
};

//! The drawer itself: square corners, the surface of the theme in effect.
class DrawerPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), AppPalette::forAppearance(this).colors.surface);
    }
};

} // namespace

EndDrawerHost::EndDrawerHost(QWidget *page, QWidget *parent)
    : QWidget(parent)
    , _page(page)
    , _dim(new DrawerDim(this))
    , _panel(new DrawerPanel(this))
{
    _page->setParent(this);
    _dim->setObjectName(dimKey);
    _panel->setObjectName(panelKey);
    auto *layout = new QVBoxLayout(_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    _dim->installEventFilter(this);
    _dim->hide();
    _panel->hide();
    place();
}

EndDrawerHost::~EndDrawerHost()
{
    if (RootNavigator *navigator = RootNavigator::of(this))
        navigator->releaseBack(this);
}

// On the key already open, only the width and stacking are refreshed and the content keeps its
// state; opened is emitted all the same.
void EndDrawerHost::open(const QString &key, int width, const std::function<QWidget *()> &build)
{
    _width = width;
    if (!isOpen() || key != _key) {
        if (_content) {
            // The old content may be running the call that replaces it.
            _content->hide();
            _content->deleteLater();
        }
        _key = key;
        QWidget *content = build ? build() : nullptr;
        // A placeholder stands in when nothing was built, because without content isOpen() would
        // be false and close() would do nothing.
        if (!content)
            content = new QWidget;
        _content = content;
        _panel->layout()->addWidget(content);
        content->show();
    }
    _dim->show();
    _panel->show();
    // The order matters: the dim must cover the page, and the panel must end up above the dim.
    _dim->raise();
    _panel->raise();
    place();
    holdNavigatorBack();
    emit opened(_key);
}

void EndDrawerHost::close()
{
    if (!isOpen())
        return;
    const QString key = _key;
    QWidget *content = _content;
    // Cleared before anything else happens, so code reached from here on already sees the drawer
    // closed. closed is emitted last, which lets its receiver open the drawer again.
    _content = nullptr;
    _dim->hide();
    _panel->hide();
    // Controls of the content may still be finishing the event that closes it.
    content->hide();
    content->deleteLater();
    if (RootNavigator *navigator = RootNavigator::of(this))
        navigator->releaseBack(this);
    emit closed(key);
}

void EndDrawerHost::holdNavigatorBack()
{
    RootNavigator *navigator = RootNavigator::of(this);
    if (!navigator || !isOpen())
        return;
    const QPointer<EndDrawerHost> self(this);
    // The guarded pointer makes a callback that outlives this host decline the step instead of
    // touching a deleted object.
    navigator->holdBack(this, [self](bool escape) { return self && self->takeStep(escape); });
}

bool EndDrawerHost::takeStep(bool escape)
{
    if (!isOpen())
        return false;
    if (escape && _closeEnabled)
        close();
    // Back, or Escape while closing is refused: taken, and nothing happens.
    return true;
}

void EndDrawerHost::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Opened before the frame reached a navigator.
    holdNavigatorBack();
}

void EndDrawerHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void EndDrawerHost::place()
{
    _page->setGeometry(rect());
    _dim->setGeometry(rect());
    // The drawer never exceeds the frame: 400 in a frame of 1000 starts at x 600, while in a frame
    // of 300 it starts at 0 and is 300 wide.
    const int width = qMin(_width, this->width());
    _panel->setGeometry(this->width() - width, 0, width, height());
}

bool EndDrawerHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _dim && event->type() == QEvent::MouseButtonPress) {
        if (_closeEnabled)
            close();
        // The press is consumed even when closing is disabled, so it does not travel on to the
        // parent.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvine::foundation
