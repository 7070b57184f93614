#pragma once

#include <QRect>

class QWidget;

// The display a window stands on, for centring it.
class ScreenInfo {
public:
    virtual ~ScreenInfo() = default;
    // The usable area (without task bars) of the display showing `window`, or of the
    // primary display when it has none yet; logical pixels.
    virtual QRect availableGeometry(const QWidget *window) const = 0;
};
