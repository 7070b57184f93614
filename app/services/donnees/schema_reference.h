#pragma once

#include <QList>
#include <QString>
#include <optional>

// The tables and columns, with their types, that this version of the program works with: what
// its migration scripts build in an empty database. A restored database is held against it
// before it replaces the live one, so that a file missing a table or a column never becomes
// the shop's database. Kept in the program (a test compares it with what the migrations build),
// never read from the live database, which may itself be the damaged one a restore mends.
class SchemaReference {
public:
    struct Colonne {
        QString table;
        QString nom;
        QString type; // as the server describes it: "decimal(15,2)", "int(11)"
    };

    static const QList<Colonne> &colonnes();

    // What a database of these columns lacks or holds otherwise, in French ("la sauvegarde ne
    // contient pas la table « clients »"); none when it holds the whole schema. Tables and
    // columns beyond the schema do not count.
    static std::optional<QString> ecart(const QList<Colonne> &presentes);

    // One column a line, "table.colonne type", sorted: the form of the list in the program.
    static QString texte(QList<Colonne> colonnes);
};
