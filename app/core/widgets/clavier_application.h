#pragma once

#include <QObject>

// The keyboard conventions of the whole program, installed once with the theme:
// Enter (or the keypad's Enter) presses the focused button as Space does, in a dialog or
// anywhere else; a button shows its focus ring (property "focusClavier") only when the
// keyboard took the focus there. Custom-drawn controls ask `focusAuClavier` likewise.
class ClavierApplication : public QObject {
    Q_OBJECT
public:
    static void installer();
    // True while the latest input was a navigation key (Tab, arrows) rather than the
    // mouse or Enter: the focus a widget has was moved there by the user's keyboard.
    static bool focusAuClavier();

protected:
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    using QObject::QObject;
};
