#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

// The main window as the application controls it: shape, behaviour and close
// interception. The host provides it; tests use a fake that records the calls.
class WindowManager {
public:
    virtual ~WindowManager() = default;

    virtual void setTitle(const QString &title) = 0;
    virtual void setResizable(bool on) = 0;
    virtual void setMinimizable(bool on) = 0;
    virtual void setMaximizable(bool on) = 0;
    virtual void setMinimumSize(const QSize &size) = 0;
    virtual void setBounds(const QRect &bounds) = 0;
    // Where a window of that size stands centred on the window's display.
    virtual QPoint centeredPosition(const QSize &size) const = 0;
    virtual void maximize() = 0;
    virtual void unmaximize() = 0;
    virtual bool isMaximized() const = 0;
    virtual void show() = 0;
    virtual void focus() = 0;
    virtual void close() = 0;
    // While on, closing the window only notifies the listener; the window stays open.
    virtual void setPreventClose(bool on) = 0;
    virtual void setCloseListener(std::function<void()> listener) = 0;
};
