/*
 * Adapts a top-level QWidget to WindowManager. It derives from QObject so that it can filter the
 * window's events and serve as the context for deferred calls. Whether resizing is allowed is
 * stored here, not read from the widget.
 */
#pragma once

#include "platform/window_manager.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class ScreenInfo;

// The window manager over the host's top-level QWidget.
class QtWindowManager : public QObject, public WindowManager {
public:
    QtWindowManager(QWidget *window, const ScreenInfo *screens);

    void setTitle(const QString &title) override;
    void setResizable(bool on) override;
    void setMinimizable(bool on) override;
    void setMaximizable(bool on) override;
    void setMinimumSize(const QSize &size) override;
    void setBounds(const QRect &bounds) override;
    QPoint centeredPosition(const QSize &size) const override;
    void maximize() override;
    void unmaximize() override;
    bool isMaximized() const override;
    void show() override;
    void focus() override;
    void close() override;
    void setPreventClose(bool on) override;
    void setCloseListener(std::function<void()> listener) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setButton(Qt::WindowType hint, bool on);

    QPointer<QWidget> _window;
    // May be null; centeredPosition() then falls back to a 1280×800 area.
    const ScreenInfo *_screens;
    bool _resizable = true;
    bool _preventClose = false;
    // The last minimum requested. It is held even while resizing is off, so it can be reapplied
    // when resizing is turned back on.
    QSize _minimum;
    std::function<void()> _closeListener;
};
