// The till side of the legacy migration: what a stored closing of this program forbids, and
// when an imported closing or till row stands in a register's periods.
#include "services/donnees/korvanel_import_service.h"

#include "models/base/row_reader.h"
#include "services/base/connexion.h"
#include "services/base/refus.h"
#include "services/caisse/caisse_service.h"

using namespace Qt::StringLiterals;

namespace {

// A closing this program stored and that still counts.
const QString kArretDuProgramme = CaisseService::arretDuProgramme(u"a"_s);

// The tables of a register's periods that this import writes, with its reference; the rows
// of the others are all this program's own.
const QStringList kTablesImportees{u"folios"_s, u"versements_client"_s, u"versements_affinite"_s,
                                   u"depenses"_s, u"versements_bancaires"_s};

QString quand(const Row &r) {
    const std::optional<QDateTime> t = RowReader::dateTimeOrNone(r, u"created_at"_s);
    return t ? t->toString(u"dd/MM/yyyy 'à' HH:mm"_s) : u"?"_s;
}

} // namespace

bool KorvanelImportService::_phasesDeCaisse(const KorvanelImportOptions &o) {
    return o.depenses || o.versementsClients || o.versementsAffinite || o.historiqueVentes ||
           o.arretsCaisse;
}

std::optional<QString> KorvanelImportService::_refusArretsDuProgramme(Connexion &cx) {
    const QueryResult r =
        cx.query(u"SELECT a.created_at, COALESCE(c.nom, a.caisse_texte, '?') AS caisse, "
                 "(SELECT COUNT(*) FROM caisses_arrets a WHERE "_s +
                 kArretDuProgramme +
                 u") AS nombre FROM caisses_arrets a LEFT JOIN caisses c ON c.id = a.caisse_id "
                 "WHERE "_s +
                 kArretDuProgramme + u" ORDER BY a.created_at, a.id LIMIT 1"_s);
    if (r.isEmpty())
        return std::nullopt;
    const Row &premier = r.first();
    const QString caisse = RowReader::text(premier, u"caisse"_s);
    const QString arrets =
        RowReader::integer(premier, u"nombre"_s) > 1
            ? u"des arrêts de caisse ont déjà été faits dans KORVANEL (le premier le %1, "
              "caisse « %2 »)"_s.arg(quand(premier), caisse)
            : u"un arrêt de caisse a déjà été fait dans KORVANEL (le %1, caisse « %2 »)"_s.arg(
                  quand(premier), caisse);
    return u"rien n'a été importé, car "_s + arrets +
           u". Les dépenses, les versements des clients et des clients affinité, l'historique "
           "de vente et les arrêts de caisse de l'ancien logiciel tomberaient dans des périodes "
           "de caisse déjà arrêtées et changeraient ce que ces arrêts ont compté. Décochez ces "
           "cinq phases pour importer le reste : l'historique de caisse de l'ancien logiciel "
           "s'importe avant le premier arrêt de caisse."_s;
}

void KorvanelImportService::_verifierCaisseSansArret(Connexion &cx, int caisseId, bool exclusif) {
    // The register's row, as a closing takes it: a closing stored meanwhile is waited for
    // and then seen, and none is stored before this row has committed.
    cx.query(u"SELECT id FROM caisses WHERE id = :c "_s +
                 (exclusif ? u"FOR UPDATE"_s : u"LOCK IN SHARE MODE"_s),
             {{u"c"_s, caisseId}});
    const QueryResult r = cx.query(u"SELECT a.created_at FROM caisses_arrets a WHERE "
                                   "a.caisse_id = :c AND "_s +
                                       kArretDuProgramme +
                                       u" ORDER BY a.created_at, a.id LIMIT 1 LOCK IN SHARE MODE"_s,
                                   {{u"c"_s, caisseId}});
    if (!r.isEmpty())
        throw Refus(
            u"non importé : un arrêt de caisse a été fait dans KORVANEL sur cette caisse "
            "le %1, pendant l'importation ; cette ligne changerait ce qu'il a compté."_s.arg(
                quand(r.first())));
}

QString KorvanelImportService::_momentArret(Connexion &cx, int caisseId, const QString &jour) {
    QStringList premieres;
    for (const QString &table : CaisseService::tablesDesPeriodes())
        premieres << u"SELECT MIN(created_at) AS t FROM "_s + table + u" WHERE caisse_id = :c"_s +
                         (kTablesImportees.contains(table) ? u" AND ref_import IS NULL"_s
                                                           : QString());
    // The legacy keeps a closing's day only: its end, unless that is still to come, or this
    // program has taken money on the register since (a row stored in a closing's second
    // belongs to the next period).
    const QueryResult r = cx.query(
        u"SELECT LEAST(CAST(:fin AS DATETIME(6)), NOW(), COALESCE((SELECT MIN(t) FROM ("_s +
            premieres.join(u" UNION ALL "_s) +
            u") premieres), CAST(:fin AS DATETIME(6)))) AS quand"_s,
        {{u"fin"_s, jour + u" 23:59:59"_s}, {u"c"_s, caisseId}});
    return RowReader::text(r.first(), u"quand"_s);
}

QString KorvanelImportService::_auPlusTardMaintenant(const QString &marque) {
    return u"LEAST(CAST(:"_s + marque + u" AS DATETIME(6)), NOW())"_s;
}
