/*
 * Drives one top-level QWidget for the WindowManager interface. It remembers whether resizing is
 * allowed and which minimum size was last asked for, and applies each according to the other. An
 * event filter installed in the constructor catches the window's close events: while closing is
 * prevented, a close is refused and the listener is called on a later turn of the event loop.
 * Button hints are changed through setButton(), which shows the window again after Qt hides it on
 * a flag change.
 */
#include "qt_window_manager.h"

#include "platform/screen_info.h"

#include <QCloseEvent>
#include <QTimer>

QtWindowManager::QtWindowManager(QWidget *window, const ScreenInfo *screens)
    : _window(window), _screens(screens) {
    _window->installEventFilter(this);
    // Keeps only the title, system menu, close, minimize and maximize decorations that are listed
    // here.
    _window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
}

void QtWindowManager::setTitle(const QString &title) {
    _window->setWindowTitle(title);
}

void QtWindowManager::setResizable(bool on) {
    _resizable = on;
    if (on) {
        // Turning resizing back on reapplies the stored minimum and lifts the maximum that
        // setFixedSize had imposed.
        _window->setMinimumSize(_minimum);
        _window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        // Turning resizing off freezes the current size, both as the minimum and as the maximum.
        _window->setFixedSize(_window->size());
    }
}

void QtWindowManager::setButton(Qt::WindowType hint, bool on) {
    // Skips the call only when the window already exists with the flag in the wanted state; before
    // creation the flag is always set.
    if (_window->testAttribute(Qt::WA_WState_Created) &&
        _window->windowFlags().testFlag(hint) == on)
        return;
    const bool visible = _window->isVisible();
    _window->setWindowFlag(hint, on);
    // Changing the flags of a shown window hides it.
    if (visible)
        _window->show();
}

void QtWindowManager::setMinimizable(bool on) {
    setButton(Qt::WindowMinimizeButtonHint, on);
}

void QtWindowManager::setMaximizable(bool on) {
    setButton(Qt::WindowMaximizeButtonHint, on);
}

void QtWindowManager::setMinimumSize(const QSize &size) {
    _minimum = size;
    // When resizing is off the size is only remembered, and setResizable(true) applies it later.
    if (_resizable)
        _window->setMinimumSize(size);
}

void QtWindowManager::setBounds(const QRect &bounds) {
    if (_resizable) {
        _window->setGeometry(bounds);
    } else {
        // A window that cannot be resized is given the new size as its fixed size, then moved.
        _window->setFixedSize(bounds.size());
        _window->move(bounds.topLeft());
    }
}

QPoint QtWindowManager::centeredPosition(const QSize &size) const {
    // For example, an area of (0,0,1920,1080) and a size of 800×600 give (560,240). A window
    // larger than the area gets a negative offset.
    const QRect area = _screens ? _screens->availableGeometry(_window) : QRect(0, 0, 1280, 800);
    return area.topLeft() +
           QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
}

void QtWindowManager::maximize() {
    _window->showMaximized();
}

void QtWindowManager::unmaximize() {
    _window->showNormal();
}

bool QtWindowManager::isMaximized() const {
    return _window->isMaximized();
}

void QtWindowManager::show() {
    _window->show();
}

void QtWindowManager::focus() {
    _window->raise();
    _window->activateWindow();
}

void QtWindowManager::close() {
    _window->close();
}

void QtWindowManager::setPreventClose(bool on) {
    _preventClose = on;
}

void QtWindowManager::setCloseListener(std::function<void()> listener) {
    _closeListener = std::move(listener);
}

bool QtWindowManager::eventFilter(QObject *watched, QEvent *event) {
    if (watched == _window && event->type() == QEvent::Close) {
        if (_preventClose) {
            event->ignore();
            // Told after the event is done with, so the listener may reshape the window.
            if (_closeListener)
                QTimer::singleShot(0, this, [this] {
                    // The listener is checked again because setCloseListener may have cleared it
                    // in the meantime.
                    if (_closeListener)
                        _closeListener();
                });
            // The event is consumed, so the window stays open.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
