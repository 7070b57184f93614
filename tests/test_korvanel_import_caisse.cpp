// The legacy migration and the till, against the real server: once this program has stored a
// closing, a run that would write till rows (expenses, payments, sales, closings) is refused
// before it writes anything, so every stored closing keeps equal to the rows of its period and
// the open period expects what it expected; a closing stored on another workstation during a
// run refuses the rows that would land in its period. Into a new base, a legacy closing of
// today stands no later than the import and than this program's first row, so that what is
// sold afterwards is counted by this program's next closing, and the legacy's own open period
// carries on into this program's first one. A run that loses the shop's import turn midway
// stops there.
#include "models/base/row_reader.h"
#include "services/acces/auth_service.h"
#include "services/base/connexion.h"
#include "services/base/database_service.h"
#include "services/base/tour_serveur.h"
#include "services/caisse/caisse_service.h"
#include "services/comptes/versement_client_service.h"
#include "services/donnees/korvanel_import_service.h"
#include "services/ventes/historique_vente_service.h"
#include "services/ventes/vente_service.h"
#include "support/changement_tenu.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/etat_base.h"
#include "support/fichier_ancien.h"
#include "support/lignes_de_caisse.h"
#include "support/poste_de_test.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using DonneesComptoir::reel;
using DonneesComptoir::valeur;

DatabaseService &db() {
    return TestDatabase::service();
}

// "This morning" (FichierAncien::matinDuServeur): its day is the legacy file's "today". Read
// from the server's clock at the start of each test, and where a table that names legacy days
// is built: QtTest builds a test's table before its init().
QDateTime g_matin;

QDateTime matinDuServeur() {
    return FichierAncien::matinDuServeur();
}

QDate aujourdhui() {
    return g_matin.date();
}

// A day as the legacy base writes it, counted from today.
QString us(int joursDepuisAujourdhui) {
    return FichierAncien::jour(aujourdhui().addDays(joursDepuisAujourdhui));
}

QString heureUs(const QDateTime &t) {
    return FichierAncien::heure(t.time());
}

QVariantMap paiement(const QString &id, const QString &nom, int jour, double especes) {
    return {{u"IdRetour"_s, id},
            {u"NomClient"_s, nom},
            {u"DateRetour"_s, us(jour)},
            {u"Consignation"_s, u"0"_s},
            {u"Credit"_s, QString::number(especes)},
            {u"Emb12"_s, u"0"_s},
            {u"Emb16"_s, u"0"_s},
            {u"Emb24"_s, u"0"_s}};
}

QVariantMap vente(const QString &id, int jour, double montant, const QString &heure = {}) {
    return FichierAncien::venteComptant(id, aujourdhui().addDays(jour), heure, montant);
}

QVariantMap ligne(const QString &id, double montant) {
    return FichierAncien::ligneCastel(id, montant);
}

// A legacy file of yesterday and today on one register: customer payments of 500 and 500
// yesterday and 700 today, a partner payment of 300 today, cash sales of 1 500 yesterday and
// 1 000 today, a till expense of 200 today, a supplier payment; and closings of the days
// `arrets` (0 today, -1 yesterday…). All the legacy rows of a day carry that day only, but
// today's sale, which carries `heureVente` when given.
QVariantMap fichier(const QList<int> &arrets, const QString &heureVente = {}) {
    QVariantList fermetures;
    for (const int jour : arrets)
        fermetures << QVariantMap{
            {u"Date_Arret"_s, us(jour)},  {u"Vendeur"_s, u"Moussa"_s},
            {u"Mt_Caisse"_s, u"4000"_s},  {u"Mt_Final"_s, u"4000"_s},
            {u"Mt_Depenses"_s, u"0"_s},   {u"Mt_RetourConsignation"_s, u"0"_s},
            {u"Mt_AvoirsPayes"_s, u"0"_s}};
    return {{u"caissePending"_s, QVariant()},
            {u"retoursClients"_s, QVariantList{paiement(u"R1"_s, u"Bar Awa"_s, -1, 500),
                                               paiement(u"R2"_s, u"Bar Awa"_s, -1, 500),
                                               paiement(u"R3"_s, u"Bar Awa"_s, 0, 700)}},
            {u"retoursAffinite"_s, QVariantList{paiement({}, u"Kiosque Ali"_s, 0, 300)}},
            {u"operations"_s,
             QVariantList{vente(u"V1"_s, -1, 1500), vente(u"V2"_s, 0, 1000, heureVente)}},
            {u"ventes"_s, QVariantList{ligne(u"V1"_s, 1500), ligne(u"V2"_s, 1000)}},
            {u"depenses"_s, QVariantList{QVariantMap{{u"Date"_s, us(0)},
                                                     {u"Montant"_s, u"200"_s},
                                                     {u"Categorie"_s, u"Divers"_s},
                                                     {u"Designation"_s, u"Sachets"_s}}}},
            {u"retoursFournisseurs"_s, QVariantList{QVariantMap{{u"NomF"_s, u"Brasserie"_s},
                                                                {u"DateRetour"_s, us(0)},
                                                                {u"Versement"_s, u"5000"_s}}}},
            {u"arrets"_s, fermetures}};
}

// What the legacy file puts in a register's cash: its sales, payments and expense.
constexpr double kEspecesDuFichier = 1500 + 1000 + 500 + 500 + 700 + 300 - 200;

// A run while another workstation's holds the shop's import turn.
const QString kDejaEnCours =
    u"rien n'a été importé. Une importation est déjà en cours sur un autre poste : relancez-la "
    "quand celle-ci sera terminée, seul ce qu'elle n'aura pas apporté sera ajouté."_s;

// A closing's figures as stored, and as the rows of its period add them up now: its period
// runs from the register's previous closing that is not cancelled (whoever stored it) to
// its own time.
QString figuresStockees(int arret) {
    return valeur(u"SELECT CONCAT_WS('|', sys_ventes, sys_versements, depenses_caisse) "
                  "FROM caisses_arrets WHERE id = :id"_s,
                  {{u"id"_s, arret}})
        .toString();
}
QString figuresDeSaPeriode(int arret) {
    const QString periode =
        u" WHERE caisse_id = a.caisse_id AND created_at < a.created_at AND created_at >= "
        "COALESCE((SELECT MAX(p.created_at) FROM caisses_arrets p WHERE p.caisse_id = "
        "a.caisse_id AND p.statut <> 'annule' AND (p.created_at < a.created_at OR "
        "(p.created_at = a.created_at AND p.id < a.id))), '1000-01-01')"_s;
    const QString modes = u"montant_especes + montant_mobile + montant_carte + "
                          "montant_virement + montant_cheque"_s;
    return valeur(u"SELECT CONCAT_WS('|', "
                  "(SELECT CAST(COALESCE(SUM("_s +
                      modes + u"), 0) AS DECIMAL(15,2)) FROM folios"_s + periode +
                      u" AND statut <> 'annule'), "
                      "(SELECT CAST(COALESCE(SUM("_s +
                      modes + u"), 0) AS DECIMAL(15,2)) FROM versements_client"_s + periode +
                      u" AND statut <> 'annule') + (SELECT CAST(COALESCE(SUM("_s + modes +
                      u"), 0) AS DECIMAL(15,2)) FROM versements_affinite"_s + periode +
                      u" AND statut <> 'annule'), "
                      "(SELECT CAST(COALESCE(SUM(montant), 0) AS DECIMAL(15,2)) FROM "
                      "depenses"_s +
                      periode + u" AND type = 'caisse')) FROM caisses_arrets a WHERE a.id = :id"_s,
                  {{u"id"_s, arret}})
        .toString();
}

// Every closing this program stored, with its figures as stored and as its rows add up.
QStringList arretsDuProgramme() {
    QStringList lignes;
    for (const Row &r :
         db().query(u"SELECT id FROM caisses_arrets WHERE ref_import IS NULL ORDER BY id"_s).rows) {
        const int id = r.first().toInt();
        lignes << figuresStockees(id) + u" = "_s + figuresDeSaPeriode(id);
    }
    return lignes;
}

struct Monde {
    int caisse = 0;
    int castel = 0;
    int client = 0;
};

} // namespace

class TestKorvanelImportCaisse : public QObject {
    Q_OBJECT

    AuthService auth{TestDatabase::service()};
    CaisseService caisse{TestDatabase::service(), auth};
    KorvanelImportService import{TestDatabase::service(), auth};

    // The register the legacy file's rows go to, its cashier (an administrator) signed in.
    Monde monde() {
        Monde m;
        m.caisse = DonneesTest::caisse({.nom = u"Caisse 1"_s});
        SessionTest::ouvrir(
            auth,
            {.nom = u"Diallo"_s, .prenom = u"Awa"_s, .role = u"admin"_s, .caisseId = m.caisse});
        m.castel = DonneesTest::produit({.nom = u"Castel"_s, .stock = 100});
        m.client = DonneesTest::client({.nom = u"Bar Awa"_s});
        DonneesTest::affinite({.nom = u"Kiosque Ali"_s});
        return m;
    }

    void vendre(const Monde &m, double montant) {
        NouvelleVente v;
        v.caisseId = m.caisse;
        v.lignes = {DonneesComptoir::ligneVente(m.castel, u"Castel"_s, 1, montant)};
        v.montantPaye = montant;
        v.montantEspeces = montant;
        if (!VenteService(db(), auth).saveVente(v))
            qFatal("vente non enregistrée");
    }

    void verser(const Monde &m, double montant) {
        NouveauVersement v;
        v.compteId = m.client;
        v.montant = montant;
        v.especes = montant;
        const Resultat r = VersementClientService(db(), auth).saveVersement(v);
        if (!r.success)
            qFatal("versement non enregistré : %s", qPrintable(r.message));
    }

    int fermer(int c) { return DonneesComptoir::fermerCaisse(caisse, c, u"Caisse 1"_s); }

    double attendu(int c) { return caisse.getCaisseArret(c)->netEspeces(); }

private slots:
    void initTestCase() { TestDatabase::preparer(u"korvanel_import_caisse"_s); }
    void init() {
        TestDatabase::vider();
        auth.deconnecter();
        g_matin = matinDuServeur();
    }

    // This morning's closing counted a sale of 2 000 and a payment of 1 000; 800 were sold
    // since. A run with any till phase on is refused whole: nothing is written, the closing
    // still equals its rows, the open period still expects 800. With several closings, the
    // refusal names the first one stored, whichever register and id it has. The phases that
    // touch no till go through; so does every phase once that closing is cancelled, or when
    // it is an earlier import's (its marker, no author) rather than this program's.
    void apresUnArret_data() {
        QTest::addColumn<QString>("phases");
        QTest::addColumn<QString>("arrets"); // "un", "deux", "annule", "importe"
        QTest::addColumn<bool>("refuse");
        QTest::newRow("every phase") << u"toutes"_s << u"un"_s << true;
        QTest::newRow("customer payments") << u"versementsClients"_s << u"un"_s << true;
        QTest::newRow("partner payments") << u"versementsAffinite"_s << u"un"_s << true;
        QTest::newRow("sales") << u"historiqueVentes"_s << u"un"_s << true;
        QTest::newRow("till expenses") << u"depenses"_s << u"un"_s << true;
        QTest::newRow("closings") << u"arretsCaisse"_s << u"un"_s << true;
        QTest::newRow("no till phase") << u"horsCaisse"_s << u"un"_s << false;
        QTest::newRow("every phase, two closings") << u"toutes"_s << u"deux"_s << true;
        QTest::newRow("every phase, the closing cancelled") << u"toutes"_s << u"annule"_s << false;
        QTest::newRow("every phase, a closing of an earlier import")
            << u"toutes"_s << u"importe"_s << false;
    }
    void apresUnArret() {
        QFETCH(QString, phases);
        QFETCH(QString, arrets);
        QFETCH(bool, refuse);
        const Monde m = monde();
        vendre(m, 2000);
        verser(m, 1000);
        const int arret = fermer(m.caisse);
        vendre(m, 800);
        // A second closing, of a register where nothing was sold: the first by time
        // (yesterday), the last by id.
        int premier = arret;
        if (arrets == u"deux"_s) {
            const int autre = DonneesTest::caisse({.nom = u"Caisse 2"_s});
            premier = DonneesComptoir::fermerCaisse(caisse, autre, u"Caisse 2"_s);
            db().query(u"UPDATE caisses_arrets SET created_at = created_at - INTERVAL 1 DAY, "
                       "periode_fin = periode_fin - INTERVAL 1 DAY WHERE id = :id"_s,
                       {{u"id"_s, premier}});
        }
        if (arrets == u"annule"_s)
            QVERIFY(caisse.annulerArret(arret).success);
        // As a run made before the legacy reference was kept stored it.
        if (arrets == u"importe"_s)
            db().query(u"UPDATE caisses_arrets SET cree_par = NULL, notes = 'Import KORVANEL — "
                       "Vendeur: Moussa' WHERE id = :id"_s,
                       {{u"id"_s, arret}});
        const QStringList arretsAvant = arretsDuProgramme();
        QCOMPARE(arretsAvant.size(), arrets == u"deux"_s ? 2 : 1);
        QCOMPARE(figuresStockees(arret), u"2000.00|1000.00|0.00"_s);
        const double ouverte = attendu(m.caisse);
        QCOMPARE(ouverte, arrets == u"annule"_s ? 3800.0 : 800.0);
        const QString avant = EtatBase::empreinteComplete();

        KorvanelImportOptions o = KorvanelImportOptions::toutes(phases == u"toutes"_s);
        o.versementsClients |= phases == u"versementsClients"_s;
        o.versementsAffinite |= phases == u"versementsAffinite"_s;
        o.historiqueVentes |= phases == u"historiqueVentes"_s;
        o.depenses |= phases == u"depenses"_s;
        o.arretsCaisse |= phases == u"arretsCaisse"_s;
        if (phases == u"horsCaisse"_s)
            o.emballages = o.produits = o.clients = o.clientsAffinite = o.fournisseurs = o.banques =
                o.versementsBancaires = o.versementsFournisseurs = o.commandesFournisseur =
                    o.retraitsDefectueux = true;
        const std::optional<KorvanelImportResult> r = import.importer(fichier({-1, 0}), o);

        if (refuse) {
            QVERIFY(!r);
            const QDateTime quand = *RowReader::dateTimeOrNone(valeur(
                u"SELECT created_at FROM caisses_arrets WHERE id = :id"_s, {{u"id"_s, premier}}));
            const QString ou = u"le "_s + quand.toString(u"dd/MM/yyyy 'à' HH:mm"_s) +
                               u", caisse « "_s +
                               (arrets == u"deux"_s ? u"Caisse 2"_s : u"Caisse 1"_s) + u" »"_s;
            QCOMPARE(import.dernierEchec(),
                     u"rien n'a été importé, car "_s +
                         (arrets == u"deux"_s ? u"des arrêts de caisse ont déjà été faits dans "
                                                "KORVANEL (le premier "_s
                                              : u"un arrêt de caisse a déjà été fait dans "
                                                "KORVANEL ("_s) +
                         ou +
                         u"). Les dépenses, les versements des clients et "
                         "des clients affinité, l'historique de vente et les arrêts de caisse "
                         "de l'ancien logiciel tomberaient dans des périodes de caisse déjà "
                         "arrêtées et changeraient ce que ces arrêts ont compté. Décochez ces "
                         "cinq phases pour importer le reste : l'historique de caisse de "
                         "l'ancien logiciel s'importe avant le premier arrêt de caisse."_s);
            QCOMPARE(EtatBase::empreinteComplete(), avant);
        } else {
            QVERIFY2(r, qPrintable(import.dernierEchec()));
            QVERIFY(r->totalInseres() > 0);
            for (const auto &[label, resultat] : r->resultats)
                QVERIFY2(resultat.erreurs.isEmpty(),
                         qPrintable(label + u" : "_s + resultat.erreurs.join(u" ; "_s)));
        }
        if (arrets == u"un"_s || arrets == u"deux"_s) {
            QCOMPARE(arretsDuProgramme(), arretsAvant);
            QCOMPARE(attendu(m.caisse), ouverte);
        }
    }

    // A closing stored on another workstation while the run waits on a register: the rows of
    // that register that would land in its period are refused, each named with its reason,
    // the other rows go in, and the closing keeps equal to its rows. The other workstation
    // holds the register's row and has stored its closing, or stores it only once the run
    // waits on that row (no closing stands yet for the run to wait on). The legacy sale whose
    // number ends in C2 is booked on « Caisse 2 », the rest on « Caisse 1 ».
    void arretPendantLImport_data() {
        g_matin = matinDuServeur();
        QTest::addColumn<QString>("fermee");       // the register the other workstation closes
        QTest::addColumn<bool>("ensuite");         // its closing stored once the run waits on it
        QTest::addColumn<QStringList>("refusees"); // phase : line
        const QStringList caisse1{u"Dépenses : Sachets"_s,
                                  u"Versements clients : Bar Awa"_s,
                                  u"Versements clients : Bar Awa"_s,
                                  u"Versements clients : Bar Awa"_s,
                                  u"Versements affinité : Kiosque Ali"_s,
                                  u"Historique de vente : Bar Awa (V1)"_s,
                                  u"Historique de vente : Bar Awa (V2)"_s,
                                  u"Arrêts de caisse : "_s + us(-1)};
        QTest::newRow("the legacy's register") << u"Caisse 1"_s << false << caisse1;
        QTest::newRow("the legacy's register, closed once the run waits")
            << u"Caisse 1"_s << true << caisse1;
        QTest::newRow("a second register")
            << u"Caisse 2"_s << false << QStringList{u"Historique de vente : Bar Awa (V3C2)"_s};
    }
    void arretPendantLImport() {
        QFETCH(QString, fermee);
        QFETCH(bool, ensuite);
        QFETCH(QStringList, refusees);
        const Monde m = monde();
        const int caisse2 = DonneesTest::caisse({.nom = u"Caisse 2"_s});
        const int c = fermee == u"Caisse 1"_s ? m.caisse : caisse2;
        vendre({.caisse = c, .castel = m.castel, .client = m.client}, 2000);
        // Sold a minute before the closing that counts it.
        db().query(u"UPDATE folios SET created_at = NOW() - INTERVAL 1 MINUTE"_s);
        // The legacy's open till is register 1's; one of its sales was made on register 2.
        QVariantMap d = fichier({-1});
        d.insert(u"caissePending"_s, QVariantMap{{u"numero"_s, u"1"_s}});
        d.insert(u"operations"_s, d.value(u"operations"_s).toList()
                                      << QVariant(vente(u"V3C2"_s, 0, 600)));
        d.insert(u"ventes"_s, d.value(u"ventes"_s).toList() << QVariant(ligne(u"V3C2"_s, 600)));
        const QString stocker =
            u"INSERT INTO caisses_arrets (caisse_id, sys_ventes, sys_especes, net_systeme, "
            "cree_par, agent_texte, created_at) VALUES (:c, 2000, 2000, 2000, :u, 'Koffi', "
            "NOW())"_s;
        const QVariantMap valeurs{{u"c"_s, c},
                                  {u"u"_s, valeur(u"SELECT id FROM utilisateurs"_s).toInt()}};
        QStringList tenu{u"SELECT id FROM caisses WHERE id = :c FOR UPDATE"_s};
        if (!ensuite)
            tenu << stocker;
        ChangementTenu arret(tenu, valeurs);
        std::optional<KorvanelImportResult> r;
        arret.pendant([&] { r = import.importer(d, KorvanelImportOptions{}); },
                      [&](Connexion &cx) {
                          if (ensuite)
                              cx.query(stocker, valeurs);
                      });

        QVERIFY2(r, qPrintable(import.dernierEchec()));
        const QStringList phasesDeCaisse{u"Dépenses"_s, u"Versements clients"_s,
                                         u"Versements affinité"_s, u"Historique de vente"_s,
                                         u"Arrêts de caisse"_s};
        const QString raison = u" : non importé : un arrêt de caisse a été fait dans KORVANEL sur "
                               "cette caisse le "_s;
        QStringList refus;
        int inseres = 0;
        for (const auto &[label, resultat] : r->resultats) {
            if (!phasesDeCaisse.contains(label))
                continue;
            inseres += resultat.inseres;
            for (const QString &e : resultat.erreurs) {
                QVERIFY2(e.contains(raison), qPrintable(e));
                refus << label + u" : "_s + e.left(e.indexOf(raison));
            }
        }
        QCOMPARE(refus, refusees);
        // The file's nine till rows: those not refused went in.
        QCOMPARE(inseres, 9 - int(refusees.size()));
        QCOMPARE(reel(u"SELECT COUNT(*) FROM caisses_arrets WHERE ref_import IS NULL"_s), 1.0);
        QCOMPARE(arretsDuProgramme(), QStringList{u"2000.00|0.00|0.00 = 2000.00|0.00|0.00"_s});
        // The supplier's payment touches no till: it went in.
        QCOMPARE(reel(u"SELECT COUNT(*) FROM fournisseur_transactions"_s), 1.0);
    }

    // Where a legacy closing goes, by this program's first row on the register before the
    // import and the legacy file's closings. It stands after the legacy rows it counted,
    // before this program's first row that counts and no later than the import: every closing
    // this program stores afterwards equals its rows, the open period expects what the shop
    // holds (this program's rows plus the legacy's own open period), and the next closing
    // stores exactly that. When both programs took money on the register in the stretch of
    // one legacy closing, no such moment exists: the run is refused before it writes.
    void ouVaLArret_data() {
        QTest::addColumn<QString>("premiere");
        QTest::addColumn<QList<int>>("arrets");
        QTest::addColumn<int>("refusee"); // the day of the closing that cannot go, or 1
        for (const QList<int> &arrets : {QList<int>{-1}, QList<int>{-1, 0}}) {
            const char *const quand = arrets.size() == 1 ? "yesterday" : "yesterday and today";
            const auto ligne = [&](const char *cas, const QString &premiere, int refusee) {
                QTest::addRow("%s; closings of %s", cas, quand) << premiere << arrets << refusee;
            };
            ligne("no row of this program", u"aucune"_s, 1);
            ligne("a sale this morning", u"matin"_s, 1);
            ligne("a sale on an earlier day, not closed", u"passee"_s, -1);
            ligne("the same sale cancelled", u"annulee"_s, 1);
            ligne("a sale this morning, a legacy sale of today after it", u"avantLAncien"_s,
                  arrets.size() == 1 ? 1 : 0);
            // A legacy row stored in the second of this program's first row is not after it.
            ligne("a sale this morning, a legacy sale of today in the same second",
                  u"memeSeconde"_s, arrets.size() == 1 ? 1 : 0);
            // What the legacy sold on another register bounds none of this register's closings.
            ligne("a sale this morning, a legacy sale of today on register 2 after it",
                  u"autreCaisseApres"_s, 1);
            ligne("a sale on another register only", u"autreCaisse"_s, 1);
            ligne("a row of an older import, without reference", u"importAncien"_s, 1);
        }
        using LignesDeCaisse::Quoi;
        for (const auto &[quoi, nom] :
             {std::pair(Quoi::Vente, "a sale"), std::pair(Quoi::VersementClient, "a payment"),
              std::pair(Quoi::VersementPartenaire, "a partner's payment"),
              std::pair(Quoi::VenteEmballages, "crates sold"),
              std::pair(Quoi::Retour, "a drink return"), std::pair(Quoi::Depense, "an expense"),
              std::pair(Quoi::VersementBancaire, "a bank deposit")})
            QTest::addRow("%s this morning; closings of yesterday and today", nom)
                << u"ligne:%1"_s.arg(int(quoi)) << QList<int>{-1, 0} << 1;
    }
    void ouVaLArret() {
        QFETCH(QString, premiere);
        QFETCH(QList<int>, arrets);
        QFETCH(int, refusee);
        using LignesDeCaisse::Quoi;
        const LignesDeCaisse::Comptoir m =
            LignesDeCaisse::comptoir(auth, {u"Caisse 1"_s, u"Bar Awa"_s, u"Kiosque Ali"_s});
        const QString passee = aujourdhui().addDays(-2).toString(u"yyyy-MM-dd 10:00:00"_s);
        const auto placer = [&](Quoi quoi, int id, const QString &quand) {
            db().query(u"UPDATE "_s + LignesDeCaisse::table(quoi) +
                           u" SET created_at = :q WHERE id = :id"_s,
                       {{u"q"_s, quand}, {u"id"_s, id}});
        };
        const QString matin = g_matin.toString(u"yyyy-MM-dd HH:mm:ss"_s);
        const bool auMatin = premiere == u"matin"_s || premiere == u"avantLAncien"_s ||
                             premiere == u"memeSeconde"_s || premiere == u"autreCaisseApres"_s;
        if (auMatin)
            placer(Quoi::Vente, LignesDeCaisse::enregistrer(auth, m, Quoi::Vente), matin);
        if (premiere == u"passee"_s || premiere == u"annulee"_s) {
            const int id = LignesDeCaisse::enregistrer(auth, m, Quoi::Vente);
            placer(Quoi::Vente, id, passee);
            if (premiere == u"annulee"_s)
                QVERIFY(HistoriqueVenteService(db(), auth).annulerVente(id).succes);
        }
        if (premiere == u"autreCaisse"_s) {
            NouvelleVente v;
            v.caisseId = DonneesTest::caisse({.nom = u"Caisse 2"_s});
            v.lignes = {DonneesComptoir::ligneVente(m.castel, u"Castel"_s, 2, 1000)};
            v.emballages = {DonneesComptoir::emballageVendu(m.casier, 2, 2)};
            v.montantPaye = v.montantEspeces = 2000;
            QVERIFY(VenteService(db(), auth).saveVente(v));
            db().query(u"UPDATE folios SET created_at = :q"_s, {{u"q"_s, passee}});
        }
        if (premiere.startsWith(u"ligne:"_s)) {
            const Quoi quoi = Quoi(premiere.mid(6).toInt());
            placer(quoi, LignesDeCaisse::enregistrer(auth, m, quoi), matin);
        }
        // What the shop holds of this program's own rows.
        const double avant = attendu(m.caisse);
        // A sale an older run of the import brought, before the legacy reference was kept:
        // counted by the legacy closing of its day, like the legacy rows.
        if (premiere == u"importAncien"_s)
            db().query(u"INSERT INTO folios (caisse_id, statut, montant_total, montant_paye, "
                       "montant_especes, created_at) VALUES (:c, 'ferme', 2000, 2000, 2000, "
                       ":q)"_s,
                       {{u"c"_s, m.caisse}, {u"q"_s, passee}});
        const QString empreinte = EtatBase::empreinteComplete();

        QString heureVente;
        if (premiere == u"avantLAncien"_s)
            heureVente = heureUs(g_matin.addSecs(3600));
        if (premiere == u"memeSeconde"_s)
            heureVente = heureUs(g_matin);
        QVariantMap d = fichier(arrets, heureVente);
        if (premiere == u"autreCaisseApres"_s) {
            // The legacy's open till is register 1's, the only sale whose number names a
            // register was made on register 2.
            d.insert(u"caissePending"_s, QVariantMap{{u"numero"_s, u"1"_s}});
            d.insert(u"operations"_s,
                     d.value(u"operations"_s).toList()
                         << QVariant(vente(u"V3C2"_s, 0, 600, heureUs(g_matin.addSecs(3600)))));
            d.insert(u"ventes"_s, d.value(u"ventes"_s).toList() << QVariant(ligne(u"V3C2"_s, 600)));
        }
        const std::optional<KorvanelImportResult> r = import.importer(d, KorvanelImportOptions{});

        if (refusee <= 0) {
            QVERIFY(!r);
            const QDateTime t = *RowReader::dateTimeOrNone(
                valeur(u"SELECT MIN(created_at) FROM folios WHERE statut <> 'annule'"_s));
            QCOMPARE(import.dernierEchec(),
                     u"rien n'a été importé, car les deux logiciels ont encaissé sur la caisse « "
                     "Caisse 1 » pendant la même période : KORVANEL y a fait sa première "
                     "opération le %1, avant des opérations de l'ancien logiciel que son arrêt de "
                     "caisse du %2 a comptées. Aucun moment ne sépare ce que cet arrêt a compté "
                     "de ce que KORVANEL a encaissé. Décochez les cinq phases de caisse (dépenses, "
                     "versements des clients et des clients affinité, historique de vente, arrêts "
                     "de caisse) pour importer le reste."_s.arg(
                         t.toString(u"dd/MM/yyyy 'à' HH:mm"_s),
                         aujourdhui().addDays(refusee).toString(u"dd/MM/yyyy"_s)));
            QCOMPARE(EtatBase::empreinteComplete(), empreinte);
            return;
        }
        QVERIFY2(r, qPrintable(import.dernierEchec()));
        QCOMPARE(reel(u"SELECT COUNT(*) FROM caisses_arrets WHERE caisse_id = :c"_s,
                      {{u"c"_s, m.caisse}}),
                 double(arrets.size()));
        // None after the import, none after this program's first row that counts on the
        // register; yesterday's stays at its day's end when nothing of this program bounds it.
        QCOMPARE(reel(u"SELECT COUNT(*) FROM caisses_arrets WHERE created_at > NOW()"_s), 0.0);
        const QVariantMap registre1{{u"c"_s, m.caisse}, {u"q"_s, matin}};
        if (auMatin || premiere.startsWith(u"ligne:"_s))
            QCOMPARE(reel(u"SELECT COUNT(*) FROM caisses_arrets WHERE caisse_id = :c AND "
                          "created_at > :q"_s,
                          registre1),
                     0.0);
        else
            QCOMPARE(valeur(u"SELECT MIN(created_at) FROM caisses_arrets WHERE caisse_id = :c"_s,
                            registre1)
                         .toString(),
                     aujourdhui().addDays(-1).toString(u"yyyy-MM-dd 23:59:59.999999"_s));
        const double heritees = arrets.size() == 1 ? 1000 + 700 + 300 - 200 : 0;
        QCOMPARE(attendu(m.caisse), avant + heritees);
        // Register 2's legacy sale stands in its open period until a legacy closing counts it.
        if (premiere == u"autreCaisseApres"_s)
            QCOMPARE(attendu(valeur(u"SELECT id FROM caisses WHERE nom = 'Caisse 2'"_s).toInt()),
                     arrets.size() == 1 ? 600.0 : 0.0);

        const int arret = fermer(m.caisse);
        QCOMPARE(
            reel(u"SELECT net_systeme FROM caisses_arrets WHERE id = :id"_s, {{u"id"_s, arret}}),
            avant + heritees);
        const QStringList egaux = arretsDuProgramme();
        QCOMPARE(egaux.size(), 1);
        const QStringList cotes = egaux.first().split(u" = "_s);
        QCOMPARE(cotes.first(), cotes.last());
        QCOMPARE(attendu(m.caisse), 0.0);
    }

    // A sale saved on another workstation while the legacy closings are imported: it holds
    // the register's row and has written its folio, not yet committed, when the import
    // reaches the closings, so the check made before the run writes cannot see it. Each
    // closing waits for it, then stands before it: the open period expects the sale. Stamped
    // this morning, before a legacy sale of today, it leaves today's closing no moment: that
    // closing alone is refused, on its own line, and nothing is stored for it.
    void venteEnCoursPendantLImport_data() {
        QTest::addColumn<QList<int>>("arrets");
        QTest::addColumn<bool>("auMatin"); // the sale stamped this morning, not now
        QTest::addColumn<QList<int>>("refusees");
        QTest::addColumn<double>("ouverte");  // what the open period expects after the run
        QTest::addColumn<QString>("figures"); // the next closing's, as stored
        QTest::newRow("a closing of today")
            << QList<int>{0} << false << QList<int>{} << 2000.0 << u"2000.00|0.00|0.00"_s;
        // Today's legacy rows stay in the open period with the sale.
        QTest::newRow("stamped this morning, closings of yesterday and today, a legacy sale of "
                      "today an hour later")
            << QList<int>{-1, 0} << true << QList<int>{0} << 2000.0 + 1000 + 700 + 300 - 200
            << u"3000.00|1000.00|200.00"_s;
    }
    void venteEnCoursPendantLImport() {
        QFETCH(QList<int>, arrets);
        QFETCH(bool, auMatin);
        QFETCH(QList<int>, refusees);
        QFETCH(double, ouverte);
        QFETCH(QString, figures);
        const Monde m = monde();
        const int auteur = valeur(u"SELECT id FROM utilisateurs"_s).toInt();
        ChangementTenu vente(
            {u"SELECT id FROM caisses WHERE id = :c LOCK IN SHARE MODE"_s,
             u"INSERT INTO folios (cree_par, caisse_id, statut, montant_total, montant_paye, "
             "montant_especes, date_fermeture, created_at) VALUES (:u, :c, 'ferme', 2000, 2000, "
             "2000, NOW(), COALESCE(:q, NOW()))"_s},
            {{u"c"_s, m.caisse},
             {u"u"_s, auteur},
             {u"q"_s,
              auMatin ? QVariant(g_matin.toString(u"yyyy-MM-dd HH:mm:ss"_s)) : QVariant()}});
        std::optional<KorvanelImportResult> r;
        // The first closing is the first to wait on the register: what its own transaction
        // reads after the wait decides.
        // The sale commits a second after it was stamped, so that the closing's own time
        // tells before from after.
        vente.pendant(
            [&] {
                r = import.importer(
                    fichier(arrets, auMatin ? heureUs(g_matin.addSecs(3600)) : QString()),
                    KorvanelImportOptions{});
            },
            [](Connexion &cx) { cx.query(u"DO SLEEP(1)"_s); });
        QVERIFY2(r, qPrintable(import.dernierEchec()));
        QStringList refus;
        for (const int jour : refusees)
            refus << us(jour) +
                         u" : non importé : KORVANEL a encaissé sur cette caisse le %1, avant des "
                         "opérations de l'ancien logiciel que cet arrêt a comptées ; aucun moment "
                         "ne sépare ce qu'il a compté de ce que KORVANEL a encaissé."_s.arg(
                             g_matin.toString(u"dd/MM/yyyy 'à' HH:mm"_s));
        for (const auto &[label, resultat] : r->resultats)
            QCOMPARE(resultat.erreurs, label == u"Arrêts de caisse"_s ? refus : QStringList{});
        QList<QDate> stockes;
        for (const Row &j : db().query(u"SELECT periode_debut FROM caisses_arrets WHERE "
                                       "ref_import IS NOT NULL ORDER BY periode_debut"_s)
                                .rows)
            stockes << RowReader::dateTimeOrNone(j.first())->date();
        QList<QDate> attendus;
        for (const int jour : arrets)
            if (!refusees.contains(jour))
                attendus << aujourdhui().addDays(jour);
        QCOMPARE(stockes, attendus);
        QCOMPARE(reel(u"SELECT COUNT(*) FROM caisses_arrets a WHERE a.created_at > (SELECT "
                      "created_at FROM folios WHERE cree_par IS NOT NULL)"_s),
                 0.0);
        QCOMPARE(attendu(m.caisse), ouverte);
        fermer(m.caisse);
        const QStringList egaux = arretsDuProgramme();
        QCOMPARE(egaux, QStringList{figures + u" = "_s + figures});
    }

    // Two workstations start the import of one file at once. The first waits on a row both
    // need (the register, held by a third connection) while holding the shop's import turn:
    // the second is refused at once, before it writes. Every legacy row is then stored once.
    void deuxImportsALaFois() {
        const Monde m = monde();
        PosteDeTest poste;
        KorvanelImportService autre(poste.db(), poste.auth());
        std::optional<KorvanelImportResult> premier, second;
        QString refus;
        {
            ChangementTenu tenue({u"SELECT id FROM caisses WHERE id = :c FOR UPDATE"_s},
                                 {{u"c"_s, m.caisse}});
            tenue.pendant({[&] { premier = autre.importer(fichier({}), KorvanelImportOptions{}); },
                           [&] {
                               second = import.importer(fichier({}), KorvanelImportOptions{});
                               refus = import.dernierEchec();
                           }});
        }
        QVERIFY2(premier, qPrintable(autre.dernierEchec()));
        QVERIFY(!second);
        QCOMPARE(refus, kDejaEnCours);
        for (const auto &[table, lignes] :
             {std::pair(u"depenses"_s, 1), std::pair(u"versements_client"_s, 3),
              std::pair(u"versements_affinite"_s, 1), std::pair(u"folios"_s, 2),
              std::pair(u"fournisseur_transactions"_s, 1)}) {
            QVERIFY2(reel(u"SELECT COUNT(*) FROM "_s + table) == lignes, qPrintable(table));
            QVERIFY2(reel(u"SELECT COUNT(DISTINCT ref_import) FROM "_s + table) == lignes,
                     qPrintable(table));
        }
        QCOMPARE(attendu(m.caisse), kEspecesDuFichier);
        // Once the first is over, the second brings nothing more.
        const std::optional<KorvanelImportResult> apres =
            import.importer(fichier({}), KorvanelImportOptions{});
        QVERIFY2(apres, qPrintable(import.dernierEchec()));
        QVERIFY(apres->rienDeNouveau());
    }

    // A workstation whose program dies during its import holds nothing: while its connection
    // lives, another workstation's run is refused before it writes; once the server has seen
    // it go, the run goes through.
    void posteTombeEnCoursDImport() {
        const Monde m = monde();
        auto poste = std::make_unique<PosteDeTest>();
        TourServeur tour(poste->db(), u"import"_s);
        QVERIFY(tour.prendre());
        const QString empreinte = EtatBase::empreinteComplete();
        QVERIFY(!import.importer(fichier({}), KorvanelImportOptions{}));
        QCOMPARE(import.dernierEchec(), kDejaEnCours);
        QCOMPARE(EtatBase::empreinteComplete(), empreinte);

        const QString connexion =
            poste->db().query(u"SELECT CONNECTION_ID() AS c"_s).first().value(u"c"_s).toString();
        db().query(u"KILL CONNECTION "_s + QString::number(connexion.toLongLong()));
        QTRY_VERIFY(reel(u"SELECT COUNT(*) FROM information_schema.processlist WHERE id = :c"_s,
                         {{u"c"_s, connexion}}) == 0);
        const std::optional<KorvanelImportResult> r =
            import.importer(fichier({}), KorvanelImportOptions{});
        QVERIFY2(r, qPrintable(import.dernierEchec()));
        QCOMPARE(attendu(m.caisse), kEspecesDuFichier);
    }

    // A run that loses its import turn midway: the workstation that holds the register while
    // the run waits on it ends the run's connection and takes the turn, which it had asked
    // for meanwhile (it gets the turn as soon as the server has ended that connection). Back
    // on a new connection, the run finds the turn another's and stops with its message; the
    // row that waited was rolled back with the connection, and nothing after it is written.
    void tourPerduEnCoursDImport() {
        const Monde m = monde();
        const qlonglong importeur = valeur(u"SELECT CONNECTION_ID()"_s).toLongLong();
        PosteDeTest poste;
        bool pris = false;
        std::optional<KorvanelImportResult> r;
        ChangementTenu tenue({u"SELECT id FROM caisses WHERE id = :c FOR UPDATE"_s},
                             {{u"c"_s, m.caisse}});
        tenue.pendant(
            {[&] {
                 r = import.importer(fichier({-1, 0}), KorvanelImportOptions{});
             },
             [&] {
                 pris = poste.db()
                            .query(u"SELECT GET_LOCK(CONCAT('korvanel_import_', "
                                   "MD5(DATABASE())), 30) AS pris"_s)
                            .first()
                            .value(u"pris"_s)
                            .toInt() == 1;
             }},
            [&](Connexion &cx) { cx.query(u"KILL CONNECTION "_s + QString::number(importeur)); });
        QVERIFY(pris);
        // The turn the other workstation holds is the import's own.
        TourServeur tour(db(), u"import"_s);
        QVERIFY(!tour.prendre());
        QVERIFY(!r);
        QCOMPARE(import.dernierEchec(),
                 u"l'importation a été interrompue : la connexion au serveur a été perdue et une "
                 "importation a été lancée sur un autre poste entre-temps. Ce qui a été importé "
                 "jusque-là reste ; relancez-la quand l'autre sera terminée, seul ce qui manque "
                 "sera ajouté."_s);
        for (const QString &table :
             {u"depenses"_s, u"versements_client"_s, u"versements_affinite"_s, u"folios"_s,
              u"fournisseur_transactions"_s, u"caisses_arrets"_s})
            QVERIFY2(reel(u"SELECT COUNT(*) FROM "_s + table) == 0, qPrintable(table));
        QCOMPARE(attendu(m.caisse), 0.0);
    }

    // A legacy till row dated after the import (a wrong day in the legacy base) is recorded at
    // the import's moment, its day kept where the account's history shows it: the next closing
    // counts it once, and the period after that does not expect it again.
    void ligneDateeApresLImport_data() {
        g_matin = matinDuServeur();
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QVariantMap>("lignes"); // the legacy file's rows, the day after tomorrow
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("jour");    // the column that keeps its day; none for a sale
        QTest::addColumn<QString>("figures"); // the next closing's, as stored
        QTest::newRow("customer payment")
            << u"versementsClients"_s
            << QVariantMap{{u"retoursClients"_s,
                            QVariantList{paiement(u"R9"_s, u"Bar Awa"_s, 2, 900)}}}
            << u"versements_client"_s << u"date_operation"_s << u"0.00|900.00|0.00"_s;
        QTest::newRow("partner payment")
            << u"versementsAffinite"_s
            << QVariantMap{{u"retoursAffinite"_s,
                            QVariantList{paiement({}, u"Kiosque Ali"_s, 2, 900)}}}
            << u"versements_affinite"_s << u"date_operation"_s << u"0.00|900.00|0.00"_s;
        QTest::newRow("till expense")
            << u"depenses"_s
            << QVariantMap{{u"depenses"_s,
                            QVariantList{QVariantMap{{u"Date"_s, us(2)},
                                                     {u"Montant"_s, u"900"_s},
                                                     {u"Categorie"_s, u"Divers"_s},
                                                     {u"Designation"_s, u"Sachets"_s}}}}}
            << u"depenses"_s << u"date"_s << u"0.00|0.00|900.00"_s;
        QTest::newRow("sale") << u"historiqueVentes"_s
                              << QVariantMap{{u"operations"_s,
                                              QVariantList{vente(u"V9"_s, 2, 900)}},
                                             {u"ventes"_s, QVariantList{ligne(u"V9"_s, 900)}}}
                              << u"folios"_s << QString() << u"900.00|0.00|0.00"_s;
    }
    void ligneDateeApresLImport() {
        QFETCH(QString, phase);
        QFETCH(QVariantMap, lignes);
        QFETCH(QString, table);
        QFETCH(QString, jour);
        QFETCH(QString, figures);
        const Monde m = monde();
        QVariantMap d = lignes;
        d.insert(u"caissePending"_s, QVariant());
        KorvanelImportOptions o = KorvanelImportOptions::toutes(false);
        o.versementsClients = phase == u"versementsClients"_s;
        o.versementsAffinite = phase == u"versementsAffinite"_s;
        o.depenses = phase == u"depenses"_s;
        o.historiqueVentes = phase == u"historiqueVentes"_s;
        const std::optional<KorvanelImportResult> r = import.importer(d, o);
        QVERIFY2(r, qPrintable(import.dernierEchec()));
        QCOMPARE(r->totalInseres(), 1);
        if (!jour.isEmpty())
            QCOMPARE(valeur(u"SELECT DATE(%1) FROM %2"_s.arg(jour, table)).toDate(),
                     QDate::currentDate().addDays(2));
        QCOMPARE(reel(u"SELECT COUNT(*) FROM "_s + table + u" WHERE created_at > NOW()"_s), 0.0);
        const double net = table == u"depenses"_s ? -900.0 : 900.0;
        QCOMPARE(attendu(m.caisse), net);
        fermer(m.caisse);
        QCOMPARE(attendu(m.caisse), 0.0);
        QCOMPARE(arretsDuProgramme(), QStringList{figures + u" = "_s + figures});
    }
};

QTEST_GUILESS_MAIN(TestKorvanelImportCaisse)
#include "test_korvanel_import_caisse.moc"
