/*
 * Opens the configuration screen for models or route chains in a test window and checks what it
 * shows, what it lets the user do and what it posts. Most cases build a ConfigurationScreen,
 * adjust its `state` before show() so that the first load already sees the change, and then find
 * widgets by key. A key ends in the item id, and for table cells in the column as well. Actions go
 * through real clicks and the admin password dialog, and results are awaited as toasts because
 * replies arrive through the event loop. The cell texts and status labels are checked directly,
 * without a screen.
 */
#include "configuration_screen_fixture.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/fields/app_search_field.h"
#include "foundation/components/menus/menu_selector.h"
#include "foundation/components/panels/management_toolbar.h"
#include "foundation/components/table/management_table.h"
#include "foundation/components/table/table_value.h"
#include "projects/ui/configuration/orvik_configuration_cells.h"
#include "projects/ui/configuration/orvik_configuration_editor.h"
#include "support/admin_password.h"
#include "support/screen_driver.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace quorvine::foundation;
using namespace quorvine::projects;
using namespace quorvine::testing;

namespace {

QString shownText(const ScreenWindow &window, const QString &key)
{
    if (auto *value = window.find<TableValue>(key))
        return value->primary()->fullText();
    if (auto *label = window.find<QLabel>(key))
        return label->text();
    return QStringLiteral("<none>");
}

//! Chooses `label` in the status selector `key`.
bool chooseStatus(const ScreenWindow &window, const QString &key, const QString &label)
{
    // A missing selector, one that cannot be opened and a label not in the menu all return false.
    // Callers wrap the call in QVERIFY, so a click that did not happen cannot pass as a change
    // without effect.
    auto *selector = window.find<MenuSelectorBase>(key);
    if (!selector || !selector->canOpen())
        return false;
    selector->openMenu();
    // The rows are asked for after the menu has been opened, and matched by their visible text, so
    // the label has to be the translated one, for example 禁用.
    for (QAbstractButton *row : selector->rows()) {
        if (row->text() == label) {
            QTest::mouseClick(row, Qt::LeftButton);
            return true;
        }
    }
    // Closes the menu again when no row matched, so that it does not stay open over the window for
    // the steps that follow.
    selector->closeMenu();
    return false;
}

} // namespace

// Unless a case replaces the lists, the rows come from the fixture: the cases use ids 1 and 2 for
// models and 11 for a chain.
class ConfigurationScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void cellTexts_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("attachment");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("capabilities");
        // An empty FILE_TYPES decides the text alone: the stored count of 3 is not shown. The
        // capability X has no label and appears as it is, next to the translated CHAT. An empty
        // route plan is valid and gives an empty text, not an error.
        QTest::newRow("no file types, limits stored")
            << QByteArray(R"({"id":"1","capabilities":["CHAT","X"],"attachment":{"FILE_TYPES":[],"MAX_FILE_COUNTS":3},"route_plan":[]})")
            << "文本；无附件" << "" << "聊天、X";
        // One byte limit is null and the other absent, and both read 未配置. Nodes are joined by
        // arrows in plan order, each as provider/model with its attempts after the ×.
        QTest::newRow("image and an unlisted type")
            << QByteArray(R"({"id":"1","capabilities":[],"attachment":{"FILE_TYPES":["IMAGE","X"],"MAX_FILE_COUNTS":4,"MAX_FILE_BYTES":null},"route_plan":[{"provider":"p1","model_id":"m1","attempts":2},{"provider":"p2","model_id":"m2","attempts":1}]})")
            << "图片、X\n数量：4\n单个/总字节：未配置 / 未配置" << "p1/m1 × 2 → p2/m2 × 1" << "";
        // capabilities is missing altogether here, and that counts as a format error too; only an
        // empty list gives an empty text.
        QTest::newRow("wrong shapes")
            << QByteArray(R"({"id":"1","attachment":"none","route_plan":{"a":1}})") << "数据格式错误"
            << "数据格式错误" << "数据格式错误";
        // The containers for files and nodes are of the right type, but their entries are not. One
        // wrong entry makes the whole cell a format error.
        QTest::newRow("a node that is no object")
            << QByteArray(R"({"id":"1","capabilities":"CHAT","attachment":{"FILE_TYPES":[1]},"route_plan":[3]})")
            << "数据格式错误" << "数据格式错误" << "数据格式错误";
    }

    void cellTexts()
    {
        QFETCH(QByteArray, item);
        QFETCH(QString, attachment);
        QFETCH(QString, route);
        QFETCH(QString, capabilities);
        const OrvikConfigurationItem read = OrvikConfigurationItem::fromJson(Json::parse(item.toStdString()));
        // cellText receives the read as a function, so a failure raised inside it can be turned
        // into the error text for that cell. Called directly, attachmentSummary(read) would throw
        // before there was a text to compare.
        QCOMPARE(cellText([&] { return attachmentSummary(read); }), attachment);
        QCOMPARE(cellText([&] { return routeSummary(read); }), route);
        QCOMPARE(cellText([&] { return capabilitiesText(read); }), capabilities);
    }

    void theModelTableShowsTheColumnsAndTheIndexOfThePage()
    {
        ConfigurationScreen screen(OrvikConfigurationKind::Models);
        // The index column continues across pages: with twenty rows a page, page 3 starts at (3 -
        // 1) * 20 + 1 = 41. A total of 60 makes page 3 a page that exists.
        screen.state.page = 3;
        screen.state.total = 60;
        screen.show();
        ManagementTable *table = screen.view->table();
        QCOMPARE(table->options().headers,
                 QStringList({"模型名称", "模型 ID", "厂商", "能力", "思考", "联网", "附件限制", "状态", "操作"}));
        QCOMPARE(table->options().indexBase, 41);
        QCOMPARE(table->options().rowHeight, 88.0);
        QCOMPARE(table->options().headerHeight, 42.0);
        // Columns count from 0, so 2 is 厂商, the provider. It matches the one column the repository
        // sorts models by.
        QCOMPARE(table->options().sortableColumns, QSet<int>({2}));
        QVERIFY(table->options().reorderingEnabled());
        QCOMPARE(shownText(screen.window, QStringLiteral("configuration-cell-1-0")), QStringLiteral("名m1"));
        QCOMPARE(shownText(screen.window, QStringLiteral("configuration-cell-1-3")), QStringLiteral("聊天"));
        QCOMPARE(shownText(screen.window, QStringLiteral("configuration-cell-1-4")), QStringLiteral("可选"));
        QCOMPARE(shownText(screen.window, QStringLiteral("configuration-cell-1-6")), QStringLiteral("文本；无附件"));
        auto *status = screen.window.find<MenuSelectorBase>(QStringLiteral("configuration-status-2"));
        QCOMPARE(status->label(), QStringLiteral("禁用"));
        QCOMPARE(status->selectorWidth(), 108);
        QVERIFY(screen.window.find(QStringLiteral("management-search")));
        // A button that was not built and one that is merely hidden are both accepted; what counts
        // is that the user sees none.
        QVERIFY(!screen.window.find(QStringLiteral("management-search-action"))
                || !screen.window.find(QStringLiteral("management-search-action"))->isVisible());
        QCOMPARE(screen.window.find<QAbstractButton>(QStringLiteral("configuration-edit-1"))->text(),
                 QStringLiteral("编辑"));
        QVERIFY(!visibleByKey<QLabel>(screen.window.root.get(), QStringLiteral("configuration-publishing-notice")));
    }

    void aRowOfWrongShapesShowsTheFormatErrorInItsCells()
    {
        ConfigurationScreen screen(OrvikConfigurationKind::Models);
        // provider and status are numbers, attachment is a string and capabilities is absent. The
        // row must still appear, with the error confined to the cells that could not be read.
        screen.state.models = Json::array({Json{{"id", "5"}, {"provider", 7}, {"attachment", "x"}, {"status", 3}}});
        screen.show();
        QCOMPARE(shownText(screen.window, QStringLiteral("configuration-cell-5-2")), QStringLiteral("数据格式错误"));
        QCOMPARE(shownText(screen.window, QStringLiteral("configuration-cell-5-3")), QStringLiteral("数据格式错误"));
        QCOMPARE(shownText(screen.window, QStringLiteral("configuration-cell-5-6")), QStringLiteral("数据格式错误"));
        auto *status = screen.window.find<MenuSelectorBase>(QStringLiteral("configuration-status-5"));
        QCOMPARE(status->label(), QStringLiteral("数据格式错误"));
        // A status change passes the current status along as the expected one, and this row has
        // none that can be read, so its menu stays shut.
        QVERIFY(!status->canOpen());
    }

    // Each row takes away one of the two conditions for writing and leaves the other in place,
    // which shows that either alone is enough to lock the screen.
    void readersAndClosedPublishing_data()
    {
        QTest::addColumn<bool>("canWrite");
        QTest::addColumn<bool>("publishing");
        QTest::newRow("reader") << false << true;
        QTest::newRow("publishing unavailable") << true << false;
    }

    void readersAndClosedPublishing()
    {
        QFETCH(bool, canWrite);
        QFETCH(bool, publishing);
        // Both kinds are checked in each data row, with a new screen per kind, because they lock
        // different buttons.
        for (const OrvikConfigurationKind kind : orvikConfigurationKinds()) {
            ConfigurationScreen screen(kind, canWrite);
            screen.state.publishing = publishing;
            screen.show();
            const QString id = kind == OrvikConfigurationKind::Models ? QStringLiteral("1") : QStringLiteral("11");
            // The notice depends on publishing alone. A reader gets no notice while publishing is
            // available, although the same controls are locked.
            QCOMPARE(bool(visibleByKey<QLabel>(screen.window.root.get(),
                                               QStringLiteral("configuration-publishing-notice"))),
                     !publishing);
            QVERIFY(!screen.window.find<MenuSelectorBase>(QStringLiteral("configuration-status-") + id)->canOpen());
            QVERIFY(!screen.window.find<QAbstractButton>(QStringLiteral("configuration-delete-") + id)->isEnabled());
            QVERIFY(!screen.view->table()->options().reorderingEnabled());
            if (kind == OrvikConfigurationKind::Models) {
                auto *edit = screen.window.find<QAbstractButton>(QStringLiteral("configuration-edit-1"));
                // A model can still be opened without write access, so its button stays enabled
                // and changes from 编辑 to 查看. Chains offer no such view: copy and edit are both
                // disabled.
                QCOMPARE(edit->text(), QStringLiteral("查看"));
                QVERIFY(edit->isEnabled());
            } else {
                QVERIFY(!screen.window.find<QAbstractButton>(QStringLiteral("configuration-copy-11"))->isEnabled());
                QVERIFY(!screen.window.find<QAbstractButton>(QStringLiteral("configuration-edit-11"))->isEnabled());
                ActionButton *add = screen.view->toolbar()->actionButton();
                QVERIFY(!add || !add->isVisible());
            }
        }
    }

    void theChainTableAndItsToolbar()
    {
        ConfigurationScreen screen(OrvikConfigurationKind::RouteChains);
        screen.show();
        QCOMPARE(screen.view->table()->options().headers, QStringList({"名称", "节点", "状态", "操作"}));
        // Column 0 is the name, which is also what the repository sends as sort_by for chains.
        QCOMPARE(screen.view->table()->options().sortableColumns, QSet<int>({0}));
        QCOMPARE(shownText(screen.window, QStringLiteral("configuration-cell-11-1")),
                 QStringLiteral("p1/m1 × 2 → p2/m2 × 1"));
        ActionButton *add = screen.view->toolbar()->actionButton();
        QVERIFY(add && add->isVisible());
        QCOMPARE(add->text(), QStringLiteral("新增"));
    }

    void choosingTheCurrentStatusDoesNothing()
    {
        ConfigurationScreen screen(OrvikConfigurationKind::Models);
        screen.show();
        QVERIFY(chooseStatus(screen.window, QStringLiteral("configuration-status-1"), QStringLiteral("启用")));
        // Nothing is expected to happen, so there is no condition to wait for. Handling the
        // pending events gives a dialog or a request the chance to appear before its absence is
        // checked.
        QCoreApplication::processEvents();
        QVERIFY(!adminPasswordShown(screen.window));
        QVERIFY(screen.posts().isEmpty());
    }

    void aStatusChangeAsksForThePasswordFirst()
    {
        ConfigurationScreen screen(OrvikConfigurationKind::Models);
        screen.show();
        QVERIFY(chooseStatus(screen.window, QStringLiteral("configuration-status-1"), QStringLiteral("禁用")));
        // Closing the dialog drops the change: nothing is posted. Choosing 禁用 again afterwards
        // must ask once more, so the cancelled attempt may not leave the selector blocked.
        closeAdminPassword(screen.window);
        QVERIFY(screen.posts().isEmpty());
        QVERIFY(chooseStatus(screen.window, QStringLiteral("configuration-status-1"), QStringLiteral("禁用")));
        answerAdminPassword(screen.window, QStringLiteral("246810"));
        // Waits for the reply before the posts are counted. The single post belongs to the second
        // attempt, since the first ended without one.
        QTRY_COMPARE(screen.window.toastTexts(QStringLiteral("success")), QStringList{QStringLiteral("配置已更新")});
        QCOMPARE(screen.posts().size(), 1);
        const Json body = screen.posts().first().json();
        QCOMPARE(body.value("admin_password", ""), std::string("246810"));
    }

    void deleteOutcomes_data()
    {
        // The kind is carried as an int, which a test table can store without a meta-type
        // declaration; the test casts it back.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("toast");
        QTest::newRow("model deleted") << int(OrvikConfigurationKind::Models) << 200 << "" << "success" << "模型已删除";
        QTest::newRow("chain deleted") << int(OrvikConfigurationKind::RouteChains) << 200 << "" << "success"
                                       << "降级链已删除";
        // A model still used by a chain is reported as info with the message of the service
        // itself, not as an error.
        QTest::newRow("model in use") << int(OrvikConfigurationKind::Models) << 10012 << "被降级链引用" << "info"
                                      << "被降级链引用";
    }

    void deleteOutcomes()
    {
        QFETCH(int, kind);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, type);
        QFETCH(QString, toast);
        ConfigurationScreen screen{OrvikConfigurationKind(kind)};
        // Code 200 keeps the success reply of the fixture. Other codes replace the reply for all
        // POST paths under the root before the screen is used.
        if (code != 200)
            screen.service.on("POST", configurationRoot + QStringLiteral("*"),
                              FakeService::failure(400, code, message));
        screen.show();
        const QString id = kind == int(OrvikConfigurationKind::Models) ? QStringLiteral("1") : QStringLiteral("11");
        clickKey(screen.window, QStringLiteral("configuration-delete-") + id);
        answerAdminPassword(screen.window);
        QTRY_COMPARE(screen.window.toastTexts(type), QStringList{toast});
    }

    void copyingAChainSendsTheStoredPlanUnderTheCopyName()
    {
        ConfigurationScreen screen(OrvikConfigurationKind::RouteChains);
        screen.show();
        clickKey(screen.window, QStringLiteral("configuration-copy-11"));
        answerAdminPassword(screen.window);
        QTRY_COMPARE(screen.window.toastTexts(QStringLiteral("success")), QStringList{QStringLiteral("降级链已复制")});
        const Json body = screen.posts().first().json();
        // The new name is the stored one with _COPY added, 主链 giving 主链_COPY. The search works on
        // the dumped text because dump() leaves the characters as UTF-8.
        QCOMPARE(body.dump().find("主链_COPY") != std::string::npos, true);
        // The stored plan has to occur in the request exactly as it dumps, so its nodes must keep
        // their values and the order of their keys.
        QCOMPARE(body.dump().find(screen.state.chains.at(0).at("route_plan").dump()) != std::string::npos, true);
    }

    void aChainWhoseNodesDoNotReadOpensNoEditor()
    {
        ConfigurationScreen screen(OrvikConfigurationKind::RouteChains);
        // The node has a provider but lacks the other node fields. The chain still gets its row,
        // and the problem comes to light when the edit button is clicked.
        screen.state.chains = Json::array({chainJson("12", "坏链", Json::array({Json{{"provider", "p1"}}}))});
        screen.show();
        clickKey(screen.window, QStringLiteral("configuration-edit-12"));
        // Waiting for the toast first gives the check below its meaning: by then the click has
        // been handled and no editor was opened.
        QTRY_COMPARE(screen.window.toastTexts(QStringLiteral("error")), QStringList{QStringLiteral("请联系管理员")});
        QVERIFY(!screen.window.find(QStringLiteral("configuration-editor")));
    }

    void statusLabels()
    {
        QCOMPARE(statusLabel(OrvikConfigurationKind::Models, QStringLiteral("DEPRECATED")), QStringLiteral("已废弃"));
        // The kind selects the vocabulary, so ACTIVE is translated for chains. PAUSED is unknown
        // there and is shown unchanged.
        QCOMPARE(statusLabel(OrvikConfigurationKind::RouteChains, QStringLiteral("ACTIVE")), QStringLiteral("启用"));
        QCOMPARE(statusLabel(OrvikConfigurationKind::RouteChains, QStringLiteral("PAUSED")), QStringLiteral("PAUSED"));
    }
};

// The cases click widgets, so they need a full GUI application and not the bare event loop that
// the repository tests get by with.
QTEST_MAIN(ConfigurationScreenTest)
#include "tst_configuration_screen.moc"
