#pragma once

#include "app/updates/client_update_choice.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class QBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quorvine::foundation {
class AppButton;
class AppDialogHeader;
class GlyphIcon;
} // namespace quorvine::foundation

namespace quorvine::app {

//! The dialog that offers a newer client: the running and the new version,
//! a restart notice, and "更新并重启", "下次打开询问" and "跳过此版本"
//! (keys "client-update-install", "-later" and "-skip"). Below 340 × the
//! text factor of width inside its padding it hides its badge and stacks the
//! buttons, install first.
class ClientUpdateDialog final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int sidePadding = 28;

    ClientUpdateDialog(const QString &currentVersion, const QString &newVersion, QWidget *parent = nullptr);

    //! The text scale, at least 1.
    static double textFactor();
    static int maximumDialogWidth();
    //! Whether a dialog `width` wide takes the compact layout.
    static bool compactAt(int width);
    //! The version as shown: the first "-build." becomes "+".
    static QString displayVersion(QString version);

    bool compact() const { return _compact; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setCompact(bool compact);
    void arrangeButtons();
    void applyTheme();

    QScrollArea *_scroll = nullptr;
    QWidget *_body = nullptr;
    QVBoxLayout *_bodyLayout = nullptr;
    foundation::AppDialogHeader *_header = nullptr;
    QWidget *_badge = nullptr;
    QLabel *_title = nullptr;
    QLabel *_current = nullptr;
    foundation::GlyphIcon *_arrow = nullptr;
    QLabel *_next = nullptr;
    QLabel *_notice = nullptr;
    QWidget *_versionGap = nullptr;
    QWidget *_noticeGap = nullptr;
    QWidget *_buttons = nullptr;
    QBoxLayout *_buttonLayout = nullptr;
    foundation::AppButton *_install = nullptr;
    foundation::AppButton *_later = nullptr;
    foundation::AppButton *_skip = nullptr;
    bool _compact = false;
};

//! Opens the dialog on the root navigator at `context`. The operator's
//! choice; the header's close button, the barrier and Escape answer `Later`.
//! None when the dialog was taken down otherwise (a pop of every route) or
//! there is no navigator to show it in.
QCoro::Task<std::optional<ClientUpdateChoice>> showClientUpdateDialog(QWidget *context, QString version,
                                                                      QString currentVersion);

} // namespace quorvine::app
