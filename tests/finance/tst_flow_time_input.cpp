/*
 * Checks how FlowTimeInput, attached to a QLineEdit, shapes a date and time while it is typed and
 * completes it when the field loses focus. The tests send real key and focus events to the edit
 * and read back its text, cursor and the number of completion callbacks.
 */
#include "finance/ui/flows/flow_time_input.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

using namespace quorvine::finance;

class FlowTimeInputTest : public QObject
{
    Q_OBJECT

private slots:
    void typingIsMaskedOrRefused_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");

        // Separators appear as digits need them: twelve digits become "2026-01-01 12:30".
        QTest::newRow("bare digits") << QString() << QStringLiteral("202601011230")
                                     << QStringLiteral("2026-01-01 12:30");
        QTest::newRow("with separators") << QString() << QStringLiteral("2026-01-01 12:30")
                                         << QStringLiteral("2026-01-01 12:30");
        // The text stays "2026" with no dash after it.
        QTest::newRow("a letter is refused") << QString() << QStringLiteral("2026x") << QStringLiteral("2026");
        QTest::newRow("nothing but letters") << QString() << QStringLiteral("abc") << QString();
        // Seconds are optional and are typed behind a complete minute; after them the text is
        // full.
        QTest::newRow("seconds after the minutes") << QStringLiteral("2026-01-01 12:30") << QStringLiteral(":05")
                                                   << QStringLiteral("2026-01-01 12:30:05");
        QTest::newRow("nothing past the seconds") << QStringLiteral("2026-01-01 12:30:05") << QStringLiteral(":1")
                                                  << QStringLiteral("2026-01-01 12:30:05");
    }

    void typingIsMaskedOrRefused()
    {
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QLineEdit edit(start);
        int completed = 0;
        new FlowTimeInput(&edit, [&completed] { ++completed; });
        edit.setCursorPosition(int(start.size()));
        QTest::keyClicks(&edit, typed);
        QTEST(edit.text(), "shown");
        // Inserted separators move the cursor too, so it has to end behind the last character.
        QCOMPARE(edit.cursorPosition(), int(edit.text().size()));
        // Typing alone does not report completion, not even for a full time.
        QCOMPARE(completed, 0);
    }

    void shorteningIsAlwaysAccepted()
    {
        QLineEdit edit(QStringLiteral("2026-01-01 12:30"));
        new FlowTimeInput(&edit, {});
        edit.setCursorPosition(int(edit.text().size()));
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QStringLiteral("2026-01-01 12:3"));
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QString());
        // A break in the middle is not a shortening of the text.
        edit.setText(QStringLiteral("2026-01-01"));
        // Delete at position 4 would remove the first dash and leave "202601-01", so the edit is
        // refused and the text comes back.
        edit.setCursorPosition(4);
        QTest::keyClick(&edit, Qt::Key_Delete);
        QCOMPARE(edit.text(), QStringLiteral("2026-01-01"));
    }

    void leavingTheFieldCompletesTheTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("completed");
        QTest::addColumn<int>("calls");

        QTest::newRow("minutes") << QStringLiteral("2026-01-01 12:30") << QStringLiteral("2026-01-01 12:30:00") << 1;
        QTest::newRow("short parts") << QStringLiteral("2026-01-01 9:5") << QStringLiteral("2026-01-01 09:05:00") << 1;
        // The callback reports a changed text, so a time that already has seconds causes no call.
        QTest::newRow("already whole") << QStringLiteral("2026-01-01 12:30:00") << QStringLiteral("2026-01-01 12:30:00")
                                       << 0;
        QTest::newRow("a date alone stays") << QStringLiteral("2026-01") << QStringLiteral("2026-01") << 0;
    }

    void leavingTheFieldCompletesTheTime()
    {
        QFETCH(QString, text);
        QLineEdit edit(text);
        int calls = 0;
        new FlowTimeInput(&edit, [&calls] { ++calls; });
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        // Sent directly and handled at once, so the test needs no shown window or real focus.
        QApplication::sendEvent(&edit, &out);
        QTEST(edit.text(), "completed");
        QTEST(calls, "calls");
        // After completing, typing goes on from the completed text.
        if (calls > 0) {
            edit.setCursorPosition(int(edit.text().size()));
            // The completed text must count as the last accepted one. Measured against "2026-01-01
            // 12:30", the result "2026-01-01 12:30:0" would be longer and not pass as a
            // shortening.
            QTest::keyClick(&edit, Qt::Key_Backspace);
            QFETCH(QString, completed);
            QCOMPARE(edit.text(), completed.chopped(1));
        }
    }
};

QTEST_MAIN(FlowTimeInputTest)
#include "tst_flow_time_input.moc"
