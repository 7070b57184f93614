#pragma once

#include "core/widgets/dialog_cadre.h"
#include "models/caisse/versement_bancaire.h"
#include "models/parametres/config_cave.h"

#include <QDate>
#include <QList>
#include <functional>
#include <optional>

class BusyButton;
class ParametresService;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class VersementBancaireService;

// The form of a bank deposit: a new one, or the correction of `versement`. Saves through the
// service and closes as accepted once stored; a refusal stays open with its message.
class DialogFormVersement : public DialogCadre {
    Q_OBJECT
public:
    DialogFormVersement(const QList<BanqueVersement> &banques, VersementBancaireService &service,
                        ParametresService &parametres,
                        const std::optional<VersementBancaire> &versement = std::nullopt,
                        QWidget *parent = nullptr);

    // Reads the settings and narrows the modes to those switched on.
    void _chargerConfig();
    bool _valid() const;
    void _sauvegarder();

    QLineEdit *montant() const { return _montant; }
    QLineEdit *reference() const { return _reference; }
    QPlainTextEdit *notes() const { return _notes; }
    QComboBox *choixBanque() const { return _choixBanque; }
    QComboBox *choixCompte() const { return _choixCompte; }
    QComboBox *choixMode() const { return _choixMode; }
    QWidget *champCompte() const { return _champCompte; }
    QPushButton *enregistrer() const;
    QString mode() const { return _mode; }
    QDate date() const { return _date; }
    void setDate(const QDate &d);

    std::function<std::optional<QDate>(const QDate &initial)> choisirDate;

private:
    void majComptes();
    void majModes();
    void majBouton();

    QList<BanqueVersement> _banques;
    VersementBancaireService &_service;
    ParametresService &_parametres;
    std::optional<VersementBancaire> _versement;
    std::optional<ConfigCave> _config;
    QDate _date;
    int _banque = -1; // index in _banques
    std::optional<int> _compteId;
    QString _mode = QStringLiteral("especes");
    bool _saving = false;

    QPushButton *_boutonDate;
    QComboBox *_choixBanque;
    QWidget *_champCompte;
    QComboBox *_choixCompte;
    QComboBox *_choixMode;
    QLineEdit *_montant;
    QLineEdit *_reference;
    QPlainTextEdit *_notes;
    QPushButton *_annuler = nullptr;
    BusyButton *_enregistrer = nullptr;
};
