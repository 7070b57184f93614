#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

// The statements a backup made by the program holds, and nothing else: the session settings
// the dump tool saves, changes and puts back, DROP TABLE, CREATE TABLE, LOCK/UNLOCK TABLES,
// ALTER TABLE … DISABLE/ENABLE KEYS and INSERT INTO … VALUES of plain values. Every table is
// named alone, never in another database, so that what the file does stays in the database it
// is loaded into. Fed the tokens of the file as AnalyseDump reads them, statement by statement.
class ReglesDump {
public:
    enum class Genre { Mot, Identifiant, VariableUtilisateur, VariableSysteme, Chaine, Signe };
    struct Jeton {
        Genre genre = Genre::Signe;
        // Words and names in lower case; the start only of a long one (`coupe` then set). A
        // system variable keeps its scope ("session.sql_mode").
        QByteArrayView texte;
        bool coupe = false;
        bool nombre = false; // a word that reads as a number: 12, 0x1F, 5e (of 1.5e-05)
    };

    // Each answers the reason of a refusal, in French and starting with "le fichier", or none.
    std::optional<QString> lire(const Jeton &jeton);
    // The end of a statement (the client's delimiter, or ";" which also splits statements on
    // the server's side).
    std::optional<QString> finir();

    // Tokens were read since the last statement ended.
    bool enCours() const { return _sorte != Sorte::Aucune; }
    // The file so far ends on the statements that close a dump: the last one puts session
    // settings back, and every setting saved in the file is back.
    bool clotureLue() const { return _cloture && _ouvertes.isEmpty() && _sauvegardeVue; }

private:
    enum class Sorte { Aucune, Set, Drop, Create, Insert, Lock, Unlock, Alter };
    enum class Etape {
        Debut,
        Table,      // DROP/CREATE/ALTER: TABLE
        Tables,     // LOCK/UNLOCK: TABLES
        Into,       // INSERT: INTO
        SiOuNom,    // IF, or the table's name
        Not,        // CREATE … IF: NOT
        Exists,     // … EXISTS
        Nom,        // a table's name
        ApresNom,   // DROP: "," or the end
        Corps,      // CREATE: the rest of the statement
        ApresTable, // INSERT: a list of columns or VALUES
        Colonne,    // INSERT: a column's name
        ApresColonne,
        Values,
        Tuple,  // INSERT: "(" of a row
        Valeur, // INSERT: inside a row
        ApresTuple,
        Mode,          // LOCK: WRITE or READ
        ApresMode,     // LOCK: LOCAL, "," or the end
        Action,        // ALTER: DISABLE or ENABLE
        Keys,          // ALTER: KEYS
        Fin,           // nothing more may follow
        Affectation,   // SET: the start of one setting
        Egal,          // SET: "="
        ValeurReglage, // SET: the value of a session setting
        Source,        // SET @u = : the session setting it saves
        JeuNoms,       // SET NAMES: the character set
        ApresNoms,     // SET NAMES x: COLLATE, "," or the end
        Collation,     // SET NAMES x COLLATE: the collation
        SuiteModeSql,  // SET sql_mode = 'a' 'b': more pieces, "," or the end
        ApresValeur,   // SET: "," or the end
    };

    std::optional<QString> lireSet(const Jeton &j);
    std::optional<QString> valeurSet(const Jeton &j);
    std::optional<QString> lireCorps(const Jeton &j);
    std::optional<QString> verifierModeSql();
    std::optional<QString> nonAdmise() const;
    void debut(Sorte sorte, Etape etape);

    Sorte _sorte = Sorte::Aucune;
    Etape _etape = Etape::Debut;
    QString _tete;              // the statement's first words, for a refusal
    int _mots = 0;              // tokens of the statement read so far
    bool _precedentNom = false; // the last token could be a database's name
    QByteArray _precedent;      // that token's text

    // SET
    QByteArray _reglage;  // the session setting being set
    QByteArray _variable; // the user variable being set
    QByteArray _modeSql;  // the pieces of an SQL mode
    bool _modeSqlCoupe = false;
    bool _restaurationSeule = true; // every setting of this SET is put back from a save
    // CREATE TABLE … ENGINE: the engine's name comes next.
    bool _moteurSuit = false;

    // The user variables that hold a saved session setting, and the setting; those saved
    // and not put back since.
    QHash<QByteArray, QByteArray> _sauvegardes;
    QSet<QByteArray> _ouvertes;
    bool _sauvegardeVue = false;
    bool _cloture = false;
};
