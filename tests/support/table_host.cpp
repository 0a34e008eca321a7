/*
 * Builds and shows the window around a table, then lets its layout settle before the constructor
 * returns, so tests can measure it straight away.
 */
#include "support/table_host.h"

#include <QCoreApplication>
#include <QTest>

namespace quorvine::testing {

TableHost::TableHost(foundation::ManagementTableOptions options, QSize size)
{
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    table = new foundation::ManagementTable(std::move(options));
    // Adding the table to the installed layout makes the window its parent, which then deletes it.
    layout->addWidget(table);
    layout->addStretch(1);
    window.resize(size);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qWarning("table host window not exposed");
    // Layout requests posted while settling (a scroll bar appearing) run too.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
}

} // namespace quorvine::testing
