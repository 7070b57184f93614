#include "garde_arrets.h"

#include "services/base/connexion.h"
#include "services/base/liste_sql.h"
#include "services/caisse/caisse_service.h"

#include <QHash>
#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

const QString kArrets = u"caisses_arrets"_s;

// A time to the microsecond as fixed-width text: texts compare in time order, and nothing is
// rounded on the way (a row of a closing's very second belongs to the next period).
QString quandTexte(const QString &colonne) {
    return u"DATE_FORMAT("_s + colonne + u", '%Y-%m-%d %H:%i:%s.%f')"_s;
}

struct Arret {
    qint64 id = 0;
    QString quand;
    bool programme = false;
    Row row;
};

// "l'arrêt de caisse du 16/12/2026 à 09:12 (Caisse 1), fait par Awa Diallo", as a refused
// cancellation names it.
QString nommer(const Row &r) {
    QString texte = u"l'arrêt de caisse"_s;
    if (const std::optional<QDateTime> quand = RowReader::dateTimeOrNone(r, u"created_at"_s))
        texte += quand->toString(u" 'du' dd/MM/yyyy 'à' HH:mm"_s);
    const QString caisse = RowReader::text(r, u"caisse"_s).trimmed();
    if (!caisse.isEmpty())
        texte += u" ("_s + caisse + u")"_s;
    const QString auteur = RowReader::text(r, u"agent_texte"_s).trimmed();
    if (!auteur.isEmpty())
        texte += u", fait par "_s + auteur;
    return texte;
}

QString autres(int n, const QString &preposition) {
    if (n < 1)
        return {};
    return n == 1 ? u", et "_s + preposition + u" 1 autre arrêt de caisse"_s
                  : u", et %1 %2 autres arrêts de caisse"_s.arg(preposition).arg(n);
}

// What the kept copies are told by: the first closing that needs them and how many others.
QString texte(const QString &table, int copies, const Arret &premier, int arrets) {
    const QString nom = nommer(premier.row);
    if (table == kArrets)
        return copies == 1 ? u"1 copie gardée : elle ouvre la période de "_s + nom
                           : u"%1 copies gardées : elles ouvrent les périodes de "_s.arg(copies) +
                                 nom + autres(arrets - 1, u"de"_s);
    return (copies == 1 ? u"1 copie gardée : comptée par "_s
                        : u"%1 copies gardées : comptées par "_s.arg(copies)) +
           nom + autres(arrets - 1, u"par"_s);
}

} // namespace

bool GardeArrets::concerne(const QString &table) {
    return table == kArrets || CaisseService::tablesDesPeriodes().contains(table);
}

QString GardeArrets::colonnes(const QString &table, const QString &alias) {
    if (!concerne(table))
        return {};
    // A row that counts: a till row its closing summed, or a closing not cancelled.
    const QString compte = table == kArrets ? alias + u".statut <> 'annule'"_s
                                            : u"EXISTS (SELECT 1 FROM "_s + table +
                                                  u" x WHERE x.id = "_s + alias + u".id AND "_s +
                                                  CaisseService::ligneComptee(table) + u")"_s;
    return alias + u".caisse_id AS g_caisse, "_s + quandTexte(alias + u".created_at"_s) +
           u" AS g_quand, ("_s + compte + u") AS g_compte"_s;
}

GardeArrets::Garde GardeArrets::garder(Connexion &cx, const QString &table,
                                       const QList<Row> &partants, bool verrouiller) {
    Garde garde;
    if (!concerne(table))
        return garde;
    const auto compte = [](const Row &r) {
        return RowReader::integer(r, u"g_compte"_s) == 1 && !RowReader::isNull(r, u"g_caisse"_s);
    };
    QList<qint64> caisses;
    for (const Row &r : partants)
        if (compte(r))
            caisses << RowReader::integer(r, u"g_caisse"_s);
    std::sort(caisses.begin(), caisses.end());
    caisses.erase(std::unique(caisses.begin(), caisses.end()), caisses.end());
    if (caisses.isEmpty())
        return garde;
    if (verrouiller)
        // As a closing takes its register before it reads its totals and stores itself: one
        // under way is waited for, and none starts before this removal ends. In id order, and
        // all of them before any closing is read: a closing stored meanwhile on a register
        // still waited for would otherwise wait on the range that read locks.
        for (const qint64 c : caisses)
            cx.query(u"SELECT id FROM caisses WHERE id = :c LOCK IN SHARE MODE"_s, {{u"c"_s, c}});
    QVariantMap valeurs;
    const QString marques = ListeSql::marques(caisses, u"c"_s, valeurs);
    // Inside a removal, a locking read: it sees a closing committed while the registers were
    // waited for, which the transaction's first read came too early to see.
    QHash<qint64, QList<Arret>> arrets;
    for (const Row &r :
         cx.query(u"SELECT z.id, z.caisse_id, "_s + quandTexte(u"z.created_at"_s) +
                      u" AS quand, z.created_at, z.agent_texte, COALESCE(c.nom, z.caisse_texte) "
                      "AS caisse, ("_s +
                      CaisseService::arretDuProgramme(u"z"_s) +
                      u") AS programme FROM caisses_arrets z LEFT JOIN caisses c ON c.id = "
                      "z.caisse_id WHERE z.caisse_id IN ("_s +
                      marques +
                      u") AND z.statut <> 'annule' ORDER BY z.caisse_id, z.created_at, z.id"_s +
                      (verrouiller ? u" LOCK IN SHARE MODE"_s : QString()),
                  valeurs)
             .rows)
        arrets[RowReader::integer(r, u"caisse_id"_s)]
            << Arret{RowReader::integer(r, u"id"_s), RowReader::text(r, u"quand"_s),
                     RowReader::integer(r, u"programme"_s) == 1, r};

    QHash<qint64, Arret> besoins;
    for (const Row &r : partants) {
        if (!compte(r))
            continue;
        const qint64 id = RowReader::integer(r, u"id"_s);
        const QList<Arret> liste = arrets.value(RowReader::integer(r, u"g_caisse"_s));
        QList<Arret>::const_iterator suivant;
        if (table == kArrets) {
            // The closing right after this one; none when it was cancelled meanwhile.
            suivant = std::find_if(liste.cbegin(), liste.cend(),
                                   [id](const Arret &a) { return a.id == id; });
            if (suivant != liste.cend())
                ++suivant;
        } else {
            // The first closing strictly after the row counted it.
            suivant = std::upper_bound(
                liste.cbegin(), liste.cend(), RowReader::text(r, u"g_quand"_s),
                [](const QString &quand, const Arret &a) { return quand < a.quand; });
        }
        if (suivant != liste.cend() && suivant->programme) {
            garde.ids.insert(id);
            besoins.insert(suivant->id, *suivant);
        }
    }
    if (besoins.isEmpty())
        return garde;
    const QList<Arret> noms = besoins.values();
    const Arret &premier = *std::min_element(noms.begin(), noms.end(), [](auto &a, auto &b) {
        return std::tie(a.quand, a.id) < std::tie(b.quand, b.id);
    });
    garde.texte =
        texte(table, static_cast<int>(garde.ids.size()), premier, static_cast<int>(noms.size()));
    return garde;
}
