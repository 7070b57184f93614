/*
 * Rebuilds defective-goods withdrawals from their journal movements and sums their amounts.
 * grouper makes one pass to gather the movements under a withdrawal key. A second pass then copies
 * the head line's date, author and status onto each withdrawal.
 */
#include "retrait_defectueux.h"

#include <QHash>

using namespace Qt::StringLiterals;

QList<RetraitDefectueux> RetraitDefectueux::grouper(const QList<StockMouvement> &mouvements) {
    QList<RetraitDefectueux> retraits;
    // Maps each key to its position in retraits, so each withdrawal keeps the place of its
    // first-met line.
    QHash<int, qsizetype> indexParCle;
    for (const StockMouvement &m : mouvements) {
        // Example: movements 7, 8 (retraitId 7) and 9 give keys 7, 7 and 9, so two withdrawals.
        const int cle = m.retraitId.value_or(m.id);
        auto it = indexParCle.constFind(cle);
        if (it == indexParCle.constEnd()) {
            it = indexParCle.insert(cle, retraits.size());
            RetraitDefectueux r;
            r.id = cle;
            retraits.append(r);
        }
        retraits[*it].lignes.append(m);
    }

    for (RetraitDefectueux &r : retraits) {
        const QList<StockMouvement> &lignes = r.lignes;
        // A group is created only together with a line, so it is never empty and constFirst is
        // always valid.
        const StockMouvement *tete = &lignes.constFirst();
        for (const StockMouvement &m : lignes) {
            if (m.id == r.id) {
                tete = &m;
                break;
            }
        }
        r.createdAt = tete->createdAt;
        r.createdBy = tete->createdBy;
        r.userNom = tete->userNom;
        r.statut = tete->statut;
    }
    return retraits;
}

double RetraitDefectueux::montantTotal() const {
    double total = 0.0;
    for (const StockMouvement &m : lignes)
        total += m.montant;
    return total;
}

bool RetraitDefectueux::estAnnule() const {
    return statut == u"annule"_s;
}
