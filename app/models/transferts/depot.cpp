/*
 * Reads a depot from its database row and builds the label that names it on screen.
 */
#include "depot.h"

Depot Depot::fromJson(const Row &row) {
    Depot d;
    d.id = static_cast<int>(RowReader::integer(row, QStringLiteral("id")));
    d.nom = RowReader::text(row, QStringLiteral("nom"));
    d.ville = RowReader::text(row, QStringLiteral("ville"));
    d.telephone = RowReader::text(row, QStringLiteral("telephone"));
    d.responsable = RowReader::text(row, QStringLiteral("responsable"));
    d.notes = RowReader::text(row, QStringLiteral("notes"));
    // Only the exact text "0" turns the depot off, so any other value, such as "false", keeps it
    // active.
    d.actif = RowReader::text(row, QStringLiteral("actif")) != QLatin1String("0");
    return d;
}

QString Depot::libelle() const {
    // Only an empty town drops the parentheses. A town made of spaces still gets them, for example
    // nom "Dépôt A" and ville " " give "Dépôt A ( )".
    return ville.isEmpty() ? nom : nom + QStringLiteral(" (") + ville + QLatin1Char(')');
}
