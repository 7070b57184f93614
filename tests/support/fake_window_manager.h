/*
 * A WindowManager that logs each call as a text line in appels and keeps the maximised and
 * close-interception states so that the application can query them back. cliquerFermer drives the
 * close path a real window would take.
 */
#pragma once

#include "platform/window_manager.h"

#include <QStringList>

// Records every call the application makes on its window, as readable text.
class FakeWindowManager : public WindowManager {
public:
    QStringList appels;
    // Backs isMaximized(); set by maximize() and cleared by unmaximize().
    bool maximise = false;
    // Set by setPreventClose(); with a listener, it turns a close click into a call to ecouteur.
    bool fermetureInterceptee = false;
    std::function<void()> ecouteur;

    void setTitle(const QString &t) override { appels << QStringLiteral("title ") + t; }
    void setResizable(bool on) override { appels << QStringLiteral("resizable %1").arg(on); }
    void setMinimizable(bool on) override { appels << QStringLiteral("minimizable %1").arg(on); }
    void setMaximizable(bool on) override { appels << QStringLiteral("maximizable %1").arg(on); }
    void setMinimumSize(const QSize &s) override {
        appels << QStringLiteral("minimum %1x%2").arg(s.width()).arg(s.height());
    }
    void setBounds(const QRect &r) override {
        appels << QStringLiteral("bounds %1,%2 %3x%4")
                      .arg(r.x())
                      .arg(r.y())
                      .arg(r.width())
                      .arg(r.height());
    }
    // Centres within a fixed 1920×1040 area: an 800×600 window gets (560, 220).
    QPoint centeredPosition(const QSize &s) const override {
        return QPoint((1920 - s.width()) / 2, (1040 - s.height()) / 2);
    }
    void maximize() override {
        maximise = true;
        appels << QStringLiteral("maximize");
    }
    void unmaximize() override {
        maximise = false;
        appels << QStringLiteral("unmaximize");
    }
    bool isMaximized() const override { return maximise; }
    void show() override { appels << QStringLiteral("show"); }
    void focus() override { appels << QStringLiteral("focus"); }
    void close() override { appels << QStringLiteral("close"); }
    void setPreventClose(bool on) override {
        fermetureInterceptee = on;
        appels << QStringLiteral("preventClose %1").arg(on);
    }
    void setCloseListener(std::function<void()> l) override { ecouteur = std::move(l); }

    // The user clicks the window's close button.
    void cliquerFermer() {
        // The listener runs only when closing is prevented and one was set; otherwise the close
        // goes through and closed is logged.
        if (fermetureInterceptee && ecouteur)
            ecouteur();
        else
            appels << QStringLiteral("closed");
    }
};
