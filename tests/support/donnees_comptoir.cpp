#include "donnees_comptoir.h"

#include "services/database_service.h"
#include "test_database.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace DonneesComptoir {

namespace {

int inserer(const QString &sql, const QVariantMap &valeurs) {
    return static_cast<int>(DatabaseService::instance().query(sql, valeurs).lastInsertId);
}

} // namespace

int utilisateur(const QString &nom, const QString &role) {
    return inserer(u"INSERT INTO utilisateurs (nom, prenom, login, mot_de_passe, role) "
                   "VALUES (:nom, '', :login, 'x', :role)"_s,
                   {{u"nom"_s, nom}, {u"login"_s, nom.toLower()}, {u"role"_s, role}});
}

int caisse(const QString &nom) {
    return inserer(u"INSERT INTO caisses (nom) VALUES (:nom)"_s, {{u"nom"_s, nom}});
}

int emballage(const QString &nom, double valeur) {
    return inserer(u"INSERT INTO emballages (nom, valeur) VALUES (:nom, :v)"_s,
                   {{u"nom"_s, nom}, {u"v"_s, valeur}});
}

int produit(const QString &nom, double stock, std::optional<int> emballageId) {
    return inserer(u"INSERT INTO tarifs (nom, stock_actuel, pv_standard, emballage_id) "
                   "VALUES (:nom, :stock, 500, :emb)"_s,
                   {{u"nom"_s, nom},
                    {u"stock"_s, stock},
                    {u"emb"_s, emballageId ? QVariant(*emballageId) : QVariant()}});
}

int client(const QString &nom, double solde, double consigne) {
    return inserer(u"INSERT INTO clients (nom, solde, consigne) VALUES (:nom, :s, :c)"_s,
                   {{u"nom"_s, nom}, {u"s"_s, solde}, {u"c"_s, consigne}});
}

int affinite(const QString &nom, double solde, double consigne) {
    return inserer(u"INSERT INTO clients_affinite (nom, solde, consigne) VALUES (:nom, :s, :c)"_s,
                   {{u"nom"_s, nom}, {u"s"_s, solde}, {u"c"_s, consigne}});
}

LigneVente ligneVente(int produitId, const QString &nom, double quantite, double prix) {
    LigneVente l;
    l.produit.id = produitId;
    l.produit.nom = nom;
    l.quantite = quantite;
    l.prixUnitaire = prix;
    return l;
}

VenteEmballage emballageVendu(int emballageId, double livree, double rendue) {
    VenteEmballage e;
    e.emballage.id = emballageId;
    e.qteLivree = livree;
    e.qteRendue = rendue;
    return e;
}

QVariant valeur(const QString &sql, const QVariantMap &valeurs) {
    const QueryResult r = DatabaseService::instance().query(sql, valeurs);
    return r.isEmpty() ? QVariant() : r.first().first();
}

double reel(const QString &sql, const QVariantMap &valeurs) {
    return RowReader::real(valeur(sql, valeurs));
}

int compter(const QString &table) {
    return static_cast<int>(RowReader::integer(valeur(u"SELECT COUNT(*) FROM "_s + table)));
}

std::unique_ptr<Connexion> autrePoste() {
    auto cx = std::make_unique<Connexion>(TestDatabase::parametres());
    const QString erreur = cx->ouvrir();
    if (!erreur.isEmpty())
        qFatal("second connection: %s", qPrintable(erreur));
    return cx;
}

} // namespace DonneesComptoir
