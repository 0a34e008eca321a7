#pragma once

#include <QList>
#include <QRectF>

namespace quorvine::app {

//! The displays, as the area of each that windows may cover (without menu
//! bars and docks), in logical pixels. Both may fail with a Failure.
class ScreenProvider
{
public:
    virtual ~ScreenProvider();

    virtual QRectF primaryVisible() const = 0;
    virtual QList<QRectF> allVisible() const = 0;
};

} // namespace quorvine::app
