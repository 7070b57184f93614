#pragma once

#include "models/caisse/versement_bancaire.h"
#include "screens/caisse/ecran_liste_periode.h"

#include <QList>

class DialogFormVersement;
class ParametresService;
class QComboBox;
class QLabel;
class VersementBancaireService;

// "Versement bancaire": the bank deposits of a period, by bank and account, with their total;
// recording, correcting and deleting a deposit, and the printed list.
class VersementBancaireScreen : public EcranListePeriode {
    Q_OBJECT
public:
    VersementBancaireScreen(VersementBancaireService &service, ParametresService &parametres,
                            QWidget *parent = nullptr);

    // Loads the banks, then the list (run once when the page opens).
    void _init();
    // Reloads the list, and the banks too when their last read failed.
    void _charger() override;
    void setBanque(std::optional<int> banqueId);
    void setCompte(std::optional<int> compteId);
    void _ouvrirFormulaire();
    void _ouvrirModifier(const VersementBancaire &v);
    void _confirmerSupprimer(const VersementBancaire &v);
    void _imprimerListe() override;

    const QList<VersementBancaire> &versements() const { return _versements; }
    double _totalMontant() const;
    QLabel *total() const { return _total; }
    QComboBox *choixBanque() const { return _choixBanque; }
    QComboBox *choixCompte() const { return _choixCompte; }

    // The form's run (true once saved); replaceable so the page can be driven without it.
    std::function<bool(DialogFormVersement &form)> executerFormulaire;

private:
    QWidget *construireFiltres();
    void periodeChangee() override;
    void majFiltres();
    void chargerBanques();
    // The banks the form offers, read again when their last read failed; false, said on
    // screen, while they cannot be read: unread banks are not "no bank".
    bool banquesLues();
    void majListe();
    void ouvrir(const std::optional<VersementBancaire> &v);

    VersementBancaireService &_service;
    ParametresService &_parametres;
    QList<VersementBancaire> _versements;
    QList<BanqueVersement> _banques;
    // Whether the banks' last read answered; the failures of the last reads of each list.
    bool _banquesLues = false;
    QString _echecBanques;
    QString _echecVersements;
    std::optional<int> _banqueId;
    std::optional<int> _compteId;

    QLabel *_libBanque;
    QComboBox *_choixBanque;
    QLabel *_libCompte;
    QComboBox *_choixCompte;
    QLabel *_total;
};
