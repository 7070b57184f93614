#pragma once

#include "platform/screen_info.h"

// Display information from Qt's screens.
class QtScreenInfo : public ScreenInfo {
public:
    QRect availableGeometry(const QWidget *window) const override;
};
