#pragma once

#include "models/parametres/config_cave.h"
#include "screens/caisse/dialog_saisie_caisse.h"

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

    void _chargerConfig();
    // The form's checks; shows their messages under the fields.
    bool verifier();
    void _sauvegarder();

    QLineEdit *description() const { return _description; }
    QLineEdit *montant() const { return _montant; }
    QLineEdit *motif() const { return _motif; }
    QLineEdit *beneficiaire() const { return _beneficiaire; }
    QLineEdit *piece() const { return _piece; }
    QComboBox *choixType() const { return _choixType; }
    QComboBox *choixMode() const { return _choixMode; }
    QLabel *erreurDescription() const { return _erreurDescription; }
    QLabel *erreurMontant() const { return _erreurMontant; }
    QString type() const { return _type; }
    QString mode() const { return _mode; }

private:
    void majModes();
    void majBouton();

    DepensesService &_service;
    ParametresService &_parametres;
    bool _droitCaisse;
    bool _droitComptable;
    std::optional<ConfigCave> _config;
    QString _type;
    QString _mode = QStringLiteral("especes");

    QLineEdit *_description;
    QLabel *_erreurDescription;
    QComboBox *_choixType;
    QLineEdit *_montant;
    QLabel *_erreurMontant;
    QComboBox *_choixMode;
    QLineEdit *_motif;
    QLineEdit *_beneficiaire;
    QLineEdit *_piece;
};
