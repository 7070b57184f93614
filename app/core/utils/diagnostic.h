#pragma once

#include "models/base/exception_message.h"
#include "services/base/echec_operation.h"
#include "services/base/reponse.h"

class DatabaseException;

#include <QLoggingCategory>
#include <QString>
#include <exception>
#include <type_traits>
#include <utility>

// One logging category per area. The lines keep the texts each area has always written
// ("[DB] …", "✗ recevoirAppro: …"); the category says where they come from and lets a
// workstation silence or raise one area (QT_LOGGING_RULES="korvanel.stock.debug=false").
Q_DECLARE_LOGGING_CATEGORY(lcDb)
Q_DECLARE_LOGGING_CATEGORY(lcAuth)
Q_DECLARE_LOGGING_CATEGORY(lcCredentials)
Q_DECLARE_LOGGING_CATEGORY(lcParametres)
Q_DECLARE_LOGGING_CATEGORY(lcSauvegarde)
Q_DECLARE_LOGGING_CATEGORY(lcStock)
Q_DECLARE_LOGGING_CATEGORY(lcAppro)
Q_DECLARE_LOGGING_CATEGORY(lcFournisseur)
Q_DECLARE_LOGGING_CATEGORY(lcRapports)
Q_DECLARE_LOGGING_CATEGORY(lcImpression)
Q_DECLARE_LOGGING_CATEGORY(lcTransferts)
Q_DECLARE_LOGGING_CATEGORY(lcVente)
Q_DECLARE_LOGGING_CATEGORY(lcComptes)
Q_DECLARE_LOGGING_CATEGORY(lcCaisse)
Q_DECLARE_LOGGING_CATEGORY(lcDonnees)

namespace Diagnostic {

// An area's category, as Q_DECLARE_LOGGING_CATEGORY declares it (lcStock, lcAppro, …).
using Categorie = const QLoggingCategory &(*)();

// The text of a failure: a database error's own message, otherwise what() read as UTF-8.
QString texte(const std::exception &e);

// One debug line of an area.
void ligne(Categorie categorie, const QString &texte);

// Runs a public service operation: its answer, or `echec` after one debug line made of
// `prefixe` and the failure's text (no line when `prefixe` is null). The only place where
// a service turns a failure into its answer.
template <typename T, typename Work>
T repondre(Categorie categorie, const char *prefixe, T echec, Work &&work) {
    try {
        return std::forward<Work>(work)();
    } catch (const std::exception &e) {
        if (prefixe)
            ligne(categorie, QString::fromUtf8(prefixe) + texte(e));
        return echec;
    }
}

// What a screen may say of a failed write: a refusal's own French text (any message-carrying
// exception: a right, a value, a lock), an outcome that could not be learnt, or why the
// database rolled it back (a server out of reach, a table or the database missing, a deadlock
// that outlasted every retry, a lock awaited too long). Empty for any other failure.
EchecOperation pourEcran(const std::exception &e);

// What a page says in place of a list, a count or a sum whose read failed: a refusal's own
// text, the lost server's when the server could not be reached, "Base de données incomplète :
// …" when the server answered that the database or a table is missing, and
// "Chargement impossible." for any other failure.
QString pourLecture(const std::exception &e);

// Runs a public read: its value, or none with pourLecture's text after one debug line made of
// `prefixe` and the failure's text (no line when `prefixe` is null). What lets a page tell a failed
// load from an empty one.
template <typename Work>
auto lire(Categorie categorie, const char *prefixe, Work &&work)
    -> Reponse<std::decay_t<std::invoke_result_t<Work>>> {
    using R = Reponse<std::decay_t<std::invoke_result_t<Work>>>;
    try {
        return R::succes(std::forward<Work>(work)());
    } catch (const std::exception &e) {
        if (prefixe)
            ligne(categorie, QString::fromUtf8(prefixe) + texte(e));
        return R::echec(pourLecture(e));
    }
}

// The texts pourEcran gives, for the services that answer those failures themselves.
QString texteServeurInjoignable();
// What the server said is missing ("Base de données incomplète : la table « … » manque."), or
// empty when the failure is no missing table or database.
QString texteManque(const DatabaseException &e);
QString texteInterblocage();
QString texteAttenteVerrou();

// As above, and keeps in `pourquoi` what the screen may say of the failure; `pourquoi` is
// emptied when the operation starts, so that it always speaks of the last one.
template <typename T, typename Work>
T repondre(Categorie categorie, const char *prefixe, T echec, EchecOperation &pourquoi,
           Work &&work) {
    pourquoi = {};
    try {
        return std::forward<Work>(work)();
    } catch (const std::exception &e) {
        pourquoi = pourEcran(e);
        if (prefixe)
            ligne(categorie, QString::fromUtf8(prefixe) + texte(e));
        return echec;
    }
}

// As repondre, for an operation whose work may refuse with a message for the user
// (ExceptionMessage, raised inside its transaction so that nothing stays written): the
// refusal is answered by `refus(message)`, without a debug line. A refused number and an
// outcome that could not be learnt are answered by `refus` too, with what pourEcran says.
template <typename T, typename Refus, typename Work>
T repondreRefus(Categorie categorie, const char *prefixe, T echec, Refus &&refus, Work &&work) {
    try {
        return std::forward<Work>(work)();
    } catch (const ExceptionMessage &e) {
        return std::forward<Refus>(refus)(e.message());
    } catch (const std::exception &e) {
        if (prefixe)
            ligne(categorie, QString::fromUtf8(prefixe) + texte(e));
        const EchecOperation pourquoi = pourEcran(e);
        if (!pourquoi.message.isEmpty())
            return std::forward<Refus>(refus)(pourquoi.message);
        return echec;
    }
}

} // namespace Diagnostic
