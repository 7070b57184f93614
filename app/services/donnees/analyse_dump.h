#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// Reads an SQL file as the database's command-line client will read it, before the client
// runs it, and refuses what no backup holds: a command of the client itself (a shell, another
// file, an output file, a new connection, the end of the run...), the loading or writing of a
// file, dynamic SQL, and a change of the session's SQL mode or character set that would make
// the client read the rest of the file otherwise than this reading does. The client also runs
// in its sandbox with local-infile off; this reading is what keeps a refused file from being
// half applied, since nothing of it runs. Fed piece by piece: a dump of any size streams
// through it and only a few bytes are held back between two pieces.
class AnalyseDump {
public:
    struct Refus {
        qint64 ligne = 0; // 1 for the file's first line
        QString raison;   // French, starting with "le fichier"
    };

    // The next bytes of the file; false once it is refused (later bytes are not read).
    bool lire(QByteArrayView octets);
    // The end of the file: the bytes held back are read. False when the file is refused.
    bool terminer();
    const std::optional<Refus> &refus() const { return _refus; }

    // A whole text at once.
    static std::optional<Refus> analyser(QByteArrayView texte);

private:
    enum class Etat { Sql, Chaine, CommentaireBloc, CommentaireLigne, Delimiteur };
    enum class Jeton { Mot, Identifiant, VariableUtilisateur, VariableSysteme, Chaine, Signe };
    enum class Reglage { Aucun, ModeSql, JeuCaracteres };
    // What the next token must be, after the start of a session setting.
    enum class Attente { Rien, Valeur, SuiteModeSql, Egal, VariableSysteme };
    // What the rules need to know of the tokens just read.
    enum class Marque { Autre, Set, Character, Virgule, ModeSql, JeuCaracteres };

    qsizetype traiter(const char *d, qsizetype n, bool fin);
    void garder(QByteArray &texte, bool &long_, qsizetype max, const char *d, qsizetype n);
    void finirMot();
    void finirChaine();
    void finirDelimiteur();
    void jeton(Jeton type, QByteArrayView texte);
    bool valeurAcceptee(Jeton type, QByteArrayView texte) const;
    void verifierModeSql();
    void refuser(const QString &raison);
    void refuserReglage(Reglage reglage);

    QByteArray _tampon; // the last bytes of a piece, read with the next one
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
    int _arobases = 0; // "@" or "@@" before the word or quoted name being read

    char _guillemet = 0;
    QByteArray _chaine;
    bool _chaineLongue = false;

    QByteArray _argument; // of the client's delimiter command
    char _guillemetArgument = 0;
    bool _argumentCommence = false;

    Marque _precedent = Marque::Autre;
    Marque _avantDernier = Marque::Autre;
    Attente _attente = Attente::Rien;
    Reglage _reglage = Reglage::Aucun;
    QByteArray _modeSql;
    bool _modeSqlLong = false;

    std::optional<Refus> _refus;
};
