/*
 * Supplies the login screen with the active accounts to choose from and the shop's name and logo.
 * Both methods use the shared DatabaseService instance. Each answers nullopt when the base is not
 * connected or the query throws, and logs the failure with qDebug.
 */
#include "login_donnees_service.h"

#include "models/row_reader.h"
#include "services/database_service.h"

#include <QDebug>

using namespace Qt::StringLiterals;

std::optional<QList<UtilisateurChoix>> LoginDonneesService::utilisateursActifs() const {
    DatabaseService &db = DatabaseService::instance();
    if (!db.connecte())
        return std::nullopt;
    try {
        const QueryResult r =
            db.query(u"SELECT login, nom, prenom FROM utilisateurs "
                     u"WHERE role <> 'super_admin' AND actif = 1 ORDER BY nom, prenom"_s);
        QList<UtilisateurChoix> liste;
        liste.reserve(r.rows.size());
        for (const Row &row : r.rows) {
            const QString login = RowReader::text(row, u"login"_s);
            // "prenom nom" is trimmed, so a missing first name leaves no leading space. When both
            // are empty, the login is shown instead.
            const QString nom =
                (RowReader::text(row, u"prenom"_s) + u' ' + RowReader::text(row, u"nom"_s))
                    .trimmed();
            liste.append({login, nom.isEmpty() ? login : nom});
        }
        return liste;
    } catch (const std::exception &e) {
        // Not shown: the form stays usable with a typed identifier.
        qDebug().noquote() << "[AUTH] Liste des utilisateurs indisponible : " << e.what();
        return std::nullopt;
    }
}

std::optional<IdentiteCave> LoginDonneesService::nomEtLogoCave() const {
    DatabaseService &db = DatabaseService::instance();
    if (!db.connecte())
        return std::nullopt;
    try {
        // Only one caves row is read. An empty table answers nullopt, the same as a failure.
        const QueryResult r = db.query(u"SELECT nom, logo_url FROM caves LIMIT 1"_s);
        if (r.isEmpty())
            return std::nullopt;
        return IdentiteCave{RowReader::text(r.first(), u"nom"_s),
                            RowReader::text(r.first(), u"logo_url"_s)};
    } catch (const std::exception &e) {
        qDebug().noquote() << "[AUTH] Nom de la cave indisponible : " << e.what();
        return std::nullopt;
    }
}
