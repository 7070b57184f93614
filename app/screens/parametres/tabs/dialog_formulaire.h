#pragma once

#include "services/base/resultat.h"

#include <QDialog>
#include <QList>
#include <functional>

class BusyButton;
class ChampTexte;
class Interrupteur;
class QLabel;
class QVBoxLayout;

// The small forms of the settings: a title, fields that may be required, switches, and
// "Annuler" beside the button that validates. The first field holds the focus. Without a
// save operation a valid form closes with a yes; with one, the form turns busy, runs it
// and closes on success or shows its message and stays open with what was typed.
class DialogFormulaire : public QDialog {
    Q_OBJECT
public:
    DialogFormulaire(const QString &titre, int largeur, const QString &libelleValider,
                     QWidget *parent = nullptr);

    // `requis`: the message shown under the field when its trimmed text is empty.
    ChampTexte *ajouterChamp(const QString &libelle, const QString &indication,
                             const QString &requis = QString(), int longueurMax = 0);
    Interrupteur *ajouterInterrupteur(const QString &libelle, bool valeur);
    QVBoxLayout *corps() const { return _corps; }

    void setEnregistrement(std::function<Resultat()> enregistrer);
    BusyButton *boutonValider() const { return _valider; }
    // The message over the buttons; empty hides it.
    QString message() const;
    // Checks the required fields and, if they pass, saves or closes.
    void valider();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Requis {
        ChampTexte *champ;
        QString message;
    };

    QVBoxLayout *_corps;
    QLabel *_message;
    BusyButton *_valider;
    QList<ChampTexte *> _champs;
    QList<Requis> _requis;
    std::function<Resultat()> _enregistrer;
    bool _focusDonne = false;
};
