// The till side of the legacy migration: what a stored closing of this program forbids, and
// when an imported closing or till row stands in a register's periods.
#include "services/donnees/korvanel_import_service.h"

#include "models/base/row_reader.h"
#include "services/base/connexion.h"
#include "services/base/refus.h"
#include "services/caisse/caisse_service.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A closing this program stored and that still counts.
const QString kArretDuProgramme = CaisseService::arretDuProgramme(u"a"_s);

const QString kFormatMoment = u"yyyy-MM-dd HH:mm:ss"_s;

QString quand(const Row &r) {
    const std::optional<QDateTime> t = RowReader::dateTimeOrNone(r, u"created_at"_s);
    return t ? t->toString(u"dd/MM/yyyy 'à' HH:mm"_s) : u"?"_s;
}

QString quand(const QString &moment) {
    const std::optional<QDateTime> t = RowReader::dateTimeOrNone(QVariant(moment));
    return t ? t->toString(u"dd/MM/yyyy 'à' HH:mm"_s) : moment;
}

// Whether this program's first row (as the server stores it) comes no later than a legacy
// row stored at `borne`.
bool pasApres(const QString &premiere, const QString &borne) {
    const std::optional<QDateTime> p = RowReader::dateTimeOrNone(QVariant(premiere));
    const QDateTime b = QDateTime::fromString(borne, kFormatMoment);
    return p && b.isValid() && *p <= b;
}

// A legacy day "yyyy-MM-dd" as the closing's day reads in a message.
QString jourLisible(const QString &jour) {
    return QDate::fromString(jour, u"yyyy-MM-dd"_s).toString(u"dd/MM/yyyy"_s);
}

// The day of the last legacy closing of `bornes` ("yyyy-MM-dd" texts compare in time order).
QString dernierJour(const QHash<QString, QString> &bornes) {
    QString jour;
    for (auto it = bornes.cbegin(); it != bornes.cend(); ++it)
        if (it.key() > jour)
            jour = it.key();
    return jour;
}

// The legacy reference of the mark that closes register `numero`'s legacy sales up to the
// last legacy closing that counted one, of `jour`: a re-run of the same file finds it.
QString refCloture(int numero, const QString &jour) {
    return u"ac-caisse:%1:%2"_s.arg(numero).arg(jour);
}

// The id of register « Caisse `numero` », when it exists; none is created here. `verrou`
// ends the read (" FOR UPDATE"): the register's row is then locked by the read that finds it.
std::optional<int> caisseNommee(Connexion &cx, int numero, const QString &verrou = {}) {
    const QueryResult c =
        cx.query(u"SELECT id FROM caisses WHERE nom = :nom ORDER BY id LIMIT 1"_s + verrou,
                 {{u"nom"_s, u"Caisse "_s + QString::number(numero)}});
    if (c.isEmpty())
        return std::nullopt;
    return c.first().value(u"id"_s).toInt();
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

std::optional<QString> KorvanelImportService::_refusCaisseEteinte(Connexion &cx, int numero) {
    const std::optional<int> caisse = caisseNommee(cx, numero);
    if (!caisse)
        return std::nullopt; // created active by the run
    const QueryResult r =
        cx.query(u"SELECT nom, actif FROM caisses WHERE id = :c"_s, {{u"c"_s, *caisse}});
    if (r.isEmpty() || RowReader::flag(r.first(), u"actif"_s))
        return std::nullopt;
    return u"rien n'a été importé, car la caisse « %1 », qui recevrait la période en cours de "
           "l'ancien logiciel, ses dépenses et ses versements, est désactivée : aucun arrêt de "
           "caisse ne pourrait les clôturer. Réactivez-la dans Paramètres, onglet « Caisse de "
           "vente », ou décochez les cinq phases de caisse (dépenses, versements des clients et "
           "des clients affinité, historique de vente, arrêts de caisse) pour importer le "
           "reste."_s.arg(RowReader::text(r.first(), u"nom"_s));
}

void KorvanelImportService::_verifierCaisseSansArret(Connexion &cx, int caisseId,
                                                     bool exclusif) const {
    // The register's row, as a closing takes it: a closing stored meanwhile is waited for
    // and then seen, and none is stored before this row has committed.
    const QueryResult caisse = cx.query(u"SELECT nom, actif FROM caisses WHERE id = :c "_s +
                                            (exclusif ? u"FOR UPDATE"_s : u"LOCK IN SHARE MODE"_s),
                                        {{u"c"_s, caisseId}});
    // The run's register switched off since the run began: no closing page would list what
    // lands there.
    if (caisseId == _caisseDefautId && !caisse.isEmpty() &&
        !RowReader::flag(caisse.first(), u"actif"_s))
        throw Refus(u"non importé : la caisse « %1 » a été désactivée pendant l'importation ; "
                    "aucun arrêt de caisse ne pourrait clôturer cette ligne. Réactivez-la dans "
                    "Paramètres, onglet « Caisse de vente », puis relancez l'importation : seul "
                    "ce qui manque sera ajouté."_s.arg(RowReader::text(caisse.first(), u"nom"_s)));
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

void KorvanelImportService::_verifierApresArrets(Connexion &cx, int caisseId,
                                                 const QString &moment) {
    const QueryResult r = cx.query(
        u"SELECT a.created_at FROM caisses_arrets a WHERE a.caisse_id = :c AND "
        "a.statut <> 'annule' AND a.created_at > "_s +
            _auPlusTardMaintenant(u"quand"_s) + u" ORDER BY a.created_at DESC, a.id DESC LIMIT 1"_s,
        {{u"c"_s, caisseId}, {u"quand"_s, moment}});
    if (!r.isEmpty())
        throw Refus(u"non importé : cette opération de la période en cours de l'ancien logiciel "
                    "tomberait avant la clôture du %1 déjà posée sur cette caisse, dans une "
                    "période déjà arrêtée, et changerait ce que cette clôture a compté."_s.arg(
                        quand(r.first())));
}

QVariantList KorvanelImportService::_avecEnAttente(const QVariantList &principales,
                                                   const QVariantList &enAttente,
                                                   const QSet<QString> &ids, const QString &cle) {
    QVariantList lignes;
    for (const QVariant &v : principales)
        if (!ids.contains(_str(v.toMap().value(cle))))
            lignes << v;
    lignes << enAttente;
    return lignes;
}

QHash<int, QHash<QString, QString>>
KorvanelImportService::_bornesArrets(Connexion &cx, const QVariantMap &donnees, int numero,
                                     const KorvanelImportOptions *aVenir) const {
    // The legacy closings' days, in order: a legacy row belongs to the first one on or after
    // its own day. Those an earlier run stored count whichever register holds them.
    QList<QDate> jours;
    const auto ajouterJour = [&](const QDate &d) {
        if (d.isValid() && !jours.contains(d))
            jours << d;
    };
    for (const Row &r : cx.query(u"SELECT DISTINCT DATE_FORMAT(periode_debut, '%Y-%m-%d') AS j "
                                 "FROM caisses_arrets WHERE statut <> 'annule' AND ref_import "
                                 "LIKE 'ac#%'"_s)
                            .rows)
        ajouterJour(QDate::fromString(RowReader::text(r, u"j"_s), u"yyyy-MM-dd"_s));
    if (aVenir && aVenir->arretsCaisse)
        for (const QVariant &v : _toList(donnees.value(u"arrets"_s))) {
            const std::optional<QString> j = _parseDateUS(_str(v.toMap().value(u"Date_Arret"_s)));
            ajouterJour(j ? QDate::fromString(*j, u"yyyy-MM-dd"_s) : QDate());
        }
    std::sort(jours.begin(), jours.end());
    // A legacy moment "yyyy-MM-dd[ HH:mm:ss]" as a time; invalid for a day that does not exist.
    const auto lire = [](const QString &moment) {
        const QDateTime t = QDateTime::fromString(moment, kFormatMoment);
        return t.isValid()
                   ? t
                   : QDateTime(QDate::fromString(moment.left(10), u"yyyy-MM-dd"_s), QTime(0, 0));
    };
    // A row of the legacy day and time `moment`, stored (or to be stored) at `position` on
    // register `caisse`.
    QHash<int, QHash<QString, QString>> bornes;
    const auto compter = [&](int caisse, const QString &moment, const QString &position) {
        const QDateTime t = lire(moment);
        const QDateTime p = lire(position);
        if (!t.isValid() || !p.isValid())
            return; // a day that does not exist: the row is refused on its own
        const auto arret = std::lower_bound(jours.cbegin(), jours.cend(), t.date());
        if (arret == jours.cend())
            return; // the legacy's open period
        QString &borne = bornes[caisse][arret->toString(u"yyyy-MM-dd"_s)];
        const QString texte = p.toString(kFormatMoment);
        if (borne.isEmpty() || borne < texte)
            borne = texte;
    };
    // The legacy rows already stored, by their key: where they stand and whether they count.
    struct Stockee {
        std::optional<int> caisse;
        QString position;
        bool comptee = false;
    };
    QHash<QString, Stockee> stockees;
    static const QRegularExpression nomCaisse(u"^Caisse (\\d+)$"_s);
    for (const QString &table :
         {u"depenses"_s, u"versements_client"_s, u"versements_affinite"_s, u"folios"_s})
        for (const Row &r : cx.query(u"SELECT t.ref_import AS ref, t.created_at AS quand, "
                                     "(SELECT c.nom FROM caisses c WHERE c.id = t.caisse_id) AS "
                                     "caisse, ("_s +
                                     CaisseService::ligneComptee(table) + u") AS comptee FROM "_s +
                                     table + u" t WHERE t.ref_import IS NOT NULL"_s)
                                .rows) {
            const QRegularExpressionMatch m = nomCaisse.match(RowReader::text(r, u"caisse"_s));
            const std::optional<QDateTime> quand = RowReader::dateTimeOrNone(r, u"quand"_s);
            stockees.insert(
                RowReader::text(r, u"ref"_s),
                {m.hasMatch() ? std::optional<int>(m.captured(1).toInt()) : std::nullopt,
                 quand ? quand->toString(kFormatMoment) : QString(),
                 RowReader::integer(r, u"comptee"_s) != 0 && quand.has_value()});
        }
    // Each list as its phase walks it (`ouvertes` rows of the legacy's open period last, which
    // no closing counted): a row counts where a run stored it, or where this one will.
    const QVariantMap enAttente = donnees.value(u"caissePending"_s).toMap();
    const auto parcourir = [&](const QVariantList &lignes, const QStringList &refs,
                               qsizetype ouvertes, bool phase, auto &&caisse, auto &&moment) {
        for (qsizetype i = 0; i < lignes.size() - ouvertes; ++i) {
            const QVariantMap l = lignes.at(i).toMap();
            const std::optional<QString> quand = moment(l);
            const auto s = stockees.constFind(refs.at(i));
            if (!quand)
                continue;
            if (s != stockees.cend()) {
                if (s->comptee && s->caisse)
                    compter(*s->caisse, *quand, s->position);
            } else if (aVenir && phase) {
                compter(caisse(l), *quand, *quand);
            }
        }
    };
    const auto duNumero = [numero](const QVariantMap &) { return numero; };
    const auto jourDe = [](const QString &cle) {
        return [cle](const QVariantMap &l) { return _parseDateUS(_str(l.value(cle))); };
    };
    // Expenses and payments go to the run's register, at 00:00 of their day.
    const QVariantList depenses = _toList(donnees.value(u"depenses"_s));
    parcourir(depenses, _refs(u"dep"_s, depenses), 0, aVenir && aVenir->depenses, duNumero,
              jourDe(u"Date"_s));
    const QVariantList versementsOuverts = _toList(enAttente.value(u"retoursClients"_s));
    const QVariantList versements =
        _avecEnAttente(_toList(donnees.value(u"retoursClients"_s)), versementsOuverts,
                       _retoursEnAttente, u"IdRetour"_s);
    parcourir(versements, _refs(u"vc"_s, versements, u"IdRetour"_s), versementsOuverts.size(),
              aVenir && aVenir->versementsClients, duNumero, jourDe(u"DateRetour"_s));
    const QVariantList affinite = _toList(donnees.value(u"retoursAffinite"_s));
    parcourir(affinite, _refs(u"va"_s, affinite), 0, aVenir && aVenir->versementsAffinite, duNumero,
              jourDe(u"DateRetour"_s));
    // A sale keeps its time, on the register its id names.
    const QVariantList operationsOuvertes = _toList(enAttente.value(u"operations"_s));
    const QVariantList operations =
        _avecEnAttente(_toList(donnees.value(u"operations"_s)), operationsOuvertes,
                       _operationsEnAttente, u"IdOperation"_s);
    parcourir(
        operations, _refs(u"hv"_s, operations, u"IdOperation"_s), operationsOuvertes.size(),
        aVenir && aVenir->historiqueVentes,
        [numero](const QVariantMap &o) {
            return _numeroCaisseDe(_str(o.value(u"IdOperation"_s))).value_or(numero);
        },
        [](const QVariantMap &o) {
            return _parseDateHeureUS(_str(o.value(u"DateOperation"_s)),
                                     _str(o.value(u"HeureOperation"_s)));
        });
    return bornes;
}

std::optional<QString> KorvanelImportService::_premiereLigneDuProgramme(Connexion &cx,
                                                                        int caisseId) {
    QStringList premieres;
    for (const QString &table : CaisseService::tablesDesPeriodes())
        premieres << u"SELECT MIN(created_at) AS t FROM "_s + table +
                         u" WHERE caisse_id = :c AND cree_par IS NOT NULL AND "_s +
                         CaisseService::ligneComptee(table);
    const QueryResult r = cx.query(u"SELECT MIN(t) AS t FROM ("_s +
                                       premieres.join(u" UNION ALL "_s) + u") premieres"_s,
                                   {{u"c"_s, caisseId}});
    if (r.isEmpty() || RowReader::isNull(r.first(), u"t"_s))
        return std::nullopt;
    return RowReader::text(r.first(), u"t"_s);
}

std::optional<QString>
KorvanelImportService::_refusArretsEntremeles(Connexion &cx, int numero,
                                              const QHash<int, QHash<QString, QString>> &bornes) {
    // The earliest legacy closing that cannot stand before this program's first row, on any
    // register; the first register met keeps a tie.
    struct Entremele {
        QString caisse, premiere, jour;
    };
    std::optional<Entremele> pire;
    QList<int> caisses = bornes.keys();
    std::sort(caisses.begin(), caisses.end(),
              [numero](int a, int b) { return a != b && (a == numero || (b != numero && a < b)); });
    for (const int n : std::as_const(caisses)) {
        const std::optional<int> caisse = caisseNommee(cx, n);
        const std::optional<QString> premiere =
            caisse ? _premiereLigneDuProgramme(cx, *caisse) : std::nullopt;
        if (!premiere)
            continue;
        const QHash<QString, QString> parJour = bornes.value(n);
        for (auto it = parJour.cbegin(); it != parJour.cend(); ++it)
            if (pasApres(*premiere, it.value()) && (!pire || it.key() < pire->jour))
                pire = Entremele{u"Caisse "_s + QString::number(n), *premiere, it.key()};
    }
    if (!pire)
        return std::nullopt;
    return u"rien n'a été importé, car les deux logiciels ont encaissé sur la caisse « %1 » "
           "pendant la même période : KORVANEL y a fait sa première opération le %2, avant des "
           "opérations de l'ancien logiciel que son arrêt de caisse du %3 a comptées. Aucun "
           "moment ne sépare ce que cet arrêt a compté de ce que KORVANEL a encaissé. Décochez "
           "les cinq phases de caisse (dépenses, versements des clients et des clients affinité, "
           "historique de vente, arrêts de caisse) pour importer le reste."_s.arg(
               pire->caisse, quand(pire->premiere), jourLisible(pire->jour));
}

QHash<int, QString> KorvanelImportService::_debutsOuverts(const QVariantMap &donnees, int numero) {
    QHash<int, QString> debuts;
    const auto garder = [&](int caisse, const std::optional<QString> &moment) {
        if (!moment)
            return;
        QDateTime t = QDateTime::fromString(*moment, kFormatMoment);
        if (!t.isValid()) // a time the server reads but not to the second here: its day's start
            t = QDateTime(QDate::fromString(moment->left(10), u"yyyy-MM-dd"_s), QTime(0, 0));
        if (!t.isValid())
            return; // a day that does not exist: the row is refused on its own
        QString &debut = debuts[caisse];
        const QString texte = t.toString(kFormatMoment);
        if (debut.isEmpty() || texte < debut)
            debut = texte;
    };
    const QVariantMap enAttente = donnees.value(u"caissePending"_s).toMap();
    for (const QVariant &v : _toList(enAttente.value(u"operations"_s))) {
        const QVariantMap o = v.toMap();
        garder(_numeroCaisseDe(_str(o.value(u"IdOperation"_s))).value_or(numero),
               _parseDateHeureUS(_str(o.value(u"DateOperation"_s)),
                                 _str(o.value(u"HeureOperation"_s))));
    }
    // A payment is stored at 00:00 of its day, on the run's register.
    for (const QVariant &v : _toList(enAttente.value(u"retoursClients"_s))) {
        const std::optional<QString> jour = _parseDateUS(_str(v.toMap().value(u"DateRetour"_s)));
        garder(numero, jour ? std::optional<QString>(*jour + u" 00:00:00"_s) : std::nullopt);
    }
    return debuts;
}

QString KorvanelImportService::_momentArret(Connexion &cx, int caisseId, const QString &jour,
                                            const QString &borne, const QString &ouverte,
                                            const QString &arret) {
    // Read after the register's exclusive lock: a sale saved meanwhile has committed.
    const std::optional<QString> premiere = _premiereLigneDuProgramme(cx, caisseId);
    if (premiere && pasApres(*premiere, borne))
        throw Refus(u"non importé : KORVANEL a encaissé sur cette caisse le %1, avant des "
                    "opérations de l'ancien logiciel que %2 a comptées ; aucun moment ne "
                    "sépare ce qu'il a compté de ce que KORVANEL a encaissé."_s.arg(
                        quand(*premiere), arret));
    // The legacy rows of the register it did not count: those stored after the last one it
    // counted (the day's start when it counted none), by any run, and the file's open
    // stretch, stored or still to come. The closing stands no later than the first of them.
    const QString depuis =
        borne.isEmpty()
            ? QDate::fromString(jour, u"yyyy-MM-dd"_s).addDays(-1).toString(u"yyyy-MM-dd"_s) +
                  u" 23:59:59.999999"_s
            : borne;
    QStringList suivantes;
    for (const QString &table :
         {u"depenses"_s, u"versements_client"_s, u"versements_affinite"_s, u"folios"_s})
        suivantes << u"SELECT MIN(created_at) AS t FROM "_s + table +
                         u" WHERE caisse_id = :c AND cree_par IS NULL AND ref_import IS NOT NULL "
                         "AND created_at > CAST(:depuis AS DATETIME(6)) AND "_s +
                         CaisseService::ligneComptee(table);
    const QueryResult s = cx.query(u"SELECT MIN(t) AS t FROM ("_s +
                                       suivantes.join(u" UNION ALL "_s) + u") suivantes"_s,
                                   {{u"c"_s, caisseId}, {u"depuis"_s, depuis}});
    QString suivante = ouverte;
    if (!s.isEmpty() && !RowReader::isNull(s.first(), u"t"_s)) {
        const std::optional<QDateTime> t = RowReader::dateTimeOrNone(s.first(), u"t"_s);
        if (t && (suivante.isEmpty() || t->toString(kFormatMoment) < suivante))
            suivante = t->toString(kFormatMoment);
    }
    if (!suivante.isEmpty() && pasApres(suivante, borne))
        throw Refus(
            u"non importé : l'ancien logiciel a encore encaissé sur cette caisse le %1, "
            "après %2, mais avant des opérations que celui-ci a comptées ; aucun moment ne "
            "sépare ce qu'il a compté de ce qu'il n'a pas compté."_s.arg(quand(suivante), arret));
    // The legacy keeps a closing's day only: its end, unless that is still to come, or this
    // program has taken money on the register since (a row stored at a closing's moment
    // belongs to the next period). Stored now, it comes after a row stored in this second.
    // The end is the day's last microsecond: a legacy row keeps whole seconds, and one of
    // 23:59:59 that the closing counted must come before it.
    CaisseService::attendreSecondeSuivante(cx, caisseId);
    const QueryResult r =
        cx.query(u"SELECT LEAST(CAST(:fin AS DATETIME(6)), NOW(), "
                 "COALESCE(CAST(:premiere AS DATETIME(6)), CAST(:fin AS DATETIME(6))), "
                 "COALESCE(CAST(:suivante AS DATETIME(6)), CAST(:fin AS DATETIME(6)))) AS quand"_s,
                 {{u"fin"_s, jour + u" 23:59:59.999999"_s},
                  {u"premiere"_s, premiere ? QVariant(*premiere) : QVariant()},
                  {u"suivante"_s, suivante.isEmpty() ? QVariant() : QVariant(suivante)}});
    return RowReader::text(r.first(), u"quand"_s);
}

void KorvanelImportService::_cloturerOperationsAnciennes(ImportResult &r,
                                                         const QVariantMap &donnees) {
    // Read once the phases are over: what every run stored, this one included.
    QHash<int, QHash<QString, QString>> bornes;
    _parcours.ligne(r, u"Caisses"_s, [&](Connexion &cx) {
        bornes = _bornesArrets(cx, donnees, _numeroCaisse, nullptr);
        return Compte{};
    });
    QList<int> caisses = bornes.keys();
    std::sort(caisses.begin(), caisses.end());
    for (const int n : std::as_const(caisses))
        _parcours.ligne(r, u"Caisse "_s + QString::number(n),
                        [&](Connexion &cx) { return _cloturerCaisse(cx, n, bornes.value(n)); });
}

KorvanelImportService::Compte
KorvanelImportService::_cloturerCaisse(Connexion &cx, int numero,
                                       const QHash<QString, QString> &bornes) {
    // The register's lock first, as a closing takes it, and taken by the read that finds it:
    // a sale in flight there is waited for, and every read after it sees that sale.
    const std::optional<int> caisse = caisseNommee(cx, numero, u" FOR UPDATE"_s);
    if (!caisse)
        return {};
    const int caisseId = *caisse;
    // The last legacy closing that counted a row of the register, and that row's moment.
    const QString jour = dernierJour(bornes);
    const QString borne = bornes.value(jour);
    // The rows an import brought (no author) from the register's newest closing or mark on,
    // up to that moment: none when a closing or mark already stands after them.
    QStringList ouvertes;
    for (const QString &table : CaisseService::tablesDesPeriodes())
        ouvertes << u"SELECT 1 FROM "_s + table +
                        u" WHERE caisse_id = :c AND cree_par IS NULL AND "_s +
                        CaisseService::ligneComptee(table) +
                        u" AND created_at <= :borne AND created_at >= COALESCE((SELECT "
                        "MAX(a.created_at) FROM caisses_arrets a WHERE a.caisse_id = :c AND "
                        "a.statut <> 'annule'), '1000-01-01')"_s;
    const QueryResult ouverte =
        cx.query(u"SELECT EXISTS ("_s + ouvertes.join(u" UNION ALL "_s) + u") AS n"_s,
                 {{u"c"_s, caisseId}, {u"borne"_s, borne}});
    if (RowReader::integer(ouverte.first(), u"n"_s) == 0)
        return {};
    _verifierCaisseSansArret(cx, caisseId, true);
    // A mark of that day that a later run's rows came to stand after is followed by another.
    QString ref = refCloture(numero, jour);
    if (_dejaImporte(cx, u"caisses_arrets"_s, ref))
        ref += u'@' + borne;
    if (_dejaImporte(cx, u"caisses_arrets"_s, ref))
        throw Refus(u"non importé : des opérations de l'ancien logiciel que son arrêt de caisse "
                    "du %1 a comptées restent après la clôture déjà posée sur cette caisse."_s.arg(
                        jourLisible(jour)));
    const QString moment = _momentArret(cx, caisseId, jour, borne, _ouvertes.value(numero),
                                        u"son arrêt de caisse du "_s + jourLisible(jour));
    cx.query(u"INSERT INTO caisses_arrets (periode_debut, periode_fin, notes, caisse_id, statut, "
             "created_at, ref_import) VALUES (:periode, :periode, :notes, :caisse, :statut, "
             ":created, :ref)"_s,
             {{u"periode"_s, jour + u" 00:00:00"_s},
              {u"notes"_s, u"Import KORVANEL — opérations de l'ancien logiciel sur cette caisse, "
                           "comptées par ses arrêts de caisse jusqu'à celui du "_s +
                               jourLisible(jour)},
              {u"caisse"_s, caisseId},
              {u"statut"_s, CaisseService::statutClotureAncienLogiciel()},
              {u"created"_s, moment},
              {u"ref"_s, ref}});
    return {};
}

QString KorvanelImportService::_auPlusTardMaintenant(const QString &marque) {
    return u"LEAST(CAST(:"_s + marque + u" AS DATETIME(6)), NOW())"_s;
}
