#pragma once

#include <QString>
#include <QVariant>
#include <optional>

class Connexion;

// The one writer of a supplier's account: the balance (fournisseurs.solde_credit, what the
// shop owes), its entries (fournisseur_transactions), the empties handed back within an
// entry (retour_embf) and the packaging balance (fournisseur_emballages). Every area calls it
// inside its own transaction with the open connection; it throws on any failure. Balances move only
// by relative statements, so that two workstations writing at once lose neither change.
class CompteFournisseur {
public:
    struct Ecriture {
        int fournisseurId = 0;
        // "debit" raises the balance, "paiement" lowers it.
        QString type;
        // Zero or positive.
        double montant = 0.0;
        QString motif;
        // "APPRO-" and an order id for the entries of an order; empty for one typed by hand.
        QString refSource;
        // The author's user id, or none.
        QVariant creePar;
    };

    // An entry already stored.
    struct Entree {
        qint64 id = 0;
        double montant = 0.0;
    };

    // Locks the supplier's row for the rest of the transaction; throws SaisieRefusee when
    // there is no such supplier, so that nothing is stored for it. Taken after any customer
    // or partner account and before any product or packaging stock row.
    static void verrouiller(Connexion &cx, int fournisseurId);

    // Moves the balance by the entry and stores it; the entry's id.
    static qint64 ecrire(Connexion &cx, const Ecriture &ecriture);
    // Moves the balance alone, and stores an entry alone: for the change of an order, whose
    // balance moves by one difference while its entries are rewritten.
    static void deplacerSolde(Connexion &cx, int fournisseurId, double delta);
    static qint64 inscrire(Connexion &cx, const Ecriture &ecriture);

    // The first entry of a type under a reference, read under lock; none when there is none.
    static std::optional<Entree> premiere(Connexion &cx, const QString &refSource,
                                          const QString &type);
    static void modifierMontant(Connexion &cx, qint64 entreeId, double montant);
    static void supprimer(Connexion &cx, qint64 entreeId);
    // The debits of a reference less its other entries: what is still owed on it.
    static double net(Connexion &cx, const QString &refSource);
    // The "paiement" entries of a reference, read under lock: what was paid on it.
    static double paye(Connexion &cx, const QString &refSource);

    // Sets the balance typed in the supplier's form, only while it still is `ancien` (the
    // value the form loaded); throws Refus when another workstation moved it meanwhile.
    static void fixerSolde(Connexion &cx, int fournisseurId, double ancien, double nouveau);

    // Empties handed back within an entry: raises the returned count and stores the return
    // at the packaging type's deposit value of the moment, read under the type's shared lock
    // (shown only; the balance stays). Throws Refus when the type no longer exists. Answers the
    // type's stored name.
    static QString rendreEmballages(Connexion &cx, int fournisseurId, qint64 entreeId,
                                    int emballageId, double quantite, const QString &motif,
                                    const QVariant &creePar);
    // Sets the units of a packaging type still held from the supplier (sent less returned)
    // to `enCours`, the returned count staying as it is, only while the stored units are still
    // `charge` (what the form loaded); throws Refus, nothing written, when another workstation
    // moved them meanwhile or the packaging type no longer exists (read under its shared lock).
    static void fixerEmballagesEnCours(Connexion &cx, int fournisseurId, int emballageId,
                                       int charge, int enCours);

    // Adds packaging units that came with goods (sent) and empties given back (returned).
    static void ajouterEmballages(Connexion &cx, int fournisseurId, int emballageId,
                                  double envoyees, double retournees);
    // Takes them back, neither count going below 0; a count of 0 leaves its column alone.
    static void retirerEmballages(Connexion &cx, int fournisseurId, int emballageId,
                                  double envoyees, double retournees);
};
