/*
 * Holds the cart lines and, per product id, the texts their quantity and price fields show, plus
 * which products were typed into since their texts were last written. The saisir* methods store
 * raw text and update the line where the text allows. The quitter* methods re-read the text only
 * for fields that were typed into, then write a formatted value back through set*, which also
 * clears the mark. The index passed everywhere is a position in _lignes and is checked by valide.
 */
#include "screens/fournisseur/modele_panier_commande.h"

#include "core/utils/formatters.h"
#include "core/utils/montant_formatter.h"

#include <algorithm>

// The comma is turned into a point before parsing: "2,5" gives 2.5, while "" or "abc" gives 0.
double ModelePanierCommande::lireQuantite(const QString &texte) {
    bool ok = false;
    const double v = QString(texte).replace(u',', u'.').trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

// Summed as quantity × unit price per line, with no rounding.
double ModelePanierCommande::total() const {
    double t = 0.0;
    for (const Ligne &l : _lignes)
        t += l.quantite * l.prixUnitaire;
    return t;
}

QString ModelePanierCommande::texteQuantite(int index) const {
    return valide(index) ? _qteCtrls.value(produitDe(index)) : QString();
}

QString ModelePanierCommande::textePrix(int index) const {
    return valide(index) ? _prixCtrls.value(produitDe(index)) : QString();
}

// Merges into the first line with the same product id: a quantity of 3 plus q = 2 gives 5. Only
// later lines of that product are left as they are.
void ModelePanierCommande::ajouter(const StockProduit &produit, double q, double prix) {
    for (int i = 0; i < _lignes.size(); ++i) {
        if (_lignes[i].produit.id != produit.id)
            continue;
        // The new price replaces the old one, also when it is 0.
        setQuantite(i, _lignes[i].quantite + q);
        setPrix(i, prix);
        return;
    }
    ajouterTelle(produit, q, prix);
}

void ModelePanierCommande::ajouterTelle(const StockProduit &produit, double q, double prix,
                                        int ligneId) {
    // The texts inserted replace the product's, and the typed marks are cleared, so leaving a
    // field no longer re-reads older typing.
    _lignes.append({produit, q, prix, ligneId});
    _qteCtrls.insert(produit.id, Formatters::quantite(q));
    _prixCtrls.insert(produit.id, Formatters::nombre(prix));
    _qteSaisies.remove(produit.id);
    _prixSaisis.remove(produit.id);
}

void ModelePanierCommande::setQuantite(int index, double x) {
    if (!valide(index))
        return;
    _lignes[index].quantite = x;
    // The text is rewritten only when the product already has an entry; this method never creates
    // one.
    if (_qteCtrls.contains(produitDe(index)))
        _qteCtrls[produitDe(index)] = Formatters::quantite(x);
    _qteSaisies.remove(produitDe(index));
}

void ModelePanierCommande::setPrix(int index, double x) {
    if (!valide(index))
        return;
    _lignes[index].prixUnitaire = x;
    if (_prixCtrls.contains(produitDe(index)))
        _prixCtrls[produitDe(index)] = Formatters::nombre(x);
    _prixSaisis.remove(produitDe(index));
}

void ModelePanierCommande::saisirQuantite(int index, const QString &texte) {
    if (!valide(index))
        return;
    // operator[] creates the entry if the product has none.
    _qteCtrls[produitDe(index)] = texte;
    _qteSaisies.insert(produitDe(index));
    const double q = lireQuantite(texte);
    // A text reading as 0 or unreadable leaves the line's quantity as it was, so clearing the
    // field to retype keeps the old value meanwhile.
    if (q > 0)
        _lignes[index].quantite = q;
}

void ModelePanierCommande::saisirPrix(int index, const QString &texte) {
    if (!valide(index))
        return;
    _prixCtrls[produitDe(index)] = texte;
    _prixSaisis.insert(produitDe(index));
    // Unlike quantity, any parsed value replaces the price.
    _lignes[index].prixUnitaire = MontantFormatter::parse(texte);
}

void ModelePanierCommande::quitterQuantite(int index) {
    if (!valide(index) || !_qteSaisies.contains(produitDe(index)))
        return;
    // texteQuantite returns the raw text stored while typing.
    const double q = lireQuantite(texteQuantite(index));
    // Left at 0, empty or unreadable: the line keeps its quantity.
    setQuantite(index, q > 0 ? q : _lignes[index].quantite);
}

void ModelePanierCommande::quitterPrix(int index) {
    if (valide(index) && _prixSaisis.contains(produitDe(index)))
        setPrix(index, MontantFormatter::parse(textePrix(index)));
}

void ModelePanierCommande::supprimer(int index) {
    if (!valide(index))
        return;
    const int produit = produitDe(index);
    _lignes.removeAt(index);
    // Another line of the product still shows these fields: they stay, so that leaving
    // one of them never reads an empty price as 0.
    const bool encore = std::any_of(_lignes.cbegin(), _lignes.cend(),
                                    [produit](const Ligne &l) { return l.produit.id == produit; });
    if (!encore) {
        _qteCtrls.remove(produit);
        _prixCtrls.remove(produit);
        _qteSaisies.remove(produit);
        _prixSaisis.remove(produit);
    }
}

// Lines, texts and typed marks are all dropped together, so no field text outlives its product.
void ModelePanierCommande::vider() {
    _lignes.clear();
    _qteCtrls.clear();
    _prixCtrls.clear();
    _qteSaisies.clear();
    _prixSaisis.clear();
}
