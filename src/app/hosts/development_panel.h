#pragma once

#include <QMargins>
#include <QString>

class QWidget;

namespace quorvine::app {

//! The text shown for a module that has no screen yet.
inline const QString developmentNotice = QStringLiteral("正在开发中");

//! A work panel with `header` over the centred development notice, keyed
//! `key`. `header` may be none.
QWidget *developmentPanel(QWidget *header, const QString &key, QMargins padding, QWidget *parent = nullptr);

} // namespace quorvine::app
