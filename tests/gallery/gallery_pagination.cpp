/*
 * Adds samples of the table pager, its page-size menu, the management toolbar and the search field
 * to the gallery. The page body at the end stores builder lambdas, and no widget exists until a
 * builder is run. Each builder returns a new parentless widget that its caller has to delete. The
 * search and action handlers are empty, since the samples are there to be looked at.
 */
#include "gallery_registry.h"

#include "foundation/components/fields/app_search_field.h"
#include "foundation/components/pager/page_size_menu.h"
#include "foundation/components/pager/table_pagination.h"
#include "foundation/components/panels/management_toolbar.h"
#include "foundation/ui/root_navigator.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

using namespace quorvine::foundation;

namespace {

// The page size is fixed at 20, so 95 rows make five pages and page 3 has neighbours on both
// sides. A total of 0 gives the pager with nothing to page through.
QWidget *pager(qint64 page, qint64 total, bool busy)
{
    auto *pagination = new TablePagination;
    pagination->setState(page, 20, total, busy);
    pagination->setFixedWidth(760);
    return pagination;
}

// The pager in a navigator, its page-size menu opened after the first frame.
QWidget *openMenu(bool atBottom)
{
    auto *navigator = new RootNavigator;
    navigator->setFixedSize(760, 300);
    auto *home = new QWidget;
    auto *column = new QVBoxLayout(home);
    // A stretch above the pager pushes it to the bottom edge, so the free room lies over it; the
    // stretch added after it leaves that room underneath instead.
    if (atBottom)
        column->addStretch(1);
    auto *pagination = new TablePagination;
    pagination->setState(3, 15, 95, false);
    column->addWidget(pagination);
    if (!atBottom)
        column->addStretch(1);
    navigator->setHome(home);
    // A zero timer fires once control is back in the event loop, after the navigator has been
    // returned. With the pager as context object, the call is dropped if the pager is deleted
    // first.
    QTimer::singleShot(0, pagination, [pagination] { pagination->pageSizeMenu()->openMenu(); });
    return navigator;
}

QWidget *toolbar(bool enabled, bool leading)
{
    ManagementToolbarOptions options;
    options.searchHint = QStringLiteral("搜索公司名称或编码");
    // The disabled toolbar starts with a keyword and the enabled one without, so the two samples
    // also differ in the search text.
    options.initialKeyword = enabled ? QString() : QStringLiteral("华东");
    options.showSearchButton = true;
    options.enabled = enabled;
    options.onSearch = [](const QString &) {};
    options.onAction = [] {};
    if (leading) {
        auto *filter = new QLabel(QStringLiteral("状态：全部"));
        options.leading = {filter};
    }
    auto *bar = new ManagementToolbar(std::move(options));
    bar->setFixedWidth(760);
    return bar;
}

QWidget *searchField(bool compact)
{
    AppSearchFieldOptions options;
    options.hint = QStringLiteral("搜索昵称");
    options.initialText = QStringLiteral("小林");
    options.compact = compact;
    options.onSearch = [](const QString &) {};
    auto *field = new AppSearchField(std::move(options));
    field->setFixedSize(compact ? 220 : 280, compact ? 32 : 40);
    return field;
}

} // namespace

QUORVINE_GALLERY_PAGE(pagination)
{
    page.add(QStringLiteral("table-pagination"), QStringLiteral("normal"), [] { return pager(3, 95, false); });
    page.add(QStringLiteral("table-pagination"), QStringLiteral("busy"), [] { return pager(3, 95, true); });
    page.add(QStringLiteral("table-pagination"), QStringLiteral("empty"), [] { return pager(1, 0, false); });
    page.add(QStringLiteral("table-page-size-menu"), QStringLiteral("open-down"), [] { return openMenu(false); });
    page.add(QStringLiteral("table-page-size-menu"), QStringLiteral("open-up"), [] { return openMenu(true); });
    page.add(QStringLiteral("management-toolbar"), QStringLiteral("normal"), [] { return toolbar(true, false); });
    page.add(QStringLiteral("management-toolbar"), QStringLiteral("disabled"), [] { return toolbar(false, false); });
    page.add(QStringLiteral("management-toolbar"), QStringLiteral("leading"), [] { return toolbar(true, true); });
    page.add(QStringLiteral("app-search-field"), QStringLiteral("normal"), [] { return searchField(false); });
    page.add(QStringLiteral("app-search-field"), QStringLiteral("compact"), [] { return searchField(true); });
}
