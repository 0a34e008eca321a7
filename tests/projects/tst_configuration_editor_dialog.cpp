/*
 * Drives the configuration editor dialog through real clicks and typing on a screen backed by a
 * fake service. A test opens the dialog from the screen, waits until the form is built, edits
 * fields and presses save. Saving validates first and shows failures under their fields. When
 * nothing fails it asks for the administrator password, and then it posts the configuration and
 * closes on success. The tests near the end cover the route node cards: the models offered,
 * adding, removing, dragging and the layout by width.
 */
#include "configuration_screen_fixture.h"
#include "foundation/components/buttons/dialog_action_button.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/fields/app_dropdown_field.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/fields/input_error_text.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/toggles/toggle_switch.h"
#include "projects/ui/configuration/orvik_configuration_editor.h"
#include "projects/ui/configuration/orvik_form.h"
#include "projects/ui/configuration/route_node_list.h"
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

OrvikConfigurationEditor *openEditor(ConfigurationScreen &screen, const QString &key)
{
    clickKey(screen.window, key);
    OrvikConfigurationEditor *editor = nullptr;
    // QTRY_VERIFY leaves its function with a plain return when it times out, which a function
    // returning a pointer cannot use. The void lambda takes that return, and editor then stays
    // null.
    [&] { QTRY_VERIFY((editor = screen.window.find<OrvikConfigurationEditor>(QStringLiteral("configuration-editor")))); }();
    return editor;
}

// Gives null while the field does not exist yet, so callers can poll it with QTRY_VERIFY until the
// form has been built.
QLineEdit *lineOf(QWidget *root, const QString &key)
{
    auto *field = byKey<AppTextField>(root, key);
    return field ? field->lineEdit() : nullptr;
}

// Both models used by the stored chain are enabled here. Tests that need a save to get past
// validation set this list before show(), because the chain's second node otherwise points at a
// disabled model.
Json enabledModels()
{
    return Json::array({modelJson("1", "p1", "m1"), modelJson("2", "p2", "m2")});
}

// A widget released with deleteLater() can still be found until its deferred delete event is
// handled. Sending those events first makes the search tell whether the dialog is really gone.
bool closed(const ConfigurationScreen &screen)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !screen.window.find(QStringLiteral("configuration-editor"));
}

} // namespace

class ConfigurationEditorDialogTest : public QObject
{
    Q_OBJECT

private slots:
    // The false passed to the screen removes the right to write. The dialog still opens with all
    // its values, but the title changes, there is no save button, the inputs are disabled and
    // prices can be seen but not revised.
    void aReaderSeesTheModelWithoutSaving()
    {
        ConfigurationScreen screen(OrvikConfigurationKind::Models, false);
        screen.show();
        OrvikConfigurationEditor *editor = openEditor(screen, QStringLiteral("configuration-edit-1"));
        QVERIFY(editor->readOnly());
        QCOMPARE(editor->title(), QStringLiteral("查看模型"));
        QCOMPARE(editor->subtitle(), QStringLiteral("p1 · m1"));
        QVERIFY(!editor->saveButton());
        QCOMPARE(editor->maximumWidth(), 760);
        QTRY_VERIFY(byKey<AppTextField>(editor, QStringLiteral("configuration-name")));
        QVERIFY(!byKey<AppTextField>(editor, QStringLiteral("configuration-name"))->isEnabled());
        QVERIFY(!byKey<ToggleSwitch>(editor, QStringLiteral("configuration-switch-CHAT"))->isEnabled());
        QTRY_VERIFY(byKey<QWidget>(editor, QStringLiteral("price-overview")));
        QVERIFY(!byKey<QWidget>(editor, QStringLiteral("price-revise")));
    }

    // Follows one save from start to end: a refused value, its correction, the password prompt,
    // the request and the closed dialog.
    void aWriterEditsTheModelAndTheDialogClosesOnSuccess()
    {
        ConfigurationScreen screen(OrvikConfigurationKind::Models);
        screen.show();
        OrvikConfigurationEditor *editor = openEditor(screen, QStringLiteral("configuration-edit-1"));
        QCOMPARE(editor->title(), QStringLiteral("编辑模型"));
        QTRY_VERIFY(lineOf(editor, QStringLiteral("configuration-name")));
        // The limits show only while a file type is allowed.
        QVERIFY(!visibleByKey<AppTextField>(editor, QStringLiteral("数量上限")));
        // Allowing images makes the limit fields visible, and their contents count in validation
        // from then on.
        QTest::mouseClick(byKey<ToggleSwitch>(editor, QStringLiteral("configuration-switch-IMAGE")), Qt::LeftButton);
        QTRY_VERIFY(visibleByKey<AppTextField>(editor, QStringLiteral("数量上限")));
        typeText(lineOf(editor, QStringLiteral("数量上限")), QStringLiteral("-1"));
        typeText(lineOf(editor, QStringLiteral("configuration-name")), QStringLiteral("新名"));
        clickKey(screen.window, QStringLiteral("configuration-editor-save"));
        // A field error is shown under its field and nothing is asked or sent.
        QCOMPARE(editor->fieldError(QStringLiteral("count")).has_value(), true);
        QVERIFY(byKey<AppTextField>(editor, QStringLiteral("数量上限"))->errorText().has_value());
        QVERIFY(!adminPasswordShown(screen.window));
        typeText(lineOf(editor, QStringLiteral("数量上限")), QStringLiteral("4"));
        // Typing alone clears the error, before save is pressed again.
        QVERIFY(!editor->fieldError(QStringLiteral("count")));
        clickKey(screen.window, QStringLiteral("configuration-editor-save"));
        QTRY_VERIFY(adminPasswordShown(screen.window));
        // The dialog cannot be closed while the password prompt is open, since the save has
        // already begun.
        QVERIFY(!editor->header()->closeButton()->isEnabled());
        answerAdminPassword(screen.window);
        QTRY_VERIFY(closed(screen));
        QCOMPARE(screen.window.toastTexts(QStringLiteral("success")), QStringList{QStringLiteral("配置已保存")});
        QCOMPARE(screen.posts().size(), 1);
        // The body is searched as compact text. Finding 4 without quotes shows that the typed
        // limit is sent as a number.
        const std::string body = screen.posts().first().json().dump();
        QVERIFY(body.find("新名") != std::string::npos);
        QVERIFY(body.find("\"MAX_FILE_COUNTS\":4") != std::string::npos);
    }

    // Closing the prompt abandons the save but not the edits: nothing is posted, the typed name
    // stays and save can be pressed again.
    void aClosedPromptReturnsToEditing()
    {
        ConfigurationScreen screen(OrvikConfigurationKind::RouteChains);
        screen.state.models = enabledModels();
        screen.show();
        OrvikConfigurationEditor *editor = openEditor(screen, QStringLiteral("configuration-edit-11"));
        QTRY_VERIFY(lineOf(editor, QStringLiteral("configuration-name")));
        typeText(lineOf(editor, QStringLiteral("configuration-name")), QStringLiteral("改名"));
        clickKey(screen.window, QStringLiteral("configuration-editor-save"));
        closeAdminPassword(screen.window);
        QVERIFY(!closed(screen));
        QVERIFY(!editor->saving());
        QVERIFY(editor->saveButton()->isEnabled());
        QCOMPARE(lineOf(editor, QStringLiteral("configuration-name"))->text(), QStringLiteral("改名"));
        QVERIFY(screen.posts().isEmpty());
    }

    // Both rows answer with the same error code and message, so the HTTP status alone decides. A
    // 400 leaves the dialog open for another try, while a 409 closes it.
    void failedWrites_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("closes");
        QTest::newRow("refused: stays open") << 400 << false;
        QTest::newRow("stale: closes") << 409 << true;
    }

    void failedWrites()
    {
        QFETCH(int, status);
        QFETCH(bool, closes);
        ConfigurationScreen screen(OrvikConfigurationKind::RouteChains);
        screen.state.models = enabledModels();
        screen.show();
        // Just the POST requests are made to fail, so the screen and the editor can still load
        // their data.
        screen.service.on("POST", configurationRoot + QStringLiteral("*"),
                          FakeService::failure(status, 40000, QStringLiteral("不能保存")));
        OrvikConfigurationEditor *editor = openEditor(screen, QStringLiteral("configuration-edit-11"));
        QTRY_VERIFY(lineOf(editor, QStringLiteral("configuration-name")));
        clickKey(screen.window, QStringLiteral("configuration-editor-save"));
        answerAdminPassword(screen.window);
        if (closes) {
            QTRY_VERIFY(closed(screen));
        } else {
            // Waits for the message before checking that the dialog is open. Checked earlier, the
            // dialog would be open simply because the answer had not arrived.
            QTRY_COMPARE(editor->message(), std::optional<QString>(QStringLiteral("不能保存")));
            QVERIFY(!closed(screen));
            QVERIFY(visibleByKey<QLabel>(editor, QStringLiteral("configuration-editor-message")));
            QVERIFY(editor->saveButton()->isEnabled());
        }
        QVERIFY(screen.window.toastTexts(QStringLiteral("success")).isEmpty());
    }

    // A new chain is not empty: it opens with one card holding the default values of the editor
    // model.
    void aNewChainStartsWithOneDefaultNode()
    {
        ConfigurationScreen screen(OrvikConfigurationKind::RouteChains);
        screen.show();
        clickKey(screen.window, QStringLiteral("management-search-action"));
        OrvikConfigurationEditor *editor = nullptr;
        QTRY_VERIFY((editor = screen.window.find<OrvikConfigurationEditor>(QStringLiteral("configuration-editor"))));
        QCOMPARE(editor->title(), QStringLiteral("新增降级链"));
        QCOMPARE(editor->maximumWidth(), 1000);
        RouteNodeList *nodes = nullptr;
        QTRY_VERIFY((nodes = byKey<RouteNodeList>(editor, QStringLiteral("route-nodes"))));
        QCOMPARE(nodes->cards().size(), 1);
        RouteNodeCard *card = nodes->cards().first();
        QCOMPARE(byKey<AppTextField>(card, QStringLiteral("调用次数"))->text(), QStringLiteral("1"));
        QCOMPARE(byKey<AppTextField>(card, QStringLiteral("输出上限"))->text(), QStringLiteral("65535"));
        // With a single node there is nothing to reorder, so its handle is disabled. The chain
        // with two nodes in the next test has it enabled.
        QVERIFY(!card->handle()->isEnabled());
        QCOMPARE(card->handle()->objectName(), QStringLiteral("route-node-drag-0"));
        QCOMPARE(card->handle()->toolTip(), QStringLiteral("拖动调整执行顺序"));
        // A name of blanks is refused under its row and nothing is sent.
        typeText(lineOf(editor, QStringLiteral("configuration-name")), QStringLiteral("   "));
        clickKey(screen.window, QStringLiteral("configuration-editor-save"));
        QCOMPARE(editor->fieldError(QStringLiteral("name")), std::optional<QString>(QStringLiteral("名称为空或过长")));
        QVERIFY(!adminPasswordShown(screen.window));
    }

    void nodeCardsOfferTheEnabledChatModelsAndTheCurrentOne()
    {
        ConfigurationScreen screen(OrvikConfigurationKind::RouteChains);
        screen.show();
        OrvikConfigurationEditor *editor = openEditor(screen, QStringLiteral("configuration-edit-11"));
        RouteNodeList *nodes = nullptr;
        QTRY_VERIFY((nodes = byKey<RouteNodeList>(editor, QStringLiteral("route-nodes"))));
        QCOMPARE(nodes->cards().size(), 2);
        // The second node points to a disabled model: it stays offered, with its provider.
        RouteNodeCard *second = nodes->cards().at(1);
        // The keys of the dropdowns contain their current values, so finding "p2" and "p2/m2"
        // already shows that the disabled model is still selected.
        auto *provider = byKey<AppDropdownField<QString>>(second, QStringLiteral("厂商-p2"));
        QVERIFY(provider);
        auto *model = byKey<AppDropdownField<QString>>(second, QStringLiteral("模型-p2/m2"));
        QVERIFY(model);
        QCOMPARE(model->value(), std::optional<QString>(QStringLiteral("p2/m2")));
        auto *first = byKey<AppDropdownField<QString>>(nodes->cards().at(0), QStringLiteral("模型-p1/m1"));
        QVERIFY(first);
        QVERIFY(second->handle()->isEnabled());
        // Saving fails under the node's model key, shown under both selects.
        clickKey(screen.window, QStringLiteral("configuration-editor-save"));
        // Nodes are counted from zero, so this is the second card. One failure marks both the
        // provider and the model, as together they make up the choice.
        QVERIFY(editor->fieldError(QStringLiteral("node.1.model")).has_value());
        QVERIFY(provider->errorText().has_value());
        QVERIFY(model->errorText().has_value());
        QVERIFY(!adminPasswordShown(screen.window));
    }

    void addingAndRemovingNodes()
    {
        ConfigurationScreen screen(OrvikConfigurationKind::RouteChains);
        screen.show();
        OrvikConfigurationEditor *editor = openEditor(screen, QStringLiteral("configuration-edit-11"));
        RouteNodeList *nodes = nullptr;
        QTRY_VERIFY((nodes = byKey<RouteNodeList>(editor, QStringLiteral("route-nodes"))));
        // Saving first puts an error on the second node. Its key contains an index, so it has to
        // disappear with the node, or it would show up on whichever node takes that place later.
        clickKey(screen.window, QStringLiteral("configuration-editor-save"));
        QVERIFY(editor->fieldError(QStringLiteral("node.1.model")).has_value());
        RouteNodeCard *kept = nodes->cards().at(0);
        const QList<AppButton *> buttons = nodes->cards().at(1)->findChildren<AppButton *>();
        AppButton *removeButton = nullptr;
        for (AppButton *button : buttons)
            if (button->toolTip() == QStringLiteral("删除节点"))
                removeButton = button;
        QVERIFY(removeButton && removeButton->isEnabled());
        QTest::mouseClick(removeButton, Qt::LeftButton);
        QTRY_COMPARE(nodes->cards().size(), 1);
        QCOMPARE(nodes->cards().first(), kept); // the card of the kept node is the same card
        QVERIFY(!editor->fieldError(QStringLiteral("node.1.model")));
        auto *add = byKey<QAbstractButton>(editor, QStringLiteral("route-node-add"));
        // One node is left, so 99 additions reach the limit of 100. They go straight to the editor
        // model, which also shows that the cards follow its changes and not just the button.
        for (int i = 1; i < OrvikConfigurationEditorModel::maxNodes; ++i)
            editor->editor()->addNode();
        QTRY_COMPARE(nodes->cards().size(), 100);
        QVERIFY(!add->isEnabled());
    }

    void draggingAHandleMovesTheNode()
    {
        ConfigurationScreen screen(OrvikConfigurationKind::RouteChains);
        screen.show();
        OrvikConfigurationEditor *editor = openEditor(screen, QStringLiteral("configuration-edit-11"));
        RouteNodeList *nodes = nullptr;
        QTRY_VERIFY((nodes = byKey<RouteNodeList>(editor, QStringLiteral("route-nodes"))));
        // The positions used below come from the laid out cards, so the second card has to be
        // visible first.
        QTRY_VERIFY(nodes->cards().at(1)->isVisible());
        const auto firstNode = editor->editor()->nodes().at(0);
        QLabel *handle = nodes->cards().at(0)->handle();
        const QPoint start = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        // The target lies 30 pixels below the middle of the second card, converted to the handle's
        // own coordinates because the handle receives the events.
        const QPoint below = handle->mapFrom(nodes, nodes->cards().at(1)->geometry().center() + QPoint(0, 30));
        // The event is built by hand so that it reports the left button as held, which makes it
        // part of a drag and not a plain movement.
        QMouseEvent move(QEvent::MouseMove, below, handle->mapToGlobal(below), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &move);
        QVERIFY(nodes->isDragging());
        // The drop index is the position the node will have after the drop, here the last of two.
        QCOMPARE(nodes->dropIndex(), std::optional<int>(1));
        // Escape cancels: nothing moves.
        QTest::keyClick(handle, Qt::Key_Escape);
        QVERIFY(!nodes->isDragging());
        QCOMPARE(editor->editor()->nodes().at(0), firstNode);
        // Escape ends the drag and goes no further. If it reached the dialog, the dialog could
        // close as well.
        QVERIFY(!closed(screen));
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        // Repeats the same movement, this time ending with a release, which carries out the move.
        QCoreApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, below);
        QTRY_COMPARE(editor->editor()->nodes().at(1), firstNode);
        // The cards have to follow the new order too, so the second card now shows the moved node.
        QCOMPARE(nodes->cards().at(1)->node(), firstNode);
    }

    void nodeLayoutFollowsTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("layout");
        QTest::addColumn<qreal>("item");
        // Five items share the width with four gaps of 16: (800 - 64) / 5 = 147.2. The change from
        // wide to narrow lies somewhere between 600 and 800, and these rows do not fix where.
        QTest::newRow("wide") << 800 << int(RouteNodeCard::Layout::Wide) << (800 - 4 * 16) / 5.0;
        QTest::newRow("narrow, two columns") << 600 << int(RouteNodeCard::Layout::NarrowTwo) << (600 - 16) / 2.0;
        // 360 is the smallest width with two columns, each (360 - 16) / 2 = 172 wide. One pixel
        // less gives a single column over the full width.
        QTest::newRow("at 360") << 360 << int(RouteNodeCard::Layout::NarrowTwo) << (360 - 16) / 2.0;
        QTest::newRow("one column") << 359 << int(RouteNodeCard::Layout::NarrowOne) << 359.0;
    }

    void nodeLayoutFollowsTheWidth()
    {
        QFETCH(int, width);
        QFETCH(int, layout);
        QFETCH(qreal, item);
        // Both functions are called without a card, so the layout can be tested from the width
        // alone. The enum is compared as an int because the table stores it as one.
        QCOMPARE(int(RouteNodeCard::layoutFor(width)), layout);
        QCOMPARE(RouteNodeCard::itemWidth(width), item);
    }
};

// The widgets need a full QApplication, which this main creates, unlike the guiless one.
QTEST_MAIN(ConfigurationEditorDialogTest)
#include "tst_configuration_editor_dialog.moc"
