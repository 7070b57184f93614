/*
 * Defines the per-area logging categories and turns a caught exception into text a user may read.
 * Each check goes from the most specific case to the least: a message-carrying refusal, then an
 * outcome that could not be learnt, then the kind of database error, then a generic text.
 * pourEcran answers empty for what it cannot explain, while pourLecture always answers something.
 * The header's repondre and lire templates call these on every failure.
 */
#include "diagnostic.h"

#include "core/utils/etat_serveur.h"
#include "services/base/database_exception.h"

#include <QDebug>

// These category strings are the names QT_LOGGING_RULES uses to silence or raise one area.
Q_LOGGING_CATEGORY(lcDb, "korvanel.db")
Q_LOGGING_CATEGORY(lcAuth, "korvanel.auth")
Q_LOGGING_CATEGORY(lcCredentials, "korvanel.credentials")
Q_LOGGING_CATEGORY(lcParametres, "korvanel.parametres")
Q_LOGGING_CATEGORY(lcSauvegarde, "korvanel.sauvegarde")
Q_LOGGING_CATEGORY(lcStock, "korvanel.stock")
Q_LOGGING_CATEGORY(lcAppro, "korvanel.appro")
Q_LOGGING_CATEGORY(lcFournisseur, "korvanel.fournisseur")
Q_LOGGING_CATEGORY(lcRapports, "korvanel.rapports")
Q_LOGGING_CATEGORY(lcImpression, "korvanel.impression")
Q_LOGGING_CATEGORY(lcTransferts, "korvanel.transferts")
Q_LOGGING_CATEGORY(lcVente, "korvanel.vente")
Q_LOGGING_CATEGORY(lcComptes, "korvanel.comptes")
Q_LOGGING_CATEGORY(lcCaisse, "korvanel.caisse")
Q_LOGGING_CATEGORY(lcDonnees, "korvanel.donnees")

namespace Diagnostic {

QString texte(const std::exception &e) {
    // A database error's own message is preferred over what().
    if (const auto *db = dynamic_cast<const DatabaseException *>(&e))
        return db->message();
    if (const auto *m = dynamic_cast<const ExceptionMessage *>(&e))
        return m->message();
    return QString::fromUtf8(e.what());
}

QString texteServeurInjoignable() {
    return QStringLiteral("Serveur de base de données injoignable : rien n'a été enregistré.");
}

QString texteManque(const DatabaseException &e) {
    if (e.tableManquante())
        return EtatServeur::texteTableManquante(e.nomManquant());
    if (e.baseManquante())
        return EtatServeur::texteBaseManquante(e.nomManquant());
    // An empty answer means neither kind; callers test isEmpty before moving on to the next check.
    return QString();
}

QString texteInterblocage() {
    return QStringLiteral("Opération refusée après plusieurs conflits avec un autre poste : rien "
                          "n'a été enregistré.");
}

QString texteAttenteVerrou() {
    return QStringLiteral("Opération refusée : un autre poste retient les mêmes données depuis "
                          "trop longtemps ; rien n'a été enregistré.");
}

EchecOperation pourEcran(const std::exception &e) {
    // Refusals (a right, a value, a row gone) carry their own French text.
    if (const auto *refus = dynamic_cast<const ExceptionMessage *>(&e))
        return {false, refus->message()};
    // This is the only case that returns true as the first field.
    if (dynamic_cast<const ResultatIncertainException *>(&e))
        return {true, ResultatIncertainException::texte()};
    // The transaction was rolled back whole (or never began): nothing of it is stored.
    if (const auto *db = dynamic_cast<const DatabaseException *>(&e)) {
        if (db->serveurInjoignable())
            return {false, texteServeurInjoignable()};
        if (const QString manque = texteManque(*db); !manque.isEmpty())
            return {false, manque + QStringLiteral(" Rien n'a été enregistré.")};
        if (db->interblocage())
            return {false, texteInterblocage()};
        if (db->attenteVerrouDepassee())
            return {false, texteAttenteVerrou()};
    }
    // Any other failure gives a default EchecOperation. repondreRefus reads its empty message as
    // "nothing to say" and answers `echec`.
    return {};
}

QString pourLecture(const std::exception &e) {
    if (const auto *refus = dynamic_cast<const ExceptionMessage *>(&e))
        return refus->message();
    if (const auto *db = dynamic_cast<const DatabaseException *>(&e)) {
        if (db->serveurInjoignable())
            return EtatServeur::texteChargementImpossible();
        // A missing table or database is told as such: the server answered.
        if (const QString manque = texteManque(*db); !manque.isEmpty())
            return manque;
    }
    // Reached for exceptions outside both families, and for database errors such as a deadlock or
    // a lock wait, which a read does not tell apart.
    return QStringLiteral("Chargement impossible.");
}

void ligne(Categorie categorie, const QString &texte) {
    // noquote keeps the text free of the quotes and escapes that QDebug adds around a QString.
    qCDebug(categorie).noquote() << texte;
}

} // namespace Diagnostic
