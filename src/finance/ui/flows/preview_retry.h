#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace quorvine::finance {

//! A proof's thumbnail that failed: compact, a refresh icon whose tooltip is
//! the message and "，点击重试"; otherwise the message over "重新加载凭证".
class PreviewRetry : public QWidget
{
    Q_OBJECT

public:
    PreviewRetry(const QString &message, std::function<void()> retry, bool compact, QWidget *parent = nullptr);

    QString message() const { return _message; }

private:
    QString _message;
};

} // namespace quorvine::finance
