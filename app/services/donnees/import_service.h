#pragma once

#include "models/donnees/import_result.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class AuthService;
class DatabaseService;

// Adds customers, suppliers and products from a CSV file or an xlsx workbook whose first
// row holds the column titles (those of the CSV export, or the database column names).
// Rows are only added, each by a statement of its own, all in one transaction: a row whose
// identifier is taken is skipped, a row without a name is skipped (both named by their line,
// with the reason, in ImportResult::ignoresNommes), a row that fails gives an
// error line and the import goes on; a value the table cannot hold as given (a negative
// price, a name longer than its column) refuses its row with a French line naming the
// column. A failure that ends the transaction (a lost connection) stores no row and gives
// one line. Importing needs the import right of the signed-in user's account, read in the
// transaction that stores the rows, the account's row held under a shared lock until then.
// Never throws.
class ImportService {
public:
    // One data row: column title -> cell text (empty past the end of a short row).
    using Ligne = QHash<QString, QString>;

    ImportService(DatabaseService &db, const AuthService &auth);

    ImportResult importerClients(const QString &chemin);
    ImportResult importerFournisseurs(const QString &chemin);
    ImportResult importerProduits(const QString &chemin);

    // The rows of a file: a workbook when the name ends in ".xlsx" (any case), CSV
    // otherwise. Throws with the reason when the file cannot be read.
    static QList<Ligne> _lireFichier(const QString &chemin);
    static QList<Ligne> _lireCsv(const QString &chemin);
    static QList<Ligne> _lireExcel(const QString &chemin);
    // The first of the titles whose cell is not blank, trimmed; empty when none.
    static QString _col(const Ligne &ligne, const QStringList &noms);

private:
    struct Table;
    ImportResult importer(const Table &table, const QString &chemin);

    DatabaseService &_db;
    const AuthService &_auth;
};
