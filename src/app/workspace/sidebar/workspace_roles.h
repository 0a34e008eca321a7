#pragma once

#include "authorization/sidebar_role.h"

#include <QList>
#include <QScrollArea>

namespace quorvine::foundation {
class FlowLayout;
}

namespace quorvine::app {

class WorkspaceRoleLabel;

//! The operator's sidebar roles as labels in a wrapping row, at most 120 high;
//! more roles scroll inside. Its colours follow the workspace appearance.
class WorkspaceRoles : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int maximumPanelHeight = 120;

    explicit WorkspaceRoles(QWidget *parent = nullptr);

    void setRoles(const QList<authorization::SidebarRole> &roles);
    QList<WorkspaceRoleLabel *> labels() const { return _labels; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void recolor();
    void fitHeight();
    int contentHeight(int width) const;

    QWidget *_content;
    foundation::FlowLayout *_flow;
    QList<authorization::SidebarRole> _roles;
    QList<WorkspaceRoleLabel *> _labels;
};

} // namespace quorvine::app
