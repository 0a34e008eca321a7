#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

namespace quorvine::foundation {
struct Theme;
}

namespace quorvine::tenancy {

//! A plain box of the organisation dialogs that paints an optional fill and
//! 1 px lines on chosen edges, both from roles of the theme in effect, so a
//! theme change repaints it in the new colours.
class LinedBox : public QWidget
{
    Q_OBJECT

public:
    using Role = std::function<QColor(const foundation::Theme &)>;

    explicit LinedBox(Qt::Edges edges = {}, QWidget *parent = nullptr);

    //! A horizontal 1 px divider in the theme's divider colour.
    static LinedBox *divider(QWidget *parent = nullptr);

    Qt::Edges edges() const { return _edges; }
    void setEdges(Qt::Edges edges);
    void setLineRole(Role role);
    void setFillRole(Role role);
    //! Rounded outline around the whole box instead of single edges.
    void setFramed(qreal radius);

    QColor lineColor() const;
    //! Transparent without a fill role.
    QColor fillColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Edges _edges;
    Role _line;
    Role _fill;
    qreal _radius = -1;
};

} // namespace quorvine::tenancy
