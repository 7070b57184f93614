#pragma once

#include "query_result.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>
#include <memory>

struct ParametresConnexion {
    QString hote = QStringLiteral("127.0.0.1");
    int port = 3306;
    QString utilisateur = QStringLiteral("korvanel_user");
    QString motDePasse;
    QString base = QStringLiteral("korvanel");
    int delaiConnexionSecondes = 5;
    int delaiRequeteSecondes = 10;
};

// One open connection to the server, with the statements already prepared on it, so a
// statement sent again costs one round trip. Not copyable; closed when destroyed.
class Connexion {
public:
    explicit Connexion(const ParametresConnexion &parametres);
    ~Connexion();
    Connexion(const Connexion &) = delete;
    Connexion &operator=(const Connexion &) = delete;

    // Opens the connection; on failure the error's text is returned and nothing is open.
    QString ouvrir();

    // Runs one statement with `:name` values. Throws DatabaseException.
    QueryResult query(const QString &sql, const QVariantMap &valeurs = {});

    // True when the server has already closed this idle connection (seen on the socket
    // without a round trip), so a statement sent now would surely not run.
    bool estRompue() const;

private:
    struct Preparee {
        QSqlQuery query;
        QStringList noms;
    };
    Preparee &preparer(const QString &sql);
    QueryResult lire(QSqlQuery &q);
    QueryResult executerTexte(const QString &sql);

    QString _nom;
    QSqlDatabase _db;
    QHash<QString, std::shared_ptr<Preparee>> _preparees;
};
