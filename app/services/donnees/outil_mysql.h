#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

class QTemporaryDir;

// One run of the database server's own tools (dump tool, command-line client) as a child
// process without a shell. The password travels in an option file that only the current
// user can read, created for this run and deleted when it ends; never on a command line.
// The same file keeps the tool to challenge-response sign-in and, while the shop's
// certificate authority is present, to TLS with the server checked against it.
// A file given as input becomes the tool's standard input, read by the tool itself, while
// its error output is collected as it comes, so no pipe can stall it. Files the tool
// creates (a dump) are readable by the current user alone.
class OutilMysql : public QObject {
    Q_OBJECT
public:
    struct Resultat {
        int code = -1;     // exit code of the tool
        QString erreurs;   // its error output, as UTF-8 text
        QString sortie;    // its standard output, when asked for
        QString exception; // not empty when the tool could not run to its end
    };

    // `arguments` follow the option-file argument. Deletes itself after `termine`.
    static OutilMysql *lancer(const QString &programme, const QString &motDePasse,
                              const QStringList &arguments, const QString &fichierEntree,
                              bool garderSortie, QObject *parent);

    // A tool still running is killed and awaited, silently: no `termine` then.
    ~OutilMysql() override;

    void tuer();

signals:
    void termine(const OutilMysql::Resultat &resultat);

private:
    OutilMysql(QObject *parent);
    void demarrer(const QString &programme, const QString &motDePasse, const QStringList &arguments,
                  const QString &fichierEntree, bool garderSortie);
    void finir(const QString &exception);

    QProcess _processus;
    std::unique_ptr<QTemporaryDir> _dossier; // the option file and the plug-in folder
    QByteArray _erreurs;
    QByteArray _sortie;
    bool _fini = false;
};
