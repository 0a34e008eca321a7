/*
 * Registers the images of the management table: sorted and unsorted, with line breaks, scrolled,
 * with a thousand rows of varying height, and in the middle of a drag. The shared options come
 * from sample() or autoHeightRows(), a page may change its own copy, and tableIn() puts the table
 * into a box of fixed size. States that need a finished layout are reached through a zero-delay
 * timer, which fires once the box has been shown and events are processed. Such a timer first
 * flushes posted events, then moves a scroll bar or sends mouse events.
 */
#include "gallery_registry.h"

#include "foundation/components/table/management_table.h"
#include "foundation/components/table/table_value.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace quorvine::foundation;

namespace {

// The row count of sample() follows this list, so a name added here adds a row.
const QStringList names{QStringLiteral("华东大区运营中心"), QStringLiteral("北京分公司"),
                        QStringLiteral("上海研发中心(浦东张江高科技园区二期)"), QStringLiteral("广州办事处"),
                        QStringLiteral("成都客服中心"), QStringLiteral("深圳市场部")};

// The sort state is display only: rows keep the order of the name list whichever column is marked
// as sorted, because nothing here reorders them.
ManagementTableOptions sample(std::optional<int> sortColumn, bool ascending)
{
    ManagementTableOptions options;
    options.headers = {QStringLiteral("名称"), QStringLiteral("负责人"), QStringLiteral("创建时间"),
                       QStringLiteral("状态")};
    options.columns = {TableColumn::flexible(120, 220), TableColumn::flexible(100),
                       TableColumn::fixed(176), TableColumn::fixed(90)};
    options.rowCount = int(names.size());
    options.showIndex = true;
    options.indexBase = 21;
    options.sortableColumns = {0, 2};
    options.sortColumnIndex = sortColumn;
    options.sortAscending = ascending;
    options.onSort = [](int, std::optional<bool>) {};
    // Row 1 gets a translucent blue, with alpha 0x30 or 48 of 255; other rows return nullopt and
    // so name no colour of their own.
    options.rowColor = [](int row) {
        return row == 1 ? std::optional<QColor>(QColor(0x40, 0x9E, 0xFF, 0x30)) : std::nullopt;
    };
    // The same row that the status column shows as disabled, so the two must be changed together.
    options.rowDimmed = [](int row) { return row == 3; };
    options.cellBuilder = [](int row, int column) -> QWidget * {
        switch (column) {
        case 0:
            return new TableValue(names.value(row), QStringLiteral("编号 %1").arg(1000 + row));
        case 1:
            return new TableValue(QStringLiteral("张%1").arg(row + 1));
        case 2:
            // With six rows the day runs from 10 to 15, so it has two digits without padding.
            return new TableValue(QStringLiteral("2024-05-%1 09:30:00").arg(row + 10));
        default:
            return new TableValue(row == 3 ? QStringLiteral("已停用") : QStringLiteral("启用"));
        }
    };
    return options;
}

// Returns a box without a parent, which the caller has to own. The optional out pointer gives
// access to the table inside it, which lives as long as the box.
QWidget *tableIn(QSize size, ManagementTableOptions options, ManagementTable **table = nullptr)
{
    auto *box = new QWidget;
    box->setFixedSize(size);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *created = new ManagementTable(std::move(options));
    layout->addWidget(created);
    layout->addStretch(1);
    if (table)
        *table = created;
    return box;
}

// 1,000 people whose rows grow with their one to three posts.
ManagementTableOptions autoHeightRows()
{
    // Static because the cell builder below uses both lists without capturing them, and it may be
    // called after this function has returned.
    static const QStringList departments{QStringLiteral("研发中心"), QStringLiteral("销售部"),
                                         QStringLiteral("财务部"), QStringLiteral("客服中心")};
    static const QStringList positions{QStringLiteral("高级工程师"), QStringLiteral("区域经理"),
                                       QStringLiteral("会计"), QStringLiteral("组长")};
    ManagementTableOptions options;
    options.headers = {QStringLiteral("姓名"), QStringLiteral("部门/岗位"), QStringLiteral("状态")};
    options.columns = {TableColumn::flexible(140, 220), TableColumn::flexible(200), TableColumn::fixed(90)};
    options.rowCount = 1000;
    options.showIndex = true;
    options.rowHeight = 50;
    options.autoRowHeight = true;
    options.cellBuilder = [](int row, int column) -> QWidget * {
        switch (column) {
        case 0:
            return new TableValue(QStringLiteral("员工%1").arg(row + 1), QStringLiteral("工号 A-%1").arg(row + 1));
        case 1: {
            auto *posts = new QWidget;
            auto *stack = new QVBoxLayout(posts);
            stack->setContentsMargins(0, 8, 0, 8);
            stack->setSpacing(6);
            // Since 7 leaves remainder 1 when divided by 3, the bound equals row % 3: rows 0, 1
            // and 2 show one, two and three posts, then the pattern repeats. Row 2 takes
            // departments 2, 3, 0 and positions 2, 0, 2.
            for (int post = 0; post <= (row * 7) % 3; ++post)
                stack->addWidget(new TableValue(departments.value((row + post) % 4) + QStringLiteral(" / ")
                                                + positions.value((row + 2 * post) % 4)));
            return posts;
        }
        default:
            return new TableValue(row % 9 == 0 ? QStringLiteral("已停用") : QStringLiteral("启用"));
        }
    };
    return options;
}

// Takes the point in table coordinates and converts it by way of the screen into those of the
// target, so one point serves both a child and the table. The event is delivered at once, before
// the call returns.
void sendMouse(ManagementTable *table, QWidget *target, QEvent::Type type, QPoint inTable, Qt::MouseButtons buttons)
{
    const QPointF global = table->mapToGlobal(QPointF(inTable));
    QMouseEvent event(type, target->mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

QUORVINE_GALLERY_PAGE(management_table)
{
    page.add(QStringLiteral("management-table"), QStringLiteral("unsorted"),
             [] { return tableIn(QSize(760, 360), sample(std::nullopt, true)); });
    page.add(QStringLiteral("management-table"), QStringLiteral("sorted-descending"),
             [] { return tableIn(QSize(760, 360), sample(0, false)); });
    page.add(QStringLiteral("management-table"), QStringLiteral("sorted-ascending"),
             [] { return tableIn(QSize(760, 360), sample(2, true)); });
    page.add(QStringLiteral("management-table"), QStringLiteral("remarks-with-line-breaks"), [] {
        // Headers and cells are replaced, while the column widths, row colours and dimmed row of
        // sample() stay. Odd rows hold a two-line remark.
        ManagementTableOptions options = sample(std::nullopt, true);
        options.headers = {QStringLiteral("名称"), QStringLiteral("备注"), QStringLiteral("创建时间"),
                           QStringLiteral("状态")};
        options.cellBuilder = [](int row, int column) -> QWidget * {
            switch (column) {
            case 0:
                return new TableValue(names.value(row));
            case 1:
                return new TableValue(row % 2 ? QStringLiteral("第一行备注\n第二行备注")
                                              : QStringLiteral("一行备注"));
            case 2:
                return new TableValue(QStringLiteral("2024-05-%1 09:30:00").arg(row + 10));
            default:
                return new TableValue(QStringLiteral("启用"));
            }
        };
        return tableIn(QSize(760, 360), std::move(options));
    });
    page.add(QStringLiteral("management-table"), QStringLiteral("horizontal-scroll"), [] {
        ManagementTable *table = nullptr;
        QWidget *box = tableIn(QSize(420, 380), sample(std::nullopt, true), &table);
        // While the page is being built the table has no final size, so its scroll range isn't
        // known yet. With the table as context, the timer is dropped if the table is destroyed
        // first.
        QTimer::singleShot(0, table, [table] {
            // Flushes pending layout requests, so that maximum() below reflects the laid-out
            // table.
            QCoreApplication::sendPostedEvents();
            table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum() / 2);
        });
        return box;
    });
    page.add(QStringLiteral("management-table"), QStringLiteral("auto-height-1000-rows-middle"), [] {
        ManagementTable *table = nullptr;
        QWidget *box = tableIn(QSize(760, 460), autoHeightRows(), &table);
        // Deferred for the same reason as in the horizontal page; here the range also depends on
        // the heights of the rows.
        QTimer::singleShot(0, table, [table] {
            QCoreApplication::sendPostedEvents();
            table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum() / 2);
        });
        return box;
    });
    page.add(QStringLiteral("management-table"), QStringLiteral("drag-in-progress"), [] {
        ManagementTableOptions options = sample(std::nullopt, true);
        options.rowKey = [](int row) { return QString::number(row); };
        options.onReorder = [](int, int) {};
        options.reorderable = true;
        options.dragHandleColumn = 0;
        ManagementTable *table = nullptr;
        QWidget *box = tableIn(QSize(760, 360), std::move(options), &table);
        // Lift row 1 by its running number and hold it over row 3.
        QTimer::singleShot(0, table, [table] {
            QCoreApplication::sendPostedEvents();
            // The header is taken as 42 high and rows as 50, so y = 42 + 50 + 25 = 117 is the
            // middle of row 1. If those heights change, these points must follow.
            const QPoint start(30, 42 + 50 + 25);
            // The press goes to the child under the point, as a real click would; if there is
            // none, the table is drawn without a drag.
            if (QWidget *target = table->childAt(start)) {
                sendMouse(table, target, QEvent::MouseButtonPress, start, Qt::LeftButton);
                sendMouse(table, table, QEvent::MouseMove, start + QPoint(0, 30), Qt::LeftButton);
                // Ends at y = 42 + 150 + 10 = 202, ten pixels into row 3. No release follows, so
                // the drag is still under way when the image is taken.
                sendMouse(table, table, QEvent::MouseMove, QPoint(30, 42 + 3 * 50 + 10), Qt::LeftButton);
            }
        });
        return box;
    });
}
