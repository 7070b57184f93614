#pragma once

#include "models/parametres/config_cave.h"
#include "services/ventes/vente_service.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

class PanierVente;

// A message for the cashier; `information` shows it in the information colour, not red.
struct AvisVente {
    QString message;
    bool information = false;
};

// The footer of a counter sale without any widget: discount in per cent and in FCFA, the
// totals with the account's credit and debt, the amount paid and the change, the split
// over the five payment modes with its one computed field, and the checks of "Encaisser".
// Every total is computed from the cart and the field texts whenever it is read.
class ReglementVente {
public:
    // Payment-mode keys in display order.
    static const QStringList &moyens();
    static QString libelleMoyen(const QString &cle);

    explicit ReglementVente(const PanierVente &panier) : _panier(panier) {}

    // The shop settings of a load; the discount goes back to its start: with a default
    // discount the percentage is written and the discount follows the cart until the cashier
    // edits one of the two fields, else none. A load that keeps the entry (after a refused
    // sale) keeps a discount the cashier typed.
    void setConfig(const std::optional<ConfigCave> &config, bool garderSaisie = false);
    const std::optional<ConfigCave> &config() const { return _config; }
    bool remiseActivee() const { return _config && _config->remiseActivee; }
    bool moyenOffert(const QString &cle) const;

    // The selected account's balance (above 0 owed to the shop); none without an account.
    // Changing it unticks both account choices.
    void setSoldeCompte(std::optional<double> solde);
    std::optional<double> soldeCompte() const { return _solde; }
    bool inclureArdoise() const { return _inclureArdoise; }
    bool utiliserAvoir() const { return _utiliserAvoir; }
    void setInclureArdoise(bool v) { _inclureArdoise = v; }
    void setUtiliserAvoir(bool v) { _utiliserAvoir = v; }

    const QString &mode() const { return _mode; }
    // "cash" or "credit"; the part kept on the account does not survive a switch to credit.
    void setMode(const QString &mode);

    // Discount fields; typing in one rewrites the other.
    const QString &remisePctTexte() const { return _remisePct; }
    const QString &remiseFcfaTexte() const { return _remiseFcfa; }
    void saisirRemisePct(const QString &texte);
    void saisirRemiseFcfa(const QString &texte);
    // Called after each cart change: a default discount follows the new drinks total.
    void panierModifie();

    const QString &montantPayeTexte() const { return _montantPaye; }
    void setMontantPayeTexte(const QString &t) { _montantPaye = t; }
    const QString &versCompteTexte() const { return _versCompte; }
    void setVersCompteTexte(const QString &t) { _versCompte = t; }

    // Payment split.
    const QString &champCalcule() const { return _champCalcule; }
    std::optional<QString> dernierMoyenSaisi() const { return _dernierMoyen; }
    QString texteMoyen(const QString &cle) const;
    // What the cashier typed in a mode's field.
    void saisirMoyen(const QString &cle, const QString &texte);
    // A tap on the computed field hands the computed role to another mode.
    void basculerChampCalcule(const QString &cle);
    double montantMoyen(const QString &cle) const;

    // Totals, in order of dependence.
    double totalBoisson() const;
    double remiseMontant() const;
    double consignationSaisie() const;
    double totalRegler() const;
    double creditCompteDisponible() const;
    double detteIncluse() const;
    double netARegler() const;
    double montantPaye() const;
    double resteAPayer() const;
    double vousLuiDevez() const;
    // Kept on the account: within 0 ... the change due, 0 on a credit sale, as the sale
    // storage bounds it.
    double versCompteVal() const;
    double montantRendu() const;

    // The checks of "Encaisser" up to the split; none when the sale may go on.
    std::optional<AvisVente> verifierEncaissement(bool clientRequis, bool clientChoisi) const;
    // The amount-received field losing focus. The walk-in screen switches the mode.
    std::optional<AvisVente> evaluerModePaiement(bool basculeAuto);

    // Walk-in screen: whether the sale needs a partner account (one selected, credit left,
    // packaging not returned, change kept on account).
    bool compteNecessaire(bool compteChoisi) const;
    // The refusal of a typed buyer name as a new partner account's name, empty when fit.
    static QString refusNomNouveauCompte(const QString &nom);

    // The sale as the storage takes it (no account, register or user set here).
    NouvelleVente nouvelleVente() const;

    // After a stored sale: payment fields, account, flags and the discount back to their
    // start (the default discount, or none); the mode stays.
    void reinitialiser();

private:
    // The default discount of the settings read, or none.
    void remiseDeDepart();
    double brut(const QString &cle) const;
    void syncPctVersFcfa();
    void syncFcfaVersPct();

    const PanierVente &_panier;
    std::optional<ConfigCave> _config;
    std::optional<double> _solde;
    bool _inclureArdoise = false;
    bool _utiliserAvoir = false;
    QString _mode = QStringLiteral("cash");
    QString _remisePct = QStringLiteral("0");
    QString _remiseFcfa;
    bool _remiseParDefaut = false;
    // The cashier typed the discount since the default was last written.
    bool _remiseSaisie = false;
    QString _montantPaye;
    QString _versCompte = QStringLiteral("0");
    QMap<QString, QString> _moyens;
    QString _champCalcule = QStringLiteral("especes");
    std::optional<QString> _dernierMoyen;
};
