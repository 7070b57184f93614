#pragma once

#include "models/base/row_reader.h"
#include "models/stock/emballage.h"

#include <QList>
#include <QMap>
#include <QVariantMap>
#include <optional>
#include <utility>

class Connexion;
class DatabaseService;

// Account customers (clients) and partner accounts (clients_affinite) keep the same
// things: a balance (`solde`, above 0 owed to the shop), a deposit (`consigne`) and the
// packaging units they hold, one row per packaging type.
enum class TypeCompte { Client, Affinite };

// A number that an edit dialog changed: the value it loaded and the value typed.
struct ValeurModifiee {
    double ancien = 0.0;
    double nouveau = 0.0;
};
using MontantModifie = ValeurModifiee;

// A text an edit dialog changed: the value it loaded and the value typed. No loaded value
// writes the text as typed (a new account, a caller that loaded nothing).
struct TexteModifie {
    std::optional<QString> ancien;
    QString nouveau;
};

// What the account dialog saves, in one go: for an edit only what the user changed, each
// with the value loaded, so that nothing another workstation recorded meanwhile is undone.
struct SaisieCompte {
    // Identity column (nom, telephone, adresse, type_client) -> its text.
    QMap<QString, TexteModifie> identite;
    std::optional<MontantModifie> solde;
    std::optional<MontantModifie> consigne;
    // Packaging id -> the count loaded and the one typed.
    QMap<int, ValeurModifiee> emballages;
};

// The balance and deposit stored after an edit.
struct SoldesCompte {
    double solde = 0.0;
    double consigne = 0.0;
};

// The one writer of account balances, deposits and held packaging, for both kinds of
// account. Every area (sales, payments, packaging sales, returns, the account screens)
// calls it inside its own transaction with the open connection; the writers throw, and
// balances move only by relative updates unless an edit changes them on purpose.
class ComptesTiers {
public:
    // Locks the account's row until the transaction ends, so that it cannot be removed
    // under a sale. Throws ExceptionMessage when the account does not exist.
    static void verrouiller(Connexion &cx, TypeCompte type, int id);

    // The account's balance and deposit, read under lock until the transaction ends.
    // Throws ExceptionMessage when the account does not exist.
    static SoldesCompte lireSoldes(Connexion &cx, TypeCompte type, int id);

    // Lock order: an account's holdings come right after the account (which the caller has
    // locked), before the supplier account, the products, the packaging types and the stock.
    // Gives the account a row of each of these packaging types (at 0 when it held none) and
    // locks each by its primary key, the account and the type, all in one statement: the row
    // alone is locked, no gap beside it, so that another account's sale, payment or dialog on
    // the same types neither waits on these rows nor holds one that this one waits on. A row
    // inserted later, or a range of rows locked, would hold or wait on the gap between two
    // accounts' rows: one workstation waiting there under the products or the stock it holds,
    // another waiting for those under its own holdings, is a deadlock. Answers packaging id ->
    // quantity held.
    static QMap<int, double> detentionsVerrouillees(Connexion &cx, TypeCompte type, int id,
                                                    const QList<int> &emballageIds);

    // A sale's holdings, at the same step of the lock order as detentionsVerrouillees and in
    // one statement too: makes and locks the account's rows of these packaging types and adds
    // each entry (delivered minus returned, negative when more came back); an entry of 0 makes
    // no row.
    static void ajouterDetentions(Connexion &cx, TypeCompte type, int id,
                                  const QMap<int, double> &deltas);

    // The quantity held of one packaging type, its row locked by its key; none when the
    // account has no row of it, and none is made.
    static std::optional<double> detentionVerrouillee(Connexion &cx, TypeCompte type, int id,
                                                      int emballageId);

    // Moves the balance and the deposit by the given amounts (nothing runs for two zeros).
    static void mouvement(Connexion &cx, TypeCompte type, int id, double deltaSolde,
                          double deltaConsigne);

    // An account's part of a sale besides its holdings (ajouterDetentions), each amount
    // counting only when above 0: the balance moves by + resteCredit - versCompte +
    // avoirUtilise - detteReglee and the deposit rises by consignation.
    static void appliquerVente(Connexion &cx, TypeCompte type, int id, double versCompte,
                               double consignation, double resteCredit, double detteReglee,
                               double avoirUtilise);

    // Adds `delta` (which may be negative) to the held quantity of one packaging type, whose
    // row detentionsVerrouillees made and locked; throws std::logic_error when there is none.
    static void ajouterEmballage(Connexion &cx, TypeCompte type, int id, int emballageId,
                                 double delta);

    // Lowers the held quantity of one packaging type by `quantite`, never below 0 (goods
    // that come back need not have left with this account); no row, nothing changes.
    // Answers the quantity the holding actually went down by.
    static double retirerEmballageBorne(Connexion &cx, TypeCompte type, int id, int emballageId,
                                        double quantite);

    // The holdings an edit dialog changed, packaging id -> the count it loaded and the one
    // typed: each is written only while the stored count is still the loaded one, the account
    // locked first and the changed holdings made and locked as detentionsVerrouillees does; a
    // holding left as loaded is not touched. Throws SaisieRefusee for a
    // quantity not finite or out of the column's range, or a packaging type that does not
    // exist, and ExceptionMessage when the account is gone or a count moved meanwhile.
    static void modifierEmballages(Connexion &cx, TypeCompte type, int id,
                                   const QMap<int, ValeurModifiee> &quantites);

    // An edit of the balance and deposit, written only for the amounts that changed and
    // only when the stored amount is still the one the dialog loaded. Throws
    // ExceptionMessage when the account is gone or another workstation moved the amount
    // meanwhile, SaisieRefusee for an amount not finite or out of the column's range.
    // Answers the amounts stored afterwards.
    static SoldesCompte modifierSoldes(Connexion &cx, TypeCompte type, int id,
                                       const std::optional<MontantModifie> &solde,
                                       const std::optional<MontantModifie> &consigne);

    // Creates (no id) or edits an account with its holdings. Identity texts are stored trimmed;
    // a blank name, a blank price type or a text longer than its column is refused
    // (SaisieRefusee). An edit writes a changed identity field only while its stored value is
    // still the one loaded (a customer's name read whole, first name and name, as the dialog
    // shows it; writing it empties the first name), the amounts as modifierSoldes and the
    // holdings as modifierEmballages; a new account takes the typed amounts (0 when none).
    // Throws, ExceptionMessage for a refusal, the caller's transaction then writing nothing.
    // Answers the id and the amounts stored.
    static std::pair<int, SoldesCompte>
    enregistrer(Connexion &cx, TypeCompte type, std::optional<int> id, const SaisieCompte &saisie);

    // Removes the account and its holdings; throws ExceptionMessage when its balance,
    // deposit or holdings are not zero. An account that does not exist is left as is.
    static void supprimer(Connexion &cx, TypeCompte type, int id);

    // Reads, through the database service.
    // The packaging types that accounts can hold and the counter sales hand out
    // (TypesEmballage::detenable), in name order.
    static QList<Emballage> emballagesDetenables(DatabaseService &db);
    // Packaging id -> quantity held by one account, every packaging type.
    static QMap<int, double> emballagesDetenus(DatabaseService &db, TypeCompte type, int id);
    // Every account's holdings of active packaging of type "emballage": one row per account,
    // client_id and detentions (read by DetentionsCompte).
    static QList<Row> toutesLesDetentions(DatabaseService &db, TypeCompte type);
};
