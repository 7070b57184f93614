/*
 * Builds an ArretHistorique from a closing row and computes its overall counting gap. Money
 * columns go through RowReader::real, so a missing or null amount reads 0 rather than failing.
 * Only id is required, and the register and agent names stay none when their columns are null or
 * absent.
 */
#include "arret_historique.h"

#include <QDate>
#include <QTime>

namespace {

// Falls back to midnight on 1 January 2000, the same default start that CaisseArretData::createdAt
// uses, so an unreadable date never leaves the field invalid.
QDateTime dateOu2000(const Row &row, const QString &column) {
    return RowReader::dateTimeOrNone(row, column)
        .value_or(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
}

} // namespace

ArretHistorique ArretHistorique::fromJson(const Row &row) {
    using namespace RowReader;
    ArretHistorique a;
    a.id = static_cast<int>(requiredInt(row, QStringLiteral("id")));
    a.periodeDebut = dateOu2000(row, QStringLiteral("periode_debut"));
    a.periodeFin = dateOu2000(row, QStringLiteral("periode_fin"));
    a.createdAt = dateOu2000(row, QStringLiteral("created_at"));
    a.nbTransactions = static_cast<int>(integer(row, QStringLiteral("nb_transactions")));
    a.sysEspeces = real(row, QStringLiteral("sys_especes"));
    a.netSysteme = real(row, QStringLiteral("net_systeme"));
    a.retoursEspeces = real(row, QStringLiteral("retours_especes"));
    a.depensesCaisse = real(row, QStringLiteral("depenses_caisse"));
    a.cntEspeces = real(row, QStringLiteral("cnt_especes"));
    a.sysMobile = real(row, QStringLiteral("sys_mobile"));
    a.cntMobile = real(row, QStringLiteral("cnt_mobile"));
    a.sysVirement = real(row, QStringLiteral("sys_virement"));
    a.sysCarte = real(row, QStringLiteral("sys_carte"));
    a.cntCarte = real(row, QStringLiteral("cnt_carte"));
    a.sysCheque = real(row, QStringLiteral("sys_cheque"));
    a.cntCheque = real(row, QStringLiteral("cnt_cheque"));
    a.notes = text(row, QStringLiteral("notes"));
    a.agentNom = textOrNone(row, QStringLiteral("agent_nom"));
    a.caisseNom = textOrNone(row, QStringLiteral("caisse_nom"));
    a.creePar = intOrNone(row, QStringLiteral("cree_par"));
    a.caisseId = intOrNone(row, QStringLiteral("caisse_id"));
    // A missing or null statut reads as "actif", not as cancelled.
    a.statut = text(row, QStringLiteral("statut"), QStringLiteral("actif"));
    a.ancienLogiciel = flag(row, QStringLiteral("ancien_logiciel"));
    a.sysVentes = real(row, QStringLiteral("sys_ventes"));
    a.sysVersements = real(row, QStringLiteral("sys_versements"));
    a.paiementEmballage = real(row, QStringLiteral("paiement_emballage"));
    a.venteEmballage = real(row, QStringLiteral("vente_emballage"));
    a.versCompte = real(row, QStringLiteral("vers_compte"));
    a.consigneRendue = real(row, QStringLiteral("consigne_rendue"));
    a.avoirAffinite = real(row, QStringLiteral("avoir_affinite"));
    a.consignation = real(row, QStringLiteral("consignation"));
    return a;
}

// Cash is compared with netSysteme, the drawer's expected balance after returns and expenses, not
// with sysEspeces. For example, netSysteme 1000 and cntEspeces 990 with every other mode matching
// gives -10.
double ArretHistorique::ecartGlobal() const {
    // Summed mode by mode so that a perfect count gives exactly 0 even with fractional
    // amounts. Transfers count as counted = system, which is why they add nothing here.
    return (cntEspeces - netSysteme) + (cntMobile - sysMobile) + (cntCarte - sysCarte) +
           (cntCheque - sysCheque);
}
