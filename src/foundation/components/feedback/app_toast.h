#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>



namespace quorvine::foundation {

class ToastMessage;

//! The console's transient message bubble, and the calls that show one on
//! the window's `AppToastHost`. Types: "info", "success", "error".
class AppToast : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumWidth = 480;

    static const QStringList &types();

    //! A bubble keyed "app-toast". Throws `InvalidArgument` (name "type") for
    //! a type outside `types()`.
    AppToast(const QString &message, const QString &type, QWidget *parent = nullptr);

    QString message() const { return _message; }
    QString type() const { return _type; }
    QColor background() const;
    QColor foreground() const;

    using QWidget::show;
    //! Shows `message` on the host of `context`'s window for `duration`,
    //! replacing any toast shown. Nothing happens for a null context or a
    //! blank message. Throws `InvalidArgument` for an unknown type and
    //! `StateFailure` when no `AppToastHost` is mounted above `context`.
    static void show(QWidget *context, const QString &message, std::chrono::milliseconds duration,
                     const QString &type = QStringLiteral("info"));
    static void success(QWidget *context, const QString &message,
                        std::chrono::milliseconds duration = std::chrono::seconds(2));
    static void info(QWidget *context, const QString &message,
                     std::chrono::milliseconds duration = std::chrono::seconds(2));
    static void error(QWidget *context, const QString &message);
    //! Hides the current toast at once; nothing when there is no host.
    static void dismiss(QWidget *context);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static QString validatedType(const QString &type);

    QString _message;
    QString _type;
    ToastMessage *_text = nullptr;
};

} // namespace quorvine::foundation
