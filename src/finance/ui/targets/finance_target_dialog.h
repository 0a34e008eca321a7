#pragma once

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QStackedWidget;

namespace quorvine::foundation {
class AppButton;
class DateSelector;
template<typename T>
class AppSegmentedTabs;
} // namespace quorvine::foundation

namespace quorvine::finance {

class FinanceTargetEditor;
class RemoteFinanceTargets;
class TargetGrid;

//! "编辑财务目标": the daily income and expense targets of one year, as the
//! months of the year or the days of one month, saved through its editor.
//! The fields are refilled only when the editor raises its cells revision,
//! so typing never rebuilds them.
class FinanceTargetDialog : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumWidth = 820;
    static inline const QString invalidText = QStringLiteral("金额须为非负数，最多两位小数");
    static inline const QString yearNote =
        QStringLiteral("月目标按天分摊到分，最后一天补足差额。清空会清除当月该项目标。");

    //! `editor` must outlive the dialog.
    explicit FinanceTargetDialog(FinanceTargetEditor *editor, QWidget *parent = nullptr);

    //! The field of a cell key, or null.
    QLineEdit *field(const QString &key) const { return _fields.value(key); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();
    void rebuildGrid();
    void changeYear(int year);
    QCoro::Task<> changeYearAfterAsking(int year);
    QCoro::Task<> save();

    QPointer<FinanceTargetEditor> _editor;
    foundation::DateSelector *_dates;
    foundation::AppSegmentedTabs<int> *_kinds;
    int _shownYear = 0;
    std::optional<std::optional<int>> _shownMonth;
    QStackedWidget *_body;
    TargetGrid *_grid;
    QLabel *_message;
    foundation::AppButton *_retry;
    foundation::AppButton *_save = nullptr;
    QHash<QString, QLineEdit *> _fields;
    QHash<QString, bool> _shownInvalid;
    int _revision = -1;
};

//! Opens the targets dialog of `today`'s year over `context` as a finance
//! dialog and completes once it has closed and a save running then has
//! ended: true when any save succeeded, so the caller reloads its targets.
QCoro::Task<bool> showFinanceTargetDialog(QWidget *context, bool canWrite, RemoteFinanceTargets &repository,
                                          QDate today);

} // namespace quorvine::finance
