// The legacy migration run again after the shop has traded, against the real server: the crate
// counts this program moved since the first run (a sale with crates, a customer's hand-back, a
// drink return, crates sold, a partner's sale, crates a supplier delivered or was handed back,
// all through the program's own services) are kept as the shop made them and named in the run's
// report, while the counts nothing moved are set from the file again, a changed file included. The
// crates counted across the shop, the accounts and the suppliers change by no more than the
// file's own changes. A count moved on another workstation while the run waits on its lock is
// kept too.
#include "models/base/row_reader.h"
#include "models/stock/stock_produit.h"
#include "services/acces/auth_service.h"
#include "services/base/connexion.h"
#include "services/base/database_service.h"
#include "services/comptes/comptes_tiers.h"
#include "services/comptes/versement_client_service.h"
#include "services/donnees/korvanel_import_service.h"
#include "services/fournisseurs/appro_service.h"
#include "services/fournisseurs/compte_fournisseur.h"
#include "services/fournisseurs/fournisseur_service.h"
#include "services/stock/stock_emballages.h"
#include "services/ventes/retour_boisson_service.h"
#include "services/ventes/vente_emballage_service.h"
#include "services/ventes/vente_service.h"
#include "support/changement_tenu.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using DonneesComptoir::valeur;

DatabaseService &db() {
    return TestDatabase::service();
}

QVariantMap compte(const QString &nom, int douze, int vingtQuatre) {
    return {{u"NomClient"_s, nom},
            {u"NomF"_s, nom},
            {u"Emballage12"_s, douze},
            {u"Emballage16"_s, 0},
            {u"Emballage24"_s, vingtQuatre},
            {u"EmballageLibs"_s, 0},
            {u"Crédit"_s, 0},
            {u"Credit"_s, 0},
            {u"FraisC"_s, 0},
            {u"Solde"_s, 0}};
}

// The legacy file the shop changed over from, every crate count above 0 raised by `plus`.
QVariantMap fichier(int plus = 0) {
    const auto n = [plus](int q) { return q == 0 ? 0 : q + plus; };
    const auto produit = [](const QString &nom, const QString &taille, int stock) {
        return QVariantMap{{u"Désignation"_s, nom},
                           {u"N_Emb"_s, taille},
                           {u"Prix_Achat"_s, 400},
                           {u"Prix_unitaire"_s, 600},
                           {u"Qté_Boutique"_s, stock}};
    };
    return {
        {u"caissePending"_s, QVariant()},
        {u"emballage"_s, QVariantMap{{u"Emb12"_s, n(40)}, {u"Emb16"_s, 0}, {u"Emb24"_s, n(20)}}},
        {u"valeurEmb"_s, QVariantMap{{u"Valeur12"_s, 1000}, {u"Valeur24"_s, 1500}}},
        {u"tarifs"_s,
         QVariantList{produit(u"Bière 65cl"_s, u"12"_s, 50), produit(u"Jus 1L"_s, u"24"_s, 30)}},
        {u"clients"_s,
         QVariantList{compte(u"Bar Awa"_s, n(5), 0), compte(u"Chez Fanta"_s, n(3), n(2)),
                      compte(u"Maquis Ben"_s, n(4), 0), compte(u"Cave Sow"_s, n(6), 0)}},
        {u"clientsAffinite"_s,
         QVariantList{compte(u"Kiosque Ali"_s, n(2), 0), compte(u"Boutique Nafi"_s, 0, n(3))}},
        {u"fournisseurs"_s,
         QVariantList{compte(u"Brasserie"_s, n(30), n(10)), compte(u"Sodibo"_s, n(8), 0)}},
    };
}

// A run that brings what the first one missed: every phase but the till's.
KorvanelImportOptions horsCaisse() {
    KorvanelImportOptions o;
    o.depenses = o.versementsClients = o.versementsAffinite = o.historiqueVentes = o.arretsCaisse =
        false;
    return o;
}

// Every crate count above 0: an account's, a partner's, what the shop holds of a supplier's
// (sent less returned), the shop's empties.
QStringList casiers() {
    QStringList lignes;
    for (const Row &r :
         db().query(u"SELECT CONCAT(c.nom, ' ', e.nom, '=', CAST(d.quantite AS SIGNED)) FROM "
                    "client_emballages d JOIN clients c ON c.id = d.client_id JOIN emballages e "
                    "ON e.id = d.emballage_id WHERE d.quantite <> 0 UNION ALL "
                    "SELECT CONCAT(c.nom, ' ', e.nom, '=', CAST(d.quantite AS SIGNED)) FROM "
                    "client_affinite_emballages d JOIN clients_affinite c ON c.id = d.client_id "
                    "JOIN emballages e ON e.id = d.emballage_id WHERE d.quantite <> 0 UNION ALL "
                    "SELECT CONCAT(f.nom, ' ', e.nom, '=', CAST(d.qte_envoyees - d.qte_retournees "
                    "AS SIGNED)) FROM fournisseur_emballages d JOIN fournisseurs f ON f.id = "
                    "d.fournisseur_id JOIN emballages e ON e.id = d.emballage_id WHERE "
                    "d.qte_envoyees - d.qte_retournees <> 0 UNION ALL "
                    "SELECT CONCAT('Magasin ', e.nom, '=', CAST(s.qte_magasin AS SIGNED)) FROM "
                    "stock_emballages s JOIN emballages e ON e.id = s.emballage_id WHERE "
                    "s.qte_magasin <> 0 ORDER BY 1"_s)
             .rows)
        lignes << r.first().toString();
    return lignes;
}

// The crates counted per packaging type, across the shop, the accounts, the partners and the
// suppliers.
QMap<QString, double> totaux() {
    QMap<QString, double> t;
    for (const Row &r :
         db().query(u"SELECT e.nom, (SELECT COALESCE(SUM(qte_magasin), 0) FROM stock_emballages "
                    "WHERE emballage_id = e.id) + (SELECT COALESCE(SUM(quantite), 0) FROM "
                    "client_emballages WHERE emballage_id = e.id) + (SELECT "
                    "COALESCE(SUM(quantite), 0) FROM client_affinite_emballages WHERE "
                    "emballage_id = e.id) + (SELECT COALESCE(SUM(qte_envoyees - qte_retournees), "
                    "0) FROM fournisseur_emballages WHERE emballage_id = e.id) AS total FROM "
                    "emballages e"_s)
             .rows)
        t.insert(RowReader::text(r, u"nom"_s), RowReader::real(r, u"total"_s));
    return t;
}

// The report's lines of an account's counts left, and of the shop's.
QString laisse(const QString &nom, const QStringList &ecarts) {
    return nom + u" : casiers changés dans KORVANEL depuis l'import, laissés tels quels ("_s +
           ecarts.join(u" ; "_s) + u")"_s;
}
QString ecart(const QString &emballage, int ici, int fichier) {
    return u"%1 : %2 ici, %3 dans le fichier"_s.arg(emballage).arg(ici).arg(fichier);
}
QString magasinLaisse(int ici, int fichier) {
    return u"Emballage 12 : stock du magasin changé dans KORVANEL depuis l'import, laissé tel "
           "quel (%1 ici, %2 dans le fichier)"_s.arg(ici)
               .arg(fichier);
}

ImportResult phase(const KorvanelImportResult &r, const QString &label) {
    for (const auto &[nom, resultat] : r.resultats)
        if (nom == label)
            return resultat;
    return ImportResult::echec(u"phase absente"_s);
}

int id(const QString &table, const QString &nom) {
    return valeur(u"SELECT id FROM "_s + table + u" WHERE nom = :nom"_s, {{u"nom"_s, nom}}).toInt();
}

// Every operation of the day, in its order.
const QStringList kJournee{
    u"vente"_s,           u"venteJus"_s,      u"versement"_s,        u"retour"_s,
    u"venteEmballages"_s, u"venteAffinite"_s, u"retourFournisseur"_s};

const QStringList kPhases{u"Emballages"_s, u"Clients"_s, u"Clients affinité"_s, u"Fournisseurs"_s};

} // namespace

class TestKorvanelImportCasiers : public QObject {
    Q_OBJECT

    AuthService auth{db()};
    KorvanelImportService import{db(), auth};
    int caisse = 0;

    KorvanelImportResult importer(const QVariantMap &d, const KorvanelImportOptions &o) {
        const std::optional<KorvanelImportResult> r = import.importer(d, o);
        if (!r)
            qFatal("run refused: %s", qPrintable(import.dernierEchec()));
        for (const auto &[nom, resultat] : r->resultats)
            if (!resultat.erreurs.isEmpty())
                qFatal("%s: %s", qPrintable(nom), qPrintable(resultat.erreurs.join(u'\n')));
        return *r;
    }

    // The changeover: the cashier (an administrator) on register 1, the legacy file taken whole.
    void changement() {
        caisse = DonneesTest::caisse({.nom = u"Caisse 1"_s});
        SessionTest::ouvrir(auth, {.nom = u"Diallo"_s, .role = u"admin"_s, .caisseId = caisse});
        importer(fichier(), KorvanelImportOptions{});
    }

    void vendre(NouvelleVente v, const QString &produit, double quantite, const QString &taille,
                double rendus) {
        const int eid = id(u"emballages"_s, u"Emballage "_s + taille);
        v.caisseId = caisse;
        v.mode = u"credit"_s;
        v.lignes = {DonneesComptoir::ligneVente(id(u"tarifs"_s, produit), produit, quantite, 600)};
        v.emballages = {DonneesComptoir::emballageVendu(eid, quantite, rendus)};
        VenteService ventes(db(), auth);
        if (!ventes.saveVente(v))
            qFatal("vente : %s", qPrintable(ventes.dernierEchec().message));
    }

    // One operation of the day, through the program's own service.
    void operation(const QString &quoi) {
        const int douze = id(u"emballages"_s, u"Emballage 12"_s);
        if (quoi == u"vente"_s) {
            // Bar Awa takes 3 beers in their crates and brings 2 empties back: +1 held, +2 in
            // the shop.
            NouvelleVente v;
            v.clientId = id(u"clients"_s, u"Bar Awa"_s);
            vendre(v, u"Bière 65cl"_s, 3, u"12"_s, 2);
        } else if (quoi == u"venteJus"_s) {
            // Chez Fanta takes a juice in its crate: +1 of the other size.
            NouvelleVente v;
            v.clientId = id(u"clients"_s, u"Chez Fanta"_s);
            vendre(v, u"Jus 1L"_s, 1, u"24"_s, 0);
        } else if (quoi == u"venteAffinite"_s) {
            // Kiosque Ali takes 2 beers in their crates: +2 held.
            NouvelleVente v;
            v.clientAffiniteId = id(u"clients_affinite"_s, u"Kiosque Ali"_s);
            vendre(v, u"Bière 65cl"_s, 2, u"12"_s, 0);
        } else if (quoi == u"versement"_s) {
            // Chez Fanta hands 2 of its 3 crates back: -2 held, +2 in the shop.
            NouveauVersement v;
            v.compteId = id(u"clients"_s, u"Chez Fanta"_s);
            LigneVersementEmballage l;
            l.eid = douze;
            l.nom = u"Emballage 12"_s;
            l.valeur = 1000;
            l.quantite = 3;
            l.qteComplet = 2;
            v.lignes = {l};
            const Resultat r = VersementClientService(db(), auth).saveVersement(v);
            if (!r.success)
                qFatal("versement : %s", qPrintable(r.message));
        } else if (quoi == u"retour"_s) {
            // Maquis Ben brings a beer back, refunded on its account: -1 held.
            NouveauRetour r;
            r.clientId = id(u"clients"_s, u"Maquis Ben"_s);
            r.jour = QDate::currentDate();
            const StockProduit biere = StockProduit::fromJson(
                db().query(u"SELECT * FROM tarifs WHERE nom = 'Bière 65cl'"_s).first());
            r.lignes = {{biere, 1, 600}};
            r.montantCompte = 600;
            RetourBoissonService retours(db(), auth);
            if (!retours.saveRetour(r))
                qFatal("retour : %s", qPrintable(retours.dernierEchec().message));
        } else if (quoi == u"venteEmballages"_s) {
            // A passer-by buys 3 empty crates: -3 in the shop.
            NouvelleVenteEmballage v;
            v.clientNom = u"Passant"_s;
            v.lignes = {{douze, u"Emballage 12"_s, 1000, 3}};
            v.montantPaye = 3000;
            VenteEmballageService ventes(db(), auth);
            if (!ventes.saveVente(v))
                qFatal("vente d'emballages : %s", qPrintable(ventes.dernierEchec().message));
        } else if (quoi == u"retourFournisseur"_s) {
            // 2 empties go back to Brasserie with a payment: 2 fewer of its crates held, -2 in
            // the shop.
            FournisseurService fournisseurs(db(), auth);
            if (!fournisseurs.saveTransaction(id(u"fournisseurs"_s, u"Brasserie"_s), u"paiement"_s,
                                              5000, u"Règlement"_s, {{douze, 2}}))
                qFatal("retour fournisseur : %s", qPrintable(fournisseurs.dernierEchec().message));
        } else if (quoi == u"livraisonFournisseur"_s) {
            // Brasserie delivers 3 beers in their crates: 3 more of its crates held.
            ApproService appros(db(), auth);
            if (!appros.enregistrerCommandeDirecte(QDate::currentDate().toString(Qt::ISODate), {},
                                                   id(u"fournisseurs"_s, u"Brasserie"_s),
                                                   {{.produitId = id(u"tarifs"_s, u"Bière 65cl"_s),
                                                     .quantite = 3,
                                                     .prixUnitaire = 400}},
                                                   0))
                qFatal("livraison : %s", qPrintable(appros.dernierEchec().message));
        } else {
            qFatal("operation inconnue : %s", qPrintable(quoi));
        }
    }

    // Each phase's named lines, as the run reported them.
    static QVariantMap lignes(const KorvanelImportResult &r) {
        QVariantMap m;
        for (const QString &p : kPhases)
            if (!phase(r, p).ignoresNommes.isEmpty())
                m.insert(p, phase(r, p).ignoresNommes);
        return m;
    }

private slots:
    void initTestCase() { TestDatabase::preparer(u"korvanel_import_casiers"_s); }
    void init() {
        TestDatabase::vider();
        auth.deconnecter();
    }

    // The same file again after a day that moved crates: every count the day moved stays as it
    // made it and is named, on this run and the next; the others are the file's already. Each
    // phase counts its rows as before: an account or a packaging size left is one skipped.
    void relanceApresUneJournee_data() {
        QTest::addColumn<QStringList>("operations");
        QTest::addColumn<QVariantMap>("attendues");
        const QString e12 = u"Emballage 12"_s;
        QTest::newRow("sale with crates")
            << QStringList{u"vente"_s}
            << QVariantMap{{u"Clients"_s, QStringList{laisse(u"Bar Awa"_s, {ecart(e12, 6, 5)})}},
                           {u"Emballages"_s, QStringList{magasinLaisse(42, 40)}}};
        QTest::newRow("customer's hand-back")
            << QStringList{u"versement"_s}
            << QVariantMap{{u"Clients"_s, QStringList{laisse(u"Chez Fanta"_s, {ecart(e12, 1, 3)})}},
                           {u"Emballages"_s, QStringList{magasinLaisse(42, 40)}}};
        QTest::newRow("drink return")
            << QStringList{u"retour"_s}
            << QVariantMap{
                   {u"Clients"_s, QStringList{laisse(u"Maquis Ben"_s, {ecart(e12, 3, 4)})}}};
        QTest::newRow("crates sold")
            << QStringList{u"venteEmballages"_s}
            << QVariantMap{{u"Emballages"_s, QStringList{magasinLaisse(37, 40)}}};
        QTest::newRow("partner's sale")
            << QStringList{u"venteAffinite"_s}
            << QVariantMap{{u"Clients affinité"_s,
                            QStringList{laisse(u"Kiosque Ali"_s, {ecart(e12, 4, 2)})}}};
        QTest::newRow("supplier's hand-back")
            << QStringList{u"retourFournisseur"_s}
            << QVariantMap{
                   {u"Fournisseurs"_s, QStringList{laisse(u"Brasserie"_s, {ecart(e12, 28, 30)})}},
                   {u"Emballages"_s, QStringList{magasinLaisse(38, 40)}}};
        QTest::newRow("supplier's delivery")
            << QStringList{u"livraisonFournisseur"_s}
            << QVariantMap{
                   {u"Fournisseurs"_s, QStringList{laisse(u"Brasserie"_s, {ecart(e12, 33, 30)})}}};
        QTest::newRow("the whole day")
            << kJournee
            << QVariantMap{
                   {u"Clients"_s,
                    QStringList{
                        laisse(u"Bar Awa"_s, {ecart(e12, 6, 5)}),
                        laisse(u"Chez Fanta"_s, {ecart(e12, 1, 3), ecart(u"Emballage 24"_s, 3, 2)}),
                        laisse(u"Maquis Ben"_s, {ecart(e12, 3, 4)})}},
                   {u"Clients affinité"_s,
                    QStringList{laisse(u"Kiosque Ali"_s, {ecart(e12, 4, 2)})}},
                   {u"Fournisseurs"_s, QStringList{laisse(u"Brasserie"_s, {ecart(e12, 28, 30)})}},
                   {u"Emballages"_s, QStringList{magasinLaisse(39, 40)}}};
    }
    void relanceApresUneJournee() {
        QFETCH(QStringList, operations);
        QFETCH(QVariantMap, attendues);
        changement();
        const QStringList auDebut = casiers();
        for (const QString &o : operations)
            operation(o);
        const QStringList apresLaJournee = casiers();
        QVERIFY(apresLaJournee != auDebut);
        const QMap<QString, double> comptes = totaux();

        for (int passage = 0; passage < 2; ++passage) {
            const KorvanelImportResult r = importer(fichier(), horsCaisse());
            QCOMPARE(casiers(), apresLaJournee);
            QCOMPARE(totaux(), comptes);
            QCOMPARE(lignes(r), attendues);
            const QList<std::pair<QString, std::pair<int, int>>> nombres{
                {u"Emballages"_s, {0, 4}}, // with the bare crate, none in the file
                {u"Clients"_s, {0, 4}},
                {u"Clients affinité"_s, {0, 2}},
                {u"Fournisseurs"_s, {0, 2}}};
            for (const auto &[p, n] : nombres) {
                QCOMPARE(phase(r, p).inseres, n.first);
                QCOMPARE(phase(r, p).ignores, n.second);
            }
        }
    }

    // A file whose counts all changed since (3 more of each): a count nothing moved here takes
    // the file's, whether the day moved other counts of the same account or not; a count the
    // day moved stays as it made it and is named with the file's figure. The crates counted
    // across the shop, the accounts and the suppliers change by the file's changes to the
    // counts taken, no more.
    void fichierChange_data() {
        QTest::addColumn<bool>("journee");
        QTest::addColumn<QStringList>("attendus");
        QTest::addColumn<QVariantMap>("lignesAttendues");
        QTest::addColumn<double>("plus12");
        QTest::addColumn<double>("plus24");
        QTest::newRow("nothing moved")
            << false
            << QStringList{u"Bar Awa Emballage 12=8"_s,    u"Boutique Nafi Emballage 24=6"_s,
                           u"Brasserie Emballage 12=33"_s, u"Brasserie Emballage 24=13"_s,
                           u"Cave Sow Emballage 12=9"_s,   u"Chez Fanta Emballage 12=6"_s,
                           u"Chez Fanta Emballage 24=5"_s, u"Kiosque Ali Emballage 12=5"_s,
                           u"Magasin Emballage 12=43"_s,   u"Magasin Emballage 24=23"_s,
                           u"Maquis Ben Emballage 12=7"_s, u"Sodibo Emballage 12=11"_s}
            << QVariantMap{} << 8 * 3.0 << 4 * 3.0;
        const QString e12 = u"Emballage 12"_s;
        QTest::newRow("after the whole day")
            << true
            << QStringList{u"Bar Awa Emballage 12=6"_s,    u"Boutique Nafi Emballage 24=6"_s,
                           u"Brasserie Emballage 12=28"_s, u"Brasserie Emballage 24=13"_s,
                           u"Cave Sow Emballage 12=9"_s,   u"Chez Fanta Emballage 12=1"_s,
                           u"Chez Fanta Emballage 24=3"_s, u"Kiosque Ali Emballage 12=4"_s,
                           u"Magasin Emballage 12=39"_s,   u"Magasin Emballage 24=23"_s,
                           u"Maquis Ben Emballage 12=3"_s, u"Sodibo Emballage 12=11"_s}
            << QVariantMap{{u"Clients"_s,
                            QStringList{laisse(u"Bar Awa"_s, {ecart(e12, 6, 8)}),
                                        laisse(u"Chez Fanta"_s,
                                               {ecart(e12, 1, 6), ecart(u"Emballage 24"_s, 3, 5)}),
                                        laisse(u"Maquis Ben"_s, {ecart(e12, 3, 7)})}},
                           {u"Clients affinité"_s,
                            QStringList{laisse(u"Kiosque Ali"_s, {ecart(e12, 4, 5)})}},
                           {u"Fournisseurs"_s,
                            QStringList{laisse(u"Brasserie"_s, {ecart(e12, 28, 33)})}},
                           {u"Emballages"_s, QStringList{magasinLaisse(39, 43)}}}
            // Cave Sow and Sodibo; Boutique Nafi, Brasserie and the shop.
            << 2 * 3.0 << 3 * 3.0;
    }
    void fichierChange() {
        QFETCH(bool, journee);
        QFETCH(QStringList, attendus);
        QFETCH(QVariantMap, lignesAttendues);
        QFETCH(double, plus12);
        QFETCH(double, plus24);
        changement();
        if (journee)
            for (const QString &o : kJournee)
                operation(o);
        const QMap<QString, double> avant = totaux();

        const KorvanelImportResult r = importer(fichier(3), horsCaisse());
        QCOMPARE(casiers(), attendus);
        QCOMPARE(lignes(r), lignesAttendues);
        QMap<QString, double> attendu = avant;
        attendu[u"Emballage 12"_s] += plus12;
        attendu[u"Emballage 24"_s] += plus24;
        QCOMPARE(totaux(), attendu);
        // Each shop count set again is one taken: both sizes, or the 24-bottle crates alone
        // after the day.
        QCOMPARE(phase(r, u"Emballages"_s).inseres, journee ? 1 : 2);
    }

    // A base in service before its first import: the packaging type made in the settings, the
    // shop's stock counted, an account and a supplier holding crates. The import never set
    // those counts: it sets them from the file, naming nothing, and keeps what it set, so that
    // a sale afterwards is kept by the next run while the supplier's returned count, kept as
    // it stood, is no move.
    void premierImportSurUneBaseEnService() {
        caisse = DonneesTest::caisse({.nom = u"Caisse 1"_s});
        SessionTest::ouvrir(auth, {.nom = u"Diallo"_s, .role = u"admin"_s, .caisseId = caisse});
        const int douze = DonneesTest::emballage({.nom = u"Emballage 12"_s, .valeur = 1000});
        const QVariantMap cles{{u"e"_s, douze},
                               {u"c"_s, DonneesTest::client({.nom = u"Bar Awa"_s})},
                               {u"f"_s, DonneesTest::fournisseur({.nom = u"Brasserie"_s})}};
        for (const QString &sql :
             {u"INSERT INTO stock_emballages (emballage_id, qte_magasin, qte_affinite) VALUES "
              "(:e, 7, 0)"_s,
              u"INSERT INTO client_emballages (client_id, emballage_id, quantite) VALUES (:c, "
              ":e, 1)"_s,
              u"INSERT INTO fournisseur_emballages (fournisseur_id, emballage_id, qte_envoyees, "
              "qte_retournees) VALUES (:f, :e, 5, 1)"_s})
            db().query(sql, cles);

        const KorvanelImportResult premier = importer(fichier(), KorvanelImportOptions{});
        QCOMPARE(lignes(premier), QVariantMap());
        const QStringList importes = casiers();
        for (const QString &c : {u"Bar Awa Emballage 12=5"_s, u"Magasin Emballage 12=40"_s,
                                 u"Brasserie Emballage 12=29"_s})
            QVERIFY2(importes.contains(c), qPrintable(c));

        operation(u"vente"_s);
        const QStringList apresLaVente = casiers();
        const KorvanelImportResult second = importer(fichier(), horsCaisse());
        QCOMPARE(casiers(), apresLaVente);
        const QVariantMap attendues{
            {u"Clients"_s, QStringList{laisse(u"Bar Awa"_s, {ecart(u"Emballage 12"_s, 6, 5)})}},
            {u"Emballages"_s, QStringList{magasinLaisse(42, 40)}}};
        QCOMPARE(lignes(second), attendues);
    }

    // Another workstation moves a count and holds its transaction while the run reaches that
    // count: the run waits on the row's lock, then reads the count as moved and keeps it. Its
    // lock order is the writers' (account or supplier, holdings, shop's stock): no deadlock.
    void changementSurUnAutrePoste_data() {
        QTest::addColumn<QString>("quoi");
        QTest::addColumn<QString>("compte");
        QTest::addColumn<QString>("phaseAttendue");
        QTest::addColumn<QString>("ligne");
        const QString e12 = u"Emballage 12"_s;
        QTest::newRow("customer's sale")
            << u"client"_s << u"Bar Awa Emballage 12=6"_s << u"Clients"_s
            << laisse(u"Bar Awa"_s, {ecart(e12, 6, 5)});
        QTest::newRow("partner's sale")
            << u"affinite"_s << u"Kiosque Ali Emballage 12=3"_s << u"Clients affinité"_s
            << laisse(u"Kiosque Ali"_s, {ecart(e12, 3, 2)});
        QTest::newRow("supplier's hand-back")
            << u"fournisseur"_s << u"Brasserie Emballage 12=28"_s << u"Fournisseurs"_s
            << laisse(u"Brasserie"_s, {ecart(e12, 28, 30)});
        QTest::newRow("crates sold") << u"magasin"_s << u"Magasin Emballage 12=37"_s
                                     << u"Emballages"_s << magasinLaisse(37, 40);
    }
    void changementSurUnAutrePoste() {
        QFETCH(QString, quoi);
        QFETCH(QString, compte);
        QFETCH(QString, phaseAttendue);
        QFETCH(QString, ligne);
        changement();
        const int douze = id(u"emballages"_s, u"Emballage 12"_s);
        const int awa = id(u"clients"_s, u"Bar Awa"_s);
        const int ali = id(u"clients_affinite"_s, u"Kiosque Ali"_s);
        const int brasserie = id(u"fournisseurs"_s, u"Brasserie"_s);
        const auto interblocages = [] {
            return db().transaction([](Connexion &cx) { return cx.nbInterblocages(); });
        };
        const quint64 avant = interblocages();
        std::optional<KorvanelImportResult> r;
        // The writers the sale, the payment to a supplier and the packaging sale use, in
        // their order.
        ChangementTenu([&](Connexion &cx) {
            if (quoi == u"client"_s) {
                ComptesTiers::verrouiller(cx, TypeCompte::Client, awa);
                ComptesTiers::ajouterDetentions(cx, TypeCompte::Client, awa, {{douze, 1}});
            } else if (quoi == u"affinite"_s) {
                ComptesTiers::verrouiller(cx, TypeCompte::Affinite, ali);
                ComptesTiers::ajouterDetentions(cx, TypeCompte::Affinite, ali, {{douze, 1}});
            } else if (quoi == u"fournisseur"_s) {
                CompteFournisseur::verrouiller(cx, brasserie);
                CompteFournisseur::ajouterEmballages(cx, brasserie, douze, 0, 2);
            } else {
                StockEmballages::verrouiller(cx, {douze});
                StockEmballages::ajouterMagasin(cx, douze, -3);
            }
        }).pendant([&] { r = import.importer(fichier(), horsCaisse()); });

        QVERIFY2(r, qPrintable(import.dernierEchec()));
        QVERIFY(casiers().contains(compte));
        QVariantMap attendues{{phaseAttendue, QStringList{ligne}}};
        QCOMPARE(lignes(*r), attendues);
        QCOMPARE(interblocages(), avant);
    }
};

QTEST_GUILESS_MAIN(TestKorvanelImportCasiers)
#include "test_korvanel_import_casiers.moc"
