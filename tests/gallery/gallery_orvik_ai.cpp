/*
 * Builds the gallery samples for the AI details dialog, the AI records dialog, the balance panel
 * and the image viewer from in-memory data. Small builders make avatars, tasks and balances, which
 * are put into a MemoryOrvikUsers before a view model is made over it and a dialog or panel is set
 * on that model. A repository left without an answer gives the skeleton states. The view models
 * get no parent here, so owned() ties each one, together with its repository, to the life of the
 * returned widget.
 */
#include "gallery_registry.h"

#include "analytics/memory_orvik_users.h"
#include "analytics/models/orvik_ai_balance_view_model.h"
#include "analytics/models/orvik_ai_records_view_model.h"
#include "analytics/models/orvik_user_ai_view_model.h"
#include "analytics/ui/ai/orvik_user_ai_dialog.h"
#include "analytics/ui/ai_records/orvik_ai_records_dialog.h"
#include "analytics/ui/users/orvik_ai_balance_panel.h"
#include "foundation/admin_password.h"
#include "foundation/app_time.h"
#include "foundation/async/task.h"
#include "foundation/components/preview/preview_zoom_view.h"

#include <QPainter>

#include <memory>

using namespace quorvine::analytics;
using namespace quorvine::foundation;
using quorvine::testing::MemoryOrvikUsers;

namespace {

const DomainId userId(QStringLiteral("11"));

// Fixed wall times in March 2025 keep the dates in a picture the same on every run; only the
// balances use the current clock.
QDateTime at(int day, int hour, int minute, int second = 0)
{
    return AppTime::fromWallTime(QDate(2025, 3, day), QTime(hour, minute, second));
}

OrvikAiAvatar avatarOf(const char *id, const char *name, int day, bool missing = false)
{
    OrvikAiAvatar avatar{DomainId(QString::fromLatin1(id))};
    // Names hold Chinese text and so are read as UTF-8; the Latin-1 conversions are for ids, codes
    // and statuses, which are plain ASCII.
    avatar.avatarName = QString::fromUtf8(name);
    avatar.hasMissingAiContent = missing;
    avatar.createdAt = at(day, 9, 5, 7);
    return avatar;
}

// One id fills both identifiers of the task, and one status fills both status fields. With a
// status other than SUCCEEDED the finish time, token totals and costs keep their defaults, so a
// RUNNING task shows no results of its own.
OrvikAiTask taskOf(const char *id, const char *name, const char *code, const char *status = "SUCCEEDED")
{
    OrvikAiTask task{DomainId(QString::fromLatin1(id)), DomainId(QString::fromLatin1(id))};
    task.attemptStatus = QString::fromLatin1(status);
    task.status = QString::fromLatin1(status);
    task.taskName = QString::fromUtf8(name);
    task.taskCode = QString::fromLatin1(code);
    task.historyCount = 3;
    task.subjectType = QStringLiteral("AVATAR");
    // Matches the avatar id in detailOf() and the id recordsDialog() gives its model, so the task
    // belongs to the avatar on show.
    task.subjectId = DomainId(QStringLiteral("31"));
    task.createdAt = at(7, 9, 5, 0);
    // The task ends 65 seconds after it was created, 09:05:00 to 09:06:05. The figures agree with
    // each other: 1.52 + 2.736 = 4.256, and 1520 and 684 tokens are also those of the single call
    // below. Change them together.
    if (task.status == QLatin1String("SUCCEEDED")) {
        task.finishedAt = at(7, 9, 6, 5);
        task.inputTokens = 1520;
        task.outputTokens = 684;
        task.inputCostCent = OrvikNumber(1.52);
        task.outputCostCent = OrvikNumber(2.736);
        task.costCent = OrvikNumber(4.256);
    }
    task.canRerun = true;
    task.models = {OrvikAiModel{QStringLiteral("qwen"), QStringLiteral("qwen-vl-max")}};
    task.calls = {OrvikAiCall{DomainId(QStringLiteral("51")), QStringLiteral("qwen"), QStringLiteral("qwen-vl-max"),
                              1520, 684}};
    return task;
}

OrvikAiAvatarDetail detailOf(QList<OrvikAiTask> tasks)
{
    OrvikAiAvatarDetail detail{avatarOf("31", "证件照", 7)};
    detail.tasks = std::move(tasks);
    return detail;
}

//! Ends the sample as the show functions do: dispose, let held reads end,
//! then delete.
template<typename Model>
QWidget *owned(QWidget *widget, Model *model, std::shared_ptr<MemoryOrvikUsers> users)
{
    // The model is the context object, and the lambda's copy of `users` keeps the repository alive
    // until the model is gone. QObject emits destroyed from its base destructor, so the dialog's
    // own destructor has already run when the model is deleted.
    QObject::connect(widget, &QObject::destroyed, model, [model, users]() mutable {
        // Dispose comes before the gate opens: a read that resumes then meets a disposed model,
        // not one still bound to a vanished widget.
        model->dispose();
        users->gate.complete();
        delete model;
    });
    return widget;
}

QWidget *aiDialog(std::shared_ptr<MemoryOrvikUsers> users, bool rerunning = false)
{
    auto *model = new OrvikUserAiViewModel(users, userId, true, true);
    auto *dialog = new OrvikUserAiDialog(model, QSize(1100, 760));
    // A rerun needs a loaded task, so this relies on the detail being there as soon as the dialog
    // is built; without it the dialog is returned with no rerun. The submit is detached so that
    // the picture can show it in progress.
    if (rerunning && model->detail()) {
        const OrvikAiTask task = model->detail()->tasks.at(0);
        detach(model->submit(task, AdminPassword(QStringLiteral("123456"))), "gallery rerun");
    }
    return owned(dialog, model, users);
}

std::shared_ptr<MemoryOrvikUsers> loadedUsers(QList<OrvikAiTask> tasks)
{
    auto users = std::make_shared<MemoryOrvikUsers>();
    // Marks the answer as known. With the flag set and `latest` empty the dialog shows
    // "no-avatars"; with the flag unset it shows the skeleton.
    users->latestKnown = true;
    users->latest = detailOf(std::move(tasks));
    return users;
}

// `history` goes to the view model and `output` to the dialog. With `history` false, `output`
// chooses between a call's output and its input.
QWidget *recordsDialog(std::shared_ptr<MemoryOrvikUsers> users, bool history, bool output)
{
    auto *model = new OrvikAiRecordsViewModel(users, userId, DomainId(QStringLiteral("31")),
                                              taskOf("41", "面相分析", "FACE"), true, history);
    return owned(new OrvikAiRecordsDialog(model, output, 760), model, users);
}

QWidget *balancePanel(QList<OrvikAiBalance> balances)
{
    auto users = std::make_shared<MemoryOrvikUsers>();
    users->balances = std::move(balances);
    auto *model = new OrvikAiBalanceViewModel(users, {true, true, nullptr});
    auto *panel = new OrvikAiBalancePanel(model);
    return owned(panel, model, users);
}

OrvikAiBalance balanceOf(const char *code, const char *name, std::optional<qint64> cents, AiBalanceStatus status)
{
    // The timestamp is ten minutes before the sample is built, so its age stays the same whenever
    // the gallery runs. An empty `cents` stands for a balance that could not be read.
    return OrvikAiBalance{QString::fromLatin1(code), QString::fromUtf8(name), cents, status,
                          QDateTime::currentDateTimeUtc().addSecs(-600)};
}

QImage samplePicture()
{
    QImage image(480, 360, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so the fill must come before any painting.
    image.fill(QColor(0xFF6A8CAF));
    QPainter painter(&image);
    painter.setBrush(QColor(0xFFF2D0A4));
    painter.setPen(Qt::NoPen);
    // Centre (240, 170) with radii 90 and 110 covers x 150 to 330 and y 60 to 280, well inside the
    // 480 by 360 image.
    painter.drawEllipse(QPoint(240, 170), 90, 110);
    return image;
}

} // namespace

QUORVINE_GALLERY_PAGE(orvik_ai)
{
    page.add(QStringLiteral("ai-details-dialog"), QStringLiteral("loaded"), [] {
        return aiDialog(loadedUsers({taskOf("41", "面相分析", "FACE"), taskOf("43", "五官标记", "MARK")}));
    });
    page.add(QStringLiteral("ai-details-dialog"), QStringLiteral("skeleton"),
             [] { return aiDialog(std::make_shared<MemoryOrvikUsers>()); });
    page.add(QStringLiteral("ai-details-dialog"), QStringLiteral("no-avatars"), [] {
        auto users = std::make_shared<MemoryOrvikUsers>();
        users->latestKnown = true;
        return aiDialog(users);
    });
    page.add(QStringLiteral("ai-details-dialog"), QStringLiteral("executing"), [] {
        return aiDialog(loadedUsers({taskOf("41", "面相分析", "FACE", "RUNNING"), taskOf("43", "五官标记", "MARK")}));
    });
    page.add(QStringLiteral("ai-details-dialog"), QStringLiteral("rerun-running"), [] {
        return aiDialog(loadedUsers({taskOf("41", "面相分析", "FACE"), taskOf("43", "五官标记", "MARK")}), true);
    });
    // This view takes its picture directly and has no view model, so it does not go through
    // owned().
    page.add(QStringLiteral("ai-image-viewer"), QStringLiteral("zoom"), [] {
        auto *view = new PreviewZoomView(6);
        view->setImage(samplePicture());
        view->resize(752, 752);
        return view;
    });
    page.add(QStringLiteral("ai-records-dialog"), QStringLiteral("history"), [] {
        auto users = std::make_shared<MemoryOrvikUsers>();
        OrvikAiTask running = taskOf("45", "面相分析", "FACE", "RUNNING");
        users->history = OrvikAiTaskHistory{DomainId(QStringLiteral("31")), QStringLiteral("FACE"),
                                            QStringLiteral("AVATAR"), DomainId(QStringLiteral("31")),
                                            {taskOf("41", "面相分析", "FACE"), running}};
        return recordsDialog(users, true, false);
    });
    page.add(QStringLiteral("ai-records-dialog"), QStringLiteral("history-skeleton"),
             [] { return recordsDialog(std::make_shared<MemoryOrvikUsers>(), true, false); });
    page.add(QStringLiteral("ai-records-dialog"), QStringLiteral("output"), [] {
        auto users = std::make_shared<MemoryOrvikUsers>();
        OrvikAiTaskContent content{taskOf("41", "面相分析", "FACE")};
        // The id of the call that taskOf() puts into the task, so the content refers to a call
        // that exists.
        content.callId = DomainId(QStringLiteral("51"));
        // The JSON sits in a Markdown code fence and mixes a string, a number and a list, so the
        // picture covers both the fence and the value kinds.
        content.output = QStringLiteral("```json\n{\"结论\":\"面相端正\",\"评分\":86,\"要点\":[\"额头饱满\",\"眼神有力\"]}\n```");
        users->content = content;
        return recordsDialog(users, false, true);
    });
    page.add(QStringLiteral("ai-records-dialog"), QStringLiteral("output-skeleton"),
             [] { return recordsDialog(std::make_shared<MemoryOrvikUsers>(), false, true); });
    page.add(QStringLiteral("ai-records-dialog"), QStringLiteral("input-skeleton"),
             [] { return recordsDialog(std::make_shared<MemoryOrvikUsers>(), false, false); });
    page.add(QStringLiteral("orvik-ai-balances"), QStringLiteral("normal"), [] {
        // Amounts are in cents: 1234567 is 12345.67 and 88000 is 880.00.
        return balancePanel({balanceOf("QWEN", "通义", 1234567, AiBalanceStatus::normal),
                             balanceOf("ZHIPU", "智谱", 88000, AiBalanceStatus::normal)});
    });
    page.add(QStringLiteral("orvik-ai-balances"), QStringLiteral("low"),
             [] { return balancePanel({balanceOf("QWEN", "通义", 500, AiBalanceStatus::low)}); });
    page.add(QStringLiteral("orvik-ai-balances"), QStringLiteral("failed"),
             [] { return balancePanel({balanceOf("QWEN", "通义", std::nullopt, AiBalanceStatus::failed)}); });
}
