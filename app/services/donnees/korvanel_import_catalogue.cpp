// The catalogue and account phases of the legacy migration: packaging types with the shop's
// packaging stock, products, customers, partner accounts, suppliers, banks and accounts.
// Existing names are kept as they are, except an account a later phase had to create from
// its name alone, which its own row fills in; packaging held and packaging stock are set
// again, but for the counts this program has moved since an import set them (CasiersImportes).
#include "services/donnees/korvanel_import_service.h"

#include "services/base/connexion.h"
#include "services/comptes/comptes_tiers.h"
#include "services/donnees/casiers_importes.h"

using namespace Qt::StringLiterals;

namespace {

const QStringList kTailles{u"12"_s, u"16"_s, u"24"_s, u"Libs"_s};

QString nomEmballage(const QString &taille) {
    return u"Emballage "_s + taille;
}

// "Non fourni" was the legacy program's way of leaving a contact empty.
QString contact(const QVariantMap &ligne, const QString &cle) {
    const QString t = KorvanelImportService::_str(ligne.value(cle));
    return t.toLower() == u"non fourni"_s ? QString() : t;
}

std::optional<int> idTrouve(Connexion &cx, const QString &sql, const QString &nom) {
    const QueryResult r = cx.query(sql, {{u"nom"_s, nom}});
    if (r.isEmpty())
        return std::nullopt;
    return r.first().value(u"id"_s).toInt();
}

// An account table whose rows a later phase may have created from a name alone.
struct TableComptes {
    QString table;
    // SQL: the row still holds only what the name-only insert left, and nothing held.
    QString intact;
    // SQL: the SET list that fills it from its legacy row.
    QString remplir;
};

const TableComptes kClients{
    u"clients"_s,
    u"solde = 0 AND consigne = 0 AND prenom = '' AND IFNULL(telephone, '') = '' AND "
    "IFNULL(adresse, '') = '' AND IFNULL(type_client, 'standard') = 'standard' AND "
    "IFNULL(actif, 1) = 1 AND updated_at IS NULL AND NOT EXISTS (SELECT 1 FROM "
    "client_emballages d WHERE d.client_id = clients.id AND d.quantite <> 0)"_s,
    u"telephone = :tel, adresse = :adresse, solde = :solde, type_client = :type, "
    "consigne = :consigne"_s};

const TableComptes kFournisseurs{
    u"fournisseurs"_s,
    u"solde_credit = 0 AND IFNULL(contact, '') = '' AND IFNULL(telephone, '') = '' AND "
    "IFNULL(email, '') = '' AND IFNULL(adresse, '') = '' AND IFNULL(notes, '') = '' AND "
    "actif = 1 AND NOT EXISTS (SELECT 1 FROM fournisseur_emballages d WHERE "
    "d.fournisseur_id = fournisseurs.id AND (d.qte_envoyees <> 0 OR d.qte_retournees <> 0))"_s,
    u"contact = :contact, adresse = :adresse, solde_credit = :solde"_s};

// What the legacy row of an existing account comes to. An account that the import made from
// its name alone on an earlier run, untouched since, is filled from the row; one a user has
// changed since is left as it is and named; any other account keeps its data.
ParcoursImport::Compte existant(Connexion &cx, const TableComptes &t, int id, const QString &nom,
                                QVariantMap valeurs) {
    // The account's row lock comes first in the lock order: an edit from another
    // workstation waits for this row, or has already landed and shows here.
    const QueryResult r =
        cx.query(u"SELECT import_a_completer AS marque, ("_s + t.intact + u") AS intact FROM "_s +
                     t.table + u" WHERE id = :id FOR UPDATE"_s,
                 {{u"id"_s, id}});
    if (r.isEmpty() || r.first().value(u"marque"_s).toInt() != 1)
        return {0, 1};
    if (r.first().value(u"intact"_s).toInt() != 1)
        return {0, 1, {}, nom + u" : modifié depuis sa création par l'import, laissé tel quel"_s};
    valeurs.insert(u"id"_s, id);
    cx.query(u"UPDATE "_s + t.table + u" SET "_s + t.remplir +
                 u", import_a_completer = 0 WHERE id = :id"_s,
             valeurs);
    return {0, 0, nom};
}

} // namespace

ParcoursImport::Compte KorvanelImportService::_upsertStockEmballage(Connexion &cx, int id,
                                                                    const QString &nom,
                                                                    double quantite) {
    const CasiersImportes::Stock s = CasiersImportes::magasin(cx, {id, nom, quantite});
    switch (s.issue) {
    case CasiersImportes::Issue::Cree:
    case CasiersImportes::Issue::Remis:
        return {1, 0};
    case CasiersImportes::Issue::Laisse:
        return {0, 1, {}, s.ligne};
    case CasiersImportes::Issue::Pareil:
        break;
    }
    // A stock already as the legacy base holds it is nothing new taken.
    return {0, 1};
}

std::optional<int> KorvanelImportService::_emballageIdDepuisTaille(Connexion &cx,
                                                                   const QString &taille) {
    const QString t = taille.trimmed();
    if (t == u"12"_s || t == u"16"_s || t == u"24"_s)
        return _obtenirOuCreerEmballage(cx, nomEmballage(t), 0);
    return std::nullopt;
}

ImportResult KorvanelImportService::_importerEmballages(const QVariant &emballage,
                                                        const QVariant &valeurEmb) {
    const QVariantMap stock = emballage.toMap();
    const QVariantMap valeurs = valeurEmb.toMap();
    ImportResult r;
    for (const QString &taille : {u"12"_s, u"16"_s, u"24"_s})
        _parcours.ligne(r, nomEmballage(taille), [&](Connexion &cx) {
            const int id = _obtenirOuCreerEmballage(cx, nomEmballage(taille),
                                                    _dbl(valeurs, u"Valeur"_s + taille));
            return _upsertStockEmballage(cx, id, nomEmballage(taille),
                                         _dbl(stock, u"Emb"_s + taille));
        });
    _parcours.ligne(r, u"Plastique"_s, [&](Connexion &cx) {
        const double p = _dbl(stock, u"Plast"_s);
        if (p == 0)
            return Compte{0, 1};
        return _upsertStockEmballage(cx, _obtenirOuCreerEmballage(cx, u"Plastique"_s, 0),
                                     u"Plastique"_s, p);
    });
    return r;
}

ImportResult KorvanelImportService::_importerProduits(const QVariantList &lignes) {
    return _parcours.phase(
        u"Produits"_s, lignes, _colonne(u"Désignation"_s),
        [&](Connexion &cx, const QVariantMap &l, const QString &nom, int) {
            if (nom.isEmpty() ||
                idTrouve(cx, u"SELECT id FROM tarifs WHERE nom = :nom LIMIT 1"_s, nom))
                return Compte{0, 1};
            const std::optional<int> emb = _emballageIdDepuisTaille(cx, _str(l.value(u"N_Emb"_s)));
            // The legacy shop and store room are one stock here; it is the starting stock,
            // not a movement.
            cx.query(u"INSERT INTO tarifs (nom, prix_achat, pv_standard, pv_special1, "
                     "pv_special2, pv_special3, stock_actuel, emballage_id, actif) VALUES (:nom, "
                     ":pa, :pv, :pv1, :pv2, :pv3, :stock, :emb, 1)"_s,
                     {{u"nom"_s, nom},
                      {u"pa"_s, _dbl(l, u"Prix_Achat"_s)},
                      {u"pv"_s, _dbl(l, u"Prix_unitaire"_s)},
                      {u"pv1"_s, _dbl(l, u"Prix_unitaire1"_s)},
                      {u"pv2"_s, _dbl(l, u"Prix_unitaire2"_s)},
                      {u"pv3"_s, _dbl(l, u"Prix_unitaire3"_s)},
                      {u"stock"_s, _dbl(l, u"Qté_Boutique"_s) + _dbl(l, u"Qté_Magasin"_s)},
                      {u"emb"_s, emb ? QVariant(*emb) : QVariant()}});
            return Compte{1, 0};
        });
}

QString KorvanelImportService::_importerEmballagesClient(Connexion &cx, int compteId,
                                                         const QVariantMap &ligne,
                                                         TypeCompte type) {
    QList<CasiersImportes::Casier> casiers;
    for (const QString &taille : kTailles) {
        const double qte = _dbl(ligne, u"Emballage"_s + taille);
        if (qte == 0)
            continue;
        casiers.append(
            {_obtenirOuCreerEmballage(cx, nomEmballage(taille), 0), nomEmballage(taille), qte});
    }
    return CasiersImportes::ligne(_str(ligne.value(u"NomClient"_s)),
                                  CasiersImportes::detentions(cx, type, compteId, casiers));
}

ImportResult KorvanelImportService::_importerClients(const QVariantList &lignes) {
    return _parcours.phase(
        u"Clients"_s, lignes, _colonne(u"NomClient"_s),
        [&](Connexion &cx, const QVariantMap &l, const QString &nom, int) {
            if (nom.isEmpty())
                return Compte{0, 1};
            const QVariantMap valeurs{{u"nom"_s, nom},
                                      {u"tel"_s, contact(l, u"Contact"_s)},
                                      {u"adresse"_s, _str(l.value(u"Adresse"_s))},
                                      {u"solde"_s, _dbl(l, u"Crédit"_s)},
                                      {u"type"_s, _normaliserTypeClient(l.value(u"TypeC"_s))},
                                      {u"consigne"_s, _dbl(l, u"FraisC"_s)}};
            Compte c;
            std::optional<int> id =
                idTrouve(cx, u"SELECT id FROM clients WHERE nom = :nom LIMIT 1"_s, nom);
            if (id) {
                c = existant(cx, kClients, *id, nom, valeurs);
            } else {
                id = static_cast<int>(
                    cx.query(u"INSERT INTO clients (nom, telephone, adresse, solde, type_client, "
                             "consigne, actif) VALUES (:nom, :tel, :adresse, :solde, :type, "
                             ":consigne, 1)"_s,
                             valeurs)
                        .lastInsertId);
                c.inseres = 1;
            }
            // An account left as its user made it keeps the packaging they count too.
            if (c.ignoreNomme.isEmpty())
                c.ignoreNomme = _importerEmballagesClient(cx, *id, l, TypeCompte::Client);
            return c;
        });
}

ImportResult KorvanelImportService::_importerClientsAffinite(const QVariantList &lignes) {
    return _parcours.phase(
        u"Clients affinité"_s, lignes, _colonne(u"NomClient"_s),
        [&](Connexion &cx, const QVariantMap &l, const QString &nom, int) {
            bool vide = true;
            for (const QString &cle : {u"Credit"_s, u"Emballage12"_s, u"Emballage16"_s,
                                       u"Emballage24"_s, u"EmballageLibs"_s, u"FraisC"_s})
                vide = vide && _dbl(l, cle) == 0;
            // Only partner accounts that still hold a balance, packaging or a deposit.
            if (nom.isEmpty() || vide)
                return Compte{0, 1};
            Compte c;
            std::optional<int> id =
                idTrouve(cx, u"SELECT id FROM clients_affinite WHERE nom = :nom LIMIT 1"_s, nom);
            if (id) {
                // Its holdings are read under their locks after the account's, in the one
                // lock order.
                ComptesTiers::verrouiller(cx, TypeCompte::Affinite, *id);
                c.ignores = 1;
            } else {
                id = static_cast<int>(
                    cx.query(u"INSERT INTO clients_affinite (nom, telephone, adresse, solde, "
                             "consigne) VALUES (:nom, :tel, :adresse, :solde, :consigne)"_s,
                             {{u"nom"_s, nom},
                              {u"tel"_s, contact(l, u"Contact"_s)},
                              {u"adresse"_s, _str(l.value(u"Adresse"_s))},
                              {u"solde"_s, _dbl(l, u"Credit"_s)},
                              {u"consigne"_s, _dbl(l, u"FraisC"_s)}})
                        .lastInsertId);
                c.inseres = 1;
            }
            c.ignoreNomme = _importerEmballagesClient(cx, *id, l, TypeCompte::Affinite);
            return c;
        });
}

ImportResult KorvanelImportService::_importerFournisseurs(const QVariantList &lignes) {
    return _parcours.phase(
        u"Fournisseurs"_s, lignes, _colonne(u"NomF"_s),
        [&](Connexion &cx, const QVariantMap &l, const QString &nom, int) {
            if (nom.isEmpty())
                return Compte{0, 1};
            const QVariantMap valeurs{{u"nom"_s, nom},
                                      {u"contact"_s, contact(l, u"Contact"_s)},
                                      {u"adresse"_s, _str(l.value(u"Adresse"_s))},
                                      {u"solde"_s, _dbl(l, u"Solde"_s)}};
            Compte c;
            std::optional<int> id =
                idTrouve(cx, u"SELECT id FROM fournisseurs WHERE nom = :nom LIMIT 1"_s, nom);
            if (id) {
                c = existant(cx, kFournisseurs, *id, nom, valeurs);
            } else {
                id = static_cast<int>(
                    cx.query(u"INSERT INTO fournisseurs (nom, contact, adresse, solde_credit, "
                             "actif) VALUES (:nom, :contact, :adresse, :solde, 1)"_s,
                             valeurs)
                        .lastInsertId);
                c.inseres = 1;
            }
            if (!c.ignoreNomme.isEmpty())
                return c; // left as its user made it, packaging included
            QList<CasiersImportes::Casier> casiers;
            for (const QString &taille : kTailles) {
                const double qte = _dbl(l, u"Emballage"_s + taille);
                if (qte != 0)
                    casiers.append({_obtenirOuCreerEmballage(cx, nomEmballage(taille), 0),
                                    nomEmballage(taille), qte});
            }
            c.ignoreNomme =
                CasiersImportes::ligne(nom, CasiersImportes::fournisseur(cx, *id, casiers));
            return c;
        });
}

ImportResult KorvanelImportService::_importerBanques(const QVariantList &lignes) {
    return _parcours.phase(
        u"Banques & comptes"_s, lignes, _colonne(u"Institution"_s),
        [&](Connexion &cx, const QVariantMap &l, const QString &banque, int) {
            const QString numero = _str(l.value(u"N°Compte"_s));
            if (banque.isEmpty())
                return Compte{0, 1};
            const int bid = _obtenirOuCreerBanque(cx, banque);
            if (numero.isEmpty() ||
                !cx.query(u"SELECT id FROM comptes_bancaires WHERE numero_compte = :num LIMIT 1"_s,
                          {{u"num"_s, numero}})
                     .isEmpty())
                return Compte{0, 1};
            cx.query(u"INSERT INTO comptes_bancaires (banque_id, intitule, numero_compte, "
                     "actif) VALUES (:bid, :int, :num, 1)"_s,
                     {{u"bid"_s, bid}, {u"int"_s, banque}, {u"num"_s, numero}});
            return Compte{1, 0};
        });
}
