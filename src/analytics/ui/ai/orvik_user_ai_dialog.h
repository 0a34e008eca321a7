#pragma once

#include "analytics/data/orvik_ai_task.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace quorvine::foundation {
class AppDialogHeader;
}

namespace quorvine::analytics {

class AiAvatarSelector;
class OrvikUserAiViewModel;

//! The AI analyses of one project user: the selector of analyses, five
//! previews of the shown one and its task table, whose buttons open the call
//! records and rerun a task with the administrator password. Refreshes the
//! view model once when built and only drives it; the show function owns it.
class OrvikUserAiDialog final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int dialogWidth = 900;
    static constexpr int maximumHeight = 820;
    static constexpr int windowMargin = 80;

    OrvikUserAiDialog(OrvikUserAiViewModel *viewModel, QSize windowSize, QWidget *parent = nullptr);
    ~OrvikUserAiDialog() override;

    foundation::AppDialogHeader *header() const { return _header; }
    //! A password prompt or submission of a rerun is running.
    bool confirming() const { return _confirming; }

private:
    void sync();
    QCoro::Task<> rerun(OrvikAiTask task);
    void openRecords(const OrvikAiTask &task, bool history, bool output);

    QPointer<OrvikUserAiViewModel> _viewModel;
    foundation::AppDialogHeader *_header = nullptr;
    QVBoxLayout *_selectorSlot = nullptr;
    QVBoxLayout *_detailSlot = nullptr;
    QPointer<AiAvatarSelector> _selector;
    QString _selectorKey;
    QWidget *_selectorSkeleton = nullptr;
    QWidget *_detail = nullptr;
    bool _confirming = false;
};

//! Shows the AI dialog on `viewModel`, which it takes over, and waits until
//! it closes; answers whether the user's AI costs may have changed (a rerun
//! was accepted, or was being submitted when the dialog closed). On every
//! path, opening failed included, the view model is then disposed and
//! deleted later.
QCoro::Task<bool> showOrvikUserAi(QWidget *context, OrvikUserAiViewModel *viewModel);

} // namespace quorvine::analytics
