#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;

namespace quorvine::foundation {
class AppDialogHeader;
template<typename T>
class AppSegmentedTabs;
} // namespace quorvine::foundation

namespace quorvine::analytics {

class OrvikAiRecordsViewModel;

//! The rerun history of an AI task, or its input or output content, over the
//! view model, which it refreshes once when built and only drives; the show
//! function owns it. A history row opens the content of that attempt in a
//! dialog of its own.
class OrvikAiRecordsDialog final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int dialogWidth = 1000;
    static constexpr int maximumHeight = 760;
    static constexpr int windowMargin = 80;

    //! `output`: the content dialog opens on the output, else on the input.
    OrvikAiRecordsDialog(OrvikAiRecordsViewModel *viewModel, bool output, int windowHeight,
                         QWidget *parent = nullptr);
    ~OrvikAiRecordsDialog() override;

    foundation::AppDialogHeader *header() const { return _header; }
    bool showsOutput() const { return _output; }
    //! Whether the output is still being formatted off the UI thread.
    bool formatting() const { return _formatting; }

private:
    void sync();
    void syncMetadata();
    QWidget *buildBody();
    QWidget *historyBody();
    QWidget *contentBody();
    QWidget *outputBody(const QString &text);
    QWidget *inputBody();
    QCoro::Task<> formatLarge(QString text);
    void openContent(int row, bool output);

    QPointer<OrvikAiRecordsViewModel> _viewModel;
    bool _output;
    foundation::AppDialogHeader *_header = nullptr;
    QVBoxLayout *_subtitle = nullptr;
    QWidget *_metadata = nullptr;
    foundation::AppSegmentedTabs<bool> *_tabs = nullptr;
    QVBoxLayout *_bodyLayout = nullptr;
    QWidget *_body = nullptr;
    // The last output formatted, so a rebuild does not format it again.
    std::optional<QString> _formattedSource;
    QString _formatted;
    bool _formatting = false;
};

//! Shows the records dialog on `viewModel`, which it takes over, and waits
//! until it closes. On every path, opening failed included, the view model is
//! then disposed and deleted later.
QCoro::Task<> showOrvikAiRecords(QWidget *context, OrvikAiRecordsViewModel *viewModel, bool output);

} // namespace quorvine::analytics
