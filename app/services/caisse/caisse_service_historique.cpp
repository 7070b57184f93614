// The stored closings: their history, their cancellation and the daily stock check that
// starts from the newest one.
#include "services/caisse/caisse_service.h"

#include "core/utils/diagnostic.h"
#include "models/base/exception_message.h"
#include "models/base/row_reader.h"
#include "services/acces/codes_acces.h"
#include "services/acces/garde_acces.h"
#include "services/acces/permissions.h"
#include "services/base/database_service.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// Text form of a date and time down to the second; it is the :debut bound shared by the stock
// report's three sums.
QString dt(const QDateTime &d) {
    return d.toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

// A text found anywhere inside a name: LIKE's own wildcards and escape are matched as
// themselves.
QString motifContient(const QString &texte) {
    // The backslash is escaped first; otherwise the backslashes added in front of % and _ would be
    // doubled again. Example: "a_b" becomes "a\_b", then "%a\_b%".
    QString t = texte;
    t.replace(u"\\"_s, u"\\\\"_s).replace(u"%"_s, u"\\%"_s).replace(u"_"_s, u"\\_"_s);
    return u"%"_s + t + u"%"_s;
}

// Roles are trimmed and lowered before comparing, so " Admin " counts as a manager; an absent role
// never does.
bool estGestionnaire(const std::optional<QString> &role) {
    const QString r = role.value_or(QString()).trimmed().toLower();
    return r == u"super_admin"_s || r == u"admin"_s || r == u"gerant"_s;
}

// Product id → quantity, from rows "id", "q".
QHash<int, double> versMap(const QList<Row> &rows) {
    // A repeated id keeps the quantity of the last row read, since QHash::insert replaces.
    QHash<int, double> m;
    for (const Row &r : rows)
        m.insert(static_cast<int>(RowReader::integer(r, u"id"_s)), RowReader::real(r, u"q"_s));
    return m;
}

} // namespace

// Lists closings that pass arretAvecChiffres, created from the start of du to the end of au,
// newest first, capped at 5000 rows.
Reponse<QList<ArretHistorique>> CaisseService::getHistorique(const QString &recherche,
                                                             const QDate &du, const QDate &au) {
    return Diagnostic::lire(lcCaisse, "CaisseService.getHistorique error: ", [&] {
        // Each COALESCE prefers the joined account or register name. When the LEFT JOIN finds no
        // row, it falls back to the text stored on the closing. A NULL statut reads as 'actif'.
        QString sql =
            u"SELECT a.id, a.periode_debut, a.periode_fin, a.created_at, a.nb_transactions, "
            "a.sys_especes, a.net_systeme, a.retours_especes, a.depenses_caisse, "
            "a.cnt_especes, a.sys_mobile, a.cnt_mobile, a.sys_virement, a.sys_carte, "
            "a.cnt_carte, a.sys_cheque, a.cnt_cheque, COALESCE(a.notes, '') AS notes, "
            "COALESCE(u.nom, a.agent_texte) AS agent_nom, "
            "COALESCE(c.nom, a.caisse_texte) AS caisse_nom, a.cree_par, a.caisse_id, "
            "COALESCE(a.statut, 'actif') AS statut, a.sys_ventes, a.sys_versements, "
            "a.paiement_emballage, a.vente_emballage, a.vers_compte, a.consigne_rendue, "
            "a.avoir_affinite, a.consignation, "_s +
            arretDeLAncienLogiciel(u"a"_s) +
            u" AS ancien_logiciel FROM caisses_arrets a "
            "LEFT JOIN utilisateurs u ON u.id = a.cree_par "
            "LEFT JOIN caisses c ON c.id = a.caisse_id "
            "WHERE "_s +
            arretAvecChiffres(u"a"_s) + u" AND a.created_at >= :du AND a.created_at < :apres"_s;
        // The upper bound is the day after au and is exclusive. With du == au, the range covers
        // that whole day, and a closing created at 23:59:59 on au is included.
        QVariantMap p{{u"du"_s, du.toString(Qt::ISODate)},
                      {u"apres"_s, au.addDays(1).toString(Qt::ISODate)}};
        // A blank or whitespace-only search adds no filter. The one :motif value is matched
        // against the account name and against the stored agent text.
        const QString texte = recherche.trimmed();
        if (!texte.isEmpty()) {
            sql += u" AND (u.nom LIKE :motif OR a.agent_texte LIKE :motif)"_s;
            p.insert(u"motif"_s, motifContient(texte));
        }
        // id DESC orders closings that share a created_at, so the list order is stable.
        sql += u" ORDER BY a.created_at DESC, a.id DESC LIMIT 5000"_s;
        QList<ArretHistorique> arrets;
        for (const Row &r : _db.query(sql, p).rows)
            arrets.append(ArretHistorique::fromJson(r));
        return arrets;
    });
}

// A closing from the old program is never cancellable, and the history right is always required.
// Past that, either its author or any manager role may cancel it. A userId of 0 or below never
// matches an author. annulerArret repeats these checks against the stored rights.
bool CaisseService::peutAnnulerArret(const ArretHistorique &arret, int userId,
                                     const std::optional<QString> &role,
                                     const QList<int> &permissions) {
    if (arret.ancienLogiciel ||
        !Permissions::Droits{role, permissions}.detient(SousDroit::CaisseHistoriqueArrets))
        return false;
    return (userId > 0 && arret.creePar == userId) || estGestionnaire(role);
}

Resultat CaisseService::annulerArret(int arretId) {
    return Diagnostic::repondreRefus(
        lcCaisse, "CaisseService.annulerArret error: ",
        Resultat::echec(u"Erreur lors de l'annulation de l'arrêt."_s),
        [](const QString &m) { return Resultat::echec(m); },
        [&] {
            // Every refusal below comes before the UPDATE, so a refused cancellation never changes
            // the status.
            _db.transaction([&](Connexion &cx) {
                // The right is read from the account as stored, not taken from the caller.
                const int userId = GardeAcces::exiger(cx, _auth, SousDroit::CaisseHistoriqueArrets);
                // The register row first, before the closing's own row, as a closing and the
                // reversal of a till row (verifierHorsArret) take them: none waits on another
                // in a circle. Its id never changes, so it is read without a lock. A closing
                // being stored meanwhile is either wholly seen or not started.
                const QueryResult nomme = cx.query(
                    u"SELECT caisse_id FROM caisses_arrets WHERE id = :id"_s, {{u"id"_s, arretId}});
                // An unknown id is refused here, before any lock is taken.
                if (nomme.isEmpty())
                    throw ExceptionMessage(u"Arrêt introuvable."_s);
                ArretHistorique arret;
                arret.caisseId = RowReader::intOrNone(nomme.first(), u"caisse_id"_s);
                // A closing with no register locks no register row; only the closing rows below
                // are locked.
                if (arret.caisseId)
                    cx.query(u"SELECT id FROM caisses WHERE id = :cid FOR UPDATE"_s,
                             {{u"cid"_s, *arret.caisseId}});
                // The second read is the locked one. The closing is checked again because it may
                // have been deleted between the two reads.
                const QueryResult a =
                    cx.query(u"SELECT a.id, a.cree_par, COALESCE(a.statut, 'actif') AS statut, "_s +
                                 arretDeLAncienLogiciel(u"a"_s) +
                                 u" AS ancien FROM caisses_arrets a WHERE a.id = :id FOR UPDATE"_s,
                             {{u"id"_s, arretId}});
                if (a.isEmpty())
                    throw ExceptionMessage(u"Arrêt introuvable."_s);
                arret.creePar = RowReader::intOrNone(a.first(), u"cree_par"_s);
                // Its author, or a manager (a closing without an author is a manager's).
                GardeAcces::exigerAuteurOuGestionnaire(
                    cx, userId, arret.creePar, u"Vous n'avez pas le droit d'annuler cet arrêt."_s);
                // The status is checked after the rights, so a user without the right gets the
                // rights refusal even for a closing that is already cancelled.
                if (RowReader::text(a.first(), u"statut"_s) == u"annule"_s)
                    throw ExceptionMessage(u"Cet arrêt est déjà annulé."_s);
                // What the old program closed stays closed: its closings, as its marks.
                if (RowReader::flag(a.first(), u"ancien"_s))
                    throw ExceptionMessage(refusArretDeLAncienLogiciel());
                // A NULL caisse_id never matches "= :cid", so closings without a register are
                // grouped with IS NULL; :cid is bound only when it is used.
                const QString memeCaisse =
                    arret.caisseId ? u"caisse_id = :cid"_s : u"caisse_id IS NULL"_s;
                QVariantMap p;
                if (arret.caisseId)
                    p.insert(u"cid"_s, *arret.caisseId);
                // Finds the newest uncancelled closing of the same register and locks it, so two
                // concurrent cancellations cannot both pass. Example: with closings 10 then 11 on
                // one register, cancelling 10 is refused while 11 stands; once 11 is cancelled, 10
                // becomes the last one.
                const QueryResult dernier =
                    cx.query(u"SELECT id FROM caisses_arrets WHERE "_s + memeCaisse +
                                 u" AND statut <> 'annule' ORDER BY created_at DESC, id DESC "
                                 "LIMIT 1 FOR UPDATE"_s,
                             p);
                if (dernier.isEmpty() || RowReader::integer(dernier.first(), u"id"_s) != arretId)
                    throw ExceptionMessage(
                        u"Seul le dernier arrêt de cette caisse peut être annulé."_s);
                // The statut guard and the affectedRows check together refuse a second
                // cancellation if nothing changed.
                const QueryResult maj = cx.query(u"UPDATE caisses_arrets SET statut = 'annule' "
                                                 "WHERE id = :id AND statut <> 'annule'"_s,
                                                 {{u"id"_s, arretId}});
                if (maj.affectedRows != 1)
                    throw ExceptionMessage(u"Cet arrêt est déjà annulé."_s);
            });
            return Resultat::ok();
        });
}

// For each active product, by name, the report gives: the stock saved with the newest uncancelled
// closing that has a snapshot, the entries, sales and defective items since that closing's period
// end, and the stored current stock. Without such a closing, counting starts at today's midnight
// and no closing stock is set.
Reponse<QList<RapportStockLigne>> CaisseService::getRapportStockJournalier() {
    return Diagnostic::lire(lcCaisse, "CaisseService.getRapportStockJournalier error: ", [&] {
        const QueryResult arret = _db.query(
            u"SELECT a.id, a.periode_fin FROM caisses_arrets a WHERE a.statut <> 'annule' "
            "AND EXISTS (SELECT 1 FROM stock_snapshots_arret s WHERE s.arret_id = a.id) "
            "ORDER BY a.periode_fin DESC, a.id DESC LIMIT 1"_s);
        QDateTime debut(QDate::currentDate(), QTime(0, 0));
        QHash<int, double> snapshot;
        const bool avecArret = !arret.isEmpty();
        if (avecArret) {
            // A NULL periode_fin falls back to a fixed early date, so every recorded movement is
            // counted.
            debut = RowReader::dateTimeOrNone(arret.first(), u"periode_fin"_s)
                        .value_or(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
            snapshot = versMap(_db.query(u"SELECT boisson_id AS id, stock_snapshot AS q "
                                         "FROM stock_snapshots_arret WHERE arret_id = :aid"_s,
                                         {{u"aid"_s, arret.first().value(u"id"_s)}})
                                   .rows);
        }
        // This one bound is shared by the three sums below.
        const QVariantMap p{{u"debut"_s, dt(debut)}};
        const QueryResult produits =
            _db.query(u"SELECT id, nom, stock_actuel FROM tarifs WHERE actif = 1 ORDER BY nom"_s);
        // Cancelled sales gave their stock back: they are not sold.
        const QHash<int, double> vendus = versMap(
            _db.query(u"SELECT l.boisson_id AS id, SUM(l.quantite) AS q FROM folio_lignes l "
                      "JOIN folios f ON f.id = l.folio_id WHERE f.created_at >= :debut "
                      "AND f.statut <> 'annule' GROUP BY l.boisson_id"_s,
                      p)
                .rows);
        // Only uncancelled 'defectueux' movements count.
        const QHash<int, double> defectueux =
            versMap(_db.query(u"SELECT boisson_id AS id, SUM(quantite) AS q FROM mouvements_stock "
                              "WHERE type_mouvement = 'defectueux' AND statut <> 'annule' "
                              "AND created_at >= :debut GROUP BY boisson_id"_s,
                              p)
                        .rows);
        // Counts the received quantity of received or partly received supplies. Each supply is
        // dated by its delivery date, or by its creation when it has none.
        const QHash<int, double> entrees =
            versMap(_db.query(u"SELECT l.boisson_id AS id, SUM(l.qte_recue) AS q "
                              "FROM lignes_approvisionnement l "
                              "JOIN approvisionnements a ON a.id = l.appro_id "
                              "WHERE a.statut IN ('recu', 'partiel') "
                              "AND COALESCE(a.date_livraison, a.created_at) >= :debut "
                              "GROUP BY l.boisson_id"_s,
                              p)
                        .rows);
        QList<RapportStockLigne> lignes;
        for (const Row &r : produits.rows) {
            const int id = static_cast<int>(RowReader::integer(r, u"id"_s));
            RapportStockLigne l;
            l.nom = RowReader::text(r, u"nom"_s);
            // A product missing from the snapshot keeps stockArret unset rather than 0. The three
            // sums fall back to 0 through QHash::value.
            if (avecArret && snapshot.contains(id))
                l.stockArret = snapshot.value(id);
            l.entrees = entrees.value(id);
            l.vendus = vendus.value(id);
            l.defectueux = defectueux.value(id);
            // The current stock is read as stored, not derived from the other columns.
            l.stockActuel = RowReader::real(r, u"stock_actuel"_s);
            lignes.append(l);
        }
        return lignes;
    });
}
