/*
 * Drives a SourceElementPicker with synthetic mouse input over a small tree of nested widgets and
 * checks what it outlines, copies to the clipboard and shows as status text. Each test builds its
 * own PickerRig, fills the rig's map from object name to source location, and clicks at window
 * coordinates. The receiving widget is looked up by position, so whatever the picker lays over the
 * content can intercept the press. The resolver reads the map when it is called, so entries may be
 * added after the rig is built.
 */
#include "foundation/components/menus/source_element_picker.h"

#include "support/keys.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace quorvine;
using namespace quorvine::testing;
using foundation::SourceElementPicker;

// Lets the optional travel in a QVariant, which is how QTest keeps a data column and hands it to
// QFETCH.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

//! Content of nested boxes: panel > card > caption, a button beside them,
//! and the toggle that stays usable while picking.
struct PickerRig
{
    // Child positions add up through the nesting: the caption lies at 10 + 20 + 10 = 40 in both
    // directions, so it covers (40, 40, 100, 30) and its centre is (89, 54). The panel, the button
    // and the toggle must not overlap, or a click on one would land on another.
    PickerRig()
    {
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        // The window owns the picker through the Qt parent link; the raw pointers of the rig only
        // observe.
        picker = new SourceElementPicker(window.get());
        picker->setGeometry(window->rect());
        auto *content = new QWidget;
        content->setObjectName(QStringLiteral("content"));
        panel = new QWidget(content);
        panel->setObjectName(QStringLiteral("panel"));
        panel->setGeometry(10, 10, 200, 120);
        card = new QWidget(panel);
        card->setObjectName(QStringLiteral("card"));
        card->setGeometry(20, 20, 150, 80);
        caption = new QLabel(QStringLiteral("标题"), card);
        caption->setObjectName(QStringLiteral("caption"));
        caption->setGeometry(10, 10, 100, 30);
        button = new QPushButton(QStringLiteral("保存"), content);
        button->setObjectName(QStringLiteral("button"));
        button->setGeometry(250, 10, 100, 30);
        toggle = new QPushButton(QStringLiteral("选取"), content);
        toggle->setObjectName(QStringLiteral("toggle"));
        toggle->setGeometry(250, 200, 60, 40);
        // The picker is the context object, so the connection ends with it and the lambda cannot
        // reach a dead picker.
        QObject::connect(toggle, &QPushButton::clicked, picker, [this] { picker->setActive(!picker->active()); });
        picker->setContent(content);
        picker->setPassThrough(toggle);
        // Lookup goes by object name, so the names set above must match the keys the tests insert.
        // The lambda holds the address of the rig, which therefore must stay where it was built.
        picker->setResolveSource([this](const QWidget *widget) -> std::optional<QString> {
            const auto found = sources.find(widget->objectName());
            if (found == sources.end())
                return std::nullopt;
            return *found;
        });
        // Must come before any click or visibility check: childAt passes over hidden widgets, and
        // isVisible is false for everything in a window that was not shown.
        window->show();
    }

    //! Where the window system would deliver a press at `point` (window coordinates).
    QWidget *hit(QPoint point) const
    {
        // Null means that no visible child covers the point, and then the window itself takes the
        // press.
        QWidget *widget = window->childAt(point);
        return widget ? widget : window.get();
    }
    void click(QPoint point) const
    {
        // QTest sends the event straight to the widget it is given, even when another one lies on
        // top. Going through hit() is what makes a covering widget count, and the point has to be
        // mapped into that widget's own coordinates.
        QWidget *target = hit(point);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window.get(), point));
    }
    void doubleClick(QPoint point) const
    {
        QWidget *target = hit(point);
        QTest::mouseDClick(target, Qt::LeftButton, {}, target->mapFrom(window.get(), point));
    }
    QPoint centreOf(QWidget *widget) const { return widget->mapTo(window.get(), widget->rect().center()); }
    QWidget *highlightBox() const { return byKey(window.get(), QStringLiteral("source-picker-highlight")); }
    // In picker coordinates, the same ones highlight() reports.
    QRect rectOf(QWidget *widget) const { return QRect(widget->mapTo(picker, QPoint(0, 0)), widget->size()); }

    std::unique_ptr<QWidget> window;
    SourceElementPicker *picker = nullptr;
    QWidget *panel = nullptr;
    QWidget *card = nullptr;
    QLabel *caption = nullptr;
    QPushButton *button = nullptr;
    QPushButton *toggle = nullptr;
    QHash<QString, QString> sources;
};

} // namespace

// QTest runs each private slot as a test. A slot ending in _data is not a test itself but fills
// the rows for the slot it is named after.
class SourcePickerTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test and every data row. The clipboard outlives a test, so without the
    // reset a location copied earlier could pass for a fresh one; this text also marks "nothing
    // was copied".
    void init() { QGuiApplication::clipboard()->setText(QStringLiteral("之前的内容")); }

    void inactivePickerLeavesTheContentAlone()
    {
        PickerRig rig;
        QSignalSpy pressed(rig.button, &QPushButton::clicked);
        rig.click(rig.centreOf(rig.button));
        QCOMPARE(pressed.count(), 1);
        QVERIFY(!visibleByKey(rig.window.get(), QStringLiteral("source-picker-status")));
        QVERIFY(!visibleByKey(rig.window.get(), QStringLiteral("source-picker-barrier")));
    }

    void doubleClickCopiesTheNearestKnownLocation_data()
    {
        QTest::addColumn<QStringList>("known");
        QTest::addColumn<std::optional<QString>>("expected");
        // Both the caption and the card are known, so this row fails if the search starts at the
        // parent or prefers an outer widget.
        QTest::newRow("the innermost control itself") << QStringList{QStringLiteral("caption"), QStringLiteral("card")}
                                                     << std::optional<QString>(QStringLiteral("src/caption.cpp:1"));
        QTest::newRow("its parent") << QStringList{QStringLiteral("card"), QStringLiteral("panel")}
                                    << std::optional<QString>(QStringLiteral("src/card.cpp:1"));
        QTest::newRow("the content root") << QStringList{QStringLiteral("content")}
                                          << std::optional<QString>(QStringLiteral("src/content.cpp:1"));
        // The button has a location but is a sibling of the panel, not an ancestor of the caption,
        // so it must not be used.
        QTest::newRow("nothing on the path") << QStringList{QStringLiteral("button")} << std::optional<QString>();
    }

    void doubleClickCopiesTheNearestKnownLocation()
    {
        QFETCH(QStringList, known);
        QFETCH(std::optional<QString>, expected);
        PickerRig rig;
        for (const QString &name : known)
            rig.sources.insert(name, QStringLiteral("src/") + name + QStringLiteral(".cpp:1"));
        // Above the content root nothing counts, even when the resolver knows it.
        rig.window->setObjectName(QStringLiteral("window"));
        // In the row without a match, a search that climbed past the content root would copy this
        // location instead of leaving the clipboard alone.
        rig.sources.insert(QStringLiteral("window"), QStringLiteral("src/window.cpp:1"));
        rig.picker->setActive(true);

        rig.doubleClick(rig.centreOf(rig.caption));

        // The outline is at the innermost control, whichever control was named.
        QCOMPARE(rig.picker->highlight(), std::optional<QRect>(rig.rectOf(rig.caption)));
        QWidget *box = visibleByKey(rig.window.get(), QStringLiteral("source-picker-highlight"));
        QVERIFY(box);
        QCOMPARE(box->geometry(), rig.rectOf(rig.caption));
        if (expected) {
            QCOMPARE(QGuiApplication::clipboard()->text(), *expected);
            QCOMPARE(rig.picker->statusText(), QStringLiteral("已复制 ") + *expected);
        } else {
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("之前的内容"));
            QCOMPARE(rig.picker->statusText(), SourceElementPicker::noSourceText());
        }
    }

    void whilePickingSingleClicksReachNothingButTheToggle()
    {
        PickerRig rig;
        // The button has a known location, so the missing highlight below is due to the single
        // click and not to a failed lookup.
        rig.sources.insert(QStringLiteral("button"), QStringLiteral("src/button.cpp:3"));
        QSignalSpy pressed(rig.button, &QPushButton::clicked);
        rig.picker->setActive(true);
        QCOMPARE(rig.picker->statusText(), SourceElementPicker::promptText());
        QCOMPARE(rig.hit(rig.centreOf(rig.button))->cursor().shape(), Qt::CrossCursor);

        rig.click(rig.centreOf(rig.button));
        QCOMPARE(pressed.count(), 0);
        QCOMPARE(rig.picker->highlight(), std::optional<QRect>());

        // The toggle stays clickable, also after it moved.
        rig.toggle->move(300, 150);
        QCOMPARE(rig.hit(rig.centreOf(rig.toggle)), rig.toggle);
        // (255, 205) lies in the toggle's old rectangle, which began at (250, 200), but outside
        // the new one, which begins at (300, 150). The opening for the toggle must move with it
        // and not stay behind.
        QVERIFY(rig.hit(QPoint(255, 205)) != rig.toggle);
        rig.doubleClick(rig.centreOf(rig.button));
        QVERIFY(rig.picker->highlight());
        rig.click(rig.centreOf(rig.toggle));
        QVERIFY(!rig.picker->active());
        // Switching off clears everything at once and the content works again.
        QCOMPARE(rig.picker->highlight(), std::optional<QRect>());
        QVERIFY(!rig.highlightBox()->isVisible());
        QVERIFY(!visibleByKey(rig.window.get(), QStringLiteral("source-picker-status")));
        rig.click(rig.centreOf(rig.button));
        // The count is cumulative: one press in total means that neither the earlier single click
        // nor the double click reached the button.
        QCOMPARE(pressed.count(), 1);

        // And on again: the prompt, no outline from before.
        rig.click(rig.centreOf(rig.toggle));
        QVERIFY(rig.picker->active());
        QCOMPARE(rig.picker->statusText(), SourceElementPicker::promptText());
        QCOMPARE(rig.picker->highlight(), std::optional<QRect>());
    }

    void theOutlineFollowsThePickedControl()
    {
        PickerRig rig;
        rig.sources.insert(QStringLiteral("card"), QStringLiteral("src/card.cpp:9"));
        rig.picker->setActive(true);
        rig.doubleClick(rig.centreOf(rig.caption));
        // The generation stands for the pick, not for its geometry: it must stay the same while
        // the outline is only following.
        const quint64 generation = rig.picker->generation();

        // Moving an ancestor shifts the caption to 40 + 20 + 10 = 70 and 60 + 20 + 10 = 90. No
        // event loop runs before the check, so the picker has to follow within the move itself.
        rig.panel->move(40, 60);
        QCOMPARE(rig.picker->highlight(), std::optional<QRect>(rig.rectOf(rig.caption)));
        rig.caption->resize(60, 20);
        QCOMPARE(rig.highlightBox()->geometry(), rig.rectOf(rig.caption));
        QCOMPARE(rig.picker->generation(), generation);
    }

    void losingThePickedControlBringsThePromptBack_data()
    {
        QTest::addColumn<QString>("loss");
        QTest::newRow("the control is hidden") << QStringLiteral("hide");
        QTest::newRow("an ancestor is hidden") << QStringLiteral("hide-parent");
        QTest::newRow("the control is deleted") << QStringLiteral("delete");
        QTest::newRow("an ancestor is deleted") << QStringLiteral("delete-parent");
    }

    void losingThePickedControlBringsThePromptBack()
    {
        QFETCH(QString, loss);
        PickerRig rig;
        rig.sources.insert(QStringLiteral("caption"), QStringLiteral("src/caption.cpp:5"));
        rig.picker->setActive(true);
        rig.doubleClick(rig.centreOf(rig.caption));
        QVERIFY(rig.picker->highlight());
        const quint64 generation = rig.picker->generation();

        // Deleting the panel also deletes the card and the caption as its children. After either
        // deletion rig.caption dangles, so the checks below must not touch it.
        if (loss == QLatin1String("hide"))
            rig.caption->hide();
        else if (loss == QLatin1String("hide-parent"))
            rig.panel->hide();
        else if (loss == QLatin1String("delete"))
            delete rig.caption;
        else
            delete rig.panel;

        QCOMPARE(rig.picker->highlight(), std::optional<QRect>());
        QVERIFY(!rig.highlightBox()->isVisible());
        QCOMPARE(rig.picker->statusText(), SourceElementPicker::promptText());
        QVERIFY(rig.picker->generation() > generation);
        QVERIFY(rig.picker->active());
    }

    void doubleClickOnNoControlShowsTheNoSourceText()
    {
        PickerRig rig;
        rig.picker->setActive(true);
        // The panel ends at x 210, the button at y 40 and the toggle at y 240, so only the content
        // root lies under this point. The map is empty, hence no source.
        rig.doubleClick(QPoint(380, 280));
        // The content root itself is the innermost control there.
        QCOMPARE(rig.picker->highlight(), std::optional<QRect>(rig.picker->rect()));
        QCOMPARE(rig.picker->statusText(), SourceElementPicker::noSourceText());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("之前的内容"));
    }
};

// Widgets need a full QApplication, which this main creates.
QTEST_MAIN(SourcePickerTest)
#include "tst_source_picker.moc"
