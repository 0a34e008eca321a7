#pragma once

#include <QWidget>

namespace quorvine::finance {

//! A proof's thumbnail on its way: an 18 x 18 spinner, stroke 2, centred.
class PreviewLoading : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewLoading(QWidget *parent = nullptr);
};

} // namespace quorvine::finance
