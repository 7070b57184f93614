/*
 * Writes test rows straight into the test database through TestDatabase::service() and reads two
 * records back the way the application's pages load them. Every insert goes through inserer, which
 * runs one statement with named parameters and answers the new row's auto-increment id. Optional
 * fields pass through ouNul, so an empty optional binds SQL NULL. vente chains its inserts, using
 * the folio id it gets first as the foreign key of each line. produitCharge and commandeChargee
 * only query, and build model objects with fromJson.
 */
#include "donnees_test.h"
#include "test_database.h"

#include "services/base/database_service.h"

#include <QUuid>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

// The id comes from the result's lastInsertId narrowed to int; callers use it as the key of later
// rows.
int inserer(const QString &sql, const QVariantMap &valeurs) {
    return static_cast<int>(TestDatabase::service().query(sql, valeurs).lastInsertId);
}

// A set optional binds its value and an empty one binds a null QVariant, which the statement
// stores as NULL.
template <typename T> QVariant ouNul(const std::optional<T> &v) {
    return v ? QVariant::fromValue(*v) : QVariant();
}

} // namespace

namespace DonneesTest {

int produit(const ProduitTest &p) {
    // Booleans are bound as 1 or 0, as in every insert below.
    return inserer(u"INSERT INTO tarifs (nom, categorie, unite, stock_actuel, stock_minimum, "
                   "prix_achat, pv_standard, emballage_id, actif) VALUES (:nom, :cat, :unite, "
                   ":stock, :min, :pa, :pv, :emb, :actif)"_s,
                   {{u"nom"_s, p.nom},
                    {u"cat"_s, ouNul(p.categorie)},
                    {u"unite"_s, ouNul(p.unite)},
                    {u"stock"_s, p.stock},
                    {u"min"_s, p.stockMinimum},
                    {u"pa"_s, p.prixAchat},
                    {u"pv"_s, p.pvStandard},
                    {u"emb"_s, ouNul(p.emballageId)},
                    {u"actif"_s, p.actif ? 1 : 0}});
}

int emballage(const EmballageTest &e) {
    return inserer(u"INSERT INTO emballages (nom, type, valeur, actif, livrable) "
                   "VALUES (:nom, :type, :valeur, :actif, :livrable)"_s,
                   {{u"nom"_s, e.nom},
                    {u"type"_s, e.type},
                    {u"valeur"_s, e.valeur},
                    {u"actif"_s, e.actif ? 1 : 0},
                    {u"livrable"_s, e.livrable ? 1 : 0}});
}

int utilisateur(const UtilisateurTest &u) {
    // With no login given, a fresh UUID in its 32-hex-digit form is cut to its first 12
    // characters, giving user_ followed by 12 hex digits, so each default user gets its own login.
    const QString login = u.login.isEmpty()
                              ? u"user_"_s + QUuid::createUuid().toString(QUuid::Id128).left(12)
                              : u.login;
    return inserer(
        u"INSERT INTO utilisateurs (login, nom, prenom, role, mot_de_passe, permissions, "
        "caisse_id, actif, changement_mdp_requis) VALUES (:login, :nom, :prenom, :role, :mdp, "
        ":perm, :caisse, :actif, :changer)"_s,
        {{u"login"_s, login},
         {u"nom"_s, u.nom},
         {u"prenom"_s, u.prenom},
         {u"role"_s, u.role},
         {u"mdp"_s, u.hashMotDePasse},
         {u"perm"_s, ouNul(u.permissions)},
         {u"caisse"_s, ouNul(u.caisseId)},
         {u"actif"_s, u.actif ? 1 : 0},
         {u"changer"_s, u.changementMdpRequis ? 1 : 0}});
}

int caisse(const CaisseTest &c) {
    return inserer(u"INSERT INTO caisses (nom, actif) VALUES (:nom, :actif)"_s,
                   {{u"nom"_s, c.nom}, {u"actif"_s, c.actif ? 1 : 0}});
}

int fournisseur(const FournisseurTest &f) {
    return inserer(u"INSERT INTO fournisseurs (nom, solde_credit, actif) VALUES (:nom, :solde, "
                   ":actif)"_s,
                   {{u"nom"_s, f.nom}, {u"solde"_s, f.solde}, {u"actif"_s, f.actif ? 1 : 0}});
}

int client(const CompteTest &c) {
    return inserer(u"INSERT INTO clients (nom, solde, consigne) VALUES (:nom, :s, :c)"_s,
                   {{u"nom"_s, c.nom}, {u"s"_s, c.solde}, {u"c"_s, c.consigne}});
}

int affinite(const CompteTest &a) {
    return inserer(u"INSERT INTO clients_affinite (nom, solde, consigne) VALUES (:nom, :s, :c)"_s,
                   {{u"nom"_s, a.nom}, {u"s"_s, a.solde}, {u"c"_s, a.consigne}});
}

int vente(const QString &quand, const QList<LigneVenteTest> &lignes, const QString &statut) {
    // The folio is inserted first because its id is the folio_id of every line.
    const int folio = inserer(u"INSERT INTO folios (statut, created_at) VALUES (:s, :t)"_s,
                              {{u"s"_s, statut}, {u"t"_s, quand}});
    // Each line's montant is computed here as quantite × prix, e.g. 3 × 1.5 gives 4.5; an empty
    // list leaves a folio with no lines.
    for (const LigneVenteTest &l : lignes)
        inserer(u"INSERT INTO folio_lignes (folio_id, boisson_id, quantite, prix_unitaire, "
                "montant) VALUES (:f, :p, :q, :pu, :m)"_s,
                {{u"f"_s, folio},
                 {u"p"_s, l.produitId},
                 {u"q"_s, l.quantite},
                 {u"pu"_s, l.prix},
                 {u"m"_s, l.quantite * l.prix}});
    return folio;
}

StockProduit produitCharge(int id) {
    const QueryResult r =
        TestDatabase::service().query(u"SELECT * FROM tarifs WHERE id = :id"_s, {{u"id"_s, id}});
    // With no row for id, a default-constructed StockProduit carrying only that id is answered, as
    // for a product never stored or since removed.
    if (!r.isEmpty())
        return StockProduit::fromJson(r.first());
    StockProduit jamaisStocke;
    jamaisStocke.id = id;
    return jamaisStocke;
}

StockAppro commandeChargee(int id) {
    DatabaseService &db = TestDatabase::service();
    const QVariantMap cle{{u"id"_s, id}};
    const QueryResult a = db.query(u"SELECT * FROM approvisionnements WHERE id = :id"_s, cle);
    // A missing order still yields a row holding its id, so the lines and the paid amount are
    // added onto it either way.
    Row row = a.isEmpty() ? Row{{u"id"_s, id}} : a.first();
    QVariantList lignes;
    // Lines come in id order; the LEFT JOIN keeps lines whose product row is gone and gives them
    // an empty produit_nom.
    for (const Row &l : db.query(u"SELECT l.*, COALESCE(t.nom, '') AS produit_nom "
                                 "FROM lignes_approvisionnement l "
                                 "LEFT JOIN tarifs t ON t.id = l.boisson_id "
                                 "WHERE l.appro_id = :id ORDER BY l.id"_s,
                                 cle)
                            .rows)
        lignes.append(l);
    row.insert(u"lignes"_s, lignes);
    // Payments are matched through ref_source 'APPRO-' plus the id (e.g. 'APPRO-7' for order 7);
    // with none, COALESCE makes the sum 0, so first() always has a row.
    row.insert(u"montant_paye"_s,
               db.query(u"SELECT COALESCE(SUM(montant), 0) AS paye FROM fournisseur_transactions "
                        "WHERE ref_source = CONCAT('APPRO-', :id) AND type = 'paiement'"_s,
                        cle)
                   .first()
                   .value(u"paye"_s));
    // fromJson sees the order row with lignes and montant_paye already merged in.
    return StockAppro::fromJson(row);
}

} // namespace DonneesTest
