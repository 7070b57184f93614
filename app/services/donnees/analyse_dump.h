#pragma once

#include "services/donnees/regles_dump.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// Reads an SQL file as the database's command-line client will read it, before the client
// runs it (a byte-order mark at its start skipped, CRLF line ends, comments, strings, the
// client's DELIMITER, the "/*!" comments the server runs), and accepts only what a backup made
// by the program holds (ReglesDump): a command of the client itself (a shell, another file, an
// output file, a new connection, another database...) or any other statement refuses the whole
// file, so nothing of it runs. It also tells a whole dump from one cut short: the dump tool
// ends every dump it completes with a "-- Dump completed" line; a file without it passes only
// when it ends on the statements that close a dump. The client also runs in its sandbox with
// local-infile off. Fed piece by piece: a dump of any size streams through it and only a few
// bytes are held back between two pieces.
class AnalyseDump {
public:
    struct Refus {
        qint64 ligne = 0;       // 1 for the file's first line
        QString raison;         // French, starting with "le fichier"
        bool incomplet = false; // the file stops before the end of a dump
    };

    // The next bytes of the file; false once it is refused (later bytes are not read).
    bool lire(QByteArrayView octets);
    // The end of the file: the bytes held back are read, and the file must be whole. False
    // when the file is refused.
    bool terminer();
    const std::optional<Refus> &refus() const { return _refus; }

    // A whole text at once.
    static std::optional<Refus> analyser(QByteArrayView texte);

private:
    enum class Etat { Sql, Chaine, CommentaireBloc, CommentaireLigne, Delimiteur };

    bool lireEntete();
    bool lireSuite(QByteArrayView octets);
    qsizetype traiter(const char *d, qsizetype n, bool fin);
    void garder(QByteArray &texte, bool &long_, qsizetype max, const char *d, qsizetype n);
    void suivreNombre(const char *d, qsizetype n);
    void finirMot();
    void finirChaine();
    void finirDelimiteur();
    void finirCommentaireLigne();
    void jeton(ReglesDump::Genre genre, QByteArrayView texte, bool coupe = false,
               bool nombre = false);
    void finInstruction();
    void refuser(const QString &raison, bool incomplet = false);

    bool _entete = true; // the file's first bytes are still being gathered
    QByteArray _debut;   // those bytes
    QByteArray _tampon;  // the last bytes of a piece, read with the next one
    Etat _etat = Etat::Sql;
    qint64 _ligne = 1;
    QByteArray _delimiteur = QByteArrayLiteral(";");
    qsizetype _regard = 4; // bytes ahead needed to recognise "/*M!", "-- " or the delimiter
    bool _delimiteurDansMot = false;
    // Where the client would take a word for one of its own commands.
    bool _debutInstruction = true;
    bool _chiffresVersion = false; // the version number of a "/*!" comment follows

    QByteArray _mot;
    bool _enMot = false;
    bool _motLong = false;
    int _formeNombre = 0; // how far the word being read still reads as a number
    int _arobases = 0;    // "@" or "@@" before the word or quoted name being read

    char _guillemet = 0;
    QByteArray _chaine;
    bool _chaineLongue = false;

    QByteArray _argument; // of the client's delimiter command
    char _guillemetArgument = 0;
    bool _argumentCommence = false;

    QByteArray _commentaire; // the start of the line comment being read
    bool _commentaireLong = false;
    bool _finDeDumpLue = false; // the last thing read is the dump tool's closing line

    ReglesDump _regles;
    std::optional<Refus> _refus;
};
