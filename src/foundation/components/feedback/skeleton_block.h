#pragma once

#include <QString>
#include <QWidget>

namespace quorvine::foundation {

//! What stands for content while it loads: one block that assistive tools
//! meet as a single live region named `label`; the bars inside are painted,
//! so only their labels are text.
class SkeletonBlock : public QWidget
{
    Q_OBJECT

public:
    explicit SkeletonBlock(const QString &label = QStringLiteral("正在加载"), QWidget *parent = nullptr);
};

} // namespace quorvine::foundation
