#pragma once

#include <QColor>
#include <QDialog>
#include <functional>

class BusyButton;
class QVBoxLayout;

// The frame of the supplier dialogs that collect input and hand it to an action: a title
// line with its icon, the body, then "Annuler" and the confirm button. While the action
// runs the confirm button is busy and does nothing; on success the dialog closes, on
// failure it stays open with what was typed and says so in a red snack bar.
class DialogAction : public QDialog {
    Q_OBJECT
public:
    DialogAction(const QString &titre, const QString &icone, const QColor &couleur,
                 const QString &libelleValider, int largeur, QWidget *parent = nullptr);

    QVBoxLayout *corps() const { return _corps; }
    BusyButton *boutonValider() const { return _valider; }

    // Why the last action failed, as its service tells it; shown in place of the dialog's
    // own message when not empty.
    std::function<QString()> raisonEchec;

protected:
    // Called by the confirm button while not busy.
    virtual void valider() = 0;
    // Runs `action` busy; closes on true, shows the reason of the failure (`erreur` when
    // there is none) for `dureeMs` on false.
    void executer(const std::function<bool()> &action, const QString &erreur, int dureeMs);

private:
    QVBoxLayout *_corps;
    BusyButton *_valider;
};
