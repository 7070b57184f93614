#pragma once

#include "models/donnees/korvanel_import.h"

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>

class QTimer;

// What reading a legacy database gave: the analysis, or the French reason it failed.
struct ResultatAnalyse {
    std::optional<KorvanelAnalyse> analyse;
    QString erreur;
};

// Reads the previous generation's Access database through a child process that prints one
// JSON document (tools/lecteur_access: mdbtools, or mdb-reader for encrypted files). The
// file path is the child's one argument; the password travels on its standard input, never
// on a command line nor in a log. The child is stopped after a time limit.
class LecteurAccess : public QObject {
    Q_OBJECT
public:
    struct Commande {
        QString programme;
        QStringList arguments; // the database path is added after them
        int delaiMs = 5 * 60 * 1000;
    };
    // Node.js running the reader script of the installation.
    static Commande commandeParDefaut();

    explicit LecteurAccess(Commande commande, QObject *parent = nullptr);

    // Starts the reading; `termine` follows once, then the object deletes itself.
    void lire(const QString &chemin, const QString &motDePasse);

    // The French message for a failed reading, from its trimmed error output.
    static QString messageErreur(const QString &erreurs, const QString &chemin);
    // The same for a reader that ended badly: killed or crashed, or failing without a word,
    // its exit status is told in words after what it printed.
    static QString messageEchec(const QString &erreurs, QProcess::ExitStatus statut, int code,
                                const QString &chemin);
    // The analysis of the child's standard output, or why it is not a document.
    static ResultatAnalyse decoder(const QByteArray &sortie);

signals:
    void termine(const ResultatAnalyse &resultat);

private:
    void finir(const ResultatAnalyse &r);

    Commande _commande;
    QString _chemin;
    QProcess *_processus = nullptr;
    QTimer *_delai = nullptr;
    bool _fini = false;
};
