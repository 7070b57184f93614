// NettoyageService against the real server: the duplicates of imported rows (copies of one
// legacy row only) with the rows that belong to them, the copies a stored closing of this
// program needs (kept and told, also when that closing is stored while the removal waits),
// the emptying of tables, its safety copy, its
// refusals, the rollback of a whole emptying when one table refuses, tables gone before it, one
// cleaning at a time across workstations, and the support role read again once the copy is written.
#include "core/utils/mot_de_passe.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/caisse/caisse_service.h"
#include "services/donnees/nettoyage_service.h"
#include "services/donnees/sauvegarde_service.h"
#include "support/changement_tenu.h"
#include "support/credentials_de_test.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/poste_de_test.h"
#include "support/test_database.h"
#include "support/vidage_attendu.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString kMotDePasse = u"Secret#2026"_s;

QueryResult sql(const QString &texte, const QVariantMap &valeurs = {}) {
    return TestDatabase::service().query(texte, valeurs);
}

int inserer(const QString &texte, const QVariantMap &valeurs = {}) {
    return static_cast<int>(sql(texte, valeurs).lastInsertId);
}

QStringList colonne(const QString &requete, const QVariantMap &parametres = {}) {
    QStringList valeurs;
    for (const Row &r : sql(requete, parametres).rows)
        valeurs << (r.first().isNull() ? u"NULL"_s : r.first().toString());
    return valeurs;
}

// What ended an emptying, an empty text when it went through; an emptying with nothing left
// to empty says so as such.
QString echecDe(const std::exception_ptr &echec) {
    if (!echec)
        return {};
    try {
        std::rethrow_exception(echec);
    } catch (const AucuneTableAVider &e) {
        return u"[rien à vider] "_s + QString::fromUtf8(e.what());
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

QStringList comptes(const NettoyageService::Vidage &v) {
    QStringList textes;
    for (const auto &[table, n] : v.comptes)
        textes << table + u"="_s + QString::number(n);
    return textes;
}

// The dumps a backups folder holds.
QStringList copies(const QString &dossier) {
    return QDir(dossier).entryList({u"*.sql"_s}, QDir::Files);
}

// An order with `lignes` lines and one packaging line.
int commande(const QVariant &fournisseur, double montant, const QVariant &livraison,
             const QString &notes, int lignes = 2) {
    const int id =
        inserer(u"INSERT INTO approvisionnements (fournisseur_id, montant_total, "
                "date_livraison, notes) VALUES (:f, :m, :d, :n)"_s,
                {{u"f"_s, fournisseur}, {u"m"_s, montant}, {u"d"_s, livraison}, {u"n"_s, notes}});
    for (int i = 0; i < lignes; ++i)
        sql(u"INSERT INTO lignes_approvisionnement (appro_id, boisson_id) VALUES (:a, :b)"_s,
            {{u"a"_s, id}, {u"b"_s, i + 1}});
    sql(u"INSERT INTO appro_emballages (appro_id, emballage_id) VALUES (:a, 1)"_s, {{u"a"_s, id}});
    return id;
}

// A time of the server, to the microsecond, as text.
QString instant(const QString &expression = u"NOW(6)"_s, const QVariantMap &valeurs = {}) {
    return colonne(u"SELECT DATE_FORMAT("_s + expression + u", '%Y-%m-%d %H:%i:%s.%f')"_s, valeurs)
        .value(0);
}

// Once the server's clock has left the second of `quand`: a closing then stored (at the
// second) comes after it.
void apresLaSeconde(const QString &quand) {
    QVERIFY(QTest::qWaitFor(
        [&] {
            return colonne(u"SELECT NOW() > :q"_s, {{u"q"_s, quand}}).value(0) == u"1"_s;
        },
        3000));
}

// A customer payment as the legacy import writes it: its marker and reference, no author.
int versementImporte(int caisse, const QString &ref, double montant, const QString &quand,
                     const QString &statut = u"actif"_s) {
    return inserer(
        u"INSERT INTO versements_client (client_id, montant, consigne_rendue, "
        "montant_emballages, net_encaisse, mode_paiement, montant_especes, notes, "
        "caisse_id, created_at, date_operation, ref_import, statut) VALUES ((SELECT "
        "MIN(id) FROM clients), :m, 0, 0, :m, 'especes', :m, 'Import KORVANEL', :c, "
        ":q, :q, :ref, :s)"_s,
        {{u"m"_s, montant}, {u"c"_s, caisse}, {u"q"_s, quand}, {u"ref"_s, ref}, {u"s"_s, statut}});
}

// A legacy closing as the import writes it; the same reference and figures make a copy.
int arretImporte(int caisse, const QString &ref, const QString &quand) {
    return inserer(u"INSERT INTO caisses_arrets (periode_debut, periode_fin, net_systeme, "
                   "sys_especes, cnt_especes, notes, caisse_id, created_at, ref_import) VALUES "
                   "('2024-08-01 00:00:00', '2024-08-01 00:00:00', 4000, 4000, 4000, "
                   "'Import KORVANEL — Vendeur: Moussa', :c, :q, :ref)"_s,
                   {{u"c"_s, caisse}, {u"q"_s, quand}, {u"ref"_s, ref}});
}

// Each closing this program stored (not cancelled), as "id: customer payments it stored =
// what the rows of its period add up to now". Its period runs from the register's previous
// closing that is not cancelled, whoever stored it, to its own time.
QStringList arretsEtLeursLignes() {
    return colonne(
        u"SELECT CONCAT(a.id, ': ', a.sys_versements, ' = ', (SELECT CAST(COALESCE(SUM("
        "v.montant_especes + v.montant_mobile + v.montant_carte + v.montant_virement + "
        "v.montant_cheque), 0) AS DECIMAL(15,2)) FROM versements_client v WHERE v.caisse_id = "
        "a.caisse_id AND v.statut <> 'annule' AND v.created_at < a.created_at AND v.created_at "
        ">= COALESCE((SELECT MAX(p.created_at) FROM caisses_arrets p WHERE p.caisse_id = "
        "a.caisse_id AND p.statut <> 'annule' AND (p.created_at < a.created_at OR (p.created_at "
        "= a.created_at AND p.id < a.id))), '1000-01-01'))) FROM caisses_arrets a WHERE "
        "a.cree_par IS NOT NULL AND a.statut <> 'annule' ORDER BY a.id"_s);
}

// Each closing holds its own figure on both sides.
bool egalesASesLignes(const QStringList &arrets) {
    for (const QString &a : arrets) {
        const QStringList cotes = a.section(u": "_s, 1).split(u" = "_s);
        if (cotes.size() != 2 || cotes.at(0) != cotes.at(1))
            return false;
    }
    return true;
}

// How a kept copy names a closing of this program, made by the signed-in user.
QString nomArret(int arret, const QString &caisse = u"Caisse 1"_s) {
    return u"l'arrêt de caisse du "_s +
           colonne(u"SELECT DATE_FORMAT(created_at, '%d/%m/%Y à %H:%i') FROM caisses_arrets "
                   "WHERE id = "_s +
                   QString::number(arret))
               .value(0) +
           u" ("_s + caisse + u"), fait par Support"_s;
}

} // namespace

class TestNettoyageService : public QObject {
    Q_OBJECT

    std::unique_ptr<AuthService> auth;
    CredentialsDeTest secrets;
    std::unique_ptr<QTemporaryDir> dossier;
    std::unique_ptr<SauvegardeService> sauvegarde;
    std::unique_ptr<NettoyageService> service;
    QString hash;

    // The service with its safety copies written under `dossierSauvegardes`.
    void construire(const QString &dossierSauvegardes) {
        service.reset();
        EmplacementsSauvegarde e = TestDatabase::emplacementsSauvegarde(dossier->path());
        e.dossierSauvegardes = dossierSauvegardes;
        sauvegarde = std::make_unique<SauvegardeService>(&secrets.credentials,
                                                         TestDatabase::service(), *auth, e);
        service = std::make_unique<NettoyageService>(TestDatabase::service(), *auth, *sauvegarde);
    }

    int viderTable(const QString &table, QString *copie = nullptr) {
        const auto comptes = videJusquAuBout(
            [&](NettoyageService::FinVidage fini) { service->viderTable(table, fini); }, copie);
        return comptes.isEmpty() ? 0 : comptes.first().second;
    }
    QList<std::pair<QString, int>> viderTables(const QStringList &noms, QString *copie = nullptr) {
        return videJusquAuBout(
            [&](NettoyageService::FinVidage fini) { service->viderTables(noms, fini); }, copie);
    }

    // The analysis of one table.
    DoublonRapport rapportDe(const QString &table) {
        for (const DoublonRapport &r : service->analyser())
            if (r.table == table)
                return r;
        return {};
    }

    void connecter(const QString &role) {
        sql(u"INSERT INTO caves (id, nom) VALUES (1, 'Cave du Port')"_s);
        sql(u"INSERT INTO utilisateurs (login, nom, role, mot_de_passe) "
            "VALUES ('moi', 'Support', :r, :h)"_s,
            {{u"r"_s, role}, {u"h"_s, hash}});
        if (!auth->connecter(u"moi"_s, kMotDePasse).success)
            qFatal("sign-in failed");
    }

private slots:
    void initTestCase() {
        TestDatabase::preparer(u"nettoyage_service"_s);
        hash = MotDePasse::hacher(kMotDePasse);
    }

    void init() {
        TestDatabase::vider();
        auth = std::make_unique<AuthService>(TestDatabase::service());
        dossier = std::make_unique<QTemporaryDir>();
        construire(dossier->filePath(u"backups"_s));
    }

    void reserveAuSupport_data() {
        QTest::addColumn<QString>("role");
        QTest::newRow("personne") << QString();
        QTest::newRow("admin") << u"admin"_s;
    }
    void reserveAuSupport() {
        QFETCH(QString, role);
        if (!role.isEmpty())
            connecter(role);
        const int a = commande(1, 100, u"2024-01-02"_s, u"Import KORVANEL"_s);
        commande(1, 100, u"2024-01-02"_s, u"Import KORVANEL"_s);
        const QString refus = u"Le nettoyage des données est réservé au compte de support."_s;
        const auto refuse = [&](auto &&operation) {
            try {
                operation();
            } catch (const NettoyageRefuse &e) {
                return QString::fromUtf8(e.what()) == refus;
            }
            return false;
        };
        QVERIFY(refuse([&] { service->analyser(); }));
        QVERIFY(refuse([&] { service->listerToutesLesTables(); }));
        QVERIFY(refuse([&] { service->nettoyerDoublons(u"approvisionnements"_s); }));
        QVERIFY(refuse([&] { viderTable(u"approvisionnements"_s); }));
        QVERIFY(refuse([&] { viderTables({u"tarifs"_s}); }));
        QCOMPARE(colonne(u"SELECT COUNT(*) FROM approvisionnements"_s), QStringList{u"2"_s});
        Q_UNUSED(a);
    }

    void doublonsCommandes() {
        connecter(u"super_admin"_s);
        // Two runs of the same import: each pair keeps its lower id and loses the other with
        // its lines and packaging; a marked order without twin, an unmarked twin and orders
        // whose keys are NULL (grouped together) are handled as such.
        const int a1 = commande(3, 5000, u"2024-01-02"_s, u"Import KORVANEL"_s);
        const int b1 = commande(QVariant(), 0, QVariant(), u"Import KORVANEL"_s, 1);
        const int seul = commande(3, 7000, u"2024-01-02"_s, u"Import KORVANEL"_s);
        const int a2 = commande(3, 5000, u"2024-01-02"_s, u"Import KORVANEL"_s);
        const int b2 = commande(QVariant(), 0, QVariant(), u"Import KORVANEL"_s, 1);
        const int manuel = commande(3, 5000, u"2024-01-02"_s, u"commande du lundi"_s);
        const int a3 = commande(3, 5000, u"2024-01-02"_s, u"Import KORVANEL"_s);
        const int presque = commande(3, 5000, u"2024-01-02"_s, u"Import KORVANEL (copie)"_s);

        QCOMPARE(service->nettoyerDoublons(u"approvisionnements"_s).supprimees, 3);
        QCOMPARE(colonne(u"SELECT id FROM approvisionnements ORDER BY id"_s),
                 (QStringList{QString::number(a1), QString::number(b1), QString::number(seul),
                              QString::number(manuel), QString::number(presque)}));
        for (const int parti : {a2, b2, a3}) {
            QCOMPARE(colonne(u"SELECT COUNT(*) FROM lignes_approvisionnement WHERE appro_id = "_s +
                             QString::number(parti)),
                     QStringList{u"0"_s});
            QCOMPARE(colonne(u"SELECT COUNT(*) FROM appro_emballages WHERE appro_id = "_s +
                             QString::number(parti)),
                     QStringList{u"0"_s});
        }
        QCOMPARE(colonne(u"SELECT COUNT(*) FROM lignes_approvisionnement"_s), QStringList{u"9"_s});
        QCOMPARE(service->nettoyerDoublons(u"approvisionnements"_s).supprimees, 0);
    }

    // A twin order cancelled or changed since the import is named by the stock movements and
    // supplier entries written under its reference: removed, it would leave them naming
    // nothing. A cancellation stored on another workstation while the cleaning waits for the
    // order is seen, and the removal is refused whole, naming the order.
    void doublonsCommandesCitees() {
        connecter(u"super_admin"_s);
        commande(3, 5000, u"2024-01-02"_s, u"Import KORVANEL"_s);
        const int annulee = commande(3, 5000, u"2024-01-02"_s, u"Import KORVANEL"_s);
        commande(4, 100, u"2024-01-03"_s, u"Import KORVANEL"_s);
        commande(4, 100, u"2024-01-03"_s, u"Import KORVANEL"_s);
        ChangementTenu annulation(
            {u"UPDATE approvisionnements SET statut = 'annule' WHERE id = :a"_s,
             u"INSERT INTO mouvements_stock (boisson_id, type_mouvement, quantite, motif, "
             "reference) VALUES (1, 'sortie', 2, 'Annulation commande reçue', :ref)"_s},
            {{u"a"_s, annulee}, {u"ref"_s, u"ANNUL-APPRO-"_s + QString::number(annulee)}});
        QString refus;
        annulation.pendant([&] {
            try {
                service->nettoyerDoublons(u"approvisionnements"_s);
            } catch (const NettoyageRefuse &e) {
                refus = QString::fromUtf8(e.what());
            }
        });
        QCOMPARE(refus, u"Doublons non supprimés : Commandes fournisseur n° %1 encore cité(s) par "
                        "des mouvements de stock ou le compte d'un fournisseur (commande annulée "
                        "ou modifiée depuis l'import). Rien n'a été supprimé."_s.arg(annulee));
        QCOMPARE(colonne(u"SELECT COUNT(*) FROM approvisionnements"_s), QStringList{u"4"_s});
        QCOMPARE(colonne(u"SELECT COUNT(*) FROM lignes_approvisionnement"_s), QStringList{u"8"_s});
    }

    void doublonsTransactions() {
        connecter(u"super_admin"_s);
        const auto transaction = [](const QString &motif, const QString &quand) {
            const int id = inserer(u"INSERT INTO fournisseur_transactions (fournisseur_id, type, "
                                   "montant, motif, created_at) VALUES (2, 'paiement', 300, :m, "
                                   ":q)"_s,
                                   {{u"m"_s, motif}, {u"q"_s, quand}});
            sql(u"INSERT INTO retour_embf (fournisseur_id, transaction_id, emballage_id, "
                "quantite) VALUES (2, :t, 1, 4)"_s,
                {{u"t"_s, id}});
            return id;
        };
        const int premier = transaction(u"Import KORVANEL"_s, u"2024-02-01 10:00:00"_s);
        transaction(u"Import KORVANEL"_s, u"2024-02-01 10:00:00"_s);
        const int nonMarque = transaction(u"Paiement"_s, u"2024-02-01 10:00:00"_s);
        QCOMPARE(service->nettoyerDoublons(u"fournisseur_transactions"_s).supprimees, 1);
        QCOMPARE(colonne(u"SELECT transaction_id FROM retour_embf ORDER BY transaction_id"_s),
                 (QStringList{QString::number(premier), QString::number(nonMarque)}));
    }

    void doublonsMouvements() {
        connecter(u"super_admin"_s);
        for (const QString &motif :
             {u"Retrait défectueux (import KORVANEL)"_s, u"Retrait défectueux (import KORVANEL)"_s,
              u"Retrait défectueux (import KORVANEL)"_s, u"Casse"_s})
            sql(u"INSERT INTO mouvements_stock (boisson_id, type_mouvement, quantite, motif, "
                "created_at) VALUES (1, 'sortie', 2, :m, '2024-03-01 08:00:00')"_s,
                {{u"m"_s, motif}});
        QCOMPARE(service->nettoyerDoublons(u"mouvements_stock"_s).supprimees, 2);
        QCOMPARE(colonne(u"SELECT COUNT(*) FROM mouvements_stock"_s), QStringList{u"2"_s});
    }

    // Two imported rows alike on every figure are copies of one legacy row only when they
    // carry the same legacy reference: two payments of 500 on one day from two legacy rows
    // are two real payments. Rows imported before the reference was kept (none) group on
    // their figures alone. The analysis finds exactly the groups the removal deletes, and the
    // oldest row of each stays.
    void doublonsParReference_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("refs"); // "-" for none
        QTest::addColumn<int>("groupes");
        QTest::addColumn<QList<int>>("gardees"); // indexes of `refs`
        const QStringList tables{u"caisses_arrets"_s, u"approvisionnements"_s,
                                 u"versements_client"_s, u"mouvements_stock"_s,
                                 u"fournisseur_transactions"_s};
        for (const QString &t : tables) {
            const auto ligne = [&](const char *cas, const QStringList &refs, int groupes,
                                   const QList<int> &gardees) {
                QTest::addRow("%s, %s", qPrintable(t), cas) << t << refs << groupes << gardees;
            };
            ligne("two legacy rows", {u"r:1"_s, u"r:2"_s}, 0, {0, 1});
            ligne("one legacy row twice", {u"r:1"_s, u"r:1"_s}, 1, {0});
            ligne("no reference", {u"-"_s, u"-"_s}, 1, {0});
            ligne("one without reference", {u"-"_s, u"r:1"_s}, 0, {0, 1});
            ligne("a copy among real rows", {u"r:1"_s, u"r:2"_s, u"r:1"_s}, 1, {0, 1});
        }
    }
    void doublonsParReference() {
        QFETCH(QString, table);
        QFETCH(QStringList, refs);
        QFETCH(int, groupes);
        QFETCH(QList<int>, gardees);
        connecter(u"super_admin"_s);
        // One legacy row of each table, as the import writes it; only the reference varies.
        const QHash<QString, QString> insertions{
            {u"caisses_arrets"_s,
             u"INSERT INTO caisses_arrets (periode_debut, periode_fin, net_systeme, "
             "sys_especes, cnt_especes, notes, caisse_id, created_at, ref_import) VALUES "
             "('2024-08-01 00:00:00', '2024-08-01 00:00:00', 100000, 100000, 98000, "
             "'Import KORVANEL — Vendeur: Moussa', 1, '2024-08-01 23:59:59', :ref)"_s},
            {u"approvisionnements"_s,
             u"INSERT INTO approvisionnements (fournisseur_id, statut, montant_total, notes, "
             "date_livraison, created_at, ref_import) VALUES (3, 'recu', 5000, "
             "'Import KORVANEL', '2024-01-02', '2024-01-02', :ref)"_s},
            {u"versements_client"_s,
             u"INSERT INTO versements_client (client_id, montant, net_encaisse, "
             "montant_especes, notes, caisse_id, created_at, date_operation, ref_import) "
             "VALUES (1, 500, 500, 500, 'Import KORVANEL', 1, '2024-05-03', '2024-05-03', "
             ":ref)"_s},
            {u"mouvements_stock"_s,
             u"INSERT INTO mouvements_stock (boisson_id, type_mouvement, quantite, motif, "
             "created_at, ref_import) VALUES (1, 'defectueux', 2, 'Retrait défectueux (import "
             "KORVANEL)', '2024-03-01', :ref)"_s},
            {u"fournisseur_transactions"_s,
             u"INSERT INTO fournisseur_transactions (fournisseur_id, type, montant, motif, "
             "created_at, ref_import) VALUES (2, 'paiement', 300, 'Import KORVANEL', "
             "'2024-02-01', :ref)"_s}};
        QStringList ids;
        for (const QString &ref : refs)
            ids << QString::number(inserer(
                insertions.value(table), {{u"ref"_s, ref == u"-"_s ? QVariant() : QVariant(ref)}}));
        QStringList attendus;
        for (const int i : gardees)
            attendus << ids.at(i);
        const int excedent = static_cast<int>(refs.size() - gardees.size());

        DoublonRapport rapport;
        for (const DoublonRapport &r : service->analyser())
            if (r.table == table)
                rapport = r;
        QCOMPARE(rapport.n, groupes);
        QCOMPARE(rapport.excedent, excedent);
        QCOMPARE(service->nettoyerDoublons(table).supprimees, excedent);
        QCOMPARE(colonne(u"SELECT id FROM "_s + table + u" ORDER BY id"_s), attendus);
    }

    // A copy of an imported customer payment that a closing of this program counted stays:
    // the closing still equals the rows of its period, and the analysis and the removal say
    // which closing kept it. A copy no closing of this program counted goes: recorded after
    // the closing or in its very second, on a register never closed, counted by an imported
    // closing, cancelled before the closing, or left to no closing by its cancellation. Steps,
    // in time order: "paire" (a payment and its copy, on register 1), "paire2" (on register 2),
    // "annulee" (the copy cancelled), "seconde" (at the last closing's very time), "arret"
    // (this program's closing of register 1), "importe" (an imported closing of register 1),
    // "annuler" (the last closing of this program cancelled). Every scenario starts with a
    // lone imported payment of 1 000 on register 1.
    void copiesCompteesParUnArret_data() {
        QTest::addColumn<QStringList>("etapes");
        QTest::addColumn<int>("supprimees");
        QTest::addColumn<int>("gardees");
        QTest::addColumn<QString>("garde"); // %1: the first closing of this program
        const QString une = u"1 copie gardée : comptée par %1"_s;
        QTest::newRow("counted by this program's closing")
            << QStringList{u"paire"_s, u"arret"_s} << 0 << 1 << une;
        QTest::newRow("counted, and another copy after the closing")
            << QStringList{u"paire"_s, u"arret"_s, u"paire"_s} << 1 << 1 << une;
        QTest::newRow("counted by two closings")
            << QStringList{u"paire"_s, u"arret"_s, u"paire"_s, u"paire"_s, u"arret"_s} << 0 << 3
            << u"3 copies gardées : comptées par %1, et par 1 autre arrêt de caisse"_s;
        QTest::newRow("recorded after the closing")
            << QStringList{u"arret"_s, u"paire"_s} << 1 << 0 << QString();
        QTest::newRow("recorded in the closing's very second")
            << QStringList{u"arret"_s, u"seconde"_s} << 1 << 0 << QString();
        QTest::newRow("on a register never closed")
            << QStringList{u"paire2"_s, u"arret"_s} << 1 << 0 << QString();
        QTest::newRow("counted by an imported closing")
            << QStringList{u"paire"_s, u"importe"_s, u"arret"_s} << 1 << 0 << QString();
        QTest::newRow("cancelled before the closing")
            << QStringList{u"annulee"_s, u"arret"_s} << 1 << 0 << QString();
        QTest::newRow("the closing cancelled since")
            << QStringList{u"paire"_s, u"arret"_s, u"annuler"_s} << 1 << 0 << QString();
    }
    void copiesCompteesParUnArret() {
        QFETCH(QStringList, etapes);
        QFETCH(int, supprimees);
        QFETCH(int, gardees);
        QFETCH(QString, garde);
        connecter(u"super_admin"_s);
        const int caisse1 = DonneesTest::caisse({.nom = u"Caisse 1"_s});
        const int caisse2 = DonneesTest::caisse({.nom = u"Caisse 2"_s});
        DonneesTest::client({.nom = u"Bar Awa"_s});
        CaisseService caisse(TestDatabase::service(), *auth);
        versementImporte(caisse1, u"r:0"_s, 1000, instant());
        QList<int> arrets;
        QString dernier = instant();
        QStringList gardeesAttendues;
        for (qsizetype i = 0; i < etapes.size(); ++i) {
            const QString &e = etapes.at(i);
            const QString ref = u"r:%1"_s.arg(i + 1);
            if (e == u"arret"_s) {
                apresLaSeconde(dernier);
                arrets << DonneesComptoir::fermerCaisse(caisse, caisse1, u"Caisse 1"_s);
            } else if (e == u"annuler"_s) {
                QVERIFY(caisse.annulerArret(arrets.takeLast()).success);
            } else if (e == u"importe"_s) {
                arretImporte(caisse1, u"a:1"_s, dernier = instant());
            } else {
                const QString quand =
                    e == u"seconde"_s ? instant(u"(SELECT MAX(created_at) FROM caisses_arrets)"_s)
                                      : instant();
                const int c = e == u"paire2"_s ? caisse2 : caisse1;
                versementImporte(c, ref, 700, quand);
                versementImporte(c, ref, 700, quand, e == u"annulee"_s ? u"annule"_s : u"actif"_s);
                dernier = quand;
            }
        }
        const QStringList avant = arretsEtLeursLignes();
        QVERIFY2(egalesASesLignes(avant), qPrintable(avant.join(u" | "_s)));
        const QString texte = garde.isEmpty() ? QString() : garde.arg(nomArret(arrets.value(0)));

        const DoublonRapport rapport = rapportDe(u"versements_client"_s);
        QCOMPARE(rapport.n, supprimees);
        QCOMPARE(rapport.excedent, supprimees);
        QCOMPARE(rapport.gardees, gardees);
        QCOMPARE(rapport.garde, texte);
        const int lignes = DonneesComptoir::compter(u"versements_client"_s);
        const DoublonsSupprimes fin = service->nettoyerDoublons(u"versements_client"_s);
        QCOMPARE(arretsEtLeursLignes(), avant);
        QCOMPARE(fin.supprimees, supprimees);
        QCOMPARE(fin.gardees, gardees);
        QCOMPARE(fin.garde, texte);
        QCOMPARE(DonneesComptoir::compter(u"versements_client"_s), lignes - supprimees);
        // Nothing is left to remove, and what stays is still told.
        const DoublonRapport apres = rapportDe(u"versements_client"_s);
        QCOMPARE(apres.excedent, 0);
        QCOMPARE(apres.gardees, gardees);
    }

    // An imported closing and its copy: the copy stays when the next closing of its register
    // that is not cancelled is this program's (its time starts that closing's period, which
    // would otherwise take in the payments recorded between the two copies), and goes
    // otherwise. Steps, in time order: "A" (an imported closing), "A'" (its copy), "A' avant"
    // (its copy, a minute before it), "B" (another imported closing), "v" (an imported
    // payment), "arret" (this program's closing), "annuler" (that closing cancelled).
    void copiesDArrets_data() {
        QTest::addColumn<QStringList>("etapes");
        QTest::addColumn<bool>("gardee");
        QTest::newRow("next is this program's")
            << QStringList{u"A"_s, u"v"_s, u"A'"_s, u"v"_s, u"arret"_s} << true;
        QTest::newRow("next is an imported closing")
            << QStringList{u"A"_s, u"v"_s, u"A'"_s, u"B"_s, u"v"_s, u"arret"_s} << false;
        QTest::newRow("last of its register") << QStringList{u"A"_s, u"v"_s, u"A'"_s} << false;
        QTest::newRow("before its original")
            << QStringList{u"A"_s, u"A' avant"_s, u"v"_s, u"arret"_s} << false;
        QTest::newRow("next is this program's, cancelled since")
            << QStringList{u"A"_s, u"v"_s, u"A'"_s, u"v"_s, u"arret"_s, u"annuler"_s} << false;
    }
    void copiesDArrets() {
        QFETCH(QStringList, etapes);
        QFETCH(bool, gardee);
        connecter(u"super_admin"_s);
        const int caisse1 = DonneesTest::caisse({.nom = u"Caisse 1"_s});
        DonneesTest::client({.nom = u"Bar Awa"_s});
        CaisseService caisse(TestDatabase::service(), *auth);
        int copie = 0;
        int arret = 0;
        QString dernier = instant();
        for (qsizetype i = 0; i < etapes.size(); ++i) {
            const QString &e = etapes.at(i);
            if (e == u"arret"_s) {
                apresLaSeconde(dernier);
                arret = DonneesComptoir::fermerCaisse(caisse, caisse1, u"Caisse 1"_s);
            } else if (e == u"annuler"_s) {
                QVERIFY(caisse.annulerArret(arret).success);
            } else if (e == u"v"_s) {
                versementImporte(caisse1, u"r:%1"_s.arg(i), 500, dernier = instant());
            } else if (e == u"A' avant"_s) {
                copie = arretImporte(caisse1, u"a:1"_s, instant(u"NOW(6) - INTERVAL 1 MINUTE"_s));
            } else {
                const int id =
                    arretImporte(caisse1, e == u"B"_s ? u"a:2"_s : u"a:1"_s, dernier = instant());
                if (e == u"A'"_s)
                    copie = id;
            }
        }
        const QStringList avant = arretsEtLeursLignes();
        QVERIFY2(egalesASesLignes(avant), qPrintable(avant.join(u" | "_s)));
        const QString texte =
            gardee ? u"1 copie gardée : elle ouvre la période de "_s + nomArret(arret) : QString();

        const DoublonRapport rapport = rapportDe(u"caisses_arrets"_s);
        QCOMPARE(rapport.excedent, gardee ? 0 : 1);
        QCOMPARE(rapport.gardees, gardee ? 1 : 0);
        QCOMPARE(rapport.garde, texte);
        const DoublonsSupprimes fin = service->nettoyerDoublons(u"caisses_arrets"_s);
        QCOMPARE(arretsEtLeursLignes(), avant);
        QCOMPARE(fin.supprimees, gardee ? 0 : 1);
        QCOMPARE(fin.garde, texte);
        QCOMPARE(
            colonne(u"SELECT COUNT(*) FROM caisses_arrets WHERE id = "_s + QString::number(copie)),
            QStringList{gardee ? u"1"_s : u"0"_s});
    }

    // Another workstation stores a closing of a register while the removal runs: it holds the
    // register's row, and stores the closing either before the removal waits on it or while
    // it waits. The removal waits for the register, then sees the closing under lock, and
    // keeps the copy that closing counted. With copies on two registers, the removal holds
    // the first while it waits for the second, whose closing is then stored: it reads no
    // closing before it holds both, so that closing is not kept waiting in its turn.
    void arretPendantLeNettoyage_data() {
        QTest::addColumn<bool>("pendantLAttente");
        QTest::addColumn<bool>("deuxCaisses");
        QTest::newRow("stored before the removal waits") << false << false;
        QTest::newRow("stored while the removal waits") << true << false;
        QTest::newRow("on the second register, while the removal holds the first") << true << true;
    }
    void arretPendantLeNettoyage() {
        QFETCH(bool, pendantLAttente);
        QFETCH(bool, deuxCaisses);
        connecter(u"super_admin"_s);
        const int caisse1 = DonneesTest::caisse({.nom = u"Caisse 1"_s});
        const int caisse2 = DonneesTest::caisse({.nom = u"Caisse 2"_s});
        const int tenue = deuxCaisses ? caisse2 : caisse1;
        DonneesTest::client({.nom = u"Bar Awa"_s});
        const QString quand = instant(u"NOW(6) - INTERVAL 1 HOUR"_s);
        versementImporte(tenue, u"r:1"_s, 1000, quand);
        const int copie = versementImporte(tenue, u"r:1"_s, 1000, quand);
        // Never closed: its copy goes.
        if (deuxCaisses) {
            versementImporte(caisse1, u"r:2"_s, 300, quand);
            versementImporte(caisse1, u"r:2"_s, 300, quand);
        }
        const QString arret =
            u"INSERT INTO caisses_arrets (caisse_id, sys_versements, sys_especes, net_systeme, "
            "cree_par, agent_texte, created_at) VALUES (:c, 2000, 2000, 2000, (SELECT id FROM "
            "utilisateurs WHERE login = 'moi'), 'Support', NOW())"_s;
        const QVariantMap valeurs{{u"c"_s, tenue}};
        QStringList instructions{u"SELECT id FROM caisses WHERE id = :c FOR UPDATE"_s};
        if (!pendantLAttente)
            instructions << arret;
        ChangementTenu fermeture(instructions, valeurs);
        DoublonsSupprimes fin;
        fermeture.pendant([&] { fin = service->nettoyerDoublons(u"versements_client"_s); },
                          [&](Connexion &cx) {
                              if (pendantLAttente)
                                  cx.query(arret, valeurs);
                          });

        const int stocke = colonne(u"SELECT MAX(id) FROM caisses_arrets"_s).value(0).toInt();
        QCOMPARE(arretsEtLeursLignes(),
                 QStringList{QString::number(stocke) + u": 2000.00 = 2000.00"_s});
        QCOMPARE(colonne(u"SELECT COUNT(*) FROM versements_client WHERE id = "_s +
                         QString::number(copie)),
                 QStringList{u"1"_s});
        QCOMPARE(fin.supprimees, deuxCaisses ? 1 : 0);
        QCOMPARE(fin.gardees, 1);
        QCOMPARE(fin.garde, u"1 copie gardée : comptée par "_s +
                                nomArret(stocke, deuxCaisses ? u"Caisse 2"_s : u"Caisse 1"_s));
    }

    // One cleaning at a time across workstations, for the removal of duplicates too: refused at
    // once while another workstation's emptying waits for its copy, or while another
    // workstation's removal waits on a row; the removal that holds the turn deletes the twin.
    void doublonsUnSeulALaFois_data() {
        QTest::addColumn<bool>("pendantUnVidage");
        QTest::newRow("another workstation's emptying") << true;
        QTest::newRow("another workstation's removal") << false;
    }
    void doublonsUnSeulALaFois() {
        QFETCH(bool, pendantUnVidage);
        connecter(u"super_admin"_s);
        sql(u"INSERT INTO tarifs (nom) VALUES ('A'), ('B')"_s);
        commande(3, 5000, u"2024-01-02"_s, u"Import KORVANEL"_s);
        const int jumelle = commande(3, 5000, u"2024-01-02"_s, u"Import KORVANEL"_s);
        PosteDeTest poste({.role = u"super_admin"_s});
        EmplacementsSauvegarde e = TestDatabase::emplacementsSauvegarde(dossier->path());
        e.dossierSauvegardes = dossier->filePath(u"backups_poste2"_s);
        SauvegardeService sauvegarde2(&secrets.credentials, poste.db(), poste.auth(), e);
        NettoyageService autre(poste.db(), poste.auth(), sauvegarde2);
        const auto refus = [&](NettoyageService &s) {
            try {
                s.nettoyerDoublons(u"approvisionnements"_s);
            } catch (const NettoyageRefuse &r) {
                return QString::fromUtf8(r.what());
            }
            return QString();
        };

        QString refusDoublons;
        int supprimes = -1;
        if (pendantUnVidage) {
            const NettoyageService::Vidage vidage =
                finDuVidage([&](NettoyageService::FinVidage fini) {
                    autre.viderTables({u"tarifs"_s}, fini);
                    refusDoublons = refus(*service);
                });
            QCOMPARE(echecDe(vidage.echec), QString());
            QCOMPARE(colonne(u"SELECT COUNT(*) FROM approvisionnements"_s), QStringList{u"2"_s});
            supprimes = service->nettoyerDoublons(u"approvisionnements"_s).supprimees;
        } else {
            // The twin held by a third party: the first removal waits on it, holding the turn.
            ChangementTenu tenue({u"SELECT id FROM approvisionnements WHERE id = :a FOR UPDATE"_s},
                                 {{u"a"_s, jumelle}});
            tenue.pendant(
                {[&] { supprimes = autre.nettoyerDoublons(u"approvisionnements"_s).supprimees; },
                 [&] { refusDoublons = refus(*service); }});
        }
        QCOMPARE(refusDoublons, u"Un nettoyage est déjà en cours."_s);
        QCOMPARE(supprimes, 1);
        QCOMPARE(colonne(u"SELECT COUNT(*) FROM approvisionnements WHERE id = "_s +
                         QString::number(jumelle)),
                 QStringList{u"0"_s});
    }

    // An emptying holds the turn from before its copy to its end. A connection lost while the
    // copy is written lets the server's lock go: the emptying takes it again before it
    // deletes, and when another workstation took it meanwhile, empties nothing.
    void vidageReprendSonTour_data() {
        QTest::addColumn<bool>("prisAilleurs");
        QTest::newRow("taken by another workstation") << true;
        QTest::newRow("nobody took it") << false;
    }
    void vidageReprendSonTour() {
        QFETCH(bool, prisAilleurs);
        connecter(u"super_admin"_s);
        sql(u"INSERT INTO tarifs (nom) VALUES ('A'), ('B')"_s);
        const QString connexion =
            sql(u"SELECT CONNECTION_ID() AS c"_s).first().value(u"c"_s).toString();
        const std::unique_ptr<Connexion> poste = DonneesComptoir::autrePoste();
        QMetaObject::Connection apresCopie;
        const NettoyageService::Vidage fin = finDuVidage([&](NettoyageService::FinVidage fini) {
            service->viderTables({u"tarifs"_s}, fini);
            // Once the copy is written, before the emptying deletes.
            apresCopie = connect(sauvegarde.get(), &SauvegardeService::changed, this, [&] {
                if (sauvegarde->enCours())
                    return;
                disconnect(apresCopie);
                TestDatabase::admin(u"KILL "_s + connexion);
                // The server lets the lock go once the killed connection has ended.
                const QString verrou = u"CONCAT('korvanel_nettoyage_', MD5(DATABASE()))"_s;
                QVERIFY(QTest::qWaitFor([&] {
                    return poste->query(u"SELECT IS_FREE_LOCK("_s + verrou + u") AS libre"_s)
                               .first()
                               .value(u"libre"_s)
                               .toInt() == 1;
                }));
                if (prisAilleurs)
                    poste->query(u"SELECT GET_LOCK("_s + verrou + u", 0)"_s);
            });
        });
        disconnect(apresCopie);
        QCOMPARE(echecDe(fin.echec),
                 prisAilleurs ? u"Un nettoyage est déjà en cours."_s : QString());
        QCOMPARE(colonne(u"SELECT COUNT(*) FROM tarifs"_s),
                 QStringList{prisAilleurs ? u"2"_s : u"0"_s});
    }

    void refusParNom() {
        connecter(u"super_admin"_s);
        QVERIFY_THROWS_EXCEPTION(NettoyageRefuse, service->nettoyerDoublons(u"tarifs"_s));
        try {
            viderTable(u"tarifs"_s);
            QFAIL("emptied a table outside the five");
        } catch (const NettoyageRefuse &e) {
            QCOMPARE(QString::fromUtf8(e.what()), u"Table non autorisée pour le vidage : tarifs"_s);
        }
    }

    void viderCommandes() {
        connecter(u"super_admin"_s);
        commande(1, 10, QVariant(), u"Import KORVANEL"_s);
        commande(1, 10, QVariant(), u"saisie"_s, 3);
        QCOMPARE(viderTable(u"approvisionnements"_s), 2);
        for (const QString &t :
             {u"approvisionnements"_s, u"lignes_approvisionnement"_s, u"appro_emballages"_s})
            QCOMPARE(colonne(u"SELECT COUNT(*) FROM "_s + t), QStringList{u"0"_s});
    }

    void viderPlusieurs() {
        connecter(u"super_admin"_s);
        sql(u"CREATE TABLE `bi``zarre` (id INT PRIMARY KEY)"_s);
        sql(u"INSERT INTO `bi``zarre` VALUES (1), (2), (3)"_s);
        sql(u"INSERT INTO tarifs (nom) VALUES ('A'), ('B')"_s);
        const auto comptes = viderTables(
            {u"tarifs"_s, u"pas_une_table"_s, u"bi`zarre"_s, u"tarifs`; DROP TABLE caves; --"_s});
        sql(u"DROP TABLE `bi``zarre`"_s);
        QCOMPARE(comptes.size(), 2);
        QCOMPARE(comptes.at(0), (std::pair<QString, int>{u"tarifs"_s, 2}));
        QCOMPARE(comptes.at(1), (std::pair<QString, int>{u"bi`zarre"_s, 3}));
        QCOMPARE(colonne(u"SELECT COUNT(*) FROM tarifs"_s), QStringList{u"0"_s});
        QVERIFY_THROWS_EXCEPTION(AucuneTableAVider, viderTables({u"pas_une_table"_s}));
    }

    // Chosen tables dropped since the list was read are left out and named, the others
    // emptied; with none left nothing is copied and the end says that nothing was emptied and
    // why. Tables dropped while the copy is written are left out the same way.
    void tablesDisparues_data() {
        QTest::addColumn<QStringList>("choisies");
        QTest::addColumn<QStringList>("disparues");
        QTest::addColumn<bool>("pendantCopie");
        QTest::addColumn<QStringList>("videes");
        QTest::addColumn<QString>("echec"); // empty: emptied
        const QString avant = u"[rien à vider] Rien n'a été vidé : aucune des tables choisies "
                              "n'est plus dans la base (supprimée(s) depuis la lecture de la "
                              "liste : t_a, t_b). Aucune sauvegarde de sécurité n'a été prise."_s;
        const QString pendant = u"[rien à vider] Rien n'a été vidé : aucune des tables choisies "
                                "n'est plus dans la base (supprimée(s) pendant la sauvegarde de "
                                "sécurité : t_a, t_b). Sauvegarde de sécurité prise : "_s;
        QTest::newRow("all there")
            << QStringList{u"t_a"_s, u"t_b"_s, u"tarifs"_s} << QStringList() << false
            << QStringList{u"t_a=1"_s, u"t_b=3"_s, u"tarifs=2"_s} << QString();
        QTest::newRow("one gone among others")
            << QStringList{u"t_a"_s, u"t_b"_s, u"tarifs"_s} << QStringList{u"t_b"_s} << false
            << QStringList{u"t_a=1"_s, u"tarifs=2"_s} << QString();
        QTest::newRow("all gone") << QStringList{u"t_a"_s, u"t_b"_s}
                                  << QStringList{u"t_a"_s, u"t_b"_s} << false << QStringList()
                                  << avant;
        QTest::newRow("one gone during the copy")
            << QStringList{u"t_a"_s, u"t_b"_s, u"tarifs"_s} << QStringList{u"t_b"_s} << true
            << QStringList{u"t_a=1"_s, u"tarifs=2"_s} << QString();
        QTest::newRow("all gone during the copy")
            << QStringList{u"t_a"_s, u"t_b"_s} << QStringList{u"t_a"_s, u"t_b"_s} << true
            << QStringList() << pendant;
    }
    void tablesDisparues() {
        QFETCH(QStringList, choisies);
        QFETCH(QStringList, disparues);
        QFETCH(bool, pendantCopie);
        QFETCH(QStringList, videes);
        QFETCH(QString, echec);
        connecter(u"super_admin"_s);
        sql(u"DROP TABLE IF EXISTS t_a, t_b"_s);
        sql(u"CREATE TABLE t_a (id INT PRIMARY KEY)"_s);
        sql(u"CREATE TABLE t_b (id INT PRIMARY KEY)"_s);
        sql(u"INSERT INTO t_a VALUES (1)"_s);
        sql(u"INSERT INTO t_b VALUES (1), (2), (3)"_s);
        sql(u"INSERT INTO tarifs (nom) VALUES ('A'), ('B')"_s);
        const auto supprimer = [&] {
            for (const QString &t : disparues)
                sql(u"DROP TABLE "_s + t);
        };
        if (!pendantCopie)
            supprimer();
        QMetaObject::Connection apresCopie;
        const NettoyageService::Vidage fin = finDuVidage([&](NettoyageService::FinVidage fini) {
            service->viderTables(choisies, fini);
            // Once the copy is written, before the emptying reads its tables again.
            if (pendantCopie)
                apresCopie = connect(sauvegarde.get(), &SauvegardeService::changed, this, [&] {
                    if (!sauvegarde->enCours()) {
                        disconnect(apresCopie);
                        supprimer();
                    }
                });
        });
        disconnect(apresCopie);
        sql(u"DROP TABLE IF EXISTS t_a, t_b"_s);
        const bool copie = echec.isEmpty() || pendantCopie;
        QCOMPARE(echecDe(fin.echec), pendantCopie && !echec.isEmpty()
                                         ? echec + QFileInfo(fin.copieSecurite).fileName() + u"."_s
                                         : echec);
        QCOMPARE(comptes(fin), videes);
        QCOMPARE(fin.absentes, disparues);
        QCOMPARE(copies(dossier->filePath(u"backups"_s)).size(), copie ? 1 : 0);
        QCOMPARE(colonne(u"SELECT COUNT(*) FROM tarifs"_s),
                 QStringList{videes.contains(u"tarifs=2"_s) ? u"0"_s : u"2"_s});
    }

    // One cleaning at a time: a second emptying started while the first waits for its copy,
    // on this workstation or another one, is refused at once and copies nothing; once the
    // first has ended, it goes through.
    void deuxVidagesEnsemble_data() {
        QTest::addColumn<bool>("autrePoste");
        QTest::newRow("this workstation") << false;
        QTest::newRow("another workstation") << true;
    }
    void deuxVidagesEnsemble() {
        QFETCH(bool, autrePoste);
        connecter(u"super_admin"_s);
        sql(u"INSERT INTO tarifs (nom) VALUES ('A'), ('B')"_s);
        PosteDeTest poste({.role = u"super_admin"_s});
        EmplacementsSauvegarde e = TestDatabase::emplacementsSauvegarde(dossier->path());
        e.dossierSauvegardes = dossier->filePath(u"backups_poste2"_s);
        SauvegardeService sauvegarde2(&secrets.credentials, poste.db(), poste.auth(), e);
        NettoyageService service2(poste.db(), poste.auth(), sauvegarde2);
        NettoyageService &second = autrePoste ? service2 : *service;

        std::optional<NettoyageService::Vidage> refus;
        bool aussitot = false;
        const NettoyageService::Vidage premier = finDuVidage([&](NettoyageService::FinVidage fini) {
            service->viderTables({u"tarifs"_s}, fini);
            second.viderTables({u"tarifs"_s},
                               [&](const NettoyageService::Vidage &v) { refus = v; });
            aussitot = refus.has_value();
        });
        QVERIFY(aussitot);
        QCOMPARE(echecDe(refus->echec), u"Un nettoyage est déjà en cours."_s);
        QCOMPARE(echecDe(premier.echec), QString());
        QCOMPARE(comptes(premier), QStringList{u"tarifs=2"_s});
        QCOMPARE(copies(dossier->filePath(u"backups"_s)).size() +
                     copies(e.dossierSauvegardes).size(),
                 1);

        const NettoyageService::Vidage ensuite = finDuVidage(
            [&](NettoyageService::FinVidage fini) { second.viderTables({u"tarifs"_s}, fini); });
        QCOMPARE(echecDe(ensuite.echec), QString());
        QCOMPARE(comptes(ensuite), QStringList{u"tarifs=0"_s});
    }

    // The support role is read again in the deletion's transaction, once the copy is written:
    // an account demoted or switched off on another workstation meanwhile empties nothing.
    void roleRelueApresCopie_data() {
        QTest::addColumn<QString>("changement");
        QTest::addColumn<bool>("refuse");
        QTest::newRow("demoted to administrator")
            << u"UPDATE utilisateurs SET role = 'admin' WHERE login = 'moi'"_s << true;
        QTest::newRow("switched off")
            << u"UPDATE utilisateurs SET actif = 0 WHERE login = 'moi'"_s << true;
        QTest::newRow("renamed") << u"UPDATE utilisateurs SET nom = 'Support 2' WHERE login = "
                                    "'moi'"_s
                                 << false;
    }
    void roleRelueApresCopie() {
        QFETCH(QString, changement);
        QFETCH(bool, refuse);
        connecter(u"super_admin"_s);
        sql(u"INSERT INTO tarifs (nom) VALUES ('A'), ('B')"_s);
        const std::unique_ptr<Connexion> poste = DonneesComptoir::autrePoste();
        const NettoyageService::Vidage fin = finDuVidage([&](NettoyageService::FinVidage fini) {
            service->viderTables({u"tarifs"_s}, fini);
            // The role was checked before the copy, which is now being written.
            poste->query(changement);
        });
        QCOMPARE(copies(dossier->filePath(u"backups"_s)).size(), 1);
        QCOMPARE(echecDe(fin.echec),
                 refuse ? u"Le nettoyage des données est réservé au compte de support."_s
                        : QString());
        QCOMPARE(colonne(u"SELECT COUNT(*) FROM tarifs"_s), QStringList{refuse ? u"2"_s : u"0"_s});
    }

    // The service takes the safety copy itself, whoever calls it: the copy, in the backups
    // folder, holds the rows that the emptying then deletes.
    void copieAvantVidage_data() {
        QTest::addColumn<bool>("plusieurs");
        QTest::newRow("one cleanable table") << false;
        QTest::newRow("chosen tables") << true;
    }
    void copieAvantVidage() {
        QFETCH(bool, plusieurs);
        connecter(u"super_admin"_s);
        commande(1, 10, QVariant(), u"Commande Zanzibar"_s);
        QString copie;
        if (plusieurs)
            QCOMPARE(viderTables({u"approvisionnements"_s}, &copie).size(), 1);
        else
            QCOMPARE(viderTable(u"approvisionnements"_s, &copie), 1);
        QCOMPARE(colonne(u"SELECT COUNT(*) FROM approvisionnements"_s), QStringList{u"0"_s});
        QCOMPARE(QFileInfo(copie).absolutePath(), dossier->filePath(u"backups"_s));
        QFile f(copie);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(copie));
        QVERIFY(f.readAll().contains("Commande Zanzibar"));
    }

    // No copy, no emptying: the backups folder cannot be made (a file stands in its way), so
    // nothing is deleted and the refusal says why.
    void copieImpossible_data() {
        QTest::addColumn<bool>("plusieurs");
        QTest::newRow("one cleanable table") << false;
        QTest::newRow("chosen tables") << true;
    }
    void copieImpossible() {
        QFETCH(bool, plusieurs);
        connecter(u"super_admin"_s);
        commande(1, 10, QVariant(), u"Import KORVANEL"_s);
        QFile bouchon(dossier->filePath(u"bouchon"_s));
        QVERIFY(bouchon.open(QIODevice::WriteOnly));
        bouchon.close();
        const QString sauvegardes = dossier->filePath(u"bouchon/backups"_s);
        construire(sauvegardes);
        try {
            if (plusieurs)
                viderTables({u"approvisionnements"_s});
            else
                viderTable(u"approvisionnements"_s);
            QFAIL("emptied without its safety copy");
        } catch (const CopieSecuriteImpossible &e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     u"Sauvegarde de sécurité impossible — vidage annulé par prudence. Raison : "
                     "Dossier de sauvegarde impossible à créer : "_s +
                         sauvegardes);
        }
        QCOMPARE(colonne(u"SELECT COUNT(*) FROM approvisionnements"_s), QStringList{u"1"_s});
        QCOMPARE(colonne(u"SELECT COUNT(*) FROM lignes_approvisionnement"_s), QStringList{u"2"_s});
    }

    void tablesProtegees_data() {
        QTest::addColumn<QString>("table");
        for (const QString &t : NettoyageService::tablesProtegees())
            QTest::newRow(qPrintable(t)) << t;
    }
    void tablesProtegees() {
        QFETCH(QString, table);
        connecter(u"super_admin"_s);
        sql(u"INSERT INTO tarifs (nom) VALUES ('A')"_s);
        QVERIFY_THROWS_EXCEPTION(NettoyageRefuse, viderTables({u"tarifs"_s, table}));
        QCOMPARE(colonne(u"SELECT COUNT(*) FROM tarifs"_s), QStringList{u"1"_s});
        QCOMPARE(colonne(u"SELECT COUNT(*) FROM utilisateurs"_s), QStringList{u"1"_s});
    }

    void viderAnnuleToutSiUneTableRefuse() {
        connecter(u"super_admin"_s);
        sql(u"CREATE TABLE t_parent (id INT PRIMARY KEY) ENGINE=InnoDB"_s);
        sql(u"CREATE TABLE t_enfant (id INT PRIMARY KEY, p INT, FOREIGN KEY (p) REFERENCES "
            "t_parent (id)) ENGINE=InnoDB"_s);
        sql(u"INSERT INTO t_parent VALUES (1)"_s);
        sql(u"INSERT INTO t_enfant VALUES (1, 1)"_s);
        sql(u"INSERT INTO tarifs (nom) VALUES ('A'), ('B')"_s);
        bool echec = false;
        try {
            viderTables({u"tarifs"_s, u"t_parent"_s});
        } catch (const std::exception &) {
            echec = true;
        }
        const QStringList restants = colonne(u"SELECT COUNT(*) FROM tarifs"_s);
        sql(u"DROP TABLE t_enfant"_s);
        sql(u"DROP TABLE t_parent"_s);
        QVERIFY(echec);
        QCOMPARE(restants, QStringList{u"2"_s});
    }

    void listerTables() {
        connecter(u"super_admin"_s);
        const QList<TableInfo> tables = service->listerToutesLesTables();
        QStringList noms;
        for (const TableInfo &t : tables)
            noms << t.nom;
        QVERIFY(noms.contains(u"tarifs"_s));
        QVERIFY(noms.contains(u"db_version"_s));
        QVERIFY(!noms.contains(u"TABLES"_s));
    }
};

QTEST_MAIN(TestNettoyageService)
#include "test_nettoyage_service.moc"
