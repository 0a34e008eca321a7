#pragma once

#include "foundation/observable_value.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace quorvine::foundation {
class RingProgress;
}

namespace quorvine::app {

//! Puts a download ring ("rail-update-progress") over `child` while a client
//! update downloads. The ring never takes the mouse, so the child stays usable.
class UpdateProgressRing : public QWidget
{
    Q_OBJECT

public:
    using Progress = foundation::ObservableValue<std::optional<int>>;

    //! Takes `child`, which fills this box.
    explicit UpdateProgressRing(QWidget *child, QWidget *parent = nullptr);

    //! Not owned; null shows no ring.
    void setProgress(Progress *progress);
    void setLight(bool light);
    foundation::RingProgress *ring() const { return _ring; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void sync();

    QWidget *_child;
    foundation::RingProgress *_ring;
    QPointer<Progress> _progress;
    QMetaObject::Connection _progressConnection;
    bool _light = true;
};

} // namespace quorvine::app
