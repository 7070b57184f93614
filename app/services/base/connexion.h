#pragma once

#include "services/base/query_result.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

struct st_mysql;
struct st_mysql_stmt;

// One row of a result read in place (Connexion::parcourir): its values by column position,
// as the text MySQL prints, valid only while the row is handed over. Lists of tens of
// thousands of rows read this way build no map per row.
class LigneLue {
public:
    LigneLue(const char *const *textes, const unsigned long *longueurs, int colonnes)
        : _textes(textes), _longueurs(longueurs), _colonnes(colonnes) {}
    int colonnes() const { return _colonnes; }
    bool nul(int i) const { return _textes[i] == nullptr; }
    // Empty for SQL NULL.
    QString texte(int i) const;
    // The value's bytes as MySQL prints it, without conversion; empty for SQL NULL.
    QByteArrayView octets(int i) const {
        return nul(i) ? QByteArrayView() : QByteArrayView(_textes[i], qsizetype(_longueurs[i]));
    }
    // 0 for SQL NULL or an unreadable number.
    double reel(int i) const;
    qint64 entier(int i) const;

private:
    const char *const *_textes;
    const unsigned long *_longueurs;
    int _colonnes;
};

struct ParametresConnexion {
    QString hote = QStringLiteral("127.0.0.1");
    int port = 3306;
    QString utilisateur = QStringLiteral("korvanel_user");
    QString motDePasse;
    QString base = QStringLiteral("korvanel");
    int delaiConnexionSecondes = 5;
    int delaiRequeteSecondes = 10;
    // The shop's certificate authority (a PEM file). While it exists, the connection speaks
    // TLS and checks the server's certificate against it; without it, only this
    // workstation's own server (127.0.0.1, localhost) is reached, in plain.
    QString autoriteTls;
};

// One open connection to the server over the MariaDB client library. Statements with
// values are prepared once per connection and then only executed, so a statement sent
// again costs one round trip; values always travel as bound parameters. Every value read
// back is the text MySQL prints for it. Not copyable; closed when destroyed.
class Connexion {
public:
    explicit Connexion(const ParametresConnexion &parametres);
    ~Connexion();
    Connexion(const Connexion &) = delete;
    Connexion &operator=(const Connexion &) = delete;

    // Sets the client library up, once; a connection may then be opened on another thread.
    static void preparerClient();

    // Opens the connection; on failure answers the error's text and nothing is open.
    QString ouvrir();
    // The MySQL error number of the last failed opening (1049: the server has no such
    // database), 0 when there was none or it had no number.
    int codeOuverture() const { return _codeOuverture; }

    // Sets on a new client handle the options every connection of the program uses:
    // limits, character set, challenge-response sign-in only, TLS. Answers why no
    // connection may be made with these parameters, or an empty text.
    static QString reglerClient(st_mysql *mysql, const ParametresConnexion &parametres);

    // Runs one statement with `:name` values. Throws DatabaseException.
    QueryResult query(const QString &sql, const QVariantMap &valeurs = {});

    // Runs one statement of an open transaction whose refusal the caller reports and gets
    // past (one imported row of many). A refusal that the server rolled back alone, the
    // transaction still open, throws without dooming that transaction; any other failure (a
    // lost connection, a deadlock that ended the transaction) counts as with `query`.
    QueryResult queryRefusable(const QString &sql, const QVariantMap &valeurs);

    // Runs one reading statement and hands each row to `ligne` in order, once the whole
    // result has arrived. Throws DatabaseException, or what `ligne` throws.
    void parcourir(const QString &sql, const QVariantMap &valeurs,
                   const std::function<void(const LigneLue &)> &ligne);

    // True when the server has already closed this idle connection (seen on the socket
    // without a round trip), so a statement sent now would surely not run.
    bool estRompue() const;

    // The server's id of this connection.
    unsigned long idServeur() const;

    // How many statements have failed on this connection so far; a transaction compares
    // it at its start and its end, so that a failure caught inside it cannot be committed.
    quint64 nbEchecs() const { return _echecs; }
    // How many statements the server refused on a deadlock (error 1213), which rolled their
    // whole transaction back: the transaction may then be run again from its start.
    quint64 nbInterblocages() const { return _interblocages; }

private:
    struct Preparee;
    QueryResult executer(const QString &sql, const QVariantMap &valeurs);
    // Whether the server still holds a transaction open on this connection.
    bool transactionOuverte();
    Preparee &preparer(const QString &sql);
    QueryResult executerTexte(const QString &sql);
    QueryResult executerPreparee(Preparee &p, const QVariantMap &valeurs);
    // Binds the values and runs the statement; for one with rows, fetches them and binds
    // the row buffers, and answers true.
    bool lancer(Preparee &p, const QVariantMap &valeurs);
    void parcourirPreparee(Preparee &p, const QVariantMap &valeurs,
                           const std::function<void(const LigneLue &)> &ligne);
    [[noreturn]] void echec(bool peutAvoirTourne) const;
    [[noreturn]] void echecPreparee(st_mysql_stmt *stmt, bool peutAvoirTourne) const;

    ParametresConnexion _parametres;
    st_mysql *_mysql = nullptr;
    QHash<QString, std::shared_ptr<Preparee>> _preparees;
    quint64 _echecs = 0;
    int _codeOuverture = 0;
    mutable quint64 _interblocages = 0;
};
