#include "connexion.h"

#include "services/base/database_exception.h"
#include "services/base/named_sql.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <dlfcn.h>
#include <mysql.h>
#include <poll.h>
#include <vector>

// The client library's functions that the connection calls.
// clang-format off
#define KORVANEL_FONCTIONS_CLIENT(X)                                                               \
    X(mysql_affected_rows) X(mysql_close) X(mysql_errno) X(mysql_error)                          \
    X(mysql_fetch_fields) X(mysql_fetch_lengths) X(mysql_fetch_row) X(mysql_field_count)         \
    X(mysql_free_result) X(mysql_get_socket) X(mysql_init) X(mysql_insert_id)                    \
    X(mysql_server_init) X(mysql_num_fields) X(mysql_num_rows) X(mysql_optionsv)                 \
    X(mysql_query) X(mysql_real_connect) X(mysql_real_query) X(mysql_stmt_affected_rows)         \
    X(mysql_stmt_bind_param) X(mysql_stmt_bind_result) X(mysql_stmt_close) X(mysql_stmt_errno)   \
    X(mysql_stmt_error) X(mysql_stmt_execute) X(mysql_stmt_fetch) X(mysql_stmt_fetch_column)     \
    X(mysql_stmt_field_count) X(mysql_stmt_free_result) X(mysql_stmt_init)                       \
    X(mysql_stmt_insert_id) X(mysql_stmt_num_rows) X(mysql_stmt_prepare)                         \
    X(mysql_stmt_result_metadata) X(mysql_stmt_store_result) X(mysql_store_result)               \
    X(mysql_thread_id)
// clang-format on

namespace {

// The client library is loaded by the first connection rather than with the program: it brings
// the TLS libraries along, and the program's first connection opens beside the window being
// built. A program that links the library itself (the tests) gets that same copy.
struct ClientMariaDb {
#define KORVANEL_POINTEUR(f) decltype(&::f) f = nullptr;
    KORVANEL_FONCTIONS_CLIENT(KORVANEL_POINTEUR)
#undef KORVANEL_POINTEUR
    QString erreur; // why the library could not be loaded; empty once loaded
};

const ClientMariaDb &client() {
    static const ClientMariaDb c = [] {
        ClientMariaDb c;
        void *bibliotheque = dlopen("libmariadb.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!bibliotheque) {
            c.erreur = QString::fromLocal8Bit(dlerror());
            return c;
        }
#define KORVANEL_CHARGER(f)                                                                        \
    c.f = reinterpret_cast<decltype(c.f)>(dlsym(bibliotheque, #f));                                \
    if (!c.f && c.erreur.isEmpty())                                                                \
        c.erreur = QStringLiteral(#f);
        KORVANEL_FONCTIONS_CLIENT(KORVANEL_CHARGER)
#undef KORVANEL_CHARGER
        return c;
    }();
    return c;
}

} // namespace

// Every call below goes through the loaded library.
#define mysql_affected_rows (client().mysql_affected_rows)
#define mysql_close (client().mysql_close)
#define mysql_errno (client().mysql_errno)
#define mysql_error (client().mysql_error)
#define mysql_fetch_fields (client().mysql_fetch_fields)
#define mysql_fetch_lengths (client().mysql_fetch_lengths)
#define mysql_fetch_row (client().mysql_fetch_row)
#define mysql_field_count (client().mysql_field_count)
#define mysql_free_result (client().mysql_free_result)
#define mysql_get_socket (client().mysql_get_socket)
#define mysql_init (client().mysql_init)
#define mysql_insert_id (client().mysql_insert_id)
#define mysql_server_init (client().mysql_server_init)
#define mysql_num_fields (client().mysql_num_fields)
#define mysql_num_rows (client().mysql_num_rows)
#define mysql_optionsv (client().mysql_optionsv)
#define mysql_query (client().mysql_query)
#define mysql_real_connect (client().mysql_real_connect)
#define mysql_real_query (client().mysql_real_query)
#define mysql_stmt_affected_rows (client().mysql_stmt_affected_rows)
#define mysql_stmt_bind_param (client().mysql_stmt_bind_param)
#define mysql_stmt_bind_result (client().mysql_stmt_bind_result)
#define mysql_stmt_close (client().mysql_stmt_close)
#define mysql_stmt_errno (client().mysql_stmt_errno)
#define mysql_stmt_error (client().mysql_stmt_error)
#define mysql_stmt_execute (client().mysql_stmt_execute)
#define mysql_stmt_fetch (client().mysql_stmt_fetch)
#define mysql_stmt_fetch_column (client().mysql_stmt_fetch_column)
#define mysql_stmt_field_count (client().mysql_stmt_field_count)
#define mysql_stmt_free_result (client().mysql_stmt_free_result)
#define mysql_stmt_init (client().mysql_stmt_init)
#define mysql_stmt_insert_id (client().mysql_stmt_insert_id)
#define mysql_stmt_num_rows (client().mysql_stmt_num_rows)
#define mysql_stmt_prepare (client().mysql_stmt_prepare)
#define mysql_stmt_result_metadata (client().mysql_stmt_result_metadata)
#define mysql_stmt_store_result (client().mysql_stmt_store_result)
#define mysql_store_result (client().mysql_store_result)
#define mysql_thread_id (client().mysql_thread_id)

namespace {

// Statements prepared once per connection; dynamic SQL could otherwise grow this without end.
constexpr int kMaxPreparees = 256;
// First buffer of a result column; longer values are fetched again at their full length.
constexpr unsigned long kTampon = 128;
// The sign-in plugins that prove the password without sending it: a server (or someone
// standing in for it) that asks for the password in clear gets a refusal instead.
constexpr const char *kPluginsAutorises = "mysql_native_password,client_ed25519";

// This workstation's own server, which another machine cannot stand in for.
bool hoteLocal(const QString &hote) {
    return hote == QLatin1String("127.0.0.1") || hote == QLatin1String("localhost") ||
           hote == QLatin1String("::1");
}

QVariant texte(const char *data, unsigned long longueur) {
    return QString::fromUtf8(data, static_cast<qsizetype>(longueur));
}

// The names (or aliases) of a result's columns, by which rows are read.
QStringList nomsColonnes(MYSQL_RES *res) {
    const unsigned int n = mysql_num_fields(res);
    const MYSQL_FIELD *champs = mysql_fetch_fields(res);
    QStringList noms;
    noms.reserve(n);
    for (unsigned int i = 0; i < n; ++i)
        noms.append(QString::fromUtf8(champs[i].name, champs[i].name_length));
    return noms;
}

// The columns in the order of their names, each name once (the last column of a name wins,
// as a plain insert would have it): rows are then filled at their end, without a search per
// value, which counts on results of tens of thousands of rows.
QList<int> ordreInsertion(const QStringList &noms) {
    QList<int> ordre;
    for (int i = 0; i < noms.size(); ++i)
        if (noms.lastIndexOf(noms.at(i)) == i)
            ordre.append(i);
    std::sort(ordre.begin(), ordre.end(),
              [&noms](int a, int b) { return noms.at(a) < noms.at(b); });
    return ordre;
}

// A row holding every column under its name, each null. Rows are copies of it filled in
// place: copying the map keeps its shape, so no name is compared nor the tree balanced again
// per value.
Row modeleLigne(const QStringList &noms, const QList<int> &ordre) {
    Row modele;
    for (const int i : ordre)
        modele.insert(modele.cend(), noms.at(i), QVariant());
    return modele;
}

} // namespace

// A statement prepared on this connection, with the buffers its rows are fetched into,
// kept from one execution to the next.
struct Connexion::Preparee {
    MYSQL_STMT *stmt = nullptr;
    QStringList noms;     // one per `?`, in order
    QStringList colonnes; // result columns; empty for a statement without rows
    QList<int> ordre;     // ordreInsertion(colonnes), worked out once
    Row modele;           // modeleLigne(colonnes, ordre)
    // The bound values' buffers, reused from one execution to the next.
    std::vector<MYSQL_BIND> params;
    std::vector<long long> entiers;
    std::vector<double> reels;
    std::vector<QByteArray> textes;
    std::vector<MYSQL_BIND> resultat;
    std::vector<char> tampon;
    std::vector<unsigned long> longueurs;
    std::vector<my_bool> nuls, tronques;

    ~Preparee() {
        if (stmt)
            mysql_stmt_close(stmt);
    }

    // Every column is fetched as text: the client library prints numbers and dates the
    // way the server's text protocol does.
    void preparerResultat(MYSQL_RES *meta) {
        colonnes = nomsColonnes(meta);
        ordre = ordreInsertion(colonnes);
        modele = modeleLigne(colonnes, ordre);
        const size_t n = static_cast<size_t>(colonnes.size());
        resultat.assign(n, MYSQL_BIND());
        tampon.assign(n * kTampon, '\0');
        longueurs.assign(n, 0);
        nuls.assign(n, 0);
        tronques.assign(n, 0);
        for (size_t i = 0; i < n; ++i) {
            MYSQL_BIND &b = resultat[i];
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = &tampon[i * kTampon];
            b.buffer_length = kTampon;
            b.length = &longueurs[i];
            b.is_null = &nuls[i];
            b.error = &tronques[i];
        }
    }
};

Connexion::Connexion(const ParametresConnexion &p) : _parametres(p) {}

void Connexion::preparerClient() {
    // The library's own set-up is not safe against two threads doing it at once; a second
    // thread waits here for the first one's.
    static const bool fait =
        client().erreur.isEmpty() && mysql_library_init(0, nullptr, nullptr) == 0;
    Q_UNUSED(fait);
}

Connexion::~Connexion() {
    _preparees.clear();
    if (_mysql)
        mysql_close(_mysql);
}

QString Connexion::reglerClient(MYSQL *mysql, const ParametresConnexion &p) {
    const bool autorite = !p.autoriteTls.isEmpty() && QFileInfo::exists(p.autoriteTls);
    if (!autorite && !hoteLocal(p.hote)) {
        // Without the authority nothing proves who answers, nor keeps the network from
        // reading along: the password and every row would be open to anyone on the way.
        return QStringLiteral("Connexion refusée vers %1 : sans l'autorité de certification "
                              "de la boutique, le mot de passe et les données circuleraient en "
                              "clair. Copiez le fichier config/tls/ca.pem du poste serveur vers "
                              "%2 sur ce poste.")
            .arg(p.hote,
                 p.autoriteTls.isEmpty() ? QStringLiteral("config/tls/ca.pem") : p.autoriteTls);
    }
    const unsigned int connexion = static_cast<unsigned int>(p.delaiConnexionSecondes);
    const unsigned int requete = static_cast<unsigned int>(p.delaiRequeteSecondes);
    mysql_optionsv(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &connexion);
    mysql_optionsv(mysql, MYSQL_OPT_READ_TIMEOUT, &requete);
    mysql_optionsv(mysql, MYSQL_OPT_WRITE_TIMEOUT, &requete);
    mysql_optionsv(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    my_bool non = 0;
    mysql_optionsv(mysql, MYSQL_OPT_RECONNECT, &non);
    if (mysql_optionsv(mysql, MARIADB_OPT_RESTRICTED_AUTH, kPluginsAutorises) != 0)
        return QStringLiteral("Le client de base de données ne sait pas limiter les méthodes "
                              "d'authentification");
    if (autorite) {
        const QByteArray ca = QFile::encodeName(p.autoriteTls);
        my_bool oui = 1;
        if (mysql_optionsv(mysql, MYSQL_OPT_SSL_CA, ca.constData()) != 0 ||
            mysql_optionsv(mysql, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &oui) != 0)
            return QStringLiteral("Le client de base de données ne sait pas chiffrer la "
                                  "connexion");
    }
    return QString();
}

QString Connexion::ouvrir() {
    _codeOuverture = 0;
    preparerClient();
    if (!client().erreur.isEmpty())
        return QStringLiteral("Client de base de données introuvable : ") + client().erreur;
    _mysql = mysql_init(nullptr);
    if (!_mysql)
        return QStringLiteral("Mémoire insuffisante");
    const QString refus = reglerClient(_mysql, _parametres);
    if (!refus.isEmpty()) {
        mysql_close(_mysql);
        _mysql = nullptr;
        return refus;
    }
    const QByteArray hote = _parametres.hote.toUtf8();
    const QByteArray utilisateur = _parametres.utilisateur.toUtf8();
    const QByteArray motDePasse = _parametres.motDePasse.toUtf8();
    const QByteArray base = _parametres.base.toUtf8();
    if (!mysql_real_connect(_mysql, hote.constData(), utilisateur.constData(),
                            motDePasse.constData(), base.constData(),
                            static_cast<unsigned int>(_parametres.port), nullptr, 0)) {
        _codeOuverture = static_cast<int>(mysql_errno(_mysql));
        const QString erreur = QString::fromUtf8(mysql_error(_mysql));
        mysql_close(_mysql);
        _mysql = nullptr;
        return erreur;
    }
    // The row locks the writers take rely on the gaps they lock too: whatever level the shop's
    // server is set to, this session runs at the one they were written for.
    if (mysql_query(_mysql, "SET NAMES utf8mb4 COLLATE utf8mb4_general_ci") != 0 ||
        mysql_query(_mysql, "SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ") != 0) {
        const QString erreur = QString::fromUtf8(mysql_error(_mysql));
        mysql_close(_mysql);
        _mysql = nullptr;
        return erreur;
    }
    return QString();
}

unsigned long Connexion::idServeur() const {
    return _mysql ? mysql_thread_id(_mysql) : 0;
}

bool Connexion::estRompue() const {
    if (!_mysql)
        return true;
    const int fd = static_cast<int>(mysql_get_socket(_mysql));
    if (fd < 0)
        return true;
    // Between statements the server sends nothing: readable means it closed or killed us.
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) != 0;
}

namespace {
constexpr int kInterblocage = 1213; // ER_LOCK_DEADLOCK
} // namespace

void Connexion::echec(bool peutAvoirTourne) const {
    const int code = static_cast<int>(mysql_errno(_mysql));
    if (code == kInterblocage)
        ++_interblocages;
    throw DatabaseException(QString::fromUtf8(mysql_error(_mysql)), code,
                            peutAvoirTourne || code < 2000);
}

void Connexion::echecPreparee(MYSQL_STMT *stmt, bool peutAvoirTourne) const {
    const int code = static_cast<int>(mysql_stmt_errno(stmt));
    if (code == kInterblocage)
        ++_interblocages;
    throw DatabaseException(QString::fromUtf8(mysql_stmt_error(stmt)), code, peutAvoirTourne);
}

QueryResult Connexion::query(const QString &sql, const QVariantMap &valeurs) {
    try {
        return executer(sql, valeurs);
    } catch (...) {
        ++_echecs;
        throw;
    }
}

QueryResult Connexion::queryRefusable(const QString &sql, const QVariantMap &valeurs) {
    try {
        return executer(sql, valeurs);
    } catch (const DatabaseException &e) {
        if (e.erreurClient() || e.code() == kInterblocage || !transactionOuverte())
            ++_echecs;
        throw;
    } catch (...) {
        ++_echecs;
        throw;
    }
}

bool Connexion::transactionOuverte() {
    // A statement error leaves the transaction open; a deadlock, or a lock wait that the
    // server settles by rolling back, ends it.
    try {
        const QueryResult r = executerTexte(QStringLiteral("SELECT @@in_transaction AS ouverte"));
        return !r.isEmpty() &&
               r.first().value(QStringLiteral("ouverte")).toString() == QLatin1String("1");
    } catch (const DatabaseException &) {
        return false;
    }
}

QueryResult Connexion::executer(const QString &sql, const QVariantMap &valeurs) {
    if (!_mysql)
        throw DatabaseException(QStringLiteral("Connexion fermée"), 2006, false);
    if (valeurs.isEmpty() && !sql.contains(QLatin1Char(':')))
        return executerTexte(sql);
    Preparee &p = preparer(sql);
    try {
        return executerPreparee(p, valeurs);
    } catch (const DatabaseException &) {
        // Prepared anew next time: after a failure its handle may be unusable.
        _preparees.remove(sql);
        throw;
    }
}

QueryResult Connexion::executerTexte(const QString &sql) {
    const QByteArray texteSql = sql.toUtf8();
    if (mysql_real_query(_mysql, texteSql.constData(), static_cast<unsigned long>(texteSql.size())))
        echec(true);
    QueryResult r;
    MYSQL_RES *res = mysql_store_result(_mysql);
    if (!res) {
        if (mysql_field_count(_mysql) != 0)
            echec(true);
        r.affectedRows = static_cast<qint64>(mysql_affected_rows(_mysql));
        r.lastInsertId = static_cast<qint64>(mysql_insert_id(_mysql));
        return r;
    }
    const QStringList noms = nomsColonnes(res);
    const QList<int> ordre = ordreInsertion(noms);
    r.rows.reserve(static_cast<qsizetype>(mysql_num_rows(res)));
    const Row modele = modeleLigne(noms, ordre);
    while (MYSQL_ROW ligne = mysql_fetch_row(res)) {
        const unsigned long *longueurs = mysql_fetch_lengths(res);
        Row row = modele;
        auto valeur = row.begin();
        for (const int i : ordre) {
            if (ligne[i])
                *valeur = texte(ligne[i], longueurs[i]);
            ++valeur;
        }
        r.rows.append(std::move(row));
    }
    mysql_free_result(res);
    return r;
}

Connexion::Preparee &Connexion::preparer(const QString &sql) {
    auto it = _preparees.find(sql);
    if (it != _preparees.end())
        return **it;
    if (_preparees.size() >= kMaxPreparees)
        _preparees.clear();
    auto p = std::make_shared<Preparee>();
    const NamedSql parsed = NamedSql::parse(sql);
    p->noms = parsed.names;
    p->stmt = mysql_stmt_init(_mysql);
    if (!p->stmt)
        echec(false);
    const QByteArray texteSql = parsed.positional.toUtf8();
    // A statement that failed to prepare never ran.
    if (mysql_stmt_prepare(p->stmt, texteSql.constData(),
                           static_cast<unsigned long>(texteSql.size())))
        echecPreparee(p->stmt, false);
    if (MYSQL_RES *meta = mysql_stmt_result_metadata(p->stmt)) {
        p->preparerResultat(meta);
        mysql_free_result(meta);
    }
    return **_preparees.insert(sql, p);
}

bool Connexion::lancer(Preparee &p, const QVariantMap &valeurs) {
    const qsizetype n = p.noms.size();
    std::vector<MYSQL_BIND> &params = p.params;
    std::vector<long long> &entiers = p.entiers;
    std::vector<double> &reels = p.reels;
    std::vector<QByteArray> &textes = p.textes;
    params.resize(static_cast<size_t>(n));
    entiers.resize(static_cast<size_t>(n));
    reels.resize(static_cast<size_t>(n));
    textes.resize(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i) {
        const auto it = valeurs.constFind(p.noms.at(i));
        if (it == valeurs.constEnd())
            throw DatabaseException(QStringLiteral("Paramètre manquant : ") + p.noms.at(i), 0,
                                    false);
        MYSQL_BIND &b = params[static_cast<size_t>(i)];
        b = MYSQL_BIND();
        const QVariant &v = *it;
        textes[static_cast<size_t>(i)].clear();
        if (v.isNull()) {
            b.buffer_type = MYSQL_TYPE_NULL;
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::LongLong:
            entiers[static_cast<size_t>(i)] = v.toLongLong();
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &entiers[static_cast<size_t>(i)];
            break;
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            entiers[static_cast<size_t>(i)] = static_cast<long long>(v.toULongLong());
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.is_unsigned = 1;
            b.buffer = &entiers[static_cast<size_t>(i)];
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            reels[static_cast<size_t>(i)] = v.toDouble();
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &reels[static_cast<size_t>(i)];
            break;
        case QMetaType::QDateTime:
            textes[static_cast<size_t>(i)] =
                v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            break;
        case QMetaType::QDate:
            textes[static_cast<size_t>(i)] =
                v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
            break;
        case QMetaType::QByteArray:
            textes[static_cast<size_t>(i)] = v.toByteArray();
            break;
        default:
            textes[static_cast<size_t>(i)] = v.toString().toUtf8();
            break;
        }
        if (!b.buffer) {
            QByteArray &t = textes[static_cast<size_t>(i)];
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = t.data();
            b.buffer_length = static_cast<unsigned long>(t.size());
        }
    }
    MYSQL_STMT *stmt = p.stmt;
    if (n > 0 && mysql_stmt_bind_param(stmt, params.data()))
        echecPreparee(stmt, false);
    if (mysql_stmt_execute(stmt))
        echecPreparee(stmt, true);

    if (mysql_stmt_field_count(stmt) == 0)
        return false;
    if (static_cast<qsizetype>(mysql_stmt_field_count(stmt)) != p.colonnes.size()) {
        // The server prepared the statement again with other columns (a changed table).
        MYSQL_RES *meta = mysql_stmt_result_metadata(stmt);
        if (!meta)
            echecPreparee(stmt, true);
        p.preparerResultat(meta);
        mysql_free_result(meta);
    }
    if (mysql_stmt_store_result(stmt))
        echecPreparee(stmt, true);
    if (mysql_stmt_bind_result(stmt, p.resultat.data()))
        echecPreparee(stmt, true);
    return true;
}

QueryResult Connexion::executerPreparee(Preparee &p, const QVariantMap &valeurs) {
    MYSQL_STMT *stmt = p.stmt;
    QueryResult r;
    if (!lancer(p, valeurs)) {
        r.affectedRows = static_cast<qint64>(mysql_stmt_affected_rows(stmt));
        r.lastInsertId = static_cast<qint64>(mysql_stmt_insert_id(stmt));
        return r;
    }
    const QList<int> &ordre = p.ordre;
    r.rows.reserve(static_cast<qsizetype>(mysql_stmt_num_rows(stmt)));
    for (;;) {
        const int rc = mysql_stmt_fetch(stmt);
        if (rc == MYSQL_NO_DATA)
            break;
        if (rc == 1) {
            mysql_stmt_free_result(stmt);
            echecPreparee(stmt, true);
        }
        Row row = p.modele;
        auto valeur = row.begin();
        for (const int i : ordre) {
            const unsigned long longueur = p.longueurs[i];
            if (p.nuls[i]) {
                // Already null in the model.
            } else if (longueur > kTampon) {
                QByteArray complet(static_cast<qsizetype>(longueur), '\0');
                MYSQL_BIND b = MYSQL_BIND();
                b.buffer_type = MYSQL_TYPE_STRING;
                b.buffer = complet.data();
                b.buffer_length = longueur;
                mysql_stmt_fetch_column(stmt, &b, static_cast<unsigned int>(i), 0);
                *valeur = texte(complet.constData(), longueur);
            } else {
                *valeur = texte(&p.tampon[i * kTampon], longueur);
            }
            ++valeur;
        }
        r.rows.append(std::move(row));
    }
    r.affectedRows = static_cast<qint64>(mysql_stmt_affected_rows(stmt));
    mysql_stmt_free_result(stmt);
    return r;
}

void Connexion::parcourir(const QString &sql, const QVariantMap &valeurs,
                          const std::function<void(const LigneLue &)> &ligne) {
    try {
        if (!_mysql)
            throw DatabaseException(QStringLiteral("Connexion fermée"), 2006, false);
        Preparee &p = preparer(sql);
        try {
            parcourirPreparee(p, valeurs, ligne);
        } catch (const DatabaseException &) {
            _preparees.remove(sql);
            throw;
        }
    } catch (...) {
        ++_echecs;
        throw;
    }
}

void Connexion::parcourirPreparee(Preparee &p, const QVariantMap &valeurs,
                                  const std::function<void(const LigneLue &)> &ligne) {
    MYSQL_STMT *stmt = p.stmt;
    if (!lancer(p, valeurs))
        return;
    const size_t n = static_cast<size_t>(p.colonnes.size());
    std::vector<const char *> textes(n, nullptr);
    std::vector<QByteArray> complets(n);
    for (;;) {
        const int rc = mysql_stmt_fetch(stmt);
        if (rc == MYSQL_NO_DATA)
            break;
        if (rc == 1) {
            mysql_stmt_free_result(stmt);
            echecPreparee(stmt, true);
        }
        for (size_t i = 0; i < n; ++i) {
            const unsigned long longueur = p.longueurs[i];
            if (p.nuls[i]) {
                textes[i] = nullptr;
            } else if (longueur > kTampon) {
                complets[i] = QByteArray(static_cast<qsizetype>(longueur), '\0');
                MYSQL_BIND b = MYSQL_BIND();
                b.buffer_type = MYSQL_TYPE_STRING;
                b.buffer = complets[i].data();
                b.buffer_length = longueur;
                mysql_stmt_fetch_column(stmt, &b, static_cast<unsigned int>(i), 0);
                textes[i] = complets[i].constData();
            } else {
                textes[i] = &p.tampon[i * kTampon];
            }
        }
        try {
            ligne(LigneLue(textes.data(), p.longueurs.data(), static_cast<int>(n)));
        } catch (...) {
            mysql_stmt_free_result(stmt);
            throw;
        }
    }
    mysql_stmt_free_result(stmt);
}

QString LigneLue::texte(int i) const {
    return nul(i) ? QString()
                  : QString::fromUtf8(_textes[i], static_cast<qsizetype>(_longueurs[i]));
}

double LigneLue::reel(int i) const {
    if (nul(i))
        return 0.0;
    // The plain decimal text MySQL prints, read at once; anything else the long way.
    const char *debut = _textes[i];
    const char *fin = debut + _longueurs[i];
    double rapide = 0.0;
    if (const auto [fini, erreur] = std::from_chars(debut, fin, rapide);
        erreur == std::errc() && fini == fin)
        return rapide;
    bool ok = false;
    const double v =
        QByteArrayView(_textes[i], static_cast<qsizetype>(_longueurs[i])).toDouble(&ok);
    return ok ? v : 0.0;
}

qint64 LigneLue::entier(int i) const {
    if (nul(i))
        return 0;
    bool ok = false;
    const qint64 v =
        QByteArrayView(_textes[i], static_cast<qsizetype>(_longueurs[i])).toLongLong(&ok);
    return ok ? v : 0;
}
