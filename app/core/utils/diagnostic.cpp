#include "diagnostic.h"

#include "services/database_exception.h"

#include <QDebug>

Q_LOGGING_CATEGORY(lcDb, "korvanel.db")
Q_LOGGING_CATEGORY(lcAuth, "korvanel.auth")
Q_LOGGING_CATEGORY(lcCredentials, "korvanel.credentials")
Q_LOGGING_CATEGORY(lcParametres, "korvanel.parametres")
Q_LOGGING_CATEGORY(lcSauvegarde, "korvanel.sauvegarde")
Q_LOGGING_CATEGORY(lcStock, "korvanel.stock")
Q_LOGGING_CATEGORY(lcAppro, "korvanel.appro")
Q_LOGGING_CATEGORY(lcRapports, "korvanel.rapports")
Q_LOGGING_CATEGORY(lcImpression, "korvanel.impression")
Q_LOGGING_CATEGORY(lcTransferts, "korvanel.transferts")

namespace Diagnostic {

QString texte(const std::exception &e) {
    if (const auto *db = dynamic_cast<const DatabaseException *>(&e))
        return db->message();
    return QString::fromUtf8(e.what());
}

void ligne(Categorie categorie, const QString &texte) {
    qCDebug(categorie).noquote() << texte;
}

} // namespace Diagnostic
