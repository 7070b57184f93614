/*
 * Gives the usable area of the window's screen, else of the primary screen, else a fixed 1280×800
 * rectangle at the origin.
 */
#include "qt_screen_info.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QRect QtScreenInfo::availableGeometry(const QWidget *window) const {
    const QScreen *screen =
        window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
}
