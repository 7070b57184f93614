#pragma once

#include "services/comptes/comptes_tiers.h"

#include <QList>
#include <QString>

class Connexion;

// The crate counts the legacy import sets from the old program's file: what a customer or a
// partner holds, what the shop holds of a supplier's (sent less returned), the shop's empties.
// Beside each count the import keeps the value it set (for a supplier, the returned count of
// that moment too). A count still at that value has not moved here since: a later run sets it
// from the file again. One that this program moved since (a sale with crates, a hand-back, a
// return, crates sold) is left as the shop made it and told. A count the import never set
// (nothing kept: a row made here, or set before the value was kept) is set from the file, and
// the value kept.
//
// Each runs in the legacy row's transaction and reads the counts under their row locks, in the
// one lock order: the caller has locked the account or the supplier; the holdings come right
// after it, as every writer of holdings takes them; the shop's stock of a type comes last.
class CasiersImportes {
public:
    // A count of the file: the packaging type, its name for the report, the count.
    struct Casier {
        int emballageId = 0;
        QString nom;
        double fichier = 0.0;
    };
    // A count left as this program moved it: what it is here, what the file says.
    struct Laisse {
        QString nom;
        double ici = 0.0;
        double fichier = 0.0;
    };
    // What became of the shop's stock of a type: made with the file's count, set again to a
    // count that differs, already the file's, or left.
    enum class Issue { Cree, Remis, Pareil, Laisse };
    struct Stock {
        Issue issue = Issue::Pareil;
        // The report's line of a stock left; empty otherwise.
        QString ligne;
    };

    // The account's holdings of these types; the caller holds the account's row lock.
    static QList<Laisse> detentions(Connexion &cx, TypeCompte type, int compteId,
                                    const QList<Casier> &casiers);
    // What the supplier sent, its returned count staying as it is; "ici" is what is still out
    // (sent less returned). The caller holds the supplier's row lock.
    static QList<Laisse> fournisseur(Connexion &cx, int fournisseurId, QList<Casier> casiers);
    // The shop's empties of one type.
    static Stock magasin(Connexion &cx, const Casier &casier);

    // The report's line of an account or a supplier whose counts were left, one for all its
    // types; empty when none was.
    static QString ligne(const QString &nom, const QList<Laisse> &laisses);
};
