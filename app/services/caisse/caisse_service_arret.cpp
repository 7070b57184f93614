// The register's open period: its system totals and its closing.
#include "services/caisse/caisse_service.h"

#include "core/utils/au_centime.h"
#include "core/utils/diagnostic.h"
#include "core/utils/formatters.h"
#include "models/base/exception_message.h"
#include "models/base/row_reader.h"
#include "services/acces/codes_acces.h"
#include "services/acces/garde_acces.h"
#include "services/base/database_service.h"
#include "services/base/valeurs_saisies.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// Lower than any stored time: a register never closed counts every row.
const QString kSansArret = u"1000-01-01 00:00:00"_s;

const QDateTime kDebut2000{QDate(2000, 1, 1), QTime(0, 0)};

// The five payment-mode columns summed, as "esp", "mob", "car", "vir", "chq".
const QString kSommesModes =
    u"COALESCE(SUM(montant_especes), 0) AS esp, COALESCE(SUM(montant_mobile), 0) AS mob, "
    "COALESCE(SUM(montant_carte), 0) AS car, COALESCE(SUM(montant_virement), 0) AS vir, "
    "COALESCE(SUM(montant_cheque), 0) AS chq"_s;

// The rows of one register from the start of its open period on. A row stored in the second
// of the closing that starts the period came after it: a closing is never stored in the
// same second as a row it counts (see attendreSecondeSuivante).
const QString kPeriode = u" WHERE caisse_id = :cid AND created_at >= :debut"_s;

struct Modes {
    double especes = 0, mobile = 0, carte = 0, virement = 0, cheque = 0;

    static Modes lire(const Row &r) {
        using RowReader::real;
        return {real(r, u"esp"_s), real(r, u"mob"_s), real(r, u"car"_s), real(r, u"vir"_s),
                real(r, u"chq"_s)};
    }
    double total() const { return especes + mobile + carte + virement + cheque; }
};

// The newest closing of the register that is not cancelled: its creation time as the
// server writes it, none when there is none.
template <typename Requete> std::optional<QString> debutPeriode(Requete &&requete, int caisseId) {
    const QueryResult r = requete(u"SELECT created_at FROM caisses_arrets WHERE caisse_id = :cid "
                                  "AND statut <> 'annule' ORDER BY created_at DESC, id DESC "
                                  "LIMIT 1"_s,
                                  {{u"cid"_s, caisseId}});
    if (r.isEmpty() || RowReader::isNull(r.first(), u"created_at"_s))
        return std::nullopt;
    return RowReader::text(r.first(), u"created_at"_s);
}

QDateTime lireDebut(const std::optional<QString> &texte) {
    return texte ? RowReader::dateTimeOrNone(QVariant(*texte)).value_or(kDebut2000) : kDebut2000;
}

// What a packaging sale puts under each mode key. On credit, the advance actually received
// (at most the total) goes under the mode it was paid in, cash when none is stored; only
// the rest stays credit. "cash" is cash.
void ventilerEmballages(const QList<Row> &groupes, QHash<QString, double> &parMode,
                        CaisseArretData &d) {
    using RowReader::real;
    for (const Row &g : groupes) {
        if (RowReader::isNull(g, u"mode_paiement"_s))
            continue;
        auto cle = [](QString mode) {
            mode = mode.trimmed().toLower();
            return mode == u"cash"_s ? u"especes"_s : mode;
        };
        const QString mode = cle(RowReader::text(g, u"mode_paiement"_s));
        const double total = real(g, u"total"_s);
        d.venteEmballage += total;
        d.versCompte += real(g, u"vc"_s);
        d.nbAutresOperations += static_cast<int>(RowReader::integer(g, u"n"_s));
        if (mode == u"credit"_s) {
            const QString avance = RowReader::text(g, u"mode_avance"_s).trimmed();
            const double paye = real(g, u"paye"_s);
            parMode[avance.isEmpty() ? u"especes"_s : cle(avance)] += paye;
            parMode[u"credit"_s] += total - paye;
        } else {
            parMode[mode] += total;
        }
    }
}

// The system figures handed back by the closing dialog: each one finite and within what its
// column holds, so that no gap is computed from a figure that cannot be stored.
void verifierTotaux(const CaisseArretData &d) {
    const QString libelle = u"Totaux du système"_s;
    for (const double v :
         {d.ventes, d.versements, d.venteEmballage, d.versCompte, d.consignation, d.folioEspeces,
          d.versementsEspeces, d.venteEmbEspeces, d.paiementEmballage, d.consigneRendue,
          d.avoirAffinite, d.retoursTotal, d.retoursEspeces, d.depensesCaisse, d.mobile, d.virement,
          d.carte, d.cheque, d.netEspeces()})
        ValeursSaisies::montantSigne(v, libelle);
}

// The system totals of the register's open period, read through `requete` (the shared
// connection, or the closing's own transaction).
template <typename Requete> CaisseArretData totauxPeriode(Requete &&requete, int caisseId) {
    using RowReader::integer;
    using RowReader::real;
    CaisseArretData d;
    const std::optional<QString> debut = debutPeriode(requete, caisseId);
    d.createdAt = lireDebut(debut);
    const QVariantMap p{{u"cid"_s, caisseId}, {u"debut"_s, debut.value_or(kSansArret)}};

    const Row v = requete(u"SELECT COUNT(*) AS n, "_s + kSommesModes +
                              u", COALESCE(SUM(consignation), 0) AS cons, "
                              "COALESCE(SUM(vers_compte), 0) AS vc FROM folios"_s +
                              kPeriode + u" AND "_s + CaisseService::ligneComptee(u"folios"_s),
                          p)
                      .first();
    const Modes ventes = Modes::lire(v);
    const QString versements =
        u"SELECT COUNT(*) AS n, "_s + kSommesModes +
        u", COALESCE(SUM(consigne_rendue), 0) AS cr, "
        "COALESCE(SUM(montant_emballages), 0) AS emb, %1 AS avoir FROM %2"_s +
        kPeriode + u" AND "_s + CaisseService::ligneComptee(u"versements_client"_s);
    const Row vc = requete(versements.arg(u"0"_s, u"versements_client"_s), p).first();
    const Row va =
        requete(versements.arg(u"COALESCE(SUM(montant_avoir), 0)"_s, u"versements_affinite"_s), p)
            .first();
    const Modes vClient = Modes::lire(vc);
    const Modes vAffinite = Modes::lire(va);
    const Row ret =
        requete(u"SELECT COUNT(*) AS n, "_s + kSommesModes + u" FROM retour_boisson"_s + kPeriode +
                    u" AND "_s + CaisseService::ligneComptee(u"retour_boisson"_s),
                p)
            .first();
    const Modes retours = Modes::lire(ret);
    const QList<Row> emballages =
        requete(u"SELECT mode_paiement, mode_avance, COUNT(*) AS n, "
                "SUM(montant_total) AS total, SUM(vers_compte) AS vc, "
                "SUM(LEAST(GREATEST(montant_paye, 0), montant_total)) AS paye "
                "FROM ventes_emballages"_s +
                    kPeriode + u" AND "_s + CaisseService::ligneComptee(u"ventes_emballages"_s) +
                    u" GROUP BY mode_paiement, mode_avance"_s,
                p)
            .rows;
    const Row dep = requete(u"SELECT COUNT(*) AS n, COALESCE(SUM(montant), 0) AS m "
                            "FROM depenses"_s +
                                kPeriode + u" AND "_s + CaisseService::ligneComptee(u"depenses"_s),
                            p)
                        .first();
    const Row banque =
        requete(u"SELECT COUNT(*) AS n FROM versements_bancaires"_s + kPeriode, p).first();

    d.nbTransactions =
        static_cast<int>(integer(v, u"n"_s) + integer(vc, u"n"_s) + integer(va, u"n"_s));
    d.ventes = ventes.total();
    d.versements = vClient.total() + vAffinite.total();
    d.versCompte = real(v, u"vc"_s);
    d.consignation = real(v, u"cons"_s);
    d.folioEspeces = ventes.especes;
    d.versementsEspeces = vClient.especes + vAffinite.especes;
    d.paiementEmballage = real(vc, u"emb"_s) + real(va, u"emb"_s);
    d.consigneRendue = real(vc, u"cr"_s) + real(va, u"cr"_s);
    d.avoirAffinite = real(va, u"avoir"_s);
    d.retoursTotal = retours.total();
    d.retoursEspeces = retours.especes;
    d.depensesCaisse = real(dep, u"m"_s);

    QHash<QString, double> parMode;
    ventilerEmballages(emballages, parMode, d);
    d.venteEmbEspeces = parMode.value(u"especes"_s);
    d.mobile = ventes.mobile + vClient.mobile + vAffinite.mobile + parMode.value(u"mobile"_s) -
               retours.mobile;
    d.carte =
        ventes.carte + vClient.carte + vAffinite.carte + parMode.value(u"carte"_s) - retours.carte;
    d.virement = ventes.virement + vClient.virement + vAffinite.virement +
                 parMode.value(u"virement"_s) - retours.virement;
    d.cheque = ventes.cheque + vClient.cheque + vAffinite.cheque + parMode.value(u"cheque"_s) -
               retours.cheque;
    d.nbAutresOperations +=
        static_cast<int>(integer(dep, u"n"_s) + integer(banque, u"n"_s) + integer(ret, u"n"_s));
    return d;
}

// The totals the closing stores beside the counts are those its dialog showed: each must
// still be what the register's rows add up to, read in the closing's transaction, or the
// gaps would be stored against totals that no longer hold (a return cancelled meanwhile).
void verifierInchanges(const CaisseArretData &affiche, const CaisseArretData &stocke) {
    if (affiche.createdAt != stocke.createdAt)
        throw ExceptionMessage(u"La période de cette caisse a changé : rechargez les chiffres "
                               "avant de faire l'arrêt."_s);
    struct Chiffre {
        QString libelle;
        double affiche, stocke;
    };
    const Chiffre chiffres[] = {
        {u"Net espèces attendu"_s, affiche.netEspeces(), stocke.netEspeces()},
        {u"Ventes"_s, affiche.ventes, stocke.ventes},
        {u"Ventes en espèces"_s, affiche.folioEspeces, stocke.folioEspeces},
        {u"Consignation"_s, affiche.consignation, stocke.consignation},
        {u"Versements"_s, affiche.versements, stocke.versements},
        {u"Versements en espèces"_s, affiche.versementsEspeces, stocke.versementsEspeces},
        {u"Pmt Emballage"_s, affiche.paiementEmballage, stocke.paiementEmballage},
        {u"Vente emballages"_s, affiche.venteEmballage, stocke.venteEmballage},
        {u"Vente emballages en espèces"_s, affiche.venteEmbEspeces, stocke.venteEmbEspeces},
        {u"Vers. Compte"_s, affiche.versCompte, stocke.versCompte},
        {u"Déconsignation"_s, affiche.consigneRendue, stocke.consigneRendue},
        {u"Avoirs affinité"_s, affiche.avoirAffinite, stocke.avoirAffinite},
        {u"Retours"_s, affiche.retoursTotal, stocke.retoursTotal},
        {u"Retours en espèces"_s, affiche.retoursEspeces, stocke.retoursEspeces},
        {u"Dep. caisse"_s, affiche.depensesCaisse, stocke.depensesCaisse},
        {u"Mobile"_s, affiche.mobile, stocke.mobile},
        {u"Carte"_s, affiche.carte, stocke.carte},
        {u"Virement"_s, affiche.virement, stocke.virement},
        {u"Chèque"_s, affiche.cheque, stocke.cheque}};
    QStringList changes;
    if (affiche.nbTransactions != stocke.nbTransactions)
        changes << u"Transactions : "_s + QString::number(stocke.nbTransactions);
    for (const Chiffre &c : chiffres)
        if (auCentime(c.affiche) != auCentime(c.stocke))
            changes << c.libelle + u" : "_s + Formatters::montant(c.stocke);
    if (!changes.isEmpty())
        throw ExceptionMessage(
            u"Les chiffres de cette caisse ont changé depuis leur chargement ("_s +
            changes.join(u", "_s) + u") : rechargez-les avant de faire l'arrêt."_s);
}

// Column sizes of caisses_arrets (notes is a TEXT: at most 4 bytes a character).
constexpr int kLongueurNotes = 16000;
constexpr int kLongueurCaisse = 150;

} // namespace

QString CaisseService::ligneComptee(const QString &table) {
    static const QHash<QString, QString> conditions{
        {u"folios"_s, u"statut <> 'annule'"_s},
        {u"versements_client"_s, u"statut <> 'annule'"_s},
        {u"versements_affinite"_s, u"statut <> 'annule'"_s},
        {u"ventes_emballages"_s, u"statut = 'actif'"_s},
        {u"retour_boisson"_s, u"statut <> 'annule'"_s},
        {u"depenses"_s, u"type = 'caisse'"_s},
        {u"versements_bancaires"_s, u"TRUE"_s}};
    Q_ASSERT(conditions.contains(table));
    return conditions.value(table, u"TRUE"_s);
}

QString CaisseService::arretDuProgramme(const QString &alias) {
    return alias + u".statut <> 'annule' AND NOT "_s + arretDeLAncienLogiciel(alias);
}

QString CaisseService::arretDeLAncienLogiciel(const QString &alias) {
    return u"(%1.statut = '%2' OR %1.ref_import IS NOT NULL OR (%1.cree_par IS NULL AND "
           "COALESCE(%1.notes, '') LIKE 'Import KORVANEL%'))"_s.arg(alias,
                                                                    statutClotureAncienLogiciel());
}

QString CaisseService::refusArretDeLAncienLogiciel() {
    return u"Cette clôture vient de l'ancien logiciel : elle ne s'annule pas."_s;
}

QString CaisseService::statutClotureAncienLogiciel() {
    return u"cloture_import"_s;
}

QString CaisseService::arretAvecChiffres(const QString &alias) {
    return u"%1.statut NOT IN ('annule', '%2')"_s.arg(alias, statutClotureAncienLogiciel());
}

const QStringList &CaisseService::tablesDesPeriodes() {
    static const QStringList tables{u"folios"_s,
                                    u"versements_client"_s,
                                    u"versements_affinite"_s,
                                    u"ventes_emballages"_s,
                                    u"retour_boisson"_s,
                                    u"depenses"_s,
                                    u"versements_bancaires"_s};
    return tables;
}

// Times are kept to the second. When a row the closing counts was stored in the current
// second, the closing waits for the next one, so that its time separates what it counts
// from what comes after it. Called under the register's row lock, which holds new rows back.
void CaisseService::attendreSecondeSuivante(Connexion &cx, int caisseId) {
    QStringList existe;
    for (const QString &t : tablesDesPeriodes())
        existe << u"EXISTS (SELECT 1 FROM "_s + t +
                      u" WHERE caisse_id = :cid AND created_at >= @korvanel_maintenant)"_s;
    cx.query(u"SET @korvanel_maintenant = NOW()"_s);
    const Row r =
        cx.query(u"SELECT ("_s + existe.join(u" OR "_s) + u") AS meme"_s, {{u"cid"_s, caisseId}})
            .first();
    if (RowReader::integer(r, u"meme"_s) != 0)
        cx.query(u"DO SLEEP(1.02 - MICROSECOND(NOW(6)) / 1000000)"_s);
}

Reponse<CaisseArretData> CaisseService::getCaisseArret(int caisseId) {
    return Diagnostic::lire(lcCaisse,
                            "CaisseService.getCaisseArret error: ", [&]() -> CaisseArretData {
                                // Read statement by statement: the register's lock, not a
                                // transaction, keeps the period still while it is counted.
                                return totauxPeriode(
                                    [this](const QString &sql, const QVariantMap &valeurs) {
                                        return _db.query(sql, valeurs);
                                    },
                                    caisseId);
                            });
}

Resultat CaisseService::fermerCaisseArret(int caisseId, const QString &caisseNom,
                                          const CaisseArretData &data, double cntCarte,
                                          double cntCheque, double cntEspeces, double cntMobile,
                                          const QString &notes) {
    return Diagnostic::repondreRefus(
        lcCaisse, "CaisseService.fermerCaisseArret error: ",
        Resultat::echec(u"Erreur lors de l'enregistrement de l'arrêt de caisse."_s),
        [](const QString &m) { return Resultat::echec(m); },
        [&] {
            // What was counted cannot be below zero, and nothing is stored from a figure that
            // is not a number.
            const double especes = ValeursSaisies::montant(cntEspeces, u"Espèces comptées"_s);
            const double mobile = ValeursSaisies::montant(cntMobile, u"Mobile compté"_s);
            const double carte = ValeursSaisies::montant(cntCarte, u"Carte comptée"_s);
            const double cheque = ValeursSaisies::montant(cntCheque, u"Chèques comptés"_s);
            verifierTotaux(data);
            const QString texteNotes = ValeursSaisies::texte(notes, u"Notes"_s, kLongueurNotes);
            const QString texteCaisse =
                ValeursSaisies::texte(caisseNom, u"Caisse"_s, kLongueurCaisse);
            _db.transaction([&](Connexion &cx) {
                const int userId = GardeAcces::exiger(cx, _auth, SousDroit::CaisseArret);
                // The register row, locked: no sale, cancellation nor other closing of this
                // register passes until this one is stored and the lock released.
                const QueryResult verrou =
                    cx.query(u"SELECT verrouillee_par FROM caisses WHERE id = :cid FOR UPDATE"_s,
                             {{u"cid"_s, caisseId}});
                if (verrou.isEmpty())
                    throw ExceptionMessage(u"Caisse introuvable."_s);
                if (RowReader::intOrNone(verrou.first(), u"verrouillee_par"_s) != userId)
                    throw ExceptionMessage(u"Cette caisse n'est plus bloquée à votre nom : "
                                           "l'arrêt n'a pas été enregistré."_s);
                // Figures read for another period (a closing cancelled meanwhile), or that
                // moved since, would close a period they do not describe.
                const auto requete = [&cx](const QString &sql, const QVariantMap &valeurs) {
                    return cx.query(sql, valeurs);
                };
                verifierInchanges(data, totauxPeriode(requete, caisseId));
                // The closing names its user as their account is stored now.
                const QString agentNom = GardeAcces::nomStocke(cx, userId);

                attendreSecondeSuivante(cx, caisseId);
                const double netSysteme = data.netEspeces();
                const QString debut = data.createdAt.date().year() >= 2010
                                          ? data.createdAt.toString(u"yyyy-MM-dd HH:mm:ss"_s)
                                          : u"2000-01-01 00:00:00"_s;
                const QueryResult ins = cx.query(
                    u"INSERT INTO caisses_arrets (periode_debut, periode_fin, nb_transactions, "
                    "sys_especes, net_systeme, retours_especes, depenses_caisse, cnt_especes, "
                    "ecart_especes, sys_mobile, cnt_mobile, ecart_mobile, sys_virement, "
                    "sys_carte, cnt_carte, ecart_carte, sys_cheque, cnt_cheque, ecart_cheque, "
                    "sys_ventes, sys_versements, paiement_emballage, vente_emballage, "
                    "consignation, vers_compte, consigne_rendue, avoir_affinite, notes, "
                    "cree_par, caisse_id, agent_texte, caisse_texte, created_at) VALUES "
                    "(:debut, NOW(), :nb, :sysEsp, :net, :retEsp, :dep, :cntEsp, :ecEsp, "
                    ":sysMob, :cntMob, :ecMob, :sysVir, :sysCar, :cntCar, :ecCar, :sysChq, "
                    ":cntChq, :ecChq, :ventes, :versements, :paiEmb, :venteEmb, :consignation, "
                    ":versCompte, :consRendue, :avoir, :notes, :uid, :cid, :agent, :caisse, "
                    "NOW())"_s,
                    {{u"debut"_s, debut},
                     {u"nb"_s, data.nbTransactions},
                     {u"sysEsp"_s, data.folioEspeces + data.versementsEspeces +
                                       data.venteEmbEspeces + data.versCompte},
                     {u"net"_s, netSysteme},
                     {u"retEsp"_s, data.retoursEspeces},
                     {u"dep"_s, data.depensesCaisse},
                     {u"cntEsp"_s, especes},
                     {u"ecEsp"_s, especes - netSysteme},
                     {u"sysMob"_s, data.mobile},
                     {u"cntMob"_s, mobile},
                     {u"ecMob"_s, mobile - data.mobile},
                     {u"sysVir"_s, data.virement},
                     {u"sysCar"_s, data.carte},
                     {u"cntCar"_s, carte},
                     {u"ecCar"_s, carte - data.carte},
                     {u"sysChq"_s, data.cheque},
                     {u"cntChq"_s, cheque},
                     {u"ecChq"_s, cheque - data.cheque},
                     {u"ventes"_s, data.ventes},
                     {u"versements"_s, data.versements},
                     {u"paiEmb"_s, data.paiementEmballage},
                     {u"venteEmb"_s, data.venteEmballage},
                     {u"consignation"_s, data.consignation},
                     {u"versCompte"_s, data.versCompte},
                     {u"consRendue"_s, data.consigneRendue},
                     {u"avoir"_s, data.avoirAffinite},
                     {u"notes"_s, texteNotes},
                     {u"uid"_s, userId},
                     {u"cid"_s, caisseId},
                     {u"agent"_s, agentNom},
                     {u"caisse"_s, texteCaisse}});
                cx.query(u"INSERT INTO stock_snapshots_arret (arret_id, boisson_id, "
                         "stock_snapshot) SELECT :aid, id, stock_actuel FROM tarifs "
                         "WHERE actif = 1"_s,
                         {{u"aid"_s, ins.lastInsertId}});
                cx.query(u"UPDATE caisses SET verrouillee_par = NULL, verrouillee_depuis = NULL "
                         "WHERE id = :cid"_s,
                         {{u"cid"_s, caisseId}});
            });
            return Resultat::ok();
        });
}
