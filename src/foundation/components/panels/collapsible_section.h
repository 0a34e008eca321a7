#pragma once

#include "foundation/components/panels/expansion_memory.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QVBoxLayout;

namespace quorvine::foundation {

class GlyphIcon;

//! An expandable tile: a title line (an optional leading control such as a
//! `ModelCheckBox`, the title, which toggles the tile, an optional trailing
//! control and the arrow) over content that is built on the first expansion
//! and kept while collapsed.
class CollapsibleSection : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        //! Shown in the title line; taken over.
        QWidget *title = nullptr;
        QWidget *leading = nullptr;
        QWidget *trailing = nullptr;
        //! Makes the content (taken over) on the first expansion.
        std::function<QWidget *()> content{};
        bool initiallyExpanded = false;
        //! A 1 px line between the title line and the content, indented this
        //! much on both sides; below 0: none.
        int dividerIndent = -1;
        //! Key of the title button.
        QString key{};
        //! Key of the remembered state; empty: `key`.
        QString memoryKey{};
        //! Where the expanded state outlives a rebuilt tile; none: not kept.
        QPointer<ExpansionMemory> memory{};
        int minimumHeaderHeight = 44;
        //! Title line insets at the start and the end.
        int headerStartInset = 12;
        int headerEndInset = 12;
        int contentIndent = 0;
        //! Transparent: no fill.
        QColor background = Qt::transparent;
        qreal radius = 0;
    };

    explicit CollapsibleSection(Options options, QWidget *parent = nullptr);

    bool expanded() const { return _expanded; }
    void setExpanded(bool expanded);
    //! None until the first expansion.
    QWidget *content() const { return _content; }
    QAbstractButton *titleButton() const { return _titleButton; }
    void setBackground(const QColor &color);

signals:
    void expandedChanged(bool expanded);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();

    Options _options;
    bool _expanded = false;
    QWidget *_content = nullptr;
    QWidget *_divider = nullptr;
    QAbstractButton *_titleButton = nullptr;
    GlyphIcon *_arrow = nullptr;
    QVBoxLayout *_column = nullptr;
    QWidget *_contentBox = nullptr;
};

} // namespace quorvine::foundation
