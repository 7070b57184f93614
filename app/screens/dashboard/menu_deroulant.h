#pragma once

#include <QFrame>
#include <QList>
#include <functional>

// One entry of a drop-down: what it reads, its Material icon and what choosing it does.
struct SousItem {
    QString label;
    QString icone;
    std::function<void()> action;
};

// The list a menu of the menu bar drops down: one 36-pixel row per entry, tinted while
// the pointer is over it, on a raised card of the light or the dark theme.
class MenuDeroulant : public QFrame {
    Q_OBJECT
public:
    MenuDeroulant(const QList<SousItem> &entrees, bool isDark, QWidget *parent = nullptr);

signals:
    // The user picked the entry at `index`; the entry's action is left to the receiver.
    void choisi(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _isDark;
};
