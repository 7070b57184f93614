#pragma once

#include "screens/caisse/dialog_saisie_caisse.h"

class ChoixModeReglement;
class DepensesService;
class ParametresService;
class QComboBox;
class QLabel;
class QLineEdit;

// "Nouvelle depense": an expense of the kinds the user may record (till: right 106 and a
// register; accounting: right 107). Closes as accepted once stored; a refusal, the
// register's lock included, stays open with everything typed.
class DialogDepense : public DialogSaisieCaisse {
    Q_OBJECT
public:
    DialogDepense(DepensesService &service, ParametresService &parametres,
                  QWidget *parent = nullptr);

    // Reads the settings and narrows the modes to those switched on; whether they are read.
    bool _chargerConfig();
    // The form's checks; shows their messages under the fields.
    bool verifier();
    void _sauvegarder();

    QLineEdit *description() const { return _description; }
    QLineEdit *montant() const { return _montant; }
    QLineEdit *motif() const { return _motif; }
    QLineEdit *beneficiaire() const { return _beneficiaire; }
    QLineEdit *piece() const { return _piece; }
    QComboBox *choixType() const { return _choixType; }
    QComboBox *choixMode() const;
    ChoixModeReglement *modes() const { return _modes; }
    QLabel *erreurDescription() const { return _erreurDescription; }
    QLabel *erreurMontant() const { return _erreurMontant; }
    QString type() const { return _type; }
    QString mode() const;

private:
    void majBouton();

    DepensesService &_service;
    ParametresService &_parametres;
    bool _droitCaisse;
    bool _droitComptable;
    QString _type;

    QLineEdit *_description;
    QLabel *_erreurDescription;
    QComboBox *_choixType;
    QLineEdit *_montant;
    QLabel *_erreurMontant;
    ChoixModeReglement *_modes;
    QLineEdit *_motif;
    QLineEdit *_beneficiaire;
    QLineEdit *_piece;
};
