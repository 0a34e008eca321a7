#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

namespace quorvine::foundation {
class AppButton;
}

namespace quorvine::app {

class SessionViewModel;

//! What a signed-in operator sees until the workspace exists: who is
//! signed in, for which company, and the way out.
class SignedInHome : public QWidget
{
    Q_OBJECT

public:
    //! The session must outlive the page.
    explicit SignedInHome(SessionViewModel &session, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();

    QPointer<SessionViewModel> _session;
    QLabel *_nickname;
    QLabel *_tenant;
    foundation::AppButton *_logout;
};

} // namespace quorvine::app
