/*
 * Drives the management toolbar and its search field with mouse, keyboard and clipboard, and
 * compares the searches and actions that come out. Each toolbar test opens a ToolbarWindow, which
 * puts its own recording handlers into the options before it builds the toolbar. The tests then
 * act on the widgets and read the recorded lists, so a search too many shows up as well as a
 * missing one. The last test builds an AppSearchField without a toolbar, to compare its normal and
 * compact layouts.
 */
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/fields/app_search_field.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/panels/management_toolbar.h"
#include "support/keys.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// A list screen's header row; every search and action is recorded.
struct ToolbarWindow
{
    // Replaces any onSearch the caller set with a recorder. Without withAction, onAction keeps
    // what the caller passed, which is how a toolbar without an action button is made. The
    // handlers capture this, so the window has to stay where it was constructed.
    explicit ToolbarWindow(ManagementToolbarOptions options, bool withAction = true)
        : root(std::make_unique<QWidget>())
    {
        root->resize(900, 200);
        auto *column = new QVBoxLayout(root.get());
        options.onSearch = [this](const QString &keyword) { searches.append(keyword); };
        if (withAction)
            options.onAction = [this] { ++actions; };
        // The key must be read before the options are moved into the toolbar on the next line.
        key = options.searchKey;
        toolbar = new ManagementToolbar(std::move(options));
        column->addWidget(toolbar);
        column->addStretch(1);
        root->show();
        // Typed keys need a focused field, and focus needs an active window. A window that does
        // not become active only logs a warning here, so later failures in typing tests may come
        // from that.
        QApplication::setActiveWindow(root.get());
        if (!QTest::qWaitForWindowActive(root.get()))
            qWarning("window not active");
    }

    // These getters search the widget tree anew on each call and return null when nothing matches.
    // That lets a test ask for the clear button before and after it appears, and no pointer to a
    // removed button is kept.
    QLineEdit *field() const { return visibleByKey<QLineEdit>(root.get(), key); }
    AppButton *clear() const { return visibleByKey<AppButton>(root.get(), key + "-clear"); }
    AppButton *searchIcon() const { return visibleByKey<AppButton>(root.get(), key + "-submit"); }
    AppButton *searchButton() const { return visibleByKey<AppButton>(root.get(), key + "-button"); }
    AppButton *action() const { return visibleByKey<AppButton>(root.get(), key + "-action"); }

    void type(const QString &text) const
    {
        // The click gives the field the focus before the keys are sent.
        QTest::mouseClick(field(), Qt::LeftButton);
        QTest::keyClicks(field(), text);
    }

    // Owns the whole tree: the layout makes the toolbar a child of root, so the plain pointer
    // below must not be deleted.
    std::unique_ptr<QWidget> root;
    ManagementToolbar *toolbar = nullptr;
    QString key;
    QStringList searches;
    int actions = 0;
};

// Leaves searchKey at its default, so ToolbarWindow takes the key from the options instead of
// repeating it. Tests change single settings on the returned copy.
ManagementToolbarOptions standard()
{
    ManagementToolbarOptions options;
    options.searchHint = QStringLiteral("搜索公司名称或编码");
    options.showSearchButton = true;
    return options;
}

} // namespace

class ManagementToolbarTest : public QObject
{
    Q_OBJECT

private slots:
    void typingSearchesNothing()
    {
        ToolbarWindow window(standard());
        QVERIFY(window.field());
        // The clear button exists only while the field holds text: absent at first, present after
        // typing.
        QVERIFY(!window.clear());
        window.type(QStringLiteral("acme"));
        QVERIFY(window.searches.isEmpty());
        QVERIFY(window.clear());
        QCOMPARE(window.clear()->toolTip(), QStringLiteral("清空搜索"));
        QCOMPARE(window.searchIcon()->toolTip(), QStringLiteral("搜索"));
        QCOMPARE(window.field()->placeholderText(), QStringLiteral("搜索公司名称或编码"));
    }

    void explicitSearches_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("enter") << "enter";
        QTest::newRow("search icon") << "icon";
        QTest::newRow("search button") << "button";
    }
    void explicitSearches()
    {
        QFETCH(QString, how);
        ToolbarWindow window(standard());
        // The spaces on both sides show that neither the search handler nor keyword() trims the
        // text. The list comparison also requires that each way of searching fires exactly once.
        window.type(QStringLiteral(" acme "));
        if (how == "enter")
            QTest::keyClick(window.field(), Qt::Key_Return);
        else if (how == "icon")
            QTest::mouseClick(window.searchIcon(), Qt::LeftButton);
        else
            QTest::mouseClick(window.searchButton(), Qt::LeftButton);
        // The text goes as typed.
        QCOMPARE(window.searches, QStringList{QStringLiteral(" acme ")});
        QCOMPARE(window.toolbar->keyword(), QStringLiteral(" acme "));
    }

    void clearEmptiesAndSearchesOnce()
    {
        ToolbarWindow window(standard());
        window.type(QStringLiteral("acme"));
        QTest::mouseClick(window.clear(), Qt::LeftButton);
        QCOMPARE(window.field()->text(), QString());
        // One entry with an empty keyword: clearing is itself a search, but emptying the field
        // must not add a second one.
        QCOMPARE(window.searches, QStringList{QString()});
        QVERIFY(!window.clear());
    }

    void keysComeFromTheScreen_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("management") << "management-search";
        QTest::newRow("marketing") << "marketing-search";
        QTest::newRow("invitee") << "invitee-nickname-search";
    }
    void keysComeFromTheScreen()
    {
        QFETCH(QString, key);
        ManagementToolbarOptions options = standard();
        options.searchKey = key;
        ToolbarWindow window(std::move(options));
        // The field has to carry the screen's key itself as its object name, with no suffix; the
        // buttons add theirs to the same key.
        QVERIFY(byKey<QLineEdit>(window.root.get(), key));
        window.type(QStringLiteral("x"));
        QTest::keyClick(window.field(), Qt::Key_Return);
        QCOMPARE(window.searches, QStringList{QStringLiteral("x")});
    }

    void initialKeyword_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("passed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("same keyword keeps the typing") << "d" << "old" << "oldd";
        QTest::newRow("new keyword replaces it") << "d" << "reset" << "reset";
        QTest::newRow("cleared keyword empties it") << "d" << "" << "";
        QTest::newRow("keyword equal to the text") << "d" << "oldd" << "oldd";
    }
    // A passed keyword is judged against the one passed before, not against the text in the field.
    // After typing, the text is "oldd": passing "old" again changes nothing and keeps it, while
    // "reset" or an empty keyword replaces it. None of these counts as a search.
    void initialKeyword()
    {
        QFETCH(QString, typed);
        QFETCH(QString, passed);
        QFETCH(QString, shown);
        ManagementToolbarOptions options = standard();
        options.initialKeyword = QStringLiteral("old");
        ToolbarWindow window(std::move(options));
        QCOMPARE(window.field()->text(), QStringLiteral("old"));
        QTest::mouseClick(window.field(), Qt::LeftButton);
        // The click may leave the cursor inside "old", so it is moved to the end, without
        // selecting, to make the typed letter yield "oldd".
        window.field()->end(false);
        QTest::keyClicks(window.field(), typed);
        window.toolbar->setInitialKeyword(passed);
        QCOMPARE(window.field()->text(), shown);
        QVERIFY(window.searches.isEmpty());
    }

    void disabledDisablesEverything()
    {
        ManagementToolbarOptions options = standard();
        options.initialKeyword = QStringLiteral("acme");
        options.enabled = false;
        ToolbarWindow window(std::move(options));
        QVERIFY(!window.field()->isEnabled());
        // The initial keyword is what makes the clear button exist here; with an empty field there
        // would be nothing to check.
        QVERIFY(window.clear() && !window.clear()->isEnabled());
        QVERIFY(!window.searchIcon()->isEnabled());
        QVERIFY(!window.searchButton()->isEnabled());
        QVERIFY(!window.action()->isEnabled());
        QTest::mouseClick(window.action(), Qt::LeftButton);
        QTest::mouseClick(window.searchButton(), Qt::LeftButton);
        QCOMPARE(window.actions, 0);
        QVERIFY(window.searches.isEmpty());
        window.toolbar->setToolbarEnabled(true);
        QVERIFY(window.field()->isEnabled() && window.action()->isEnabled() && window.searchButton()->isEnabled());
    }

    void hiddenSearch()
    {
        ManagementToolbarOptions options = standard();
        // Hiding the search also removes the search button, although standard() asks for it. The
        // action stays, and is still found by a name made from the search key.
        options.showSearch = false;
        ToolbarWindow window(std::move(options));
        QVERIFY(!window.field());
        QVERIFY(!window.searchButton());
        QVERIFY(window.action());
        QTest::mouseClick(window.action(), Qt::LeftButton);
        QCOMPARE(window.actions, 1);
        QCOMPARE(window.action()->text(), QStringLiteral("添加"));
    }

    void actionIsOptionalAndLabelled()
    {
        ToolbarWindow without(standard(), false);
        // No handler was given, so there is no button at all, rather than a disabled one.
        QVERIFY(!without.action());
        ManagementToolbarOptions options = standard();
        options.actionLabel = QStringLiteral("新增");
        ToolbarWindow with(std::move(options));
        QCOMPARE(with.action()->text(), QStringLiteral("新增"));
        QCOMPARE(with.action()->size(), QSize(96, 40));
        QCOMPARE(with.searchButton()->size(), QSize(96, 40));
        QCOMPARE(with.toolbar->searchField()->size(), QSize(280, 40));
    }

    void leadingControlsComeFirst()
    {
        ManagementToolbarOptions options = standard();
        auto *filter = new QLabel(QStringLiteral("状态"));
        filter->setObjectName("status-filter");
        options.leading = {filter};
        ToolbarWindow window(std::move(options));
        QWidget *field = window.toolbar->searchField();
        QVERIFY(filter->isVisible());
        // geometry() is relative to the parent, so these comparisons count on the controls sharing
        // one. QRect::right() is left + width - 1, so neighbours that touch without a gap still
        // pass.
        QVERIFY(filter->geometry().right() < field->geometry().left());
        QVERIFY(field->geometry().right() < window.searchButton()->geometry().left());
        QVERIFY(window.searchButton()->geometry().right() < window.action()->geometry().left());
    }

    void lengthLimitCutsPastesAndShowsNoCounter_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        QTest::newRow("letters") << "abcdefgh" << "abcde";
        // The limit of 5 counts UTF-16 units. The emoji takes units 5 and 6, so a plain cut would
        // keep half of it; it has to go whole, and the "x" behind it must not move up into the
        // free place.
        QTest::newRow("an emoji across the limit") << QStringLiteral("abcd😀x") << "abcd";
    }
    void lengthLimitCutsPastesAndShowsNoCounter()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        ManagementToolbarOptions options = standard();
        options.maxSearchLength = 5;
        ToolbarWindow window(std::move(options));
        QGuiApplication::clipboard()->setText(pasted);
        QTest::mouseClick(window.field(), Qt::LeftButton);
        QTest::keyClick(window.field(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(window.field()->text(), kept);
        // A keyword the screen passes shows whole, as in every limited field.
        window.toolbar->setInitialKeyword(QStringLiteral("abcdefg"));
        // The limit applies to what the user enters: these 7 letters pass the limit of 5 uncut
        // because the screen set them.
        QCOMPARE(window.field()->text(), QStringLiteral("abcdefg"));
        const QList<QLabel *> counters = window.root->findChildren<QLabel *>("input-counter");
        // Having no counter at all is fine, and so is one that is hidden or empty.
        for (QLabel *counter : counters)
            QVERIFY(!counter->isVisible() || counter->text().isEmpty());
    }

    // The normal field holds its buttons; the compact one is frameless with
    // its buttons after it.
    void searchFieldLooks_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::newRow("normal") << false;
        QTest::newRow("compact") << true;
    }
    void searchFieldLooks()
    {
        QFETCH(bool, compact);
        QWidget root;
        root.resize(400, 100);
        auto *column = new QVBoxLayout(&root);
        QStringList searches;
        AppSearchFieldOptions options;
        options.fieldKey = QStringLiteral("flow-search");
        options.compact = compact;
        options.searchLabel = QStringLiteral("搜索收入");
        options.initialText = QStringLiteral("abc");
        options.onSearch = [&searches](const QString &keyword) { searches.append(keyword); };
        auto *field = new AppSearchField(std::move(options));
        column->addWidget(field);
        root.show();
        // Exposure is enough here, since this test uses only mouse clicks and no keys.
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        auto *editor = byKey<QLineEdit>(&root, "flow-search");
        auto *search = byKey<AppButton>(&root, "flow-search-submit");
        QCOMPARE(search->toolTip(), QStringLiteral("搜索收入"));
        // The editor, the button and the field may have different parents, so their boxes are
        // mapped to root before they are compared.
        const QRect editorBox(editor->mapTo(&root, QPoint(0, 0)), editor->size());
        const QRect searchBox(search->mapTo(&root, QPoint(0, 0)), search->size());
        QVERIFY(searchBox.left() >= editorBox.right());
        auto *textField = field->textField();
        const QRect fieldBox(textField->mapTo(&root, QPoint(0, 0)), textField->size());
        // The normal field must enclose the button completely; in the compact form the button lies
        // at least partly outside the field's box.
        QCOMPARE(fieldBox.contains(searchBox), !compact);
        QCOMPARE(search->effectiveStyle().iconSize.value_or(0), compact ? 16 : 18);
        QTest::mouseClick(search, Qt::LeftButton);
        // The initial text "abc" makes the clear button available without typing. The submit click
        // reports "abc" and this one an empty keyword, in that order.
        QTest::mouseClick(byKey<AppButton>(&root, "flow-search-clear"), Qt::LeftButton);
        QCOMPARE(searches, (QStringList{QStringLiteral("abc"), QString()}));
    }
};

// Supplies main() with a QApplication and runs the private slots; a slot ending in _data feeds the
// rows to the test of the same name.
QTEST_MAIN(ManagementToolbarTest)
#include "tst_management_toolbar.moc"
