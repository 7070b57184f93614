#pragma once

#include "models/caisse/versement_bancaire.h"
#include "screens/caisse/dialog_saisie_caisse.h"

#include <QList>

class ChoixModeReglement;
class ParametresService;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class VersementBancaireService;

// The form of a bank deposit: a new one, or the correction of `versement`. Saves through the
// service and closes as accepted once stored; a refusal stays open with its message. Its modes
// are those the settings switch on; while the settings are unread it says so and records
// nothing (a save reads them again first).
class DialogFormVersement : public DialogSaisieCaisse {
    Q_OBJECT
public:
    DialogFormVersement(const QList<BanqueVersement> &banques, VersementBancaireService &service,
                        ParametresService &parametres,
                        const std::optional<VersementBancaire> &versement = std::nullopt,
                        QWidget *parent = nullptr);

    // Reads the settings and narrows the modes to those switched on; whether they are read.
    bool _chargerConfig();
    bool _valid() const;
    void _sauvegarder();

    QLineEdit *montant() const { return _montant; }
    QLineEdit *reference() const { return _reference; }
    QPlainTextEdit *notes() const { return _notes; }
    QComboBox *choixBanque() const { return _choixBanque; }
    QComboBox *choixCompte() const { return _choixCompte; }
    QComboBox *choixMode() const;
    ChoixModeReglement *modes() const { return _modes; }
    QWidget *champCompte() const { return _champCompte; }
    QString mode() const;
    QDate date() const { return _date; }

private:
    void majComptes();
    void majBouton();

    QList<BanqueVersement> _banques;
    VersementBancaireService &_service;
    ParametresService &_parametres;
    std::optional<VersementBancaire> _versement;
    int _banque = -1; // index in _banques
    std::optional<int> _compteId;
    // The amount field as it showed the loaded deposit: whole amounts only.
    QString _montantCharge;

    QComboBox *_choixBanque;
    QWidget *_champCompte;
    QComboBox *_choixCompte;
    ChoixModeReglement *_modes;
    QLineEdit *_montant;
    QLineEdit *_reference;
    QPlainTextEdit *_notes;
};
