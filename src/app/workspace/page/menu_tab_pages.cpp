/*
 * Keeps one stack slot per tab and swaps a slot's empty box for the built page on first show.
 * Construction and setIndex both go through show, which also brings the shared tab index into
 * line.
 */
#include "app/workspace/page/menu_tab_pages.h"

#include "foundation/components/tabs/tab_index.h"

#include <QStackedLayout>

namespace quorvine::app {

MenuTabPages::MenuTabPages(int index, int count, Builder builder, foundation::TabIndex *controller, QWidget *parent)
    : QWidget(parent)
    , _count(count)
    , _builder(std::move(builder))
    , _controller(controller)
    , _stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("workspace-tab-pages"));
    _stack->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < count; ++i) {
        auto *empty = new QWidget(this);
        empty->setFixedSize(0, 0);
        _stack->addWidget(empty);
    }
    show(qBound(0, index, count - 1));
}

QWidget *MenuTabPages::page(int index) const
{
    return _stack->widget(index);
}

void MenuTabPages::setIndex(int index)
{
    if (index < 0 || index >= _count || index == _index)
        return;
    show(index);
}

void MenuTabPages::show(int index)
{
    if (index < 0)
        return;
    _index = index;
    if (!_visited.contains(index)) {
        // Marked before the builder runs, so a builder that returns null is not asked again and
        // the tab keeps its box.
        _visited.insert(index);
        QWidget *built = _builder ? _builder(index, this) : nullptr;
        if (built) {
            QWidget *empty = _stack->widget(index);
            // Inserting at the index pushes the box one place on; removing the box then restores
            // the positions of the later tabs.
            _stack->insertWidget(index, built);
            _stack->removeWidget(empty);
            empty->deleteLater();
        }
    }
    _stack->setCurrentIndex(index);
    if (_controller && _controller->index() != index)
        _controller->setIndex(index);
}

} // namespace quorvine::app
