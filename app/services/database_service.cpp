#include "database_service.h"

#include "core/utils/diagnostic.h"
#include "core/utils/installation_settings.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSettings>

namespace {

// Statements that only read: sending one again can change nothing.
bool estLecture(const QString &sql) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\(\\s*)*(SELECT|SHOW|DESCRIBE|DESC|EXPLAIN|WITH)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

} // namespace

DatabaseService &DatabaseService::instance() {
    // Never destroyed: the connection is closed with the application instead, while the
    // SQL driver it belongs to still exists.
    static DatabaseService *service = [] {
        auto *s = new DatabaseService;
        qAddPostRoutine([] { DatabaseService::instance()._fermer(); });
        return s;
    }();
    return *service;
}

DatabaseService::DatabaseService() {
    const InstallationSettings s = InstallationSettings::load();
    _motDePasse = s.dbDefaultPassword;
    _parametres.port = s.dbPort;
}

void DatabaseService::setParametres(const ParametresConnexion &parametres) {
    _parametres = parametres;
    _hote = parametres.hote;
    _motDePasse = parametres.motDePasse;
    _fermer();
}

ParametresConnexion DatabaseService::_parametresPour(const QString &hote) const {
    ParametresConnexion p = _parametres;
    p.hote = hote;
    p.motDePasse = _motDePasse;
    return p;
}

void DatabaseService::init(const std::optional<QString> &motDePasse) {
    if (motDePasse && !motDePasse->isEmpty())
        _motDePasse = *motDePasse;
    const QString hote = QSettings().value(QStringLiteral("server_host")).toString().trimmed();
    _hote = hote.isEmpty() ? QStringLiteral("127.0.0.1") : hote;
    _connecter();
}

void DatabaseService::_connecter() {
    auto cx = std::make_unique<Connexion>(_parametresPour(_hote));
    const QString erreur = cx->ouvrir();
    if (erreur.isEmpty()) {
        _connexion = std::move(cx);
        _connecte = true;
        Diagnostic::ligne(lcDb, QStringLiteral("[DB] Connecté à %1:%2/%3")
                                    .arg(_hote)
                                    .arg(_parametres.port)
                                    .arg(_parametres.base));
    } else {
        _connexion.reset();
        _connecte = false;
        Diagnostic::ligne(lcDb, QStringLiteral("[DB] Connexion échouée : ") + erreur);
    }
}

Connexion &DatabaseService::_connexionActive() {
    if (_connexion && _connecte && !_connexion->estRompue())
        return *_connexion;
    _connecte = false;
    _connecter();
    if (_connexion && _connecte)
        return *_connexion;
    throw BaseInaccessibleException(_hote);
}

void DatabaseService::_fermer() {
    _connexion.reset();
    _connecte = false;
}

QueryResult DatabaseService::query(const QString &sql, const QVariantMap &valeurs) {
    if (_profondeurTransaction > 0) {
        // Inside an open transaction a statement belongs to it: no reconnection, no retry.
        return _connexion->query(sql, valeurs);
    }
    Connexion &cx = _connexionActive();
    try {
        return cx.query(sql, valeurs);
    } catch (const DatabaseException &e) {
        // A write that may have reached the server is never sent again: it could book a
        // sale, a payment or a stock change twice. Reads, and statements that surely did
        // not run, get one more try on a new connection.
        const bool lecture = estLecture(sql);
        if (!lecture && (e.peutAvoirTourne() || !e.erreurClient())) {
            if (e.erreurClient())
                _fermer();
            throw;
        }
        _fermer();
        return _connexionActive().query(sql, valeurs);
    }
}

Connexion &DatabaseService::_debutTransaction() {
    Connexion &cx = _connexionActive();
    try {
        cx.query(QStringLiteral("START TRANSACTION"));
    } catch (const DatabaseException &e) {
        if (e.erreurClient())
            _fermer();
        throw;
    }
    ++_profondeurTransaction;
    _condamnee = false;
    _echecsAuDebut = cx.nbEchecs();
    return cx;
}

void DatabaseService::_validerTransaction(Connexion &cx) {
    if (_condamnee || cx.nbEchecs() != _echecsAuDebut)
        throw EtapeEchoueeException();
    cx.query(QStringLiteral("COMMIT"));
    --_profondeurTransaction;
}

void DatabaseService::_annulerTransaction(Connexion &cx) {
    --_profondeurTransaction;
    try {
        cx.query(QStringLiteral("ROLLBACK"));
    } catch (const DatabaseException &) {
        // Dropping the connection makes the server roll the transaction back itself.
        _fermer();
    }
}

void DatabaseService::configurerHote(const QString &hote) {
    const QString h = hote.trimmed();
    QSettings().setValue(QStringLiteral("server_host"), h);
    _hote = h;
    _fermer();
    _connecter();
    emit changed();
}

std::optional<QString> DatabaseService::testerConnexion(const QString &hote) {
    Connexion cx(_parametresPour(hote.trimmed()));
    QString erreur = cx.ouvrir();
    if (erreur.isEmpty()) {
        try {
            cx.query(QStringLiteral("SELECT 1"));
        } catch (const DatabaseException &e) {
            erreur = e.message();
        }
    }
    if (erreur.isEmpty())
        return std::nullopt;
    return erreur;
}
