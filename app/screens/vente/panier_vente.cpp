/*
 * Keeps a counter sale's cart: product lines with quantity and unit price, the packaging those
 * lines deliver, what the customer hands back, and the deposit charged. Every change to the lines
 * (add, set quantity, remove, empty, customer type) ends in recalculerEmballages. That call
 * recounts the packaging delivered for each offered type and rereads the returns typed. When the
 * deposit is on, it also rewrites the deposit text from the computed amount. charger takes the
 * products and packaging types as read, refreshes the existing lines and rebuilds the packaging
 * rows. Returns are kept as typed text per packaging id and only become numbers in lireRendus.
 */
#include "screens/vente/panier_vente.h"

#include "core/utils/formatters.h"
#include "core/utils/lecture_nombre.h"

#include <cmath>

namespace {

// Empty or unreadable text counts as 0, so ajouterLigne refuses it as an invalid quantity.
double lire(const QString &texte) {
    return LectureNombre::lire(texte).value_or(0.0);
}

// The deposit field after a cart change: whole FCFA grouped with ordinary spaces, as the
// cashier would type it.
QString montantGroupe(double v) {
    // Rounded before grouping, so 12499.6 is shown with the digits of 12500.
    return Formatters::grouperChiffres(QString::number(std::round(v), 'f', 0), QLatin1Char(' '));
}

} // namespace

void PanierVente::charger(const QList<StockProduit> &produits, const QList<Emballage> &emballages,
                          bool garderSaisie) {
    _produits = produits;
    // A line keeps what the cashier gave it; its product's packaging and stock are the new
    // read's (a product no longer listed keeps the one it had).
    for (LigneVente &l : _lignes)
        for (const StockProduit &p : produits)
            if (p.id == l.produit.id) {
                l.produit = p;
                // A price the cart took from the tariff follows it.
                if (l.prixDuTarif)
                    l.prixUnitaire = prixPourType(p);
                break;
            }
    _emballagesOfferts = emballages;
    // The cart did not change: a deposit the cashier typed stays as typed.
    const bool depotSaisi = garderSaisie && _consignationActive && !_consignationCalculee;
    const QString depot = _consignationTexte;
    if (garderSaisie)
        construireLignesEmballages();
    else
        reinitialiserEmballages();
    recalculerEmballages();
    if (depotSaisi)
        setConsignationTexte(depot);
}

QList<StockProduit> PanierVente::produitsFiltres(const QString &recherche) const {
    // The match ignores case and looks for the text anywhere in the name; a blank or
    // whitespace-only search gives every product.
    const QString q = recherche.trimmed().toLower();
    if (q.isEmpty())
        return _produits;
    QList<StockProduit> r;
    for (const StockProduit &p : _produits)
        if (p.nom.toLower().contains(q))
            r.append(p);
    return r;
}

void PanierVente::setTypeClient(const QString &typeClient) {
    _typeClient = typeClient;
    if (!_prixParType)
        return;
    // A new customer type puts every line back on the tariff, so prices the cashier typed are
    // replaced.
    for (LigneVente &l : _lignes) {
        l.prixUnitaire = prixPourType(l.produit);
        l.prixDuTarif = true;
    }
    recalculerEmballages();
}

double PanierVente::prixPourType(const StockProduit &p) const {
    return _prixParType ? p.prixPourType(_typeClient) : p.pvStandard;
}

QString PanierVente::testerStock(const StockProduit &p, double dejaDansPanier,
                                 double demande) const {
    // Products sold on overdraft always pass. Otherwise, with a stock of 10, 6 already in the cart
    // and 5 asked, 10 - 6 - 5 = -1 is refused, and the message shows 4 available and 5 asked.
    if (p.venteADecouvert || p.stockActuel - dejaDansPanier - demande >= 0)
        return {};
    return QStringLiteral("Stock insuffisant : disponible %1, demandé %2")
        .arg(Formatters::quantite(p.stockActuel - dejaDansPanier), Formatters::quantite(demande));
}

QString PanierVente::ajouterLigne(const StockProduit &p, const QString &qteTexte,
                                  const QString &prixTexte) {
    const double q = lire(qteTexte);
    const double prix = lire(prixTexte);
    if (q <= 0)
        return QStringLiteral("Quantité invalide");
    // Adds up what the cart already holds of this product, so the stock check covers the whole
    // quantity once the lines are merged.
    double deja = 0;
    for (const LigneVente &l : std::as_const(_lignes))
        if (l.produit.id == p.id)
            deja += l.quantite;
    if (QString refus = testerStock(p, deja, q); !refus.isEmpty())
        return refus;
    bool fusionnee = false;
    // The same product merges into its existing line, and the new price replaces the line's price.
    // For example, 2 at 500 then 3 at 600 give 5 at 600. The line then leaves the tariff, so a
    // later reload keeps that price.
    for (LigneVente &l : _lignes) {
        if (l.produit.id == p.id) {
            l.quantite += q;
            l.prixUnitaire = prix;
            l.prixDuTarif = false;
            fusionnee = true;
            break;
        }
    }
    if (!fusionnee)
        _lignes.append(LigneVente{p, q, prix});
    recalculerEmballages();
    return {};
}

QString PanierVente::setQuantite(int index, double quantite) {
    // A bad index, or a quantity that is zero, negative or NaN, is ignored without a message.
    if (index < 0 || index >= _lignes.size() || !(quantite > 0))
        return {};
    LigneVente &l = _lignes[index];
    // Nothing counts as already in the cart, because the new quantity replaces the line's own.
    if (QString refus = testerStock(l.produit, 0, quantite); !refus.isEmpty())
        return refus;
    l.quantite = quantite;
    recalculerEmballages();
    return {};
}

void PanierVente::supprimerLigne(int index) {
    if (index < 0 || index >= _lignes.size())
        return;
    _lignes.removeAt(index);
    recalculerEmballages();
}

void PanierVente::vider() {
    _lignes.clear();
    recalculerEmballages();
}

double PanierVente::totalBoisson() const {
    double t = 0;
    for (const LigneVente &l : _lignes)
        t += l.montant();
    return t;
}

void PanierVente::setRendu(int emballageId, const QString &texte) {
    // A blank return is stored as "0", so lireRendus reads it as nothing handed back.
    _rendus[emballageId] = texte.trimmed().isEmpty() ? QStringLiteral("0") : texte;
    lireRendus();
    // The deposit follows what is handed back, so none is charged for packaging returned.
    if (_consignationActive) {
        _consignationTexte = montantGroupe(consignationCalculee());
        _consignationCalculee = true;
    }
}

void PanierVente::setRendusAuto(bool actif) {
    _rendusAuto = actif;
    // With automatic returns on, each row's return equals what it delivered; turning them off puts
    // every return at zero.
    for (const VenteEmballage &r : std::as_const(_embPanier))
        _rendus[r.emballage.id] = actif ? Formatters::quantite(r.qteLivree) : QStringLiteral("0");
    lireRendus();
    if (_consignationActive) {
        _consignationTexte = montantGroupe(consignationCalculee());
        _consignationCalculee = true;
    }
}

QList<VenteEmballage> PanierVente::emballagesNonRendus() const {
    QList<VenteEmballage> r;
    for (const VenteEmballage &e : _embPanier)
        if (e.qteLivree - e.qteRendue > 0)
            r.append(e);
    return r;
}

void PanierVente::setConsignationActive(bool actif) {
    _consignationActive = actif;
    // Turning the deposit on fills in the computed amount. Turning it off stores "0", and
    // consignationSaisie then reads 0 whatever the text.
    _consignationTexte =
        actif ? QString::number(consignationCalculee(), 'f', 0) : QStringLiteral("0");
    _consignationCalculee = actif;
}

double PanierVente::consignationSaisie() const {
    return _consignationActive ? lire(_consignationTexte) : 0.0;
}

double PanierVente::consignationCalculee() const {
    double s = 0;
    for (const VenteEmballage &e : _embPanier)
        s += e.montantConsignation();
    // Rounded to whole FCFA.
    return std::round(s);
}

void PanierVente::reinitialiserEmballages() {
    _rendus.clear();
    construireLignesEmballages();
    _rendusAuto = false;
    _consignationActive = false;
    _consignationTexte = QStringLiteral("0");
    _consignationCalculee = false;
}

void PanierVente::construireLignesEmballages() {
    _embPanier.clear();
    // What was typed for a type not offered now stays: a read that failed offers none, and
    // the rows come back with their returns once it answers. Only rows offered are sold.
    for (const Emballage &e : std::as_const(_emballagesOfferts)) {
        _embPanier.append(VenteEmballage{e, 0.0, 0.0});
        // Returns already typed for a type stay as they are; a type seen for the first time starts
        // at "0".
        if (!_rendus.contains(e.id))
            _rendus.insert(e.id, QStringLiteral("0"));
    }
}

void PanierVente::recalculerEmballages() {
    for (VenteEmballage &r : _embPanier) {
        // Delivered is the sum of the quantities of the lines whose product uses this packaging.
        // For example, lines of 3 and 4 with packaging 2 deliver 7 of it.
        r.qteLivree = 0;
        for (const LigneVente &l : std::as_const(_lignes))
            if (l.produit.emballageId == r.emballage.id)
                r.qteLivree += l.quantite;
        if (_rendusAuto)
            _rendus[r.emballage.id] = Formatters::quantite(r.qteLivree);
    }
    lireRendus();
    if (_consignationActive) {
        const double s = consignationCalculee();
        // A zero deposit is written as a plain "0".
        _consignationTexte = s == 0 ? QStringLiteral("0") : montantGroupe(s);
        _consignationCalculee = true;
    }
}

void PanierVente::lireRendus() {
    for (VenteEmballage &r : _embPanier)
        r.qteRendue = lire(_rendus.value(r.emballage.id));
}
