#pragma once

#include <QSet>
#include <QWidget>

#include <functional>

class QStackedLayout;

namespace quorvine::foundation {
class TabIndex;
}

namespace quorvine::app {

//! The pages of a tab group, one shown at a time. A page is built the first
//! time its tab is shown and kept afterwards, so it keeps its state (and its
//! view models) while other tabs are shown; hidden pages are hidden widgets,
//! so their animations stop. Until then a tab holds an empty 0×0 box.
class MenuTabPages : public QWidget
{
    Q_OBJECT

public:
    using Builder = std::function<QWidget *(int index, QWidget *parent)>;

    //! `controller` (the tab strip's index) is moved to every index shown.
    MenuTabPages(int index, int count, Builder builder, foundation::TabIndex *controller, QWidget *parent = nullptr);

    int index() const { return _index; }
    int count() const { return _count; }
    //! The indices built so far.
    const QSet<int> &visited() const { return _visited; }
    //! The page of `index`; an empty box until it was shown.
    QWidget *page(int index) const;

    void setIndex(int index);

private:
    void show(int index);

    int _index = 0;
    int _count = 0;
    Builder _builder;
    foundation::TabIndex *_controller;
    QStackedLayout *_stack;
    QSet<int> _visited;
};

} // namespace quorvine::app
