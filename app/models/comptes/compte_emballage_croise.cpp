/*
 * Crosses the packaging count by type. Each owner's quantity list becomes a lookup table, and each
 * returnable type gets one column from those tables. The column and pallet figures add up into the
 * unit count and the total value.
 */
#include "compte_emballage_croise.h"

#include <QHash>

namespace {

// Packaging id -> quantity; a later row of the same id wins.
QHash<int, double> versTable(const QList<CompteEmballage::Quantite> &lignes) {
    QHash<int, double> t;
    for (const CompteEmballage::Quantite &q : lignes)
        t.insert(q.emballageId, q.quantite);
    return t;
}

} // namespace

bool CompteEmballageCroise::estPlastique(const QString &nom) {
    return nom.toLower() == QStringLiteral("plastique");
}

CompteEmballageCroise CompteEmballageCroise::calculer(const CompteEmballage &compte) {
    const QHash<int, double> stock = versTable(compte.stock);
    const QHash<int, double> boisson = versTable(compte.boisson);
    const QHash<int, double> clients = versTable(compte.clients);
    const QHash<int, double> affinite = versTable(compte.affinite);
    CompteEmballageCroise c;
    for (const CompteEmballage::Type &t : compte.emballages) {
        // Only the first type named plastic is kept, with its shop stock. Any later one is dropped
        // from both the columns and the totals.
        if (estPlastique(t.nom)) {
            if (!c.plastique)
                c.plastique = Plastique{t.nom, stock.value(t.id, 0.0)};
            continue;
        }
        Colonne col;
        col.id = t.id;
        col.nom = t.nom;
        col.valeur = t.valeur;
        // A type absent from a list counts 0 there.
        col.stock = stock.value(t.id, 0.0);
        col.boisson = boisson.value(t.id, 0.0);
        col.clients = clients.value(t.id, 0.0);
        col.affinite = affinite.value(t.id, 0.0);
        c.nbUnites += col.total();
        // Stock 10, product 5, customers 3 and partners 2 at a value of 500 give 20 units worth
        // 10000.
        c.valeurTotale += col.total() * col.valeur;
        c.colonnes.append(col);
    }
    c.palettes = compte.palettes;
    for (const CompteEmballage::Palette &p : compte.palettes) {
        c.nbUnites += p.stock;
        c.valeurTotale += p.stock * p.valeur;
    }
    return c;
}
