#pragma once

#include "models/transferts/depot.h"

#include <QDialog>
#include <optional>

class BusyButton;
class ChampTexte;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TransfertService;

// Creates a depot, or edits the one given: name (required), town, telephone, person in
// charge and notes. Closes accepted once the service has stored it; a refusal shows under
// the fields and the dialog stays open with what was typed.
class DialogDepot : public QDialog {
    Q_OBJECT
public:
    DialogDepot(TransfertService &service, std::optional<Depot> depot, QWidget *parent = nullptr);

    ChampTexte *champNom() const { return _nom; }
    ChampTexte *champVille() const { return _ville; }
    ChampTexte *champTelephone() const { return _tel; }
    ChampTexte *champResponsable() const { return _resp; }
    QPlainTextEdit *champNotes() const { return _notes; }
    QString erreur() const;

    void _enregistrer();

private:
    TransfertService &_service;
    std::optional<Depot> _depot;
    ChampTexte *_nom;
    ChampTexte *_ville;
    ChampTexte *_tel;
    ChampTexte *_resp;
    QPlainTextEdit *_notes;
    QLabel *_erreur;
    QPushButton *_annuler;
    BusyButton *_enregistrerBouton;
};
