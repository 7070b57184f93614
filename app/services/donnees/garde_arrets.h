#pragma once

#include "models/base/row_reader.h"

#include <QList>
#include <QSet>
#include <QString>

class Connexion;

// Which twins about to be removed a stored closing of this program still needs. A till row
// belongs to the period that ends at its register's first closing, not cancelled, stored
// strictly after it: when that closing is this program's, it counted the row, and the row
// stays (a closing of the legacy import stores the legacy's own figures, and its rows may
// go). An imported closing stays when the next closing of its register, not cancelled, is
// this program's: its time starts that closing's period. A removal takes the registers of the
// rows in question and reads their closings under lock, so that a closing stored on another
// workstation meanwhile is waited for and then seen.
class GardeArrets {
public:
    // The copies kept, and the French line that names the closing(s) that need them.
    struct Garde {
        QSet<qint64> ids;
        QString texte;
    };

    // Whether a closing can need rows of that table.
    static bool concerne(const QString &table);
    // The columns a row of `table` (on alias `alias`) is judged by, to add to the read of the
    // twins about to go; empty for a table no closing needs.
    static QString colonnes(const QString &table, const QString &alias);
    // Among `partants` (rows read with colonnes() and their `id`), those a closing of this
    // program needs. `verrouiller`: inside a removal, the registers are taken in id order
    // (shared) and their closings read under a shared lock.
    static Garde garder(Connexion &cx, const QString &table, const QList<Row> &partants,
                        bool verrouiller);
};
