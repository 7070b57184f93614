#include "database_service.h"

#include "core/utils/diagnostic.h"
#include "core/utils/etat_serveur.h"
#include "core/utils/installation_settings.h"
#include "core/utils/paths.h"
#include "services/base/liste_sql.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSettings>
#include <QThread>
#include <QUuid>
#include <initializer_list>

namespace {

// The statement's first word, past spaces and opening brackets. Read by hand, without a
// pattern match: it runs before every statement.
QStringView motDeTete(const QString &sql) {
    qsizetype debut = 0;
    while (debut < sql.size() && (sql.at(debut).isSpace() || sql.at(debut) == u'('))
        ++debut;
    qsizetype fin = debut;
    while (fin < sql.size() && (sql.at(fin).isLetterOrNumber() || sql.at(fin) == u'_'))
        ++fin;
    return QStringView(sql).sliced(debut, fin - debut);
}

bool estUnDe(QStringView mot, std::initializer_list<QLatin1String> mots) {
    for (const QLatin1String m : mots)
        if (mot.compare(m, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Statements that only read: sending one again can change nothing.
bool estLecture(QStringView mot) {
    return estUnDe(mot, {QLatin1String("SELECT"), QLatin1String("SHOW"), QLatin1String("DESCRIBE"),
                         QLatin1String("DESC"), QLatin1String("EXPLAIN"), QLatin1String("WITH")});
}

// Statements that change rows: outside a transaction each runs as one of its own.
bool estEcriture(QStringView mot) {
    return estUnDe(mot, {QLatin1String("INSERT"), QLatin1String("UPDATE"), QLatin1String("DELETE"),
                         QLatin1String("REPLACE")});
}

} // namespace

DatabaseService::DatabaseService() {
    const InstallationSettings s = InstallationSettings::load();
    _motDePasse = s.dbDefaultPassword;
    _parametres.port = s.dbPort;
    _parametres.autoriteTls = Paths::tlsAuthorityFile();
}

DatabaseService::~DatabaseService() {
    _abandonnerOuverture();
}

void DatabaseService::setParametres(const ParametresConnexion &parametres) {
    _abandonnerOuverture();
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
    _abandonnerOuverture();
    if (motDePasse && !motDePasse->isEmpty())
        _motDePasse = *motDePasse;
    const QString hote = QSettings().value(QStringLiteral("server_host")).toString().trimmed();
    _hote = hote.isEmpty() ? QStringLiteral("127.0.0.1") : hote;
    _fermer();
    // The handshake (TLS on the shop's network) takes round trips that the window need not
    // wait for: the sign-in screen shows while it runs, and the first statement waits.
    _ouverture = std::async(std::launch::async, [this, p = _parametresPour(_hote)] {
        Ouverture o = _ouvrir(p);
        QMetaObject::invokeMethod(
            this, [this] { _adopterOuverture(true); }, Qt::QueuedConnection);
        return o;
    });
}

DatabaseService::Ouverture DatabaseService::_ouvrir(const ParametresConnexion &parametres) {
    Ouverture o;
    o.connexion = std::make_unique<Connexion>(parametres);
    o.erreur = o.connexion->ouvrir();
    o.code = o.connexion->codeOuverture();
    if (o.erreur.isEmpty())
        _purgerOperations(*o.connexion);
    else
        o.connexion.reset();
    return o;
}

void DatabaseService::_connecter() {
    _retenir(_ouvrir(_parametresPour(_hote)));
}

void DatabaseService::_retenir(Ouverture ouverture) {
    _codeOuverture = ouverture.code;
    if (ouverture.connexion) {
        _connexion = std::move(ouverture.connexion);
        _connecte = true;
        // Opened on the program's database: it is there.
        EtatServeur::instance().signalerBaseOuverte();
        Diagnostic::ligne(lcDb, QStringLiteral("[DB] Connecté à %1:%2/%3")
                                    .arg(_hote)
                                    .arg(_parametres.port)
                                    .arg(_parametres.base));
    } else {
        _connexion.reset();
        _connecte = false;
        Diagnostic::ligne(lcDb, QStringLiteral("[DB] Connexion échouée : ") + ouverture.erreur);
    }
}

void DatabaseService::_adopterOuverture(bool notifier) {
    if (!_ouverture.valid())
        return;
    _retenir(_ouverture.get());
    _constater(_connecte ? std::exception_ptr() : _echecConnexion());
    if (notifier)
        emit changed();
    else
        // The caller is in the middle of a statement: listeners that read or redraw come after.
        QMetaObject::invokeMethod(
            this, [this] { emit changed(); }, Qt::QueuedConnection);
}

void DatabaseService::_abandonnerOuverture() {
    if (_ouverture.valid())
        _ouverture.get();
}

void DatabaseService::_purgerOperations(Connexion &cx) {
    // Operation records only serve while an answer may still be awaited. The old ones are
    // found by a plain read and deleted by key, so the purge never waits on the record of
    // a transaction still open on another workstation.
    try {
        const QueryResult vieilles =
            cx.query(QStringLiteral("SELECT id FROM operations_validees "
                                    "WHERE created_at < NOW() - INTERVAL 1 DAY LIMIT 500"));
        if (vieilles.isEmpty())
            return;
        QVariantList vieux;
        for (const Row &row : vieilles.rows)
            vieux << row.value(QStringLiteral("id"));
        QVariantMap ids;
        cx.query(QStringLiteral("DELETE FROM operations_validees WHERE id IN (") +
                     ListeSql::marques(vieux, QStringLiteral("i"), ids) + QLatin1Char(')'),
                 ids);
    } catch (const DatabaseException &e) {
        Diagnostic::ligne(lcDb,
                          QStringLiteral("[DB] Purge des opérations impossible : ") + e.message());
    }
}

Connexion &DatabaseService::_connexionActive(bool verifier) {
    if (_ouverture.valid()) {
        // The first connection, still being opened: its outcome is the answer, without a
        // second attempt right after a failed one.
        _adopterOuverture(false);
        if (_connexion && _connecte)
            return *_connexion;
        std::rethrow_exception(_echecConnexion());
    }
    if (_connexion && _connecte && !(verifier && _connexion->estRompue()))
        return *_connexion;
    _connecte = false;
    _connecter();
    if (_connexion && _connecte)
        return *_connexion;
    std::rethrow_exception(_echecConnexion());
}

std::exception_ptr DatabaseService::_echecConnexion() const {
    if (_codeOuverture == 1049) // ER_BAD_DB_ERROR
        return std::make_exception_ptr(BaseAbsenteException(_parametres.base));
    return std::make_exception_ptr(BaseInaccessibleException(_hote));
}

void DatabaseService::_fermer() {
    _connexion.reset();
    _connecte = false;
}

void DatabaseService::_constater(std::exception_ptr echec) {
    EtatServeur &etat = EtatServeur::instance();
    if (!echec) {
        etat.signalerReponse();
        if (!etat.tablesManquantes().isEmpty())
            _chercherTablesManquantes();
        return;
    }
    bool injoignable = false;
    try {
        std::rethrow_exception(echec);
    } catch (const DatabaseException &e) {
        // The server answered: the base is incomplete, the network is fine.
        if (e.tableManquante()) {
            etat.signalerTableManquante(e.nomManquant());
            return;
        }
        if (e.baseManquante()) {
            // A connection whose database was dropped stays without one even once it is
            // made again: the next statement opens a new connection, which tells.
            _fermer();
            etat.signalerBaseManquante(_parametres.base);
            return;
        }
        // Without a connection left (a COMMIT whose outcome could not be read back, say),
        // the server is out of reach too.
        injoignable = e.serveurInjoignable() || !_connecte;
        if (const auto *b = dynamic_cast<const BaseInaccessibleException *>(&e))
            Diagnostic::ligne(lcDb, QStringLiteral("[DB] Serveur injoignable : ") + b->hote());
    } catch (...) {
        // A refusal of the work itself: its statements were answered.
    }
    if (injoignable)
        etat.signalerInjoignable();
    else
        etat.signalerReponse();
}

void DatabaseService::_chercherTablesManquantes() {
    if (!_connexion || !_connecte || _profondeurTransaction > 0)
        return;
    try {
        // Names only: the server need not open the tables to list them.
        const QueryResult r = _connexion->query(
            QStringLiteral("SELECT table_name AS nom FROM information_schema.tables "
                           "WHERE table_schema = DATABASE()"));
        QStringList presentes;
        for (const Row &ligne : r.rows)
            presentes << ligne.value(QStringLiteral("nom")).toString();
        EtatServeur::instance().retrouverTables(presentes);
    } catch (const DatabaseException &e) {
        Diagnostic::ligne(lcDb, QStringLiteral("[DB] Tables non relues : ") + e.message());
    }
}

bool DatabaseService::verifierServeur() {
    try {
        query(QStringLiteral("SELECT 1"));
        return true;
    } catch (const DatabaseException &) {
        return false;
    }
}

QueryResult DatabaseService::query(const QString &sql, const QVariantMap &valeurs) {
    if (_profondeurTransaction > 0) {
        // Inside an open transaction a statement belongs to it: no reconnection, no retry.
        return _connexion->query(sql, valeurs);
    }
    try {
        QueryResult r = _requete(sql, valeurs);
        _constater();
        return r;
    } catch (...) {
        _constater(std::current_exception());
        throw;
    }
}

QueryResult DatabaseService::_requete(const QString &sql, const QVariantMap &valeurs) {
    const QStringView mot = motDeTete(sql);
    if (estEcriture(mot)) {
        // Its own transaction: a lost answer is then settled by the operation record,
        // and a write that failed is surely not stored, so it is never sent twice.
        return transaction([&](Connexion &cx) { return cx.query(sql, valeurs); });
    }
    // A read is sent without first looking whether the server closed the connection: if it
    // did, the read fails at once and is sent again below on a new one.
    const bool lecture = estLecture(mot);
    Connexion &cx = _connexionActive(!lecture);
    try {
        return cx.query(sql, valeurs);
    } catch (const DatabaseException &e) {
        // A write that may have reached the server is never sent again: it could book a
        // sale, a payment or a stock change twice. Reads, and statements that surely did
        // not run, get one more try on a new connection.
        if (!lecture && (e.peutAvoirTourne() || !e.erreurClient())) {
            if (e.erreurClient())
                _fermer();
            throw;
        }
        _fermer();
        return _connexionActive().query(sql, valeurs);
    }
}

void DatabaseService::parcourir(const QString &sql, const QVariantMap &valeurs,
                                const std::function<void(const LigneLue &)> &ligne) {
    if (_profondeurTransaction > 0) {
        _connexion->parcourir(sql, valeurs, ligne);
        return;
    }
    try {
        _parcourir(sql, valeurs, ligne);
        _constater();
    } catch (...) {
        _constater(std::current_exception());
        throw;
    }
}

void DatabaseService::_parcourir(const QString &sql, const QVariantMap &valeurs,
                                 const std::function<void(const LigneLue &)> &ligne) {
    bool commence = false;
    const auto suivre = [&](const LigneLue &l) {
        commence = true;
        ligne(l);
    };
    try {
        _connexionActive(false).parcourir(sql, valeurs, suivre);
    } catch (const DatabaseException &) {
        // Rows already handed over cannot be taken back: only a read that gave none is
        // tried again.
        if (commence)
            throw;
        _fermer();
        _connexionActive().parcourir(sql, valeurs, suivre);
    }
}

Connexion &DatabaseService::_debutTransaction() {
    Connexion &cx = _connexionActive();
    _operation = QUuid::createUuid().toString(QUuid::Id128);
    try {
        cx.query(QStringLiteral("START TRANSACTION"));
    } catch (const DatabaseException &e) {
        if (e.erreurClient())
            _fermer();
        throw;
    }
    ++_profondeurTransaction;
    _condamnee = false;
    try {
        cx.query(QStringLiteral("INSERT INTO operations_validees (id) VALUES (:id)"),
                 {{QStringLiteral("id"), _operation}});
    } catch (...) {
        _annulerTransaction(std::current_exception());
        throw;
    }
    _echecsAuDebut = cx.nbEchecs();
    _interblocagesAuDebut = cx.nbInterblocages();
    return cx;
}

bool DatabaseService::_interblocage() const {
    return _connexion && _connexion->nbInterblocages() != _interblocagesAuDebut;
}

void DatabaseService::_pauseAvantNouvelEssai(int essai) {
    // Random, so that the two transactions that met do not meet again at once.
    QThread::msleep(
        static_cast<unsigned long>(QRandomGenerator::global()->bounded(10, 40) * essai));
}

void DatabaseService::_validerTransaction() {
    if (_condamnee || _connexion->nbEchecs() != _echecsAuDebut) {
        // A step failed on the way, even if it was caught: nothing of it may be committed.
        const auto condamnee = std::make_exception_ptr(EtapeEchoueeException());
        _annulerTransaction(condamnee);
        std::rethrow_exception(condamnee);
    }
    --_profondeurTransaction;
    const unsigned long ancienne = _connexion->idServeur();
    try {
        _connexion->query(QStringLiteral("COMMIT"));
    } catch (const DatabaseException &e) {
        if (!e.erreurClient()) {
            // The server refused the COMMIT: nothing of the transaction is stored.
            try {
                _connexion->query(QStringLiteral("ROLLBACK"));
            } catch (const DatabaseException &) {
                _fermer();
            }
            throw;
        }
        _fermer();
        if (!e.peutAvoirTourne())
            throw;
        // The COMMIT may have been carried out: find out, never guess.
        if (_operationValidee(_operation, ancienne)) {
            Diagnostic::ligne(lcDb, QStringLiteral("[DB] COMMIT sans réponse (") + e.message() +
                                        QStringLiteral(") : l'opération est enregistrée"));
            return;
        }
        Diagnostic::ligne(lcDb, QStringLiteral("[DB] COMMIT sans réponse (") + e.message() +
                                    QStringLiteral(") : l'opération n'est pas enregistrée"));
        throw;
    }
}

void DatabaseService::_annulerTransaction(std::exception_ptr cause) {
    --_profondeurTransaction;
    try {
        std::rethrow_exception(cause);
    } catch (const DatabaseException &e) {
        if (e.erreurClient()) {
            // The connection is lost or its answer late: waiting for a ROLLBACK's answer
            // would only add a delay. Dropped, the server rolls the transaction back.
            _fermer();
            return;
        }
    } catch (...) {
    }
    if (!_connexion)
        return;
    try {
        _connexion->query(QStringLiteral("ROLLBACK"));
    } catch (const DatabaseException &) {
        _fermer();
    }
}

bool DatabaseService::_operationValidee(const QString &operation, unsigned long ancienne) {
    // New connections are tried for twice the connect limit: a server that paused or
    // restarted gets that long to answer again.
    QElapsedTimer attente;
    attente.start();
    const qint64 limite = 2LL * _parametres.delaiConnexionSecondes * 1000;
    for (;;) {
        _connecter();
        if (_connecte)
            break;
        if (attente.elapsed() >= limite)
            throw ResultatIncertainException(QStringLiteral("serveur injoignable"));
        QThread::msleep(250);
    }
    try {
        return lireOperation(*_connexion, operation, ancienne, _parametres.delaiRequeteSecondes);
    } catch (const DatabaseException &e) {
        if (e.erreurClient())
            _fermer();
        throw ResultatIncertainException(e.message());
    }
}

bool DatabaseService::lireOperation(Connexion &cx, const QString &operation, unsigned long ancienne,
                                    int delaiSecondes) {
    // The old connection is ended so that its transaction finishes one way or the other;
    // the locking read below waits for that end, within the statement limit. Without the
    // shared lock, a COMMIT still being carried out would read as "not stored", and the
    // user would enter the operation a second time.
    if (ancienne != 0) {
        try {
            cx.query(QStringLiteral("KILL CONNECTION %1").arg(ancienne));
        } catch (const DatabaseException &e) {
            if (e.erreurClient())
                throw;
            // Already ended (unknown thread id): nothing to wait for.
        }
    }
    const QueryResult r =
        cx.query(QStringLiteral("SET STATEMENT innodb_lock_wait_timeout = %1 FOR "
                                "SELECT id FROM operations_validees WHERE id = :id "
                                "LOCK IN SHARE MODE")
                     .arg(delaiSecondes),
                 {{QStringLiteral("id"), operation}});
    return !r.isEmpty();
}

void DatabaseService::configurerHote(const QString &hote) {
    _abandonnerOuverture();
    const QString h = hote.trimmed();
    QSettings().setValue(QStringLiteral("server_host"), h);
    _hote = h;
    _fermer();
    _connecter();
    _constater(_connecte ? std::exception_ptr() : _echecConnexion());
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
