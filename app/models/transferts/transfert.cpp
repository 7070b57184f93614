/*
 * Builds a transfer note from its row plus lines read separately, then derives what the printed
 * note shows: its number, its title, its total quantity and the full crates grouped by name. All
 * of these rely on sens and nature holding the exact keys "envoi" and "produits" for the sent and
 * products cases.
 */
#include "transfert.h"

#include <algorithm>

Transfert Transfert::fromJson(const Row &row, const QList<TransfertLigne> &lignes) {
    using namespace RowReader;
    Transfert t;
    t.id = static_cast<int>(integer(row, QStringLiteral("id")));
    t.sens = text(row, QStringLiteral("sens"));
    t.nature = text(row, QStringLiteral("nature"));
    t.numero = static_cast<int>(integer(row, QStringLiteral("numero")));
    t.depotNomCache = text(row, QStringLiteral("depot_nom_cache"));
    t.depotTelephone = text(row, QStringLiteral("depot_telephone"));
    t.bonOrigine = text(row, QStringLiteral("bon_origine"));
    t.notes = text(row, QStringLiteral("notes"));
    t.statut = text(row, QStringLiteral("statut"));
    t.agentNomCache = text(row, QStringLiteral("agent_nom_cache"));
    t.createdAt = dateTimeOrNone(row, QStringLiteral("created_at"));
    t.annuleAt = dateTimeOrNone(row, QStringLiteral("annule_at"));
    t.annuleAgentNomCache = text(row, QStringLiteral("annule_agent_nom_cache"));
    // The row does not supply the lines, so a caller that passes none gets an empty list, a
    // totalQuantite of 0 and no crates.
    t.lignes = lignes;
    return t;
}

QString Transfert::prefixe(const QString &sens, const QString &nature) {
    // Any sens other than exactly "envoi", including an empty one, gives "R", and any nature other
    // than "produits" gives "E".
    QString p = sens == QLatin1String("envoi") ? QStringLiteral("T") : QStringLiteral("R");
    p += nature == QLatin1String("produits") ? QLatin1Char('P') : QLatin1Char('E');
    return p;
}

QString Transfert::numeroBon() const {
    // The width is 6 with '0' as fill, so numero 12 with sens "reception" and nature "emballages"
    // gives "RE-000012".
    return prefixe(sens, nature) + QLatin1Char('-') +
           QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0'));
}

QString Transfert::titreBon() const {
    if (estEnvoi())
        return estProduits() ? QStringLiteral("BON DE TRANSFERT DE PRODUITS")
                             : QStringLiteral("BON DE TRANSFERT D'EMBALLAGES");
    // Any sens other than "envoi" reaches the reception titles.
    return estProduits() ? QStringLiteral("BON DE RÉCEPTION DE PRODUITS")
                         : QStringLiteral("BON DE RÉCEPTION D'EMBALLAGES");
}

double Transfert::totalQuantite() const {
    double total = 0.0;
    for (const TransfertLigne &l : lignes)
        total += l.quantite;
    return total;
}

QList<std::pair<QString, double>> Transfert::emballagesPleins() const {
    QList<std::pair<QString, double>> out;
    for (const TransfertLigne &l : lignes) {
        // Lines without a crate are skipped, so these sums need not add up to totalQuantite.
        if (l.emballagePleinNom.isEmpty())
            continue;
        // A linear search keeps the order of first appearance. Crate lines ("Casier 12", 24),
        // ("Casier 24", 10) and ("Casier 12", 12) give [("Casier 12", 36), ("Casier 24", 10)].
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const auto &e) { return e.first == l.emballagePleinNom; });
        if (it == out.end())
            out.append({l.emballagePleinNom, l.quantite});
        else
            it->second += l.quantite;
    }
    return out;
}
