#pragma once

#include <QPointer>
#include <QWidget>

// What lies between a dialog and the window under it: the window dimmed, and the dialog's
// soft shadow. It takes no input of its own; the dialog's modality keeps the window inert.
class VoileDialogue : public QWidget {
    Q_OBJECT
public:
    VoileDialogue(QWidget *hote, QWidget *dialogue);

    // Follows the window's size and the dialog's place.
    void suivre();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QWidget> _dialogue;
};
