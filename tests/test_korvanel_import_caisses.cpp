// The legacy migration of a shop with two registers, against the real server. The old program
// closes every register at once and its closings name none: they go to the run's register, and
// the legacy sales of the other register, which they counted too, are closed there by a mark
// that holds no figure. After the import, each register's open period expects what its drawer
// holds; the next closing of each stores that and equals its rows; the closings' history
// counts each legacy figure once; a re-run brings nothing and moves no register's boundary.
// When this program took money on a register before a legacy row a legacy closing counted
// there, nothing is imported.
#include "models/base/row_reader.h"
#include "services/acces/auth_service.h"
#include "services/base/connexion.h"
#include "services/base/database_service.h"
#include "services/caisse/caisse_service.h"
#include "services/donnees/korvanel_import_service.h"
#include "services/ventes/historique_vente_service.h"
#include "support/changement_tenu.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/etat_base.h"
#include "support/fichier_ancien.h"
#include "support/lignes_de_caisse.h"
#include "support/test_database.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using DonneesComptoir::reel;
using DonneesComptoir::valeur;

DatabaseService &db() {
    return TestDatabase::service();
}

using FichierAncien::matinDuServeur;

QVariantMap vente(const QDateTime &matin, const QString &id, int jour, const QTime &heure,
                  double montant) {
    return FichierAncien::venteComptant(id, matin.date().addDays(jour), FichierAncien::heure(heure),
                                        montant);
}

// The legacy file: sales on registers 1 and 2 two days back and yesterday, closed by the
// legacy closings of those days (2 100 and 2 500); with the legacy's open stretch on register
// `ouverte` (0: none), a sale of 500 on it this morning, half an hour after `matin`
// (FichierAncien::matinDuServeur).
QVariantMap fichier(const QDateTime &matin, int ouverte) {
    QVariantList operations{vente(matin, u"A1C1"_s, -2, QTime(10, 0), 1000),
                            vente(matin, u"A2C2"_s, -2, QTime(11, 0), 1100),
                            vente(matin, u"A3C1"_s, -1, QTime(15, 0), 1200),
                            vente(matin, u"A4C2"_s, -1, QTime(16, 0), 1300)};
    QVariantList lignes;
    for (const auto &[id, montant] : {std::pair(u"A1C1"_s, 1000), std::pair(u"A2C2"_s, 1100),
                                      std::pair(u"A3C1"_s, 1200), std::pair(u"A4C2"_s, 1300)})
        lignes << FichierAncien::ligneCastel(id, montant);
    QVariant enAttente;
    if (ouverte > 0) {
        const QString id = u"A5C%1"_s.arg(ouverte);
        const QVariantMap v = vente(matin, id, 0, matin.addSecs(1800).time(), 500);
        operations << v;
        lignes << FichierAncien::ligneCastel(id, 500);
        enAttente = QVariantMap{{u"numero"_s, QString::number(ouverte)},
                                {u"operations"_s, QVariantList{v}}};
    }
    QVariantList arrets;
    for (const auto &[jour, montant] : {std::pair(-2, 2100), std::pair(-1, 2500)})
        arrets << QVariantMap{{u"Date_Arret"_s, FichierAncien::jour(matin.date().addDays(jour))},
                              {u"Vendeur"_s, u"Moussa"_s},
                              {u"Mt_Caisse"_s, QString::number(montant)},
                              {u"Mt_Final"_s, QString::number(montant)}};
    return {{u"caissePending"_s, enAttente},
            {u"operations"_s, operations},
            {u"ventes"_s, lignes},
            {u"arrets"_s, arrets}};
}

constexpr double kLegacyFinals = 2100 + 2500;

QVariantMap arret(const QDateTime &matin, int jour, double montant) {
    return {{u"Date_Arret"_s, FichierAncien::jour(matin.date().addDays(jour))},
            {u"Mt_Caisse"_s, QString::number(montant)},
            {u"Mt_Final"_s, QString::number(montant)}};
}

// `d` with one more legacy sale of 700 on register 1 at `matin` today, and today's legacy
// closing counting it.
QVariantMap avecVenteEtArretDuJour(QVariantMap d, const QDateTime &matin) {
    QVariantList operations = d.value(u"operations"_s).toList();
    QVariantList lignes = d.value(u"ventes"_s).toList();
    QVariantList arrets = d.value(u"arrets"_s).toList();
    operations << vente(matin, u"A6C1"_s, 0, matin.time(), 700);
    lignes << FichierAncien::ligneCastel(u"A6C1"_s, 700);
    arrets << arret(matin, 0, 700);
    d.insert(u"operations"_s, operations);
    d.insert(u"ventes"_s, lignes);
    d.insert(u"arrets"_s, arrets);
    return d;
}

// A legacy file as a trial import finds it: sales on registers 2 (two) and 1 (one) two days
// back, closed that day; the next morning's expense (200) and partner payment (600), still in
// the legacy's open stretch. With `suite`, the later file: the old program then sold on
// register 1 three times yesterday and closed that day too, counting the two rows. `numero`
// names the till the file says is open (0: none, the register of most sales is the run's).
QVariantMap fichierEssai(const QDateTime &matin, bool suite, int numero) {
    QVariantList operations, lignes;
    const auto vendre = [&](const QString &id, int jour, int heure, double montant) {
        operations << vente(matin, id, jour, QTime(heure, 0), montant);
        lignes << FichierAncien::ligneCastel(id, montant);
    };
    vendre(u"B1C2"_s, -2, 10, 1000);
    vendre(u"B2C2"_s, -2, 11, 1100);
    vendre(u"B3C1"_s, -2, 12, 1200);
    QVariantList arrets{arret(matin, -2, 3300)};
    if (suite) {
        vendre(u"B4C1"_s, -1, 15, 1300);
        vendre(u"B5C1"_s, -1, 16, 1400);
        vendre(u"B6C1"_s, -1, 17, 1500);
        arrets << arret(matin, -1, 1300 + 1400 + 1500 + 600 - 200);
    }
    const QString hier = FichierAncien::jour(matin.date().addDays(-1));
    return {{u"caissePending"_s, numero > 0
                                     ? QVariant(QVariantMap{{u"numero"_s, QString::number(numero)}})
                                     : QVariant()},
            {u"operations"_s, operations},
            {u"ventes"_s, lignes},
            {u"depenses"_s, QVariantList{QVariantMap{{u"Date"_s, hier},
                                                     {u"Montant"_s, u"200"_s},
                                                     {u"Categorie"_s, u"Divers"_s},
                                                     {u"Designation"_s, u"Sachets"_s}}}},
            {u"retoursAffinite"_s, QVariantList{QVariantMap{{u"NomClient"_s, u"Kiosque Ali"_s},
                                                            {u"DateRetour"_s, hier},
                                                            {u"Consignation"_s, u"0"_s},
                                                            {u"Credit"_s, u"600"_s}}}},
            {u"arrets"_s, arrets}};
}

// A closing's sales as stored, and as the sales of its period add up now: its period runs from
// the register's previous closing or mark that is not cancelled to its own time.
QString ventesStockeesEtComptees(int arret) {
    return valeur(u"SELECT CONCAT(a.sys_ventes, ' = ', (SELECT CAST(COALESCE(SUM("
                  "montant_especes), 0) AS DECIMAL(15,2)) FROM folios f WHERE f.caisse_id = "
                  "a.caisse_id AND f.statut <> 'annule' AND f.created_at < a.created_at AND "
                  "f.created_at >= COALESCE((SELECT MAX(p.created_at) FROM caisses_arrets p "
                  "WHERE p.caisse_id = a.caisse_id AND p.statut <> 'annule' AND p.created_at < "
                  "a.created_at), '1000-01-01'))) FROM caisses_arrets a WHERE a.id = :id"_s,
                  {{u"id"_s, arret}})
        .toString();
}

} // namespace

class TestKorvanelImportCaisses : public QObject {
    Q_OBJECT

    AuthService auth{TestDatabase::service()};
    CaisseService caisse{TestDatabase::service(), auth};
    KorvanelImportService import{TestDatabase::service(), auth};

    double attendu(int c) { return caisse.getCaisseArret(c)->netEspeces(); }

    // Register 1, the run's, with its cashier and two partners.
    LignesDeCaisse::Comptoir comptoirCaisse1() {
        return LignesDeCaisse::comptoir(auth, {u"Caisse 1"_s, u"Bar Awa"_s, u"Kiosque Ali"_s});
    }
    // The same counter on a second register, « Caisse 2 ».
    static LignesDeCaisse::Comptoir caisse2(LignesDeCaisse::Comptoir c) {
        c.caisse = DonneesTest::caisse({.nom = u"Caisse 2"_s});
        return c;
    }

private slots:
    void initTestCase() { TestDatabase::preparer(u"korvanel_import_caisses"_s); }
    void init() {
        TestDatabase::vider();
        auth.deconnecter();
    }

    // The legacy file's open stretch × this program's first row before the import: on
    // register 2 two days back, before a legacy sale there that a legacy closing counted (both
    // programs took money there in one stretch: refused), on register 2 this morning, or on
    // register 1 this morning.
    void chaqueCaisseAttendCeQuElleTient_data() {
        QTest::addColumn<int>("ouverte");
        QTest::addColumn<QString>("premiere"); // "aucune", "c2avant", "c2matin", "c1matin"
        for (const auto &[ouverte, nom] :
             {std::pair(1, "open stretch on register 1"),
              std::pair(2, "open stretch on register 2"), std::pair(0, "no open stretch")})
            for (const auto &[premiere, cas] :
                 {std::pair("aucune", "no row of this program"),
                  std::pair("c2avant", "a sale on register 2 before the last closing"),
                  std::pair("c2matin", "a sale on register 2 this morning"),
                  std::pair("c1matin", "a sale on register 1 this morning")})
                QTest::addRow("%s; %s", nom, cas) << ouverte << QString::fromLatin1(premiere);
    }
    void chaqueCaisseAttendCeQuElleTient() {
        QFETCH(int, ouverte);
        QFETCH(QString, premiere);
        const QDateTime matin = matinDuServeur();
        LignesDeCaisse::Comptoir c1 = comptoirCaisse1();
        LignesDeCaisse::Comptoir c2 = caisse2(c1);
        const int caisses[] = {c1.caisse, c2.caisse};
        // What each drawer holds: this program's sale (3 000), the legacy's open stretch.
        double tient[] = {0, 0};
        if (premiere != u"aucune"_s) {
            const bool surDeux = premiere.startsWith(u"c2"_s);
            const int id =
                LignesDeCaisse::enregistrer(auth, surDeux ? c2 : c1, LignesDeCaisse::Quoi::Vente);
            const QDateTime quand = premiere == u"c2avant"_s
                                        ? QDateTime(matin.date().addDays(-2), QTime(10, 30))
                                        : matin;
            db().query(u"UPDATE folios SET created_at = :q WHERE id = :id"_s,
                       {{u"q"_s, quand.toString(u"yyyy-MM-dd HH:mm:ss"_s)}, {u"id"_s, id}});
            tient[surDeux ? 1 : 0] += 3000;
        }
        if (ouverte > 0)
            tient[ouverte - 1] += 500;
        const QString empreinte = EtatBase::empreinteComplete();

        const QVariantMap d = fichier(matin, ouverte);
        const std::optional<KorvanelImportResult> r = import.importer(d, KorvanelImportOptions{});

        if (premiere == u"c2avant"_s) {
            QVERIFY(!r);
            QCOMPARE(import.dernierEchec(),
                     u"rien n'a été importé, car les deux logiciels ont encaissé sur la caisse « "
                     "Caisse 2 » pendant la même période : KORVANEL y a fait sa première "
                     "opération le %1 à 10:30, avant des opérations de l'ancien logiciel que son "
                     "arrêt de caisse du %1 a comptées. Aucun moment ne sépare ce que cet arrêt a "
                     "compté de ce que KORVANEL a encaissé. Décochez les cinq phases de caisse "
                     "(dépenses, versements des clients et des clients affinité, historique de "
                     "vente, arrêts de caisse) pour importer le reste."_s.arg(
                         matin.date().addDays(-2).toString(u"dd/MM/yyyy"_s)));
            QCOMPARE(EtatBase::empreinteComplete(), empreinte);
            return;
        }
        QVERIFY2(r, qPrintable(import.dernierEchec()));
        for (const auto &[label, resultat] : r->resultats)
            QVERIFY2(resultat.erreurs.isEmpty(), qPrintable(resultat.erreurs.join(u'\n')));
        // The legacy closings stand on the run's register, a mark on the other one; no legacy
        // closing stands after what this program took there.
        const int principale = ouverte == 2 ? c2.caisse : c1.caisse;
        const int autre = ouverte == 2 ? c1.caisse : c2.caisse;
        QCOMPARE(reel(u"SELECT COUNT(*) FROM caisses_arrets WHERE caisse_id = :c AND statut = "
                      "'actif'"_s,
                      {{u"c"_s, principale}}),
                 2.0);
        QCOMPARE(reel(u"SELECT COUNT(*) FROM caisses_arrets WHERE caisse_id = :c AND statut = "
                      "'cloture_import' AND notes LIKE 'Import KORVANEL%' AND cree_par IS NULL"_s,
                      {{u"c"_s, autre}}),
                 1.0);
        QCOMPARE(reel(u"SELECT COUNT(*) FROM caisses_arrets a WHERE a.created_at > (SELECT "
                      "COALESCE(MIN(f.created_at), NOW()) FROM folios f WHERE f.cree_par IS NOT "
                      "NULL AND f.caisse_id = a.caisse_id)"_s),
                 0.0);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(attendu(caisses[i]), tient[i]);

        // A re-run brings nothing and moves nothing, on either register.
        const QString apresImport = EtatBase::empreinteComplete();
        const std::optional<KorvanelImportResult> encore =
            import.importer(d, KorvanelImportOptions{});
        QVERIFY2(encore, qPrintable(import.dernierEchec()));
        QVERIFY(encore->rienDeNouveau());
        QCOMPARE(EtatBase::empreinteComplete(), apresImport);

        // Each register's next closing stores what its drawer holds and equals its sales.
        double fermes = 0;
        for (int i = 0; i < 2; ++i) {
            const int arret =
                DonneesComptoir::fermerCaisse(caisse, caisses[i], u"Caisse %1"_s.arg(i + 1));
            QCOMPARE(reel(u"SELECT net_systeme FROM caisses_arrets WHERE id = :id"_s,
                          {{u"id"_s, arret}}),
                     tient[i]);
            const QStringList cotes = ventesStockeesEtComptees(arret).split(u" = "_s);
            QCOMPARE(cotes.first(), cotes.last());
            QCOMPARE(attendu(caisses[i]), 0.0);
            fermes += tient[i];
        }
        // The closings' history: the two legacy closings once each, this program's two, and
        // no mark among them.
        const Reponse<QList<ArretHistorique>> historique =
            caisse.getHistorique({}, matin.date().addDays(-3), QDate::currentDate().addDays(1));
        QVERIFY(historique);
        double nets = 0, comptes = 0;
        for (const ArretHistorique &a : *historique) {
            nets += a.netSysteme;
            comptes += a.cntEspeces;
        }
        QCOMPARE(historique->size(), 4);
        QCOMPARE(nets, kLegacyFinals + fermes);
        QCOMPARE(comptes, kLegacyFinals);
    }

    // What the old program closed stays closed, after an import of its file (its closings on
    // register 1, the run's, its mark on register 2): the cancellation of its last closing, or
    // of its mark, is refused with its reason, and the legacy sales they counted stay refused
    // too; this program's own closing after them is cancelled as ever, its period open again.
    // After each, every register's open period expects what its drawer holds.
    void lesArretsDeLAncienLogicielNeSAnnulentPas_data() {
        QTest::addColumn<QString>("arret"); // "ancien", "marque", "programme"
        QTest::newRow("the old program's last closing") << u"ancien"_s;
        QTest::newRow("its mark on register 2") << u"marque"_s;
        QTest::newRow("this program's closing after them") << u"programme"_s;
    }
    void lesArretsDeLAncienLogicielNeSAnnulentPas() {
        QFETCH(QString, arret);
        const LignesDeCaisse::Comptoir c1 = comptoirCaisse1();
        const int c2 = DonneesTest::caisse({.nom = u"Caisse 2"_s});
        const std::optional<KorvanelImportResult> r =
            import.importer(fichier(matinDuServeur(), 0), KorvanelImportOptions{});
        QVERIFY2(r, qPrintable(import.dernierEchec()));
        // What each drawer holds: this program's sale on register 1, once its closing is gone.
        double tient[] = {0, 0};
        int id = 0;
        if (arret == u"ancien"_s)
            id = valeur(u"SELECT id FROM caisses_arrets WHERE caisse_id = :c AND ref_import IS NOT "
                        "NULL ORDER BY created_at DESC, id DESC LIMIT 1"_s,
                        {{u"c"_s, c1.caisse}})
                     .toInt();
        if (arret == u"marque"_s)
            id = valeur(u"SELECT id FROM caisses_arrets WHERE caisse_id = :c AND statut = "
                        "'cloture_import'"_s,
                        {{u"c"_s, c2}})
                     .toInt();
        if (arret == u"programme"_s) {
            LignesDeCaisse::enregistrer(auth, c1, LignesDeCaisse::Quoi::Vente);
            id = DonneesComptoir::fermerCaisse(caisse, c1.caisse, u"Caisse 1"_s);
            tient[0] = 3000;
        }
        QVERIFY(id > 0);

        const Resultat annule = caisse.annulerArret(id);
        if (arret == u"programme"_s) {
            QVERIFY2(annule.success, qPrintable(annule.message));
            QCOMPARE(valeur(u"SELECT statut FROM caisses_arrets WHERE id = :id"_s, {{u"id"_s, id}})
                         .toString(),
                     u"annule"_s);
        } else {
            QVERIFY(!annule.success);
            QCOMPARE(annule.message,
                     u"Cette clôture vient de l'ancien logiciel : elle ne s'annule pas."_s);
            QCOMPARE(reel(u"SELECT COUNT(*) FROM caisses_arrets WHERE statut = 'annule'"_s), 0.0);
        }
        // The legacy sales the last legacy closing and the mark counted.
        for (const QString &legacy : {u"A3C1"_s, u"A4C2"_s}) {
            const int vente = valeur(u"SELECT id FROM folios WHERE ref_import LIKE :ref"_s,
                                     {{u"ref"_s, u"%"_s + legacy}})
                                  .toInt();
            const ResultatAnnulation venteAnnulee =
                HistoriqueVenteService(db(), auth).annulerVente(vente);
            QVERIFY(!venteAnnulee.succes);
            QCOMPARE(venteAnnulee.message,
                     u"Annulation impossible : l'ancien logiciel a déjà clôturé cette vente (ses "
                     "arrêts de caisse ont été importés)."_s);
        }
        QCOMPARE(reel(u"SELECT COUNT(*) FROM folios WHERE statut = 'annule'"_s), 0.0);
        QCOMPARE(attendu(c1.caisse), tient[0]);
        QCOMPARE(attendu(c2), tient[1]);
    }

    // The legacy file's open stretch goes to register 1, the run's. Switched off, it would
    // hold what no closing page lists: the till phases are refused before anything is written,
    // or, when it is switched off during the run, each row still to come there. Unticked, or
    // with only the other register switched off, the run goes on as ever.
    void caisseDuFichierEteinte_data() {
        QTest::addColumn<QString>("eteinte"); // "c1", "c1PendantLImport", "c2"
        QTest::addColumn<bool>("phasesDeCaisse");
        QTest::newRow("the run's register") << u"c1"_s << true;
        QTest::newRow("the run's register, the till phases unticked") << u"c1"_s << false;
        QTest::newRow("the run's register, during the run") << u"c1PendantLImport"_s << true;
        QTest::newRow("the other register") << u"c2"_s << true;
    }
    void caisseDuFichierEteinte() {
        QFETCH(QString, eteinte);
        QFETCH(bool, phasesDeCaisse);
        const int c1 = comptoirCaisse1().caisse;
        const int c2 = DonneesTest::caisse({.nom = u"Caisse 2"_s});
        const QString eteindre = u"UPDATE caisses SET actif = 0 WHERE id = :c"_s;
        if (eteinte != u"c1PendantLImport"_s)
            db().query(eteindre, {{u"c"_s, eteinte == u"c2"_s ? c2 : c1}});
        KorvanelImportOptions o;
        if (!phasesDeCaisse)
            o.depenses = o.versementsClients = o.versementsAffinite = o.historiqueVentes =
                o.arretsCaisse = false;
        const QString avant = EtatBase::empreinteComplete();
        const auto lignesSur = [](int c) {
            QStringList tables = CaisseService::tablesDesPeriodes();
            tables << u"caisses_arrets"_s;
            double n = 0;
            for (const QString &t : tables)
                n += reel(u"SELECT COUNT(*) FROM "_s + t + u" WHERE caisse_id = :c"_s,
                          {{u"c"_s, c}});
            return n;
        };

        std::optional<KorvanelImportResult> r;
        if (eteinte == u"c1PendantLImport"_s)
            ChangementTenu(QStringList{eteindre}, {{u"c"_s, c1}}).pendant([&] {
                r = import.importer(fichier(matinDuServeur(), 1), o);
            });
        else
            r = import.importer(fichier(matinDuServeur(), 1), o);

        if (eteinte == u"c1"_s && phasesDeCaisse) {
            QVERIFY(!r);
            QCOMPARE(import.dernierEchec(),
                     u"rien n'a été importé, car la caisse « Caisse 1 », qui recevrait la période "
                     "en cours de l'ancien logiciel, ses dépenses et ses versements, est "
                     "désactivée : aucun arrêt de caisse ne pourrait les clôturer. Réactivez-la "
                     "dans Paramètres, onglet « Caisse de vente », ou décochez les cinq phases de "
                     "caisse (dépenses, versements des clients et des clients affinité, historique "
                     "de vente, arrêts de caisse) pour importer le reste."_s);
            QCOMPARE(EtatBase::empreinteComplete(), avant);
            return;
        }
        QVERIFY2(r, qPrintable(import.dernierEchec()));
        QStringList erreurs;
        for (const auto &[label, resultat] : r->resultats)
            erreurs << resultat.erreurs;
        if (eteinte == u"c1PendantLImport"_s) {
            // Its three legacy sales and the two legacy closings, each refused with its reason.
            QCOMPARE(erreurs.size(), 5);
            for (const QString &e : std::as_const(erreurs))
                QVERIFY2(e.endsWith(u" : non importé : la caisse « Caisse 1 » a été désactivée "
                                    "pendant l'importation ; aucun arrêt de caisse ne pourrait "
                                    "clôturer cette ligne. Réactivez-la dans Paramètres, onglet "
                                    "« Caisse de vente », puis relancez l'importation : seul ce "
                                    "qui manque sera ajouté."_s),
                         qPrintable(e));
        } else {
            QVERIFY2(erreurs.isEmpty(), qPrintable(erreurs.join(u'\n')));
        }
        if (eteinte == u"c2"_s) {
            // As ever: the legacy closings on register 1, its mark on register 2, and register
            // 1 expects the open stretch's 500.
            QCOMPARE(attendu(c1), 500.0);
            QCOMPARE(attendu(c2), 0.0);
            QCOMPARE(lignesSur(c1), 2.0 + 3.0);
            return;
        }
        QCOMPARE(lignesSur(c1), 0.0);
        QCOMPARE(attendu(c1), 0.0);
        if (eteinte == u"c1PendantLImport"_s) {
            // Register 2's legacy sales went in, but no legacy closing is stored to close them
            // yet: switched back on, a run again stores the closings on register 1 and the
            // mark on register 2, and nothing twice.
            QCOMPARE(lignesSur(c2), 2.0);
            db().query(u"UPDATE caisses SET actif = 1 WHERE id = :c"_s, {{u"c"_s, c1}});
            const std::optional<KorvanelImportResult> encore =
                import.importer(fichier(matinDuServeur(), 1), o);
            QVERIFY2(encore, qPrintable(import.dernierEchec()));
            for (const auto &[label, resultat] : encore->resultats)
                QVERIFY2(resultat.erreurs.isEmpty(), qPrintable(resultat.erreurs.join(u'\n')));
            QCOMPARE(lignesSur(c1), 2.0 + 3.0);
            QCOMPARE(attendu(c1), 500.0);
            QCOMPARE(lignesSur(c2), 3.0);
            QCOMPARE(attendu(c2), 0.0);
            return;
        }
        // Register 2's legacy sales, closed by their mark, go in unless the till phases are off.
        QCOMPARE(lignesSur(c2), phasesDeCaisse ? 3.0 : 0.0);
        QCOMPARE(attendu(c2), 0.0);
    }

    // A sale saved on register 2 by another workstation while the import closes that
    // register's legacy sales, the last of them today: the sale holds the register's row and
    // has written its folio, not yet committed, so the check made before the run writes cannot
    // see it. The mark waits for it, then stands before it, so register 2's open period
    // expects it. Stamped this morning, an hour before that legacy sale, it leaves the mark no
    // moment: the mark alone is refused, on its own line, and nothing is stored for it.
    void venteEnCoursSurLAutreCaisse_data() {
        QTest::addColumn<bool>("auMatin");   // the sale stamped this morning, not now
        QTest::addColumn<double>("ouverte"); // what register 2's open period expects after
        QTest::newRow("a sale in flight, the legacy sale this morning") << false << 2000.0;
        QTest::newRow("a sale in flight stamped this morning, the legacy sale an hour later")
            << true << 2000.0 + 1100 + 1300 + 900;
    }
    void venteEnCoursSurLAutreCaisse() {
        QFETCH(bool, auMatin);
        QFETCH(double, ouverte);
        const QDateTime matin = matinDuServeur();
        comptoirCaisse1();
        const int caisse2 = DonneesTest::caisse({.nom = u"Caisse 2"_s});
        const QDateTime venteAncienne = auMatin ? matin.addSecs(3600) : matin;
        // The legacy closings go to register 1, whose till the legacy file names as open.
        QVariantMap d = fichier(matin, 0);
        d.insert(u"caissePending"_s, QVariantMap{{u"numero"_s, u"1"_s}});
        d.insert(u"operations"_s, d.value(u"operations"_s).toList() << QVariant(
                                      vente(matin, u"A6C2"_s, 0, venteAncienne.time(), 900)));
        d.insert(u"ventes"_s, d.value(u"ventes"_s).toList()
                                  << QVariant(FichierAncien::ligneCastel(u"A6C2"_s, 900)));
        d.insert(u"arrets"_s, d.value(u"arrets"_s).toList() << QVariant(arret(matin, 0, 900)));
        ChangementTenu venteEnCours(
            {u"SELECT id FROM caisses WHERE id = :c LOCK IN SHARE MODE"_s,
             u"INSERT INTO folios (cree_par, caisse_id, statut, montant_total, montant_paye, "
             "montant_especes, date_fermeture, created_at) VALUES (:u, :c, 'ferme', 2000, 2000, "
             "2000, NOW(), COALESCE(:q, NOW()))"_s},
            {{u"c"_s, caisse2},
             {u"u"_s, valeur(u"SELECT id FROM utilisateurs"_s).toInt()},
             {u"q"_s, auMatin ? QVariant(matin.toString(u"yyyy-MM-dd HH:mm:ss"_s)) : QVariant()}});
        std::optional<KorvanelImportResult> r;
        // The sale commits a second after it was stamped, so that the mark's own time tells
        // before from after.
        venteEnCours.pendant([&] { r = import.importer(d, KorvanelImportOptions{}); },
                             [](Connexion &cx) { cx.query(u"DO SLEEP(1)"_s); });
        QVERIFY2(r, qPrintable(import.dernierEchec()));
        QCOMPARE(attendu(caisse2), ouverte);
        // Register 2's mark, when there is one, stands before the sale.
        for (const QString &quand :
             {QString(), u" AND created_at <= (SELECT created_at FROM folios WHERE cree_par IS "
                         "NOT NULL)"_s})
            QCOMPARE(reel(u"SELECT COUNT(*) FROM caisses_arrets WHERE caisse_id = :c"_s + quand,
                          {{u"c"_s, caisse2}}),
                     auMatin ? 0.0 : 1.0);
        const QStringList refus{
            u"Caisse 2 : non importé : KORVANEL a encaissé sur cette caisse le %1, avant des "
            "opérations de l'ancien logiciel que son arrêt de caisse du %2 a comptées ; aucun "
            "moment ne sépare ce qu'il a compté de ce que KORVANEL a encaissé."_s.arg(
                matin.toString(u"dd/MM/yyyy 'à' HH:mm"_s), matin.date().toString(u"dd/MM/yyyy"_s))};
        for (const auto &[label, resultat] : r->resultats)
            QCOMPARE(resultat.erreurs,
                     auMatin && label == u"Arrêts de caisse"_s ? refus : QStringList{});
    }

    // A trial import, then the later file of the same shop. The run's register (the one the
    // file names as open, or the one most sales name) may move between the two: the trial
    // stored the expense and the partner payment of the legacy's open stretch on its register,
    // and the later file's closing of that day, which counted them, goes to another. Every
    // register's open period then expects what its drawer holds (the old program handed it all
    // over), the next closing of each stores exactly that and equals its rows, and a re-run of
    // either file brings nothing.
    void essaiPuisFichierSuivant_data() {
        QTest::addColumn<int>("essai");       // the till the trial file names as open (0: none)
        QTest::addColumn<int>("suivant");     // the same for the later file
        QTest::addColumn<bool>("venteAvant"); // this program sold on register 2 before the rows
        QTest::newRow("the register of most sales moving from 2 to 1") << 0 << 0 << false;
        QTest::newRow("the open till moving from 2 to 1") << 2 << 1 << false;
        QTest::newRow("the same register") << 2 << 2 << false;
        // The trial's closing stands before that sale, the two rows after it: no moment closes
        // them without the sale, and the later file is refused before it writes.
        QTest::newRow("the register of most sales moving, a sale of this program on register 2 "
                      "the evening of the trial's last closing")
            << 0 << 0 << true;
    }
    void essaiPuisFichierSuivant() {
        QFETCH(int, essai);
        QFETCH(int, suivant);
        QFETCH(bool, venteAvant);
        const QDateTime matin = matinDuServeur();
        LignesDeCaisse::Comptoir c1 = comptoirCaisse1();
        LignesDeCaisse::Comptoir c2 = caisse2(c1);
        const int caisses[] = {c1.caisse, c2.caisse};
        const QDateTime soir(matin.date().addDays(-2), QTime(20, 0));
        if (venteAvant)
            db().query(
                u"UPDATE folios SET created_at = :q WHERE id = :id"_s,
                {{u"q"_s, soir.toString(u"yyyy-MM-dd HH:mm:ss"_s)},
                 {u"id"_s, LignesDeCaisse::enregistrer(auth, c2, LignesDeCaisse::Quoi::Vente)}});
        const double vendu = venteAvant ? 3000 : 0;
        const std::optional<KorvanelImportResult> r1 =
            import.importer(fichierEssai(matin, false, essai), KorvanelImportOptions{});
        QVERIFY2(r1, qPrintable(import.dernierEchec()));
        // The trial's open stretch on its register.
        QCOMPARE(attendu(caisses[1]), vendu + 600 - 200);

        const QVariantMap d = fichierEssai(matin, true, suivant);
        const QString avant = EtatBase::empreinteComplete();
        const std::optional<KorvanelImportResult> r2 = import.importer(d, KorvanelImportOptions{});
        if (venteAvant) {
            QVERIFY(!r2);
            QCOMPARE(import.dernierEchec(),
                     u"rien n'a été importé, car les deux logiciels ont encaissé sur la caisse « "
                     "Caisse 2 » pendant la même période : KORVANEL y a fait sa première "
                     "opération le %1 à 20:00, avant des opérations de l'ancien logiciel que son "
                     "arrêt de caisse du %2 a comptées. Aucun moment ne sépare ce que cet arrêt a "
                     "compté de ce que KORVANEL a encaissé. Décochez les cinq phases de caisse "
                     "(dépenses, versements des clients et des clients affinité, historique de "
                     "vente, arrêts de caisse) pour importer le reste."_s.arg(
                         soir.date().toString(u"dd/MM/yyyy"_s),
                         matin.date().addDays(-1).toString(u"dd/MM/yyyy"_s)));
            QCOMPARE(EtatBase::empreinteComplete(), avant);
            return;
        }
        QVERIFY2(r2, qPrintable(import.dernierEchec()));
        for (const auto &[label, resultat] : r2->resultats)
            QVERIFY2(resultat.erreurs.isEmpty(), qPrintable(resultat.erreurs.join(u'\n')));
        for (const int c : caisses)
            QCOMPARE(attendu(c), 0.0);

        // A re-run of either file brings nothing.
        const QString apresImport = EtatBase::empreinteComplete();
        for (const QVariantMap &f : {d, fichierEssai(matin, false, essai)}) {
            const std::optional<KorvanelImportResult> encore =
                import.importer(f, KorvanelImportOptions{});
            QVERIFY2(encore, qPrintable(import.dernierEchec()));
            QVERIFY(encore->rienDeNouveau());
            QCOMPARE(EtatBase::empreinteComplete(), apresImport);
        }

        for (int i = 0; i < 2; ++i) {
            const int a =
                DonneesComptoir::fermerCaisse(caisse, caisses[i], u"Caisse %1"_s.arg(i + 1));
            QCOMPARE(
                reel(u"SELECT net_systeme FROM caisses_arrets WHERE id = :id"_s, {{u"id"_s, a}}),
                0.0);
            const QStringList cotes = ventesStockeesEtComptees(a).split(u" = "_s);
            QCOMPARE(cotes.first(), cotes.last());
        }
    }

    // The legacy sales and closings imported in two runs, in either order, or in one: after
    // each run every register's open period expects what its drawer holds. Until the closings
    // are in, the sales stand open and no mark is written; once both are in, only the
    // legacy's open stretch is left, on its register. Yesterday's sales made in that day's
    // last second are closed by yesterday's closing and mark all the same. A legacy closing
    // of today stands before the open stretch the old program sold after it today, however
    // the runs come.
    void ventesEtArretsEnDeuxFois_data() {
        QTest::addColumn<QList<int>>("executions"); // 0 every phase, 1 all but the sales,
                                                    // 2 the sales alone
        QTest::addColumn<int>("ouverte");
        QTest::addColumn<bool>("derniereSeconde"); // yesterday's sales at 23:59:59
        QTest::addColumn<bool>("arretDuJour");     // a sale on register 1 at `matin`, closed today
        for (const int ouverte : {0, 2})
            for (const auto &[executions, nom] :
                 {std::pair(QList<int>{1, 2}, "the closings, then the sales"),
                  std::pair(QList<int>{2, 1}, "the sales, then the closings"),
                  std::pair(QList<int>{0}, "in one run")})
                QTest::addRow("%s; open stretch on register %d", nom, ouverte)
                    << executions << ouverte << false << false;
        QTest::addRow("in one run; yesterday's sales at 23:59:59")
            << QList<int>{0} << 2 << true << false;
        QTest::addRow("the closings, then the sales; yesterday's sales at 23:59:59")
            << QList<int>{1, 2} << 0 << true << false;
        for (const auto &[executions, nom] :
             {std::pair(QList<int>{1, 2}, "the closings, then the sales"),
              std::pair(QList<int>{2, 1}, "the sales, then the closings"),
              std::pair(QList<int>{0}, "in one run")})
            QTest::addRow("%s; closed today, then the open stretch on register 1", nom)
                << executions << 1 << false << true;
    }
    void ventesEtArretsEnDeuxFois() {
        QFETCH(QList<int>, executions);
        QFETCH(int, ouverte);
        QFETCH(bool, derniereSeconde);
        QFETCH(bool, arretDuJour);
        const QDateTime matin = matinDuServeur();
        LignesDeCaisse::Comptoir c1 = comptoirCaisse1();
        const int caisses[] = {c1.caisse, DonneesTest::caisse({.nom = u"Caisse 2"_s})};
        // The sales of each register the old program closed.
        double fermees[] = {1000 + 1200, 1100 + 1300};
        QVariantMap d = fichier(matin, ouverte);
        if (arretDuJour) {
            QVariantList operations = d.value(u"operations"_s).toList();
            QVariantList lignes = d.value(u"ventes"_s).toList();
            operations << vente(matin, u"A6C1"_s, 0, matin.time(), 700);
            lignes << FichierAncien::ligneCastel(u"A6C1"_s, 700);
            QVariantList arrets = d.value(u"arrets"_s).toList();
            arrets << arret(matin, 0, 700);
            d.insert(u"operations"_s, operations);
            d.insert(u"ventes"_s, lignes);
            d.insert(u"arrets"_s, arrets);
            fermees[0] += 700;
        }
        if (derniereSeconde) {
            QVariantList operations;
            for (const QVariant &v : d.value(u"operations"_s).toList()) {
                QVariantMap o = v.toMap();
                if (o.value(u"DateOperation"_s) == FichierAncien::jour(matin.date().addDays(-1)))
                    o.insert(u"HeureOperation"_s, FichierAncien::heure(QTime(23, 59, 59)));
                operations << o;
            }
            d.insert(u"operations"_s, operations);
        }
        bool ventes = false, arrets = false;
        for (const int execution : executions) {
            KorvanelImportOptions o = KorvanelImportOptions::toutes(execution != 2);
            o.historiqueVentes = execution != 1;
            const std::optional<KorvanelImportResult> r = import.importer(d, o);
            QVERIFY2(r, qPrintable(import.dernierEchec()));
            for (const auto &[label, resultat] : r->resultats)
                QVERIFY2(resultat.erreurs.isEmpty(), qPrintable(resultat.erreurs.join(u'\n')));
            ventes |= o.historiqueVentes;
            arrets |= o.arretsCaisse;
            for (int i = 0; i < 2; ++i) {
                double tient = 0;
                if (ventes)
                    tient = (ouverte == i + 1 ? 500 : 0) + (arrets ? 0 : fermees[i]);
                QCOMPARE(attendu(caisses[i]), tient);
            }
            if (!arrets)
                QCOMPARE(reel(u"SELECT COUNT(*) FROM caisses_arrets"_s), 0.0);
        }
        const QString apres = EtatBase::empreinteComplete();
        const std::optional<KorvanelImportResult> encore =
            import.importer(d, KorvanelImportOptions{});
        QVERIFY2(encore, qPrintable(import.dernierEchec()));
        QVERIFY(encore->rienDeNouveau());
        QCOMPARE(EtatBase::empreinteComplete(), apres);
    }

    // A file imported with today's closing and no open stretch yet places that closing at
    // the import's time; a later file then shows the old program's open stretch sold before
    // that time. The sale is refused with its reason rather than stored inside the closed
    // period, and register 1's open period holds nothing it did not get.
    void suiteOuverteAvantUneClotureDejaPosee() {
        const QDateTime matin = matinDuServeur();
        LignesDeCaisse::Comptoir c1 = comptoirCaisse1();
        QVariantMap premier = avecVenteEtArretDuJour(fichier(matin, 0), matin);
        premier.insert(u"caissePending"_s, QVariantMap{{u"numero"_s, u"1"_s}});
        const std::optional<KorvanelImportResult> r1 =
            import.importer(premier, KorvanelImportOptions{});
        QVERIFY2(r1, qPrintable(import.dernierEchec()));
        QCOMPARE(attendu(c1.caisse), 0.0);

        const std::optional<KorvanelImportResult> r2 = import.importer(
            avecVenteEtArretDuJour(fichier(matin, 1), matin), KorvanelImportOptions{});
        QVERIFY2(r2, qPrintable(import.dernierEchec()));
        QStringList erreurs;
        for (const auto &[label, resultat] : r2->resultats)
            erreurs << resultat.erreurs;
        QCOMPARE(erreurs.size(), 1);
        QVERIFY2(erreurs.first().contains(
                     u"A5C1) : non importé : cette opération de la période en cours de l'ancien "
                     "logiciel tomberait avant la clôture du %1"_s.arg(
                         matin.date().toString(u"dd/MM/yyyy"_s))),
                 qPrintable(erreurs.first()));
        QCOMPARE(reel(u"SELECT COUNT(*) FROM folios WHERE ref_import LIKE '%A5C1%'"_s), 0.0);
        QCOMPARE(attendu(c1.caisse), 0.0);
    }

    // Today's closing counted a sale of this morning, and the open stretch after it holds a
    // customer payment of today, stored at the day's start: no moment separates the two, so
    // the closing is refused with its reason and both stay in register 1's open period.
    void arretDuJourSansMomentLibre() {
        const QDateTime matin = matinDuServeur();
        LignesDeCaisse::Comptoir c1 = comptoirCaisse1();
        QVariantMap d = avecVenteEtArretDuJour(fichier(matin, 0), matin);
        const QString aujourdhui = FichierAncien::jour(matin.date());
        d.insert(u"caissePending"_s,
                 QVariantMap{
                     {u"numero"_s, u"1"_s},
                     {u"retoursClients"_s, QVariantList{QVariantMap{{u"IdRetour"_s, u"R9"_s},
                                                                    {u"NomClient"_s, u"Bar Awa"_s},
                                                                    {u"DateRetour"_s, aujourdhui},
                                                                    {u"Consignation"_s, u"0"_s},
                                                                    {u"Credit"_s, u"500"_s}}}}});
        const std::optional<KorvanelImportResult> r = import.importer(d, KorvanelImportOptions{});
        QVERIFY2(r, qPrintable(import.dernierEchec()));
        QStringList erreurs;
        for (const auto &[label, resultat] : r->resultats)
            erreurs << resultat.erreurs;
        QCOMPARE(
            erreurs,
            QStringList{aujourdhui +
                        u" : non importé : l'ancien logiciel a encore encaissé sur cette "
                        "caisse le %1 à 00:00, après cet arrêt, mais avant des opérations que "
                        "celui-ci a comptées ; aucun moment ne sépare ce qu'il a compté de ce "
                        "qu'il n'a pas compté."_s.arg(matin.date().toString(u"dd/MM/yyyy"_s))});
        QCOMPARE(reel(u"SELECT COUNT(*) FROM caisses_arrets WHERE caisse_id = :c AND "
                      "DATE(periode_debut) = DATE(:j)"_s,
                      {{u"c"_s, c1.caisse}, {u"j"_s, matin}}),
                 0.0);
        QCOMPARE(attendu(c1.caisse), 700.0 + 500.0);
    }
};

QTEST_GUILESS_MAIN(TestKorvanelImportCaisses)
#include "test_korvanel_import_caisses.moc"
