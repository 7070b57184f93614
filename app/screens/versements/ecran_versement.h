#pragma once

#include "core/theme/app_theme.h"
#include "models/comptes/ligne_versement_emballage.h"
#include "models/parametres/config_cave.h"
#include "services/base/reponse.h"
#include "services/base/resultat.h"
#include "services/comptes/versements_compte.h"
#include "services_partages.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QWidget>
#include <optional>

class BusyButton;
class LecturesManquantes;
class PileCaisse;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QVBoxLayout;

// The account a payment is taken on, as both payment screens show it.
struct CompteVersement {
    int id = 0;
    QString nom;
    QString telephone;
    // Under the name: the price type, or "Client Affinité".
    QString sousTitre;
    QString initiales;
    double solde = 0.0;
    double consigne = 0.0;
};

// What the customer and partner payment screens share: the account picker, the date, the
// account panel, the amount, deposit and packaging entry, the split over the payment modes,
// the summary and "Valider". Each screen adds its accounts, its store and its differences.
class EcranVersement : public QWidget {
    Q_OBJECT
public:
    // Loads the accounts and the settings (the form stays on screen on a reload).
    void _charger();
    void _selectionnerCompte(const CompteVersement &compte);
    void _valider();
    void _reset();
    // The three quantity setters: each clamps into what the two other columns leave.
    void _setQteComp(int index, double quantite);
    void _setQtePlas(int index, double quantite);
    void _setQtePaye(int index, double quantite);

    double _montantVersement() const;
    double _consigneRemboursee() const;
    double _avoirRembourse() const;
    double _montantEmballages() const;
    double _totalARepartir() const;
    double _especesVal() const;
    double _netEncaisse() const;
    QList<CompteVersement> _comptesFiltres() const;

    const std::optional<CompteVersement> &compte() const { return _compte; }
    const QList<LigneVersementEmballage> &lignes() const { return _lignes; }
    const QList<CompteVersement> &comptes() const { return _comptes; }
    bool chargementEmballages() const { return _chargementEmballages; }
    void setJour(const std::optional<QDate> &jour);
    // Fields the tests type into.
    QLineEdit *champCompte() const { return _champCompte; }
    QLineEdit *champMontant() const { return _champMontant; }
    QLineEdit *champConsigne() const { return _champConsigne; }
    QLineEdit *champAvoir() const { return _champAvoir; }
    QLineEdit *champMoyen(const QString &cle) const { return _moyens.value(cle); }
    QLineEdit *champQuantite(int eid, QChar suffixe) const;
    QListView *suggestions() const;
    BusyButton *boutonValider() const { return _boutonValider; }
    const QString &dernierMessage() const { return _dernierMessage; }
    // What the screen says while the bare crate could not be read; empty when it was.
    QString echecPlastique() const;
    // The failure of the settings' last read, empty when it answered: no payment is saved
    // until they are read, for they decide the modes offered.
    const QString &echecConfig() const { return _echecConfig; }
    LecturesManquantes *lecturesIllisibles() const { return _lecturesIllisibles; }

protected:
    struct Textes {
        QString titre;
        QString libelleCompte;
        QString invite;
        QString sousInvite;
        QString iconeInvite;
        QString succes;
        QString rienASaisir;
    };

    EcranVersement(const ServicesPartages &services, Textes textes, bool avecAvoir,
                   QWidget *parent);
    // Called once by the screen's constructor, after its own members exist.
    void construire();

    // The screen's part; the reads answer none with the message of a failed load.
    virtual std::optional<QList<CompteVersement>> chargerComptes(QString &erreur) = 0;
    virtual Reponse<QList<LigneVersementEmballage>> chargerLignes(int compteId) = 0;
    // The bare crate, read with each account's packaging.
    virtual Reponse<PlastiqueInfo> chargerPlastique() = 0;
    virtual Resultat enregistrer(const NouveauVersement &versement) = 0;
    // What the account panel shows under the name, after the balance.
    virtual void remplirSoldes(QVBoxLayout *panneau, const CompteVersement &c) = 0;
    virtual QWidget *noticePanneau() { return nullptr; }

    // A framed row of the account panel: the label, the value in bold.
    QFrame *ligneInfo(const QString &libelle, const QString &valeur, const CouleurTheme &couleur);
    void _snack(const QString &message, bool erreur);

    ServicesPartages _services;
    Textes _textes;
    bool _avecAvoir;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *construireEntete();
    QWidget *construireCorps();
    QWidget *construireSaisie();
    QWidget *construireFooter();
    void construireLignes();
    void chargerEmballages(int compteId);
    void rafraichir();
    void rafraichirPanneau();
    void majSuggestions();
    void fermerSuggestions();
    void majQuantite(int index);
    void choisirDate();
    void appliquerConfig(const Reponse<ConfigCave> &config);
    double lireMoyen(const QString &cle) const;

    bool _chargement = true;
    bool _chargementEmballages = false;
    bool _enregistrement = false;
    bool _suggestionsOuvertes = false;
    // Each pick's load carries its number; an answer for an earlier pick is dropped.
    int _generation = 0;
    QList<CompteVersement> _comptes;
    QString _echecComptes; // the accounts' last read's failure, empty when it answered
    QList<CompteVersement> _proposes;
    std::optional<CompteVersement> _compte;
    QList<LigneVersementEmballage> _lignes;
    QString _echecLignes; // the packaging's last read's failure, empty when it answered
    PlastiqueInfo _plastique;
    // The bare crate's last read's failure, empty when it answered: no payment is saved on it.
    QString _echecPlastique;
    std::optional<ConfigCave> _config;
    QString _echecConfig; // the settings' last read's failure, empty when it answered
    // None: the day of the save, at the server's present moment.
    std::optional<QDate> _jour;
    QString _dernierMessage;

    PileCaisse *_pile = nullptr;
    QStackedWidget *_corps = nullptr;
    QLineEdit *_champCompte = nullptr;
    QAction *_effacer = nullptr;
    QLabel *_badge = nullptr;
    QListView *_liste = nullptr;
    QStandardItemModel *_listeModel = nullptr;
    QPushButton *_date = nullptr;
    QVBoxLayout *_panneau = nullptr;
    QWidget *_panneauWidget = nullptr;
    QLineEdit *_champMontant = nullptr;
    QLineEdit *_champConsigne = nullptr;
    QLabel *_consigneActuelle = nullptr;
    QWidget *_blocAvoir = nullptr;
    QLineEdit *_champAvoir = nullptr;
    QLabel *_avoirActuel = nullptr;
    QWidget *_blocEmballages = nullptr;
    QGridLayout *_grille = nullptr;
    QMap<QString, QLineEdit *> _quantites;
    QList<QLabel *> _restants;
    QMap<QString, QLineEdit *> _moyens;
    // In place of the modes while the settings are unread.
    LecturesManquantes *_lecturesIllisibles = nullptr;
    QLabel *_especes = nullptr;
    QLabel *_resumeVersement = nullptr;
    QWidget *_ligneEmballages = nullptr;
    QLabel *_resumeEmballages = nullptr;
    QWidget *_ligneAvoir = nullptr;
    QLabel *_resumeAvoir = nullptr;
    QLabel *_resumeConsigne = nullptr;
    QLabel *_net = nullptr;
    BusyButton *_boutonValider = nullptr;
};
