// What a closing counted stays counted, against the real server: each reversal of a till row
// (payments of customers and partners, counter sales, packaging sales, drink returns, till
// expenses) is refused once a closing of its register that is not cancelled has counted the
// row, naming that closing, and goes through as before otherwise; a closing stored by another
// workstation while the reversal waits on the register is seen.
#include "models/base/row_reader.h"
#include "models/caisse/depense.h"
#include "models/comptes/versement_historique.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/caisse/caisse_service.h"
#include "services/caisse/depenses_service.h"
#include "services/comptes/historique_mouvements_service.h"
#include "services/comptes/historique_versements_service.h"
#include "services/comptes/versement_affinite_service.h"
#include "services/comptes/versement_client_service.h"
#include "services/ventes/historique_retour_service.h"
#include "services/ventes/historique_vente_service.h"
#include "services/ventes/retour_boisson_service.h"
#include "services/ventes/vente_emballage_service.h"
#include "services/ventes/vente_service.h"
#include "support/changement_tenu.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/etat_base.h"
#include "support/lignes_de_caisse.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace DonneesComptoir;

namespace {

DatabaseService &db() {
    return TestDatabase::service();
}

using LignesDeCaisse::Quoi;
using Monde = LignesDeCaisse::Comptoir;

// Awa Diallo, an administrator at the register "Comptoir", is signed in on `auth`.
Monde monde(AuthService &auth) {
    return LignesDeCaisse::comptoir(auth);
}

int dernier(const QString &table) {
    return static_cast<int>(reel(u"SELECT MAX(id) FROM "_s + table));
}

using LignesDeCaisse::enregistrer;

// The reversal of that row, as its screen asks it: whether it went through, and the refusal.
std::pair<bool, QString> annuler(AuthService &auth, Quoi quoi, int id) {
    switch (quoi) {
    case Quoi::VersementClient:
    case Quoi::VersementPartenaire: {
        VersementHistorique h;
        h.id = id;
        h.estAffinite = quoi == Quoi::VersementPartenaire;
        const Resultat r = HistoriqueVersementsService(db(), auth).annulerVersement(h);
        return {r.success, r.message};
    }
    case Quoi::Vente: {
        const ResultatAnnulation r = HistoriqueVenteService(db(), auth).annulerVente(id);
        return {r.succes, r.message};
    }
    case Quoi::VenteEmballages: {
        VenteEmballageService s(db(), auth);
        const bool ok = s.annulerVente(id);
        return {ok, s.dernierEchec().message};
    }
    case Quoi::Retour: {
        HistoriqueRetourService s(db(), auth);
        const bool ok = s.annulerRetour(id);
        return {ok, s.dernierEchec().message};
    }
    case Quoi::Depense: {
        const Resultat r = DepensesService(db(), auth).supprimerDepense(id);
        return {r.success, r.message};
    }
    case Quoi::VersementBancaire: // moves no money through the register
        break;
    }
    return {false, QString()};
}

// Whether the row is reversed: cancelled, or for an expense deleted.
bool annulee(Quoi quoi, int id) {
    const QVariantMap p{{u"id"_s, id}};
    switch (quoi) {
    case Quoi::VersementClient:
        return valeur(u"SELECT statut FROM versements_client WHERE id = :id"_s, p) == u"annule"_s;
    case Quoi::VersementPartenaire:
        return valeur(u"SELECT statut FROM versements_affinite WHERE id = :id"_s, p) == u"annule"_s;
    case Quoi::Vente:
        return valeur(u"SELECT statut FROM folios WHERE id = :id"_s, p) == u"annule"_s;
    case Quoi::VenteEmballages:
        return valeur(u"SELECT statut FROM ventes_emballages WHERE id = :id"_s, p) == u"annule"_s;
    case Quoi::Retour:
        return valeur(u"SELECT statut FROM retour_boisson WHERE id = :id"_s, p) == u"annule"_s;
    case Quoi::Depense:
        return compter(u"depenses"_s) == 0;
    case Quoi::VersementBancaire:
        break;
    }
    return false;
}

QString objet(Quoi quoi) {
    switch (quoi) {
    case Quoi::VersementClient:
    case Quoi::VersementPartenaire:
        return u"ce versement"_s;
    case Quoi::Vente:
        return u"cette vente"_s;
    case Quoi::VenteEmballages:
        return u"cette vente d'emballages"_s;
    case Quoi::Retour:
        return u"ce retour"_s;
    case Quoi::Depense:
        return u"cette dépense"_s;
    case Quoi::VersementBancaire:
        break;
    }
    return {};
}

// The refusal naming the oldest closing not cancelled, made by `auteur`, with `nombre`
// closings to cancel first.
QString refus(Quoi quoi, const QString &auteur, int nombre) {
    const QDateTime quand = *RowReader::dateTimeOrNone(
        valeur(u"SELECT created_at FROM caisses_arrets WHERE statut <> 'annule' "
               "ORDER BY created_at, id LIMIT 1"_s));
    return (quoi == Quoi::Depense ? u"Suppression"_s : u"Annulation"_s) +
           u" impossible : l'arrêt de caisse du "_s + quand.toString(u"dd/MM/yyyy 'à' HH:mm"_s) +
           u", fait par "_s + auteur + u", a déjà compté "_s + objet(quoi) +
           u". Seul le dernier arrêt d'une caisse peut être annulé : "_s +
           (nombre > 1 ? u"annulez d'abord les %1 arrêts de cette caisse, du plus récent "
                         "jusqu'à celui-ci."_s.arg(nombre)
                       : u"annulez d'abord cet arrêt."_s);
}

} // namespace

class TestAnnulationsArret : public QObject {
    Q_OBJECT

    AuthService auth{TestDatabase::service()};
    CaisseService caisse{TestDatabase::service(), auth};

    // The register's closing as the closing screen stores it (nothing counted: the gaps are
    // stored).
    int fermer(int c) { return fermerCaisse(caisse, c, u"Comptoir"_s); }

    static void lignesQuoi(const std::function<void(const char *, Quoi)> &ligne) {
        ligne("customer payment", Quoi::VersementClient);
        ligne("partner payment", Quoi::VersementPartenaire);
        ligne("counter sale", Quoi::Vente);
        ligne("packaging sale", Quoi::VenteEmballages);
        ligne("drink return", Quoi::Retour);
        ligne("till expense", Quoi::Depense);
    }

private slots:
    void initTestCase() { TestDatabase::preparer(u"annulations_arret"_s); }
    void init() { TestDatabase::vider(); }

    // The row is reversed with its register's closings as `arret` says: none; one stored before
    // the row; one stored in the row's very instant (the row opened that closing's next
    // period); one that counted it; one that counted it, then cancelled; two that counted it.
    // Counted, the reversal is refused naming the oldest closing that counted it, and nothing
    // changes anywhere (the stored closing, the row, the accounts, the stocks); otherwise it
    // goes through as before.
    void annulationApresArret_data() {
        QTest::addColumn<Quoi>("quoi");
        QTest::addColumn<QString>("arret");
        QTest::addColumn<int>("comptants"); // the closings that counted it
        lignesQuoi([](const char *nom, Quoi quoi) {
            const auto ligne = [&](const char *cas, const QString &arret, int comptants) {
                QTest::addRow("%s, %s", nom, cas) << quoi << arret << comptants;
            };
            ligne("no closing", u"aucun"_s, 0);
            ligne("closing before it", u"avant"_s, 0);
            ligne("closing in its instant", u"instant"_s, 0);
            ligne("counted by a closing", u"apres"_s, 1);
            ligne("closing cancelled", u"annule"_s, 0);
        });
        QTest::newRow("counter sale, counted by two closings") << Quoi::Vente << u"deux"_s << 2;
    }
    void annulationApresArret() {
        QFETCH(Quoi, quoi);
        QFETCH(QString, arret);
        QFETCH(int, comptants);
        const Monde m = monde(auth);
        if (arret == u"avant"_s)
            fermer(m.caisse);
        const int id = enregistrer(auth, m, quoi);
        if (arret == u"instant"_s) {
            const QString table = quoi == Quoi::Depense               ? u"depenses"_s
                                  : quoi == Quoi::VersementClient     ? u"versements_client"_s
                                  : quoi == Quoi::VersementPartenaire ? u"versements_affinite"_s
                                  : quoi == Quoi::Vente               ? u"folios"_s
                                  : quoi == Quoi::VenteEmballages     ? u"ventes_emballages"_s
                                                                      : u"retour_boisson"_s;
            db().query(u"INSERT INTO caisses_arrets (caisse_id, created_at, agent_texte) "
                       "SELECT caisse_id, created_at, 'Koffi' FROM "_s +
                           table + u" WHERE id = :id"_s,
                       {{u"id"_s, id}});
        }
        if (arret == u"apres"_s || arret == u"annule"_s || arret == u"deux"_s)
            fermer(m.caisse);
        if (arret == u"deux"_s)
            fermer(m.caisse);
        if (arret == u"annule"_s)
            QVERIFY(caisse.annulerArret(dernier(u"caisses_arrets"_s)).success);
        const QString avant = EtatBase::empreinteComplete();

        const auto [ok, message] = annuler(auth, quoi, id);

        if (comptants == 0) {
            QVERIFY2(ok, qPrintable(message));
            QVERIFY(annulee(quoi, id));
            return;
        }
        QVERIFY(!ok);
        QCOMPARE(message, refus(quoi, u"Awa Diallo"_s, comptants));
        QCOMPARE(EtatBase::empreinteComplete(), avant);
    }

    // Another workstation stores a closing of the register, holding the register row, while
    // the reversal of a row that closing counts waits on that row: once it commits, the
    // reversal sees the closing and is refused, nothing written.
    void arretPendantAnnulation_data() {
        QTest::addColumn<Quoi>("quoi");
        lignesQuoi([](const char *nom, Quoi quoi) { QTest::newRow(nom) << quoi; });
    }
    void arretPendantAnnulation() {
        QFETCH(Quoi, quoi);
        const Monde m = monde(auth);
        const int id = enregistrer(auth, m, quoi);
        ChangementTenu arret({u"SELECT verrouillee_par FROM caisses WHERE id = :c FOR UPDATE"_s,
                              u"INSERT INTO caisses_arrets (caisse_id, created_at, agent_texte) "
                              "VALUES (:c, NOW(6), 'Koffi')"_s},
                             {{u"c"_s, m.caisse}});
        // Everything but the closings, which the other workstation writes.
        const auto empreinte = [] {
            return EtatBase::empreinte({u"SELECT id, solde, consigne FROM clients"_s,
                                        u"SELECT id, solde, consigne FROM clients_affinite"_s,
                                        u"SELECT id, stock_actuel FROM tarifs"_s,
                                        u"SELECT COUNT(*) FROM mouvements_stock"_s,
                                        u"SELECT emballage_id, qte_magasin FROM stock_emballages"_s,
                                        u"SELECT COUNT(*) FROM depenses"_s});
        };
        const QString avant = empreinte();

        std::pair<bool, QString> r;
        arret.pendant([&] { r = annuler(auth, quoi, id); });

        QVERIFY(!r.first);
        QCOMPARE(r.second, refus(quoi, u"Koffi"_s, 1));
        QVERIFY(!annulee(quoi, id));
        QCOMPARE(compter(u"caisses_arrets"_s), 1);
        QCOMPARE(empreinte(), avant);
    }

    // The refusal names the oldest closing that counted the row, whoever made the later ones:
    // two closings by two people at different minutes.
    void arretLePlusAncienNomme_data() {
        QTest::addColumn<Quoi>("quoi");
        QTest::newRow("customer payment") << Quoi::VersementClient;
        QTest::newRow("drink return") << Quoi::Retour;
    }
    void arretLePlusAncienNomme() {
        QFETCH(Quoi, quoi);
        const Monde m = monde(auth);
        const int id = enregistrer(auth, m, quoi);
        const QString table = quoi == Quoi::Retour ? u"retour_boisson"_s : u"versements_client"_s;
        db().query(u"UPDATE "_s + table +
                       u" SET created_at = NOW(6) - INTERVAL 3 HOUR WHERE id = :id"_s,
                   {{u"id"_s, id}});
        const auto arret = [&](const QString &agent, int minutes) {
            db().query(u"INSERT INTO caisses_arrets (caisse_id, created_at, agent_texte) "
                       "VALUES (:c, NOW() - INTERVAL :m MINUTE, :a)"_s,
                       {{u"c"_s, m.caisse}, {u"m"_s, minutes}, {u"a"_s, agent}});
            return *RowReader::dateTimeOrNone(
                valeur(u"SELECT created_at FROM caisses_arrets WHERE id = :id"_s,
                       {{u"id"_s, dernier(u"caisses_arrets"_s)}}));
        };
        const QDateTime premier = arret(u"Koffi"_s, 120);
        arret(u"Awa Diallo"_s, 60);

        const auto [ok, message] = annuler(auth, quoi, id);

        QVERIFY(!ok);
        QCOMPARE(message, u"Annulation impossible : l'arrêt de caisse du "_s +
                              premier.toString(u"dd/MM/yyyy 'à' HH:mm"_s) +
                              u", fait par Koffi, a déjà compté "_s + objet(quoi) +
                              u". Seul le dernier arrêt d'une caisse peut être annulé : annulez "
                              "d'abord les 2 arrêts de cette caisse, du plus récent jusqu'à "
                              "celui-ci."_s);
        QVERIFY(!annulee(quoi, id));
    }

    // A payment and a drink return refunded in cash, each dated yesterday after the register
    // was closed this morning: the customer's history shows them on yesterday, while the till
    // counts them in the period open when they were recorded. The closing already stored keeps
    // equal to its rows, the next one stores the cash that changed hands, and a cancellation
    // names the closing that did count the payment.
    void jourChoisiCompteDansLaPeriodeOuverte() {
        const Monde m = monde(auth);
        enregistrer(auth, m, Quoi::Vente); // 3 000 in cash
        const int premier = fermer(m.caisse);
        const QDate hier = QDate::currentDate().addDays(-1);

        NouveauVersement v;
        v.compteId = m.client;
        v.montant = 1000;
        v.especes = 1000;
        v.jour = hier;
        QVERIFY(VersementClientService(db(), auth).saveVersement(v).success);
        const int versement = dernier(u"versements_client"_s);
        NouveauRetour r;
        r.clientId = m.client;
        r.jour = hier;
        r.lignes = {{DonneesTest::produitCharge(m.castel), 1, 400}};
        r.montantEspeces = 400;
        RetourBoissonService retours(db(), auth);
        QVERIFY2(retours.saveRetour(r), qPrintable(retours.dernierEchec().message));

        // What the customer sees: both on the day picked.
        const auto versements = HistoriqueVersementsService(db(), auth)
                                    .getVersements(hier.startOfDay(), hier.startOfDay());
        QVERIFY(versements.ok());
        QCOMPARE(versements->size(), 1);
        QCOMPARE(versements->first().createdAt, hier.startOfDay());
        const auto mouvements =
            HistoriqueMouvementsService(db()).getMouvements(m.client, hier, hier, u"tous"_s);
        QVERIFY(mouvements.ok());
        QCOMPARE(mouvements->size(), 2);
        for (const MouvementClient &mc : *mouvements)
            QCOMPARE(mc.createdAt, hier.startOfDay());
        const auto listes = HistoriqueRetourService(db(), auth).getRetours(hier, hier, u"tous"_s);
        QVERIFY(listes.ok());
        QCOMPARE(listes->size(), 1);

        // The closing stored this morning counted the sale alone, and still does.
        const QVariantMap p{{u"id"_s, premier}};
        const QString avantPremier = u"created_at < (SELECT created_at FROM caisses_arrets "
                                     "WHERE id = :id)"_s;
        QCOMPARE(reel(u"SELECT net_systeme FROM caisses_arrets WHERE id = :id"_s, p), 3000.0);
        QCOMPARE(reel(u"SELECT COUNT(*) FROM versements_client WHERE "_s + avantPremier, p), 0.0);
        QCOMPARE(reel(u"SELECT COUNT(*) FROM retour_boisson WHERE "_s + avantPremier, p), 0.0);

        // The open period expects what is in the drawer: 1 000 in, 400 out.
        const CaisseArretData ouverte = *caisse.getCaisseArret(m.caisse);
        QCOMPARE(ouverte.versementsEspeces, 1000.0);
        QCOMPARE(ouverte.retoursEspeces, 400.0);
        QCOMPARE(ouverte.netEspeces(), 600.0);
        const int second = fermer(m.caisse);
        QCOMPARE(
            reel(u"SELECT net_systeme FROM caisses_arrets WHERE id = :id"_s, {{u"id"_s, second}}),
            600.0);
        QCOMPARE(reel(u"SELECT net_systeme FROM caisses_arrets WHERE id = :id"_s, p), 3000.0);

        // Only the second closing counted the payment: it is the one named.
        VersementHistorique h;
        h.id = versement;
        const Resultat annulation = HistoriqueVersementsService(db(), auth).annulerVersement(h);
        QVERIFY(!annulation.success);
        const QDateTime quand = *RowReader::dateTimeOrNone(
            valeur(u"SELECT created_at FROM caisses_arrets WHERE id = :id"_s, {{u"id"_s, second}}));
        QCOMPARE(annulation.message,
                 u"Annulation impossible : l'arrêt de caisse du "_s +
                     quand.toString(u"dd/MM/yyyy 'à' HH:mm"_s) +
                     u", fait par Awa Diallo, a déjà compté ce versement. Seul le dernier arrêt "
                     "d'une caisse peut être annulé : annulez d'abord cet arrêt."_s);
    }

    // A register switched off takes no new money, but what it took before is still given back:
    // each reversal of a row it holds goes through once it is off.
    void annulationSurCaisseEteinte_data() {
        QTest::addColumn<Quoi>("quoi");
        lignesQuoi([](const char *nom, Quoi quoi) { QTest::newRow(nom) << quoi; });
    }
    void annulationSurCaisseEteinte() {
        QFETCH(Quoi, quoi);
        const Monde m = monde(auth);
        const int id = enregistrer(auth, m, quoi);
        db().query(u"UPDATE caisses SET actif = 0 WHERE id = :c"_s, {{u"c"_s, m.caisse}});

        const auto [ok, message] = annuler(auth, quoi, id);

        QVERIFY2(ok, qPrintable(message));
        QVERIFY(annulee(quoi, id));
    }
};

QTEST_GUILESS_MAIN(TestAnnulationsArret)
#include "test_annulations_arret.moc"
