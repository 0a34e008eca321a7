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

const QStringList names{QStringLiteral("华东大区运营中心"), QStringLiteral("北京分公司"),
                        QStringLiteral("上海研发中心(浦东张江高科技园区二期)"), QStringLiteral("广州办事处"),
                        QStringLiteral("成都客服中心"), QStringLiteral("深圳市场部")};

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
    options.rowColor = [](int row) {
        return row == 1 ? std::optional<QColor>(QColor(0x40, 0x9E, 0xFF, 0x30)) : std::nullopt;
    };
    options.rowDimmed = [](int row) { return row == 3; };
    options.cellBuilder = [](int row, int column) -> QWidget * {
        switch (column) {
        case 0:
            return new TableValue(names.value(row), QStringLiteral("编号 %1").arg(1000 + row));
        case 1:
            return new TableValue(QStringLiteral("张%1").arg(row + 1));
        case 2:
            return new TableValue(QStringLiteral("2024-05-%1 09:30:00").arg(row + 10));
        default:
            return new TableValue(row == 3 ? QStringLiteral("已停用") : QStringLiteral("启用"));
        }
    };
    return options;
}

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
    page.add(QStringLiteral("management-table"), QStringLiteral("horizontal-scroll"), [] {
        ManagementTable *table = nullptr;
        QWidget *box = tableIn(QSize(420, 380), sample(std::nullopt, true), &table);
        QTimer::singleShot(0, table, [table] {
            QCoreApplication::sendPostedEvents();
            table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum() / 2);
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
            const QPoint start(30, 42 + 50 + 25);
            if (QWidget *target = table->childAt(start)) {
                sendMouse(table, target, QEvent::MouseButtonPress, start, Qt::LeftButton);
                sendMouse(table, table, QEvent::MouseMove, start + QPoint(0, 30), Qt::LeftButton);
                sendMouse(table, table, QEvent::MouseMove, QPoint(30, 42 + 3 * 50 + 10), Qt::LeftButton);
            }
        });
        return box;
    });
}
