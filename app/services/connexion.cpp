/*
 * Runs SQL on one MySQL connection through Qt's SQL module. Each instance registers its own QMYSQL
 * database under a distinct name and opens it with the session character set. query() either runs
 * the text directly or goes through a per-connection cache of prepared queries, which preparer()
 * fills by turning named parameters into positional ones. lire() turns whatever ran into a
 * QueryResult whose values are all text. Errors are thrown as DatabaseException with the server's
 * code and a flag the code sets to false when the statement never ran. estRompue() checks the
 * socket without sending anything.
 */
#include "connexion.h"

#include "database_exception.h"
#include "named_sql.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <mysql.h>
#include <poll.h>

namespace {

// Shared by all instances so each connection name is distinct; the first is korvanel_0.
QAtomicInt g_compteur;

// Statements prepared once per connection; dynamic SQL could otherwise grow this without end.
constexpr int kMaxPreparees = 256;

// The native code arrives as text; toInt gives 0 when it is not a number.
int codeErreur(const QSqlError &e) { return e.nativeErrorCode().toInt(); }

// Prefers the server's own message and falls back to Qt's text when that is empty.
QString texteErreur(const QSqlError &e) {
    const QString db = e.databaseText().trimmed();
    return db.isEmpty() ? e.text().trimmed() : db;
}

// Every value reaches the record readers as the text MySQL itself would print.
QVariant enTexte(const QVariant &v) {
    // NULL stays an invalid QVariant, so readers can tell it apart from an empty string.
    if (v.isNull())
        return QVariant();
    switch (v.typeId()) {
    case QMetaType::QString:
        return v;
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Double:
        // Shortest text that reads back to the same double, e.g. 0.1 gives "0.1".
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Float:
        return QString::number(v.toFloat(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Char:
    case QMetaType::SChar:
        // Read as signed, so a char holding -1 prints "-1".
        return QString::number(static_cast<int>(static_cast<signed char>(v.value<char>())));
    case QMetaType::UChar:
        return QString::number(static_cast<int>(v.value<uchar>()));
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return QString::number(v.toULongLong());
    case QMetaType::Bool:
        return QString::number(v.toBool() ? 1 : 0);
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

// Booleans are bound as the integers 1 or 0, the same form enTexte prints.
QVariant pourLiaison(const QVariant &v) {
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    return v;
}

} // namespace

Connexion::Connexion(const ParametresConnexion &p)
    : _nom(QStringLiteral("korvanel_%1").arg(g_compteur.fetchAndAddRelaxed(1))) {
    _db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), _nom);
    _db.setHostName(p.hote);
    _db.setPort(p.port);
    _db.setUserName(p.utilisateur);
    _db.setPassword(p.motDePasse);
    _db.setDatabaseName(p.base);
    // Reads and writes share one timeout, since %2 appears twice.
    _db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;"
                                         "MYSQL_OPT_WRITE_TIMEOUT=%2")
                              .arg(p.delaiConnexionSecondes)
                              .arg(p.delaiRequeteSecondes));
    // With HighPrecision, Qt hands numeric columns over as strings, so decimals keep their digits.
    _db.setNumericalPrecisionPolicy(QSql::HighPrecision);
}

Connexion::~Connexion() {
    // The cached queries and this handle are released first, because removeDatabase expects no
    // query or QSqlDatabase to still use the name.
    _preparees.clear();
    _db.close();
    _db = QSqlDatabase();
    QSqlDatabase::removeDatabase(_nom);
}

// Answers an empty string on success, else the error text. When SET NAMES fails the connection is
// closed again, so it is never left open with another character set.
QString Connexion::ouvrir() {
    if (!_db.open())
        return texteErreur(_db.lastError());
    try {
        executerTexte(QStringLiteral("SET NAMES utf8mb4 COLLATE utf8mb4_general_ci"));
    } catch (const DatabaseException &e) {
        _db.close();
        return e.message();
    }
    return QString();
}

bool Connexion::estRompue() const {
    // A missing driver, a handle of another type or a closed socket all count as broken.
    const QVariant h = _db.driver() ? _db.driver()->handle() : QVariant();
    if (qstrcmp(h.typeName(), "MYSQL*") != 0)
        return true;
    MYSQL *mysql = *static_cast<MYSQL *const *>(h.constData());
    if (!mysql)
        return true;
    const int fd = static_cast<int>(mysql_get_socket(mysql));
    if (fd < 0)
        return true;
    // Between statements the server sends nothing; readable means it closed or killed us.
    pollfd p{fd, POLLIN, 0};
    const int n = ::poll(&p, 1, 0);
    // The zero timeout makes this a non-blocking check: 0 means nothing is pending. A readable
    // socket or a poll error (-1) both report broken.
    return n != 0;
}

Connexion::Preparee &Connexion::preparer(const QString &sql) {
    // Keyed by the SQL text as written, with its named parameters.
    auto it = _preparees.find(sql);
    if (it != _preparees.end())
        return **it;
    // The cache is emptied all at once when full, so the 257th distinct statement starts a new
    // cache.
    if (_preparees.size() >= kMaxPreparees)
        _preparees.clear();
    const NamedSql parsed = NamedSql::parse(sql);
    auto p = std::make_shared<Preparee>(Preparee{QSqlQuery(_db), parsed.names});
    p->query.setForwardOnly(true);
    p->query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!p->query.prepare(parsed.positional)) {
        const QSqlError e = p->query.lastError();
        // A statement that failed to prepare never ran.
        throw DatabaseException(texteErreur(e), codeErreur(e), false);
    }
    // Only statements that prepared successfully are kept.
    return **_preparees.insert(sql, p);
}

QueryResult Connexion::lire(QSqlQuery &q) {
    QueryResult r;
    // A count Qt cannot tell (-1) is reported as 0.
    r.affectedRows = q.numRowsAffected();
    if (r.affectedRows < 0)
        r.affectedRows = 0;
    r.lastInsertId = q.lastInsertId().toLongLong();
    if (q.isSelect()) {
        const QSqlRecord rec = q.record();
        const int n = rec.count();
        QStringList noms;
        noms.reserve(n);
        for (int i = 0; i < n; ++i)
            noms.append(rec.fieldName(i));
        while (q.next()) {
            Row row;
            for (int i = 0; i < n; ++i)
                row.insert(noms.at(i), enTexte(q.value(i)));
            r.rows.append(std::move(row));
        }
    }
    // Releases the result so the cached query can run again.
    q.finish();
    return r;
}

QueryResult Connexion::executerTexte(const QString &sql) {
    QSqlQuery q(_db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.exec(sql)) {
        const QSqlError e = q.lastError();
        throw DatabaseException(texteErreur(e), codeErreur(e), true);
    }
    return lire(q);
}

QueryResult Connexion::query(const QString &sql, const QVariantMap &valeurs) {
    if (!_db.isOpen())
        throw DatabaseException(QStringLiteral("Connexion fermée"), 2006, false);
    // Text with no colon and no values never goes through preparation.
    if (!sql.contains(QLatin1Char(':')) && valeurs.isEmpty())
        return executerTexte(sql);
    Preparee &p = preparer(sql);
    // A colon that names no parameter, as in a time literal, still runs as plain text.
    if (p.noms.isEmpty())
        return executerTexte(sql);
    // Each name the parser found must be in valeurs, bound in the parser's order. Extra entries
    // are ignored.
    for (int i = 0; i < p.noms.size(); ++i) {
        const auto it = valeurs.constFind(p.noms.at(i));
        if (it == valeurs.constEnd())
            throw DatabaseException(QStringLiteral("Paramètre manquant : ") + p.noms.at(i), 0,
                                    false);
        p.query.bindValue(i, pourLiaison(*it));
    }
    if (!p.query.exec()) {
        const QSqlError e = p.query.lastError();
        const int code = codeErreur(e);
        // A failed statement is prepared anew next time: its handle may be unusable.
        const QString message = texteErreur(e);
        _preparees.remove(sql);
        throw DatabaseException(message, code, true);
    }
    return lire(p.query);
}
