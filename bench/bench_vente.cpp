// The sale's storage on a real server: 2 000 VenteService::saveVente of three lines with
// packaging for an account customer, against the same statements (the signed-in user's
// right and the rows the sale names read first) sent in the same transactions through the
// MariaDB C client directly. The direct client takes its locks in the program's one order, as
// a fair floor must: the customer's holdings are made, locked and moved in one upsert right
// after the account, before the products.
// Run through scripts/bench, which starts a private server.
#include "client_direct.h"
#include "services/acces/auth_service.h"
#include "services/base/database_service.h"
#include "services/ventes/vente_service.h"
#include "support/donnees_comptoir.h"
#include "support/donnees_test.h"
#include "support/session_test.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <cstdio>
#include <mysql.h>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;
using namespace DonneesComptoir;

namespace {

// The row ids created in main, held as long long so ll() can bind them directly; the service side
// takes int, hence the casts in vente().
struct Ids {
    long long caisse = 0, vendeur = 0, client = 0;
    long long produits[3] = {0, 0, 0};
    long long emballages[2] = {0, 0};
};

// The sale the service stores: 3 lines, one packaging type partly returned and one only
// delivered, a deposit, paid in cash with the change kept on the account.
NouvelleVente vente(const Ids &ids) {
    // With lines of 4 × 650, 2 × 700 and 6 × 300 the goods come to 5800, and with the 800 deposit
    // to 6600, the cash amount set below; vendre repeats these figures as literals.
    NouvelleVente v;
    v.caisseId = static_cast<int>(ids.caisse);
    v.clientId = static_cast<int>(ids.client);
    v.lignes = {ligneVente(static_cast<int>(ids.produits[0]), u"Castel"_s, 4, 650),
                ligneVente(static_cast<int>(ids.produits[1]), u"Flag"_s, 2, 700),
                ligneVente(static_cast<int>(ids.produits[2]), u"Eau"_s, 6, 300)};
    // Delivered then returned: 6 and 4 leave the customer holding 2 of the first type, and 6 and 0
    // leave 6 of the second.
    v.emballages = {emballageVendu(static_cast<int>(ids.emballages[0]), 6, 4),
                    emballageVendu(static_cast<int>(ids.emballages[1]), 6, 0)};
    v.consignation = 800;
    v.montantPaye = 7000;
    v.montantEspeces = 6600;
    v.versCompte = 200;
    return v;
}

// The same statements through the C client, prepared once, values bound, results read
// back as text: what the service's layer does, without the layer.
struct Direct : ClientDirect {
    // Each handle is prepared once by the constructor and re-executed for every sale; the
    // declaration order is not the order in which vendre sends them.
    MYSQL_STMT *droit, *references, *verrou, *compte, *detenus, *folio, *produit, *types, *stock,
        *ligne, *sortie, *journal, *emb, *vides, *solde, *paiement;

    explicit Direct(const ParametresConnexion &p) : ClientDirect(p) {
        droit = prepare("SELECT role, permissions, actif FROM utilisateurs WHERE id = ?");
        // The tag column tells which table each id came from; vendre discards the result, so the
        // read is sent only so that both sides issue it.
        references = prepare("SELECT 0 AS t, id FROM tarifs WHERE id IN (?, ?, ?) UNION ALL "
                             "SELECT 1 AS t, id FROM emballages WHERE id IN (?, ?) UNION ALL "
                             "SELECT 2 AS t, id FROM clients WHERE id IN (?) UNION ALL "
                             "SELECT 8 AS t, id FROM caisses WHERE id IN (?)");
        // lire answers empty for no row or for a NULL verrouillee_par, so only a filled column
        // stops the sale.
        verrou = prepare("SELECT verrouillee_par FROM caisses WHERE id = ? LOCK IN SHARE MODE");
        compte = prepare("SELECT id FROM clients WHERE id = ? FOR UPDATE");
        // One upsert per sale covers both types: a new customer and type pair is inserted, and an
        // existing one has the remainder added to its quantity.
        detenus = prepare("INSERT INTO client_emballages (client_id, emballage_id, quantite) "
                          "VALUES (?, ?, ?), (?, ?, ?) ON DUPLICATE KEY UPDATE quantite = "
                          "quantite + VALUES(quantite)");
        folio = prepare("INSERT INTO folios (client_id, client_affinite_id, client_nom_cache, "
                        "client_tel_cache, cree_par, caisse_id, statut, montant_total, remise, "
                        "montant_paye, mode_paiement, consignation, vers_compte, solde_utilise, "
                        "dette_reglee, montant_especes, montant_mobile, montant_carte, "
                        "montant_virement, montant_cheque, date_fermeture) VALUES (?, ?, ?, ?, "
                        "?, ?, 'ferme', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NOW())");
        // ORDER BY id, together with the ids sorted in vendre, makes the product locks fall in
        // ascending id order.
        produit = prepare("SELECT id, nom, reference, unite, emballage_id, stock_actuel, "
                          "vente_a_decouvert FROM tarifs WHERE id IN (?, ?, ?) ORDER BY id FOR "
                          "UPDATE");
        types = prepare("SELECT id, nom, valeur, actif, type, livrable FROM emballages WHERE id "
                        "IN (?, ?) LOCK IN SHARE MODE");
        stock = prepare("SELECT stock_actuel FROM tarifs WHERE id = ? FOR UPDATE");
        ligne = prepare("INSERT INTO folio_lignes (folio_id, boisson_id, type, description, "
                        "quantite, prix_unitaire, montant) VALUES (?, ?, 'boisson', ?, ?, ?, ?)");
        sortie = prepare("UPDATE tarifs SET stock_actuel = stock_actuel + ? WHERE id = ?");
        journal = prepare("INSERT INTO mouvements_stock (boisson_id, type_mouvement, quantite, "
                          "prix_unitaire, montant, stock_avant, stock_apres, motif, reference, "
                          "created_by, retrait_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        emb = prepare("INSERT INTO folio_emballages (folio_id, emballage_id, qte_livree, "
                      "qte_rendue) VALUES (?, ?, ?, ?)");
        vides = prepare("INSERT INTO stock_emballages (emballage_id, qte_magasin, qte_affinite) "
                        "VALUES (?, ?, 0) ON DUPLICATE KEY UPDATE qte_magasin = qte_magasin + "
                        "VALUES(qte_magasin)");
        solde = prepare("UPDATE clients SET solde = solde + ?, consigne = consigne + ? "
                        "WHERE id = ?");
        paiement = prepare("INSERT INTO paiements (folio_id, montant, montant_paye, "
                           "mode_reglement) VALUES (?, ?, ?, ?)");
    }

    // The bound pointers address the caller's locals, which stay alive through the execute; any
    // bind or execute error ends the process through die.
    static void executer(MYSQL_STMT *s, std::vector<MYSQL_BIND> p) {
        if (mysql_stmt_bind_param(s, p.data()) || mysql_stmt_execute(s))
            die("execute", mysql_stmt_error(s));
    }

    // The first column of the first row, as text (every column of the row is bound).
    static std::string lire(MYSQL_STMT *s, std::vector<MYSQL_BIND> p) {
        executer(s, std::move(p));
        const unsigned colonnes = mysql_stmt_field_count(s);
        // Every column is bound as text into 128 bytes; a longer value fetches as
        // MYSQL_DATA_TRUNCATED with its full length in lens, so a 200-byte value copies only 128.
        std::vector<std::array<char, 128>> bufs(colonnes);
        std::vector<unsigned long> lens(colonnes, 0);
        std::vector<my_bool> nuls(colonnes, 0);
        std::vector<MYSQL_BIND> r(colonnes);
        for (unsigned i = 0; i < colonnes; ++i) {
            r[i] = MYSQL_BIND{};
            r[i].buffer_type = MYSQL_TYPE_STRING;
            r[i].buffer = bufs[i].data();
            r[i].buffer_length = bufs[i].size();
            r[i].length = &lens[i];
            r[i].is_null = &nuls[i];
        }
        // The whole result is stored client-side and then freed after one fetch, which discards
        // any further rows so the statement can be executed again.
        mysql_stmt_store_result(s);
        mysql_stmt_bind_result(s, r.data());
        std::string out;
        const int lu = mysql_stmt_fetch(s);
        // No row, a NULL first column or a statement without columns all give an empty string,
        // which callers read as absent.
        if ((lu == 0 || lu == MYSQL_DATA_TRUNCATED) && colonnes > 0 && !nuls[0])
            out.assign(bufs[0].data(), std::min<unsigned long>(lens[0], bufs[0].size()));
        mysql_stmt_free_result(s);
        return out;
    }

    void vendre(const Ids &ids, const NouvelleVente &v) {
        debutTransaction();
        long long caisse = ids.caisse, client = ids.client, user = ids.vendeur;
        if (lire(droit, {ll(&user)}).empty())
            die("droit", "no user");
        long long p0 = ids.produits[0], p1 = ids.produits[1], p2 = ids.produits[2],
                  e0 = ids.emballages[0], e1 = ids.emballages[1];
        // Ids are bound in the statement's placeholder order: three products, two packaging types,
        // the customer, the register.
        lire(references, {ll(&p0), ll(&p1), ll(&p2), ll(&e0), ll(&e1), ll(&client), ll(&caisse)});
        if (!lire(verrou, {ll(&caisse)}).empty())
            die("verrou", "register locked");
        // The account row is locked here, before the holdings upsert and the product locks that
        // follow it.
        if (lire(compte, {ll(&client)}).empty())
            die("compte", "no customer");
        // The sale's two packaging types, each delivered minus returned.
        double reste0 = v.emballages[0].qteLivree - v.emballages[0].qteRendue,
               reste1 = v.emballages[1].qteLivree - v.emballages[1].qteRendue;
        // With the sale from vente(), reste0 is 6 − 4 = 2 and reste1 is 6 − 0 = 6.
        executer(detenus, {ll(&client), ll(&e0), dbl(&reste0), ll(&client), ll(&e1), dbl(&reste1)});
        long long tries[3] = {ids.produits[0], ids.produits[1], ids.produits[2]};
        std::sort(tries, tries + 3);
        lire(produit, {ll(&tries[0]), ll(&tries[1]), ll(&tries[2])});
        lire(types, {ll(&e0), ll(&e1)});
        // These literals mirror vente(): 5800 of goods plus the 800 deposit gives 6600, paid 7000
        // with 6600 in cash and 200 to the account; changing the sale means changing them too.
        double total = 5800 + 800, remise = 0, paye = 7000, consig = 800, vc = 200, zero = 0,
               esp = 6600;
        // The three nul() fill the affinity customer id and the cached name and phone; the four
        // zeros after esp are the mobile, card, transfer and cheque amounts.
        executer(folio, {ll(&client), nul(), nul(), nul(), ll(&user), ll(&caisse), dbl(&total),
                         dbl(&remise), dbl(&paye), str("cash"), dbl(&consig), dbl(&vc), dbl(&zero),
                         dbl(&zero), dbl(&esp), dbl(&zero), dbl(&zero), dbl(&zero), dbl(&zero)});
        // The folio's new id links its lines, packaging rows and payment, and forms the stock
        // movement reference, for example F#42.
        long long fid = static_cast<long long>(mysql_stmt_insert_id(folio));
        const std::string ref = "F#" + std::to_string(fid);
        for (const LigneVente &l : v.lignes) {
            long long pid = l.produit.id;
            double q = l.quantite, pu = l.prixUnitaire, mt = q * pu;
            // The UTF-8 bytes live in nom until the end of the iteration, so the pointer that
            // str() binds stays valid through the execute.
            const QByteArray nom = l.produit.nom.toUtf8();
            executer(ligne,
                     {ll(&fid), ll(&pid), str(nom.constData()), dbl(&q), dbl(&pu), dbl(&mt)});
            // The locking read gives the stock as text; with 1000000 in stock and 4 sold, avant is
            // 1000000 and apres is 999996.
            double avant = std::atof(lire(stock, {ll(&pid)}).c_str()), apres = avant - q;
            // sortie adds its first value to the stock, so the quantity is bound negated.
            double delta = -q;
            executer(sortie, {dbl(&delta), ll(&pid)});
            executer(journal, {ll(&pid), str("sortie"), dbl(&q), nul(), nul(), dbl(&avant),
                               dbl(&apres), str("Vente"), str(ref.c_str()), ll(&user), nul()});
        }
        for (const VenteEmballage &e : v.emballages) {
            long long eid = e.emballage.id;
            double liv = e.qteLivree, ren = e.qteRendue;
            executer(emb, {ll(&fid), ll(&eid), dbl(&liv), dbl(&ren)});
            // Only returned empties go back to the shop's stock: the first type's 4 make one
            // upsert per sale, and the second type makes none.
            if (ren > 0)
                executer(vides, {ll(&eid), dbl(&ren)});
        }
        // The balance drops by the 200 put to the account, bound as −200, and the deposit total
        // rises by 800.
        double ds = -vc;
        executer(solde, {dbl(&ds), dbl(&consig), ll(&client)});
        executer(paiement, {ll(&fid), dbl(&total), dbl(&paye), str("cash")});
        exec("COMMIT");
    }
};

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // alterner runs n / 10 calls in each of its ten rounds, so 2005 runs 2000 calls; a non-numeric
    // argument gives 0.
    const int ventes = argc > 1 ? std::atoi(argv[1]) : 2000;
    TestDatabase::preparer(u"bench_vente"_s);
    DatabaseService &db = TestDatabase::service();
    AuthService auth(db);
    VenteService service(db, auth);
    Ids ids;
    ids.caisse = DonneesTest::caisse({.nom = u"Comptoir"_s});
    // The sale is made in the name of the cashier signed in, whose right it reads.
    ids.vendeur = SessionTest::ouvrir(
        auth, {.nom = u"Koffi"_s, .role = u"caissier"_s, .caisseId = static_cast<int>(ids.caisse)});
    ids.client = DonneesTest::client({.nom = u"Awa"_s});
    ids.emballages[0] = DonneesTest::emballage({.nom = u"Casier"_s, .valeur = 100});
    ids.emballages[1] = DonneesTest::emballage({.nom = u"Bouteille"_s, .valeur = 50});
    // A stock of 1e6 outlasts the run: 2000 sales on each side take at most 6 × 4000 = 24000 units
    // of Eau.
    ids.produits[0] = DonneesTest::produit(
        {.nom = u"Castel"_s, .stock = 1e6, .emballageId = static_cast<int>(ids.emballages[0])});
    ids.produits[1] = DonneesTest::produit(
        {.nom = u"Flag"_s, .stock = 1e6, .emballageId = static_cast<int>(ids.emballages[0])});
    ids.produits[2] = DonneesTest::produit(
        {.nom = u"Eau"_s, .stock = 1e6, .emballageId = static_cast<int>(ids.emballages[1])});
    const NouvelleVente v = vente(ids);
    Direct direct(TestDatabase::parametres());

    // Both lambdas ignore the call index, so every call on either side stores the same sale.
    const auto [svc, dir] = alterner(
        ventes,
        [&](int) {
            if (!service.saveVente(v))
                die("saveVente", "failed");
        },
        [&](int) { direct.vendre(ids, v); });
    // The ratio is service time over direct time: 2.4 s against 2.0 s gives 1.2, right at the
    // target.
    std::printf("saveVente x%d (3 lines, packaging): VenteService %.3f s, C client %.3f s, "
                "ratio %.3f (target <= 1.2)\n",
                ventes, svc, dir, svc / dir);
    return 0;
}
