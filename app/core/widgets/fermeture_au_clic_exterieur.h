#pragma once

#include <QObject>

class QDialog;

// Closes a dialog, as a refusal, when the user presses a mouse button in another window
// of the program, and keeps every other input away from those windows while it is open.
// A modal dialog never hears of such presses (Qt drops them), so the dialog is shown
// non-modal and this filter plays the modal part.
class FermetureAuClicExterieur : public QObject {
    Q_OBJECT
public:
    // Lives as long as the dialog.
    static void installer(QDialog *dialogue);
    // Installs the filter, shows the dialog and waits until it is closed or destroyed;
    // answers its result (a refusal when it was destroyed).
    static int executer(QDialog *dialogue);

protected:
    bool eventFilter(QObject *cible, QEvent *event) override;

private:
    explicit FermetureAuClicExterieur(QDialog *dialogue);
    bool appartientAuDialogue(const QWidget *widget) const;

    QDialog *_dialogue;
};
