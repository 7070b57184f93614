#pragma once

#include "models/caisse/arret_historique.h"
#include "models/caisse/caisse_arret_data.h"
#include "models/stock/rapport_stock_ligne.h"
#include "services/base/reponse.h"
#include "services/base/resultat.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class AuthService;
class Connexion;
class DatabaseService;

// The cash register's lock. While a register is being closed, its row of `caisses` names
// the user who closes it (`verrouillee_par`), and every save that takes money into that
// register or pays it out refuses. A money-taking save checks the lock inside its own
// transaction, under a shared lock of the register row (`verifierCaisseLibre`), and the
// lock itself is a conditional update of that row: a lock waits for the sales in flight,
// and no sale can slip in between a closing's totals and the next period. The same read
// refuses new money on a register that is switched off, which no closing page lists.
//
// Its writes act in the name of the user signed in on `auth`, whose account, as stored at
// that moment, must hold the right the screens offer them under.
class CaisseService {
public:
    // What a till write does on its register: records new money there (a sale, a payment, a
    // packaging sale, a drink return, an expense), or reverses a row stored there before.
    enum class Ecriture { Nouvelle, Annulation };

    CaisseService(DatabaseService &db, const AuthService &auth);

    // "Cette caisse est en cours de clôture par <nom>, veuillez patienter." while the
    // register is locked; none when it is free, when the id is none or names no register,
    // or when the read fails (it is then logged). Screens use it to name the holder; saves
    // use verifierCaisseLibre.
    std::optional<QString> caisseVerrouilleeMessage(std::optional<int> caisseId);

    // Locks the register in the signed-in user's name (closing right), waiting for the sales
    // under way on it. Refused with the holder's sentence when it is already locked (by
    // anyone, the same user included).
    Resultat bloquerCaisse(int caisseId);
    // Releases the lock that the signed-in user holds (closing right); another user's lock
    // stays. Refused with the reason when nothing was released.
    Resultat debloquerCaisse(int caisseId);
    // Releases the lock whoever holds it (a workstation that stopped while closing), for the
    // holder or a user whose stored role is super_admin, admin or gerant, with the closing
    // right; refused for anyone else.
    Resultat forcerDeblocageCaisse(int caisseId);

    // Inside a money-taking save's open transaction, before its first write: reads the
    // register row under a shared lock and throws CaisseVerrouilleeException with the lock
    // sentence when it is locked. A new row is also refused (Refus, naming the register)
    // when the register is switched off; a reversal is not, so that what a register took
    // before it was switched off can still be given back. A register id of none is never
    // locked. A failing read throws too, so that the save is refused rather than let through.
    static void verifierCaisseLibre(Connexion &cx, std::optional<int> caisseId, Ecriture ecriture);

    // What a closing counted stays counted. Inside a reversal's open transaction, right after
    // verifierCaisseLibre: throws Refus when a closing of the register that is not cancelled
    // has counted the row stored at `creeLe` (a closing counts the rows stored before its own
    // time), naming the oldest such closing and who made it. Only a register's newest closing
    // can be cancelled, so the message asks to cancel the closings from the newest down to
    // that one first; when the old program made that closing, which is never cancelled, the
    // message says the old program closed the row. `action` and `objet` open it ("Annulation",
    // "cette vente"). The closings are read under a shared lock: one committed while the caller
    // waited on the register row is seen, and none can be cancelled before the caller ends. A
    // register id of none has no closing.
    static void verifierHorsArret(Connexion &cx, std::optional<int> caisseId,
                                  const QVariant &creeLe, const QString &action,
                                  const QString &objet);

    // Every table whose rows of a register (its `caisse_id`, at their `created_at`) make up
    // the register's periods.
    static const QStringList &tablesDesPeriodes();
    // The SQL condition, on the table's own columns, under which a row of one of those tables
    // counts in its register's period (a sale or payment not cancelled, a till expense…).
    static QString ligneComptee(const QString &table);
    // The SQL condition, on the closing `alias`, of a closing this program stored that still
    // counts: not cancelled, not brought by the legacy import (rows imported before the
    // legacy reference was kept carry its marker and no author).
    static QString arretDuProgramme(const QString &alias);
    // The SQL condition, on the closing `alias`, of a closing of the old program: one the legacy
    // import stored (its legacy reference, or its marker and no author) or its mark. What the
    // old program closed stays closed: such a closing is never cancelled, whatever its status.
    static QString arretDeLAncienLogiciel(const QString &alias);
    // Why such a closing is not cancelled, as the cancellation answers and the detail shows it.
    static QString refusArretDeLAncienLogiciel();
    // The status of the mark the legacy import leaves on a register whose legacy sales the old
    // program closed while its closings went to another register: like a closing, it starts
    // the register's next period; it holds no figure, is listed nowhere and is never cancelled.
    static QString statutClotureAncienLogiciel();
    // The SQL condition, on the closing `alias`, of a closing listed with its figures (the
    // closings' history, its totals, the export): not cancelled, not such a mark.
    static QString arretAvecChiffres(const QString &alias);
    // Times are kept to the second: a closing about to be stored at NOW() first waits for the
    // next second when a row of its register was stored in the current one, so that its time
    // separates what it counts from what comes after it. Called under the register's row lock,
    // which holds new rows back.
    static void attendreSecondeSuivante(Connexion &cx, int caisseId);

    // The system totals of the register's open period (since its newest closing that is
    // not cancelled); none with the failure's text when a read fails (logged).
    Reponse<CaisseArretData> getCaisseArret(int caisseId);

    // Stores the closing of the register's open period with its counts, gaps and the stock
    // of every active product, and releases the lock, in one transaction. Refused unless
    // the signed-in user holds the closing right and the register's lock, so a retry after a
    // success stores nothing twice. The counts are amounts, never below zero; the closing
    // names the user as their account is stored.
    Resultat fermerCaisseArret(int caisseId, const QString &caisseNom, const CaisseArretData &data,
                               double cntCarte, double cntCheque, double cntEspeces,
                               double cntMobile, const QString &notes);

    // The closings that are not cancelled, made between the two days inclusive, whose user
    // or typed agent name contains `recherche`; newest first, at most 5000. Empty on failure.
    Reponse<QList<ArretHistorique>> getHistorique(const QString &recherche, const QDate &du,
                                                  const QDate &au);

    // Whether this user may cancel that closing: its creator, or a manager, holding the
    // right to the closing history; never a closing of the old program.
    static bool peutAnnulerArret(const ArretHistorique &arret, int userId,
                                 const std::optional<QString> &role, const QList<int> &permissions);

    // Cancels a closing, which must be the newest one of its register that is not
    // cancelled, for its author or a manager holding the history right; the signed-in user
    // is checked against the account as stored. A closing of the old program is refused
    // (refusArretDeLAncienLogiciel).
    Resultat annulerArret(int arretId);

    // For every active product: the stock at the newest closing that recorded it, what came
    // in, was sold and was withdrawn since, and the stock now. Empty on failure.
    Reponse<QList<RapportStockLigne>> getRapportStockJournalier();

private:
    static QString phraseVerrou(const QVariant &nom);

    DatabaseService &_db;
    const AuthService &_auth;
};
