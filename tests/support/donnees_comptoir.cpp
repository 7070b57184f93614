/*
 * Builds sale lines and packaging rows as the screens hand them over, reads single values through
 * the shared test database service, closes a register through CaisseService, and opens a second
 * independent connection. A refused register closing or a failed connection stops the program with
 * qFatal.
 */
#include "donnees_comptoir.h"

#include "services/base/database_service.h"
#include "services/caisse/caisse_service.h"
#include "test_database.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace DonneesComptoir {

LigneVente ligneVente(int produitId, const QString &nom, double quantite, double prix) {
    LigneVente l;
    l.produit.id = produitId;
    l.produit.nom = nom;
    // The product's packaging is read from tarifs now, so a later change to the product does not
    // change the line.
    l.produit.emballageId = RowReader::intOrNone(
        TestDatabase::service()
            .query(u"SELECT emballage_id FROM tarifs WHERE id = :id"_s, {{u"id"_s, produitId}})
            .rows.value(0),
        u"emballage_id"_s);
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
    const QueryResult r = TestDatabase::service().query(sql, valeurs);
    // Answers a null QVariant when there is no row; reel and compter convert whatever comes back.
    return r.isEmpty() ? QVariant() : r.first().first();
}

double reel(const QString &sql, const QVariantMap &valeurs) {
    return RowReader::real(valeur(sql, valeurs));
}

// The table name is joined into the statement as given.
int compter(const QString &table) {
    return static_cast<int>(RowReader::integer(valeur(u"SELECT COUNT(*) FROM "_s + table)));
}

int fermerCaisse(CaisseService &caisse, int caisseId, const QString &nom) {
    // The register is blocked first, then its closing figures are read and stored.
    if (!caisse.bloquerCaisse(caisseId).success)
        qFatal("caisse non bloquée");
    const CaisseArretData d = *caisse.getCaisseArret(caisseId);
    // The figures computed by the service are passed back unchanged, with zero for every count.
    const Resultat r = caisse.fermerCaisseArret(caisseId, nom, d, 0, 0, 0, 0, {});
    if (!r.success)
        qFatal("arrêt non enregistré : %s", qPrintable(r.message));
    // The closing just stored is taken to be the one with the highest id.
    return valeur(u"SELECT MAX(id) FROM caisses_arrets"_s).toInt();
}

std::unique_ptr<Connexion> autrePoste() {
    // Uses the test parameters on a connection separate from the shared service, so its
    // transactions and locks are its own.
    auto cx = std::make_unique<Connexion>(TestDatabase::parametres());
    const QString erreur = cx->ouvrir();
    if (!erreur.isEmpty())
        qFatal("second connection: %s", qPrintable(erreur));
    return cx;
}

} // namespace DonneesComptoir
