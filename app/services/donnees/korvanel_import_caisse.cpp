// The till side of the legacy migration: what a stored closing of this program forbids, and
// when an imported closing or till row stands in a register's periods.
#include "services/donnees/korvanel_import_service.h"

#include "models/base/row_reader.h"
#include "services/base/connexion.h"
#include "services/base/refus.h"
#include "services/caisse/caisse_service.h"

#include <QDate>
#include <QSet>
#include <algorithm>
#include <functional>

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

QHash<int, QHash<QString, QString>> KorvanelImportService::_bornesArrets(const QVariantMap &donnees,
                                                                         int numero) const {
    // The legacy closings' days, in order: a legacy row belongs to the first one on or after
    // its own day.
    QList<QDate> jours;
    for (const QVariant &v : _toList(donnees.value(u"arrets"_s))) {
        const std::optional<QString> j = _parseDateUS(_str(v.toMap().value(u"Date_Arret"_s)));
        const QDate d = j ? QDate::fromString(*j, u"yyyy-MM-dd"_s) : QDate();
        if (d.isValid() && !jours.contains(d))
            jours << d;
    }
    std::sort(jours.begin(), jours.end());
    QHash<int, QHash<QString, QString>> bornes;
    const auto compter = [&](int caisse, const std::optional<QString> &moment) {
        if (!moment)
            return;
        QDateTime t = QDateTime::fromString(*moment, kFormatMoment);
        if (!t.isValid())
            t = QDateTime(QDate::fromString(moment->left(10), u"yyyy-MM-dd"_s), QTime(0, 0));
        if (!t.isValid())
            return; // a day that does not exist: the row is refused on its own
        const auto arret = std::lower_bound(jours.cbegin(), jours.cend(), t.date());
        if (arret == jours.cend())
            return; // the legacy's open period
        QString &borne = bornes[caisse][arret->toString(u"yyyy-MM-dd"_s)];
        const QString texte = t.toString(kFormatMoment);
        if (borne.isEmpty() || borne < texte)
            borne = texte;
    };
    const auto jourDe = [](const QVariant &ligne, const QString &cle) {
        return _parseDateUS(_str(ligne.toMap().value(cle)));
    };
    // Expenses and payments go to the run's register, at 00:00 of their day; the rows of the
    // legacy's open period are counted by no closing.
    for (const QVariant &v : _toList(donnees.value(u"depenses"_s)))
        compter(numero, jourDe(v, u"Date"_s));
    for (const QVariant &v : _toList(donnees.value(u"retoursClients"_s)))
        if (!_retoursEnAttente.contains(_str(v.toMap().value(u"IdRetour"_s))))
            compter(numero, jourDe(v, u"DateRetour"_s));
    for (const QVariant &v : _toList(donnees.value(u"retoursAffinite"_s)))
        compter(numero, jourDe(v, u"DateRetour"_s));
    // A sale keeps its time, on the register its id names.
    for (const QVariant &v : _toList(donnees.value(u"operations"_s))) {
        const QVariantMap o = v.toMap();
        const QString id = _str(o.value(u"IdOperation"_s));
        if (_operationsEnAttente.contains(id))
            continue;
        compter(_numeroCaisseDe(id).value_or(numero),
                _parseDateHeureUS(_str(o.value(u"DateOperation"_s)),
                                  _str(o.value(u"HeureOperation"_s))));
    }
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
                                              const QVariantList &arrets) const {
    // The earliest legacy closing that cannot stand before this program's first row, on any
    // register; the first register met keeps a tie.
    struct Entremele {
        QString caisse, premiere, jour;
    };
    std::optional<Entremele> pire;
    const auto examiner = [&](int n, const QHash<QString, QString> &bornes,
                              const std::function<bool(const QString &)> &aPlacer) {
        const std::optional<int> caisse = caisseNommee(cx, n);
        const std::optional<QString> premiere =
            caisse ? _premiereLigneDuProgramme(cx, *caisse) : std::nullopt;
        if (!premiere)
            return;
        for (auto it = bornes.cbegin(); it != bornes.cend(); ++it)
            if (pasApres(*premiere, it.value()) && aPlacer(it.key()) &&
                (!pire || it.key() < pire->jour))
                pire = Entremele{u"Caisse "_s + QString::number(n), *premiere, it.key()};
    };
    // On the run's register, the legacy closings still to import.
    const QStringList refs = _refs(u"ac"_s, arrets);
    QSet<QString> aImporter;
    for (qsizetype i = 0; i < arrets.size(); ++i) {
        const std::optional<QString> j =
            _parseDateUS(_str(arrets.at(i).toMap().value(u"Date_Arret"_s)));
        if (j && !_dejaImporte(cx, u"caisses_arrets"_s, refs.at(i)))
            aImporter.insert(*j);
    }
    if (!_bornes.isEmpty())
        examiner(numero, _bornes, [&](const QString &jour) { return aImporter.contains(jour); });
    // On the other registers, what their mark would close, unless it is stored already.
    for (auto it = _bornesAutres.cbegin(); it != _bornesAutres.cend(); ++it)
        if (!_dejaImporte(cx, u"caisses_arrets"_s, refCloture(it.key(), dernierJour(it.value()))))
            examiner(it.key(), it.value(), [](const QString &) { return true; });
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

QString KorvanelImportService::_momentArret(Connexion &cx, int caisseId, const QString &jour,
                                            const QString &borne, const QString &arret) {
    // Read after the register's exclusive lock: a sale saved meanwhile has committed.
    const std::optional<QString> premiere = _premiereLigneDuProgramme(cx, caisseId);
    if (premiere && pasApres(*premiere, borne))
        throw Refus(u"non importé : KORVANEL a encaissé sur cette caisse le %1, avant des "
                    "opérations de l'ancien logiciel que %2 a comptées ; aucun moment ne "
                    "sépare ce qu'il a compté de ce que KORVANEL a encaissé."_s.arg(
                        quand(*premiere), arret));
    // The legacy keeps a closing's day only: its end, unless that is still to come, or this
    // program has taken money on the register since (a row stored at a closing's moment
    // belongs to the next period). Stored now, it comes after a row stored in this second.
    CaisseService::attendreSecondeSuivante(cx, caisseId);
    const QueryResult r =
        cx.query(u"SELECT LEAST(CAST(:fin AS DATETIME(6)), NOW(), "
                 "COALESCE(CAST(:premiere AS DATETIME(6)), CAST(:fin AS DATETIME(6)))) AS quand"_s,
                 {{u"fin"_s, jour + u" 23:59:59"_s},
                  {u"premiere"_s, premiere ? QVariant(*premiere) : QVariant()}});
    return RowReader::text(r.first(), u"quand"_s);
}

KorvanelImportService::Compte
KorvanelImportService::_cloturerAutreCaisse(Connexion &cx, int numero,
                                            const QHash<QString, QString> &bornes) {
    // The register's lock first, as a closing takes it, and taken by the read that finds it:
    // a sale in flight there is waited for, and every read after it sees that sale.
    const std::optional<int> caisse = caisseNommee(cx, numero, u" FOR UPDATE"_s);
    if (!caisse)
        return {}; // no legacy sale was brought there
    const int caisseId = *caisse;
    _verifierCaisseSansArret(cx, caisseId, true);
    // The last legacy closing that counted a sale of the register, and that sale's moment.
    const QString jour = dernierJour(bornes);
    const QString borne = bornes.value(jour);
    const QString ref = refCloture(numero, jour);
    if (_dejaImporte(cx, u"caisses_arrets"_s, ref))
        return {};
    // Only the sales an import brought there (no author) need closing.
    if (cx.query(u"SELECT 1 AS n FROM folios WHERE caisse_id = :c AND cree_par IS NULL AND "_s +
                     CaisseService::ligneComptee(u"folios"_s) +
                     u" AND created_at <= :borne LIMIT 1"_s,
                 {{u"c"_s, caisseId}, {u"borne"_s, borne}})
            .isEmpty())
        return {};
    const QString moment =
        _momentArret(cx, caisseId, jour, borne, u"son arrêt de caisse du "_s + jourLisible(jour));
    cx.query(u"INSERT INTO caisses_arrets (periode_debut, periode_fin, notes, caisse_id, statut, "
             "created_at, ref_import) VALUES (:periode, :periode, :notes, :caisse, :statut, "
             ":created, :ref)"_s,
             {{u"periode"_s, jour + u" 00:00:00"_s},
              {u"notes"_s, u"Import KORVANEL — ventes de l'ancien logiciel sur cette caisse, "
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
