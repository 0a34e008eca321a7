#pragma once

#include "authorization/access_capabilities.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace quorvine::app {

class SessionViewModel;
class WorkspacePage;

//! A module opened as a full-screen pushed page. It follows the session: while
//! the module stays readable it shows the module page below a title row of a
//! back button (keyed "pushed-page-back") and the module's last path
//! segment, inside its own module navigation; otherwise it shows nothing until
//! the root closes it. The module page is kept while the capabilities stay the
//! same.
class PushedModulePage : public QWidget
{
    Q_OBJECT

public:
    //! `code` is the code asked for: a module code or a resource code.
    PushedModulePage(WorkspacePage &workspace, SessionViewModel &session, QString code, QWidget *parent = nullptr);

    const QString &code() const { return _code; }
    QWidget *modulePage() const { return _page; }

private:
    void sync();
    void back();

    QPointer<WorkspacePage> _workspace;
    QPointer<SessionViewModel> _session;
    QString _code;
    QVBoxLayout *_layout;
    QPointer<QWidget> _frame;
    QPointer<QWidget> _page;
    std::optional<authorization::AccessCapabilities> _capabilities;
};

} // namespace quorvine::app
