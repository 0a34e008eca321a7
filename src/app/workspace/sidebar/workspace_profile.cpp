/*
 * Builds the panel as a column of text lines. The nickname and staff number are created once and
 * then refilled or hidden, while the assignment rows are thrown away and rebuilt when setProfile()
 * brings a different list. Gaps are widgets of their own instead of layout spacing, so a line left
 * out can take its gap with it. Clicks on the nickname arrive through eventFilter(), as
 * SidebarTextLine has no click signal.
 */
#include "app/workspace/sidebar/workspace_profile.h"

#include "app/workspace/sidebar/sidebar_text_line.h"
#include "app/workspace/workspace_action.h"
#include "app/workspace/workspace_fonts.h"
#include "foundation/ui/creation_tracking.h"
#include "foundation/ui/flow_layout.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace quorvine::app {

namespace {

constexpr int lineGap = 15;

} // namespace

QFont WorkspaceProfile::nicknameFont()
{
    return workspaceFont(QStringLiteral("DianziChuyuan"), 40);
}

QFont WorkspaceProfile::staffNoFont()
{
    return workspaceFont(QString(), 14, 400, 5);
}

QFont WorkspaceProfile::departmentFont()
{
    return workspaceFont(QStringLiteral("FZLanTingHei"), 14, 900, 5);
}

QFont WorkspaceProfile::positionFont()
{
    // The row's strut is FZLanTingHei at 14, so both texts share one line box.
    return workspaceFont(QStringLiteral("FZLanTingHei"), 14, 400, 5);
}

WorkspaceProfile::WorkspaceProfile(QWidget *parent)
    : QWidget(parent)
    , _layout(new QVBoxLayout(this))
    , _nickname(foundation::track(new SidebarTextLine(nicknameFont(), this)))
    , _staffGap(new QWidget(this))
    , _staffNo(foundation::track(new SidebarTextLine(staffNoFont(), this)))
{
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    _layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    _nickname->setObjectName(QStringLiteral("profile-nickname"));
    _nickname->setCursor(Qt::PointingHandCursor);
    _nickname->setFixedToolTip(QStringLiteral("我"));
    _nickname->installEventFilter(this);
    _staffNo->setObjectName(QStringLiteral("profile-staff-no"));
    _staffGap->setFixedHeight(lineGap);
    _layout->addWidget(_nickname);
    _layout->addWidget(_staffGap);
    _layout->addWidget(_staffNo);
    // Hidden until setProfile() brings a staff number; a hidden widget takes no room in the
    // layout.
    _staffGap->hide();
    _staffNo->hide();
    setTextColor(_color);
}

void WorkspaceProfile::setProfile(const QString &nickname, const std::optional<QString> &staffNo,
                                  const QList<authorization::ProfileAssignment> &assignments)
{
    _nickname->setText(nickname);
    // A missing, empty or blank number becomes the same empty string, which hides the line and its
    // gap together.
    const QString staff = staffNo.value_or(QString()).trimmed();
    _staffNo->setText(staff);
    _staffGap->setVisible(!staff.isEmpty());
    _staffNo->setVisible(!staff.isEmpty());
    // An unchanged list keeps its row widgets, sparing the panel a rebuild when only the nickname
    // or number is new.
    if (assignments != _assignments) {
        _assignments = assignments;
        rebuildAssignments();
    }
}

void WorkspaceProfile::setTextColor(const QColor &color)
{
    _color = color;
    _nickname->setColor(color);
    _staffNo->setColor(color);
    // The search is recursive, so it reaches the texts inside the assignment rows. Rows built
    // later take _color in rebuildAssignments().
    for (SidebarTextLine *line : findChildren<SidebarTextLine *>())
        line->setColor(color);
}

void WorkspaceProfile::setOnOpenSettings(std::function<void()> action)
{
    _onOpenSettings = std::move(action);
}

bool WorkspaceProfile::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends the release to the widget that was pressed, even if the pointer has left it. The
    // rect check lets the user cancel by dragging off the name.
    if (watched == _nickname && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && _nickname->rect().contains(mouse->position().toPoint())
            && _onOpenSettings) {
            runWorkspaceAction(_onOpenSettings, "opening the settings");
            // Ends the event here, so the release goes on neither to the nickname nor to its
            // parents.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WorkspaceProfile::rebuildAssignments()
{
    // A deleted widget drops out of _layout by itself, and a row takes its flow layout and texts
    // along as its children.
    for (QWidget *widget : std::as_const(_assignmentWidgets))
        delete widget;
    _assignmentWidgets.clear();
    int index = 0;
    for (const authorization::ProfileAssignment &assignment : std::as_const(_assignments)) {
        const QString department = assignment.departmentName.trimmed();
        const QString position = assignment.positionName.value_or(QString()).trimmed();
        // A skipped assignment uses up no index: with the second of three blank, the rows are
        // named profile-assignment-0 and profile-assignment-1.
        if (department.isEmpty() && position.isEmpty())
            continue;
        auto *gap = new QWidget(this);
        gap->setFixedHeight(lineGap);
        auto *row = foundation::track(new QWidget(this));
        row->setObjectName(QStringLiteral("profile-assignment-%1").arg(index));
        auto *flow = new foundation::FlowLayout(row, 10, 8);
        flow->setCrossAlignment(foundation::FlowLayout::CrossAlignment::Center);
        if (!department.isEmpty()) {
            auto *text = new SidebarTextLine(departmentFont(), row);
            text->setObjectName(QStringLiteral("profile-department-%1").arg(index));
            text->setText(department);
            text->setColor(_color);
            flow->addWidget(text);
            text->show();
        }
        if (!position.isEmpty()) {
            auto *text = new SidebarTextLine(positionFont(), row);
            text->setObjectName(QStringLiteral("profile-position-%1").arg(index));
            text->setText(position);
            text->setColor(_color);
            flow->addWidget(text);
            text->show();
        }
        _layout->addWidget(gap);
        _layout->addWidget(row);
        // Children added to a panel already on screen start hidden, hence the explicit show().
        gap->show();
        row->show();
        _assignmentWidgets << gap << row;
        ++index;
    }
}

} // namespace quorvine::app
