/*
 * Computes the footer of a counter sale from the cart it reads and from the texts of its fields.
 * Every total is a chain of getters worked out again on each read: the drinks total, then the
 * discount and the deposit, then the account credit or debt down to netARegler, and finally the
 * amount paid, the change and the part kept on the account. The discount is held as two texts, a
 * percentage and an FCFA amount, and typing one rewrites the other. A default discount from the
 * settings follows the cart through panierModifie until the cashier edits it. Payment modes hold
 * typed texts, except the one computed field, which takes whatever remains of the net.
 */
#include "screens/vente/reglement_vente.h"

#include "core/utils/formatters.h"
#include "core/utils/lecture_nombre.h"
#include "screens/vente/panier_vente.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// An empty or unreadable text counts as 0 in every total.
double lire(const QString &texte) {
    return LectureNombre::lire(texte).value_or(0.0);
}

// A percentage as the cashier reads it: whole when it is, else two decimals.
QString pourcentage(double p) {
    // For example, 10.0 gives "10" and 12.5 gives "12.50".
    return p == std::floor(p) ? QString::number(p, 'f', 0) : QString::number(p, 'f', 2);
}

const QString especes = QStringLiteral("especes");

} // namespace

const QStringList &ReglementVente::moyens() {
    static const QStringList cles{especes, QStringLiteral("mobile"), QStringLiteral("carte"),
                                  QStringLiteral("virement"), QStringLiteral("cheque")};
    return cles;
}

QString ReglementVente::libelleMoyen(const QString &cle) {
    static const QMap<QString, QString> libelles{{especes, QStringLiteral("Espèces")},
                                                 {"mobile", QStringLiteral("Mobile Money")},
                                                 {"carte", QStringLiteral("Carte")},
                                                 {"virement", QStringLiteral("Virement")},
                                                 {"cheque", QStringLiteral("Chèque")}};
    // An unknown key throws instead of giving an empty label; texteMoyen and saisirMoyen call this
    // function only for that check.
    if (!libelles.contains(cle))
        throw std::invalid_argument(("Moyen inconnu: " + cle).toStdString());
    return libelles.value(cle);
}

void ReglementVente::setConfig(const std::optional<ConfigCave> &config, bool garderSaisie) {
    _config = config;
    // A mode the new settings do not offer is set back to "0", so an amount typed before the
    // reload cannot count in the split or in the checks.
    for (const QString &cle : moyens())
        if (!moyenOffert(cle))
            _moyens[cle] = QStringLiteral("0");
    // The function stops before remiseDeDepart only when the entry is kept and the cashier had
    // typed the discount. A default discount is always rewritten from the new settings.
    if (garderSaisie && _remiseSaisie)
        return;
    remiseDeDepart();
}

void ReglementVente::remiseDeDepart() {
    // Nothing of an earlier sale's discount is left for the next customer.
    _remisePct = QStringLiteral("0");
    _remiseFcfa.clear();
    _remiseParDefaut = false;
    _remiseSaisie = false;
    // remiseActivee also checks that settings are present, so _config is dereferenced only when it
    // holds a value.
    if (remiseActivee() && _config->remiseDefautPct > 0) {
        _remisePct = pourcentage(_config->remiseDefautPct);
        _remiseParDefaut = true;
        syncPctVersFcfa();
    }
}

bool ReglementVente::moyenOffert(const QString &cle) const {
    return !_config || _config->modeActif(cle);
}

void ReglementVente::setSoldeCompte(std::optional<double> solde) {
    _solde = solde;
    _inclureArdoise = false;
    _utiliserAvoir = false;
}

void ReglementVente::setMode(const QString &mode) {
    _mode = mode;
    // Switching to credit puts the kept-on-account text back to "0". versCompteVal answers 0 in
    // credit mode in any case.
    if (_mode == QLatin1String("credit"))
        _versCompte = QStringLiteral("0");
}

void ReglementVente::saisirRemisePct(const QString &texte) {
    _remisePct = texte;
    _remiseParDefaut = false;
    _remiseSaisie = true;
    syncPctVersFcfa();
}

void ReglementVente::saisirRemiseFcfa(const QString &texte) {
    _remiseFcfa = texte;
    _remiseParDefaut = false;
    _remiseSaisie = true;
    syncFcfaVersPct();
}

void ReglementVente::panierModifie() {
    // Only a default discount follows the cart. A typed one keeps its FCFA text, which
    // remiseMontant then clamps to the new total.
    if (_remiseParDefaut)
        syncPctVersFcfa();
}

void ReglementVente::syncPctVersFcfa() {
    QString t = _remisePct;
    bool ok = false;
    // Works on a copy, so the percentage shown keeps the cashier's comma. For example, "12,5" on a
    // total of 10 000 gives 1250. A percentage above 100 counts as 100, and a negative or
    // unreadable one counts as 0.
    double p = t.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    p = ok && std::isfinite(p) ? std::clamp(p, 0.0, 100.0) : 0.0;
    const double total = totalBoisson();
    const double v = std::clamp(total * p / 100.0, 0.0, std::max(total, 0.0));
    // A zero discount leaves the FCFA field blank rather than showing "0".
    _remiseFcfa = v > 0 ? QString::number(std::round(v), 'f', 0) : QString();
}

void ReglementVente::syncFcfaVersPct() {
    const double f = lire(_remiseFcfa);
    const double t = totalBoisson();
    // For example, 1500 FCFA on a 10 000 total gives "15". With a zero total, or a zero amount,
    // the percentage field is left blank.
    const double p = t > 0 ? f / t * 100.0 : 0.0;
    _remisePct = p > 0 ? pourcentage(p) : QString();
}

QString ReglementVente::texteMoyen(const QString &cle) const {
    libelleMoyen(cle); // an unknown key is a programming error
    // The computed field shows its amount rounded to whole FCFA, with digits grouped by spaces.
    if (cle == _champCalcule)
        return Formatters::grouperChiffres(QString::number(std::round(montantMoyen(cle)), 'f', 0),
                                           QLatin1Char(' '));
    return _moyens.value(cle, QStringLiteral("0"));
}

void ReglementVente::saisirMoyen(const QString &cle, const QString &texte) {
    libelleMoyen(cle);
    if (cle == _champCalcule)
        return; // the computed field shows its amount, whatever is typed over it
    _moyens[cle] = texte;
    // Remembers the mode typed last, so that a tap on the computed field can hand the computed
    // role to it.
    _dernierMoyen = cle;
}

void ReglementVente::basculerChampCalcule(const QString &cle) {
    if (cle != _champCalcule)
        return;
    // If no mode has been typed since the last reset, the first offered mode after cash, in
    // display order, takes the computed role.
    std::optional<QString> suivant = _dernierMoyen;
    if (!suivant) {
        for (const QString &m : moyens())
            if (m != especes && moyenOffert(m)) {
                suivant = m;
                break;
            }
    }
    // With no candidate, or when the candidate is the tapped field itself, nothing changes.
    if (!suivant || *suivant == cle)
        return;
    _champCalcule = *suivant;
    // The former computed mode becomes the last one typed, so a second tap hands the role back.
    // Its text is cleared so that a stale typed value is not counted.
    _dernierMoyen = cle;
    _moyens[cle] = QString();
}

double ReglementVente::brut(const QString &cle) const {
    return lire(_moyens.value(cle));
}

double ReglementVente::montantMoyen(const QString &cle) const {
    if (cle != _champCalcule)
        return brut(cle);
    double autres = 0;
    for (const QString &m : moyens())
        if (m != cle)
            autres += brut(m);
    // For example, a net of 20 000 with 5 000 typed in mobile and 3 000 in carte leaves 12 000 in
    // the computed field. The amount is never below 0, even when the typed modes exceed the net.
    return std::max(netARegler() - autres, 0.0);
}

double ReglementVente::totalBoisson() const {
    return _panier.totalBoisson();
}

double ReglementVente::remiseMontant() const {
    if (!remiseActivee())
        return 0.0;
    // The discount is never negative and never above the drinks total, so the deposit is never
    // discounted.
    return std::clamp(lire(_remiseFcfa), 0.0, std::max(totalBoisson(), 0.0));
}

double ReglementVente::consignationSaisie() const {
    return _panier.consignationSaisie();
}

double ReglementVente::totalRegler() const {
    return totalBoisson() - remiseMontant() + consignationSaisie();
}

double ReglementVente::creditCompteDisponible() const {
    if (!_utiliserAvoir)
        return 0.0;
    const double s = _solde.value_or(0.0);
    // A negative balance is credit held by the customer. Only the part up to totalRegler can be
    // used, so the net never goes negative through the credit.
    const double avoir = s < 0 ? -s : 0.0;
    return std::clamp(avoir, 0.0, std::max(totalRegler(), 0.0));
}

double ReglementVente::detteIncluse() const {
    const double s = _solde.value_or(0.0);
    // A positive balance is debt, and it is added to the net only while its box is ticked.
    return _inclureArdoise && s > 0 ? s : 0.0;
}

double ReglementVente::netARegler() const {
    // For example, a total of 10 000 with 3 000 of credit used gives a net of 7 000; with 2 000 of
    // debt included instead, the net is 12 000.
    return std::max(totalRegler() - creditCompteDisponible() + detteIncluse(), 0.0);
}

double ReglementVente::montantPaye() const {
    return lire(_montantPaye);
}

double ReglementVente::resteAPayer() const {
    return std::max(netARegler() - montantPaye(), 0.0);
}

double ReglementVente::vousLuiDevez() const {
    return std::max(montantPaye() - netARegler(), 0.0);
}

double ReglementVente::versCompteVal() const {
    if (_mode == QLatin1String("credit"))
        return 0.0;
    // Typing more than the change due keeps only the change on the account.
    return std::clamp(lire(_versCompte), 0.0, vousLuiDevez());
}

double ReglementVente::montantRendu() const {
    return std::max(vousLuiDevez() - versCompteVal(), 0.0);
}

std::optional<AvisVente> ReglementVente::verifierEncaissement(bool clientRequis,
                                                              bool clientChoisi) const {
    const bool credit = _mode == QLatin1String("credit");
    const double paye = montantPaye();
    const double du = netARegler();
    // Checks run in a fixed order: the customer first, then an empty cart, then the amount against
    // the mode, then the split. Only the first failure is reported.
    if (clientRequis && !clientChoisi)
        return AvisVente{QStringLiteral("Veuillez sélectionner un client")};
    if (_panier.estVide())
        return AvisVente{QStringLiteral("Aucun produit dans le panier")};
    if (!credit && paye < du)
        return AvisVente{QStringLiteral("Montant insuffisant. Saisissez un montant ≥ au total "
                                        "(%1) ou passez en mode Crédit.")
                             .arg(Formatters::montant(du))};
    // This refusal is flagged as information, not an error.
    if (credit && paye >= du)
        return AvisVente{QStringLiteral("En mode Crédit, l'avance doit être inférieure au total. "
                                        "Pour un paiement complet, utilisez le mode Cash."),
                         true};
    double horsEspeces = 0;
    for (const QString &m : moyens())
        if (m != especes)
            horsEspeces += montantMoyen(m);
    // The 0.01 margin absorbs rounding. The non-cash modes may not add up to more than was
    // received, a check made only once something was received.
    if (paye > 0 && horsEspeces > paye + 0.01)
        return AvisVente{QStringLiteral("La répartition Mobile + Carte + Virement + Chèque "
                                        "dépasse le montant reçu (%1).")
                             .arg(Formatters::montant(paye))};
    const double somme = horsEspeces + montantMoyen(especes);
    // For example, with 10 000 due, cash typed as 12 000 and another mode computed at 0, the split
    // totals 12 000 and the sale is refused in cash mode.
    if (!credit && somme > du + 0.01)
        return AvisVente{
            QStringLiteral("La répartition des moyens de paiement (%1) dépasse le montant dû (%2). "
                           "Le champ Espèces doit refléter ce que vous gardez en caisse, pas ce "
                           "que le client vous a donné — la monnaie à rendre est déjà calculée "
                           "dans « Montant rendu ».")
                .arg(Formatters::montant(somme), Formatters::montant(du))};
    return std::nullopt;
}

std::optional<AvisVente> ReglementVente::evaluerModePaiement(bool basculeAuto) {
    const double p = montantPaye();
    const double n = netARegler();
    const bool credit = _mode == QLatin1String("credit");
    // When nothing is owed there is nothing to judge.
    if (n <= 0)
        return std::nullopt;
    if (basculeAuto) {
        // With automatic switching, a partial amount turns the sale to credit. A full amount
        // entered in credit turns it back to cash without any message.
        if (!credit && p > 0 && p < n) {
            setMode(QStringLiteral("credit"));
            return AvisVente{QStringLiteral("Montant insuffisant — mode Crédit activé "
                                            "automatiquement."),
                             true};
        }
        if (credit && p >= n)
            setMode(QStringLiteral("cash"));
        return std::nullopt;
    }
    // An empty or zero amount gives no message until something is typed.
    if (p <= 0)
        return std::nullopt;
    if (!credit && p < n)
        return AvisVente{QStringLiteral("Montant payé insuffisant (%1 pour un total de %2). "
                                        "Complétez le montant ou passez en mode Crédit.")
                             .arg(Formatters::montant(p), Formatters::montant(n))};
    if (credit && p >= n)
        return AvisVente{QStringLiteral("Le montant saisi (%1) atteint ou dépasse le total (%2). "
                                        "Passez en mode Cash pour un paiement complet.")
                             .arg(Formatters::montant(p), Formatters::montant(n))};
    return std::nullopt;
}

bool ReglementVente::compteNecessaire(bool compteChoisi) const {
    return compteChoisi || (_mode == QLatin1String("credit") && resteAPayer() > 0) ||
           !_panier.emballagesNonRendus().isEmpty() || versCompteVal() > 0;
}

QString ReglementVente::refusNomNouveauCompte(const QString &nom) {
    const QString n = nom.trimmed();
    // A blank name, or "ordinaire" in any letter case, is refused.
    if (n.isEmpty() || n.toLower() == QLatin1String("ordinaire"))
        return QStringLiteral("Veuillez saisir un vrai nom de client");
    return {};
}

NouvelleVente ReglementVente::nouvelleVente() const {
    const bool credit = _mode == QLatin1String("credit");
    NouvelleVente v;
    v.consignation = consignationSaisie();
    v.consignationCalculee = _panier.consignationSuitLesLignes();
    v.detteReglee = detteIncluse();
    // The balance behind the debt included or the credit used, judged by the storage.
    v.soldeCompteLu = _solde;
    v.emballages = _panier.emballages();
    v.lignes = _panier.lignes();
    v.mode = _mode;
    // In credit mode the whole advance is recorded as cash, and the other modes are not set here.
    v.montantEspeces = credit ? montantPaye() : montantMoyen(especes);
    if (!credit) {
        v.montantMobile = montantMoyen(QStringLiteral("mobile"));
        v.montantCarte = montantMoyen(QStringLiteral("carte"));
        v.montantVirement = montantMoyen(QStringLiteral("virement"));
        v.montantCheque = montantMoyen(QStringLiteral("cheque"));
    }
    v.montantPaye = montantPaye();
    v.remise = remiseMontant();
    v.soldeUtilise = creditCompteDisponible();
    v.versCompte = versCompteVal();
    return v;
}

void ReglementVente::reinitialiser() {
    _montantPaye.clear();
    _versCompte = QStringLiteral("0");
    for (const QString &m : moyens())
        _moyens[m] = QStringLiteral("0");
    _champCalcule = especes;
    _dernierMoyen.reset();
    // setSoldeCompte also unticks both account boxes.
    setSoldeCompte(std::nullopt);
    // The mode is left untouched, as the header states.
    remiseDeDepart();
}
