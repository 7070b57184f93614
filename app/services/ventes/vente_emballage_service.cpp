/*
 * Records, lists and cancels packaging sales for the user signed in on the AuthService. saveVente
 * opens a transaction and checks the right. enregistrer then cleans the input through saisie,
 * checks modes, references and the register, locks rows in a fixed order (account, packaging
 * types, shop stock), writes the sale and its lines, lowers the stock and moves the buyer's
 * balance by what stays owed minus change kept. annuler locks in the same order and reverses that
 * balance move and the stock. saveVente and annulerVente clear _dernierEchec on entry and fill it
 * on failure; the other public calls only read.
 */
#include "vente_emballage_service.h"

#include "core/utils/au_centime.h"
#include "core/utils/diagnostic.h"
#include "core/utils/formatters.h"
#include "models/caisse/caisse_verrouillee_exception.h"
#include "services/acces/codes_acces.h"
#include "services/acces/garde_acces.h"
#include "services/base/database_service.h"
#include "services/base/motif_like.h"
#include "services/base/valeurs_saisies.h"
#include "services/caisse/caisse_service.h"
#include "services/comptes/comptes_tiers.h"
#include "services/parametres/modes_paiement.h"
#include "services/stock/stock_emballages.h"
#include "services/stock/types_emballage.h"

#include <QMap>
#include <QStringList>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// A missing id becomes a null QVariant, so the column is written as NULL rather than 0.
QVariant idOuNul(std::optional<int> id) {
    return id ? QVariant(*id) : QVariant();
}

// The only keys saisie accepts for the mode and the advance mode; built once on first call and
// shared after.
const QStringList &modesStockables() {
    static const QStringList modes{u"especes"_s,  u"mobile"_s, u"carte"_s,
                                   u"virement"_s, u"cheque"_s, u"credit"_s};
    return modes;
}

// The account a cancelled sale names, locked; none when it names none or it was removed.
std::optional<int> compteVerrouille(Connexion &cx, const QString &table, std::optional<qint64> id) {
    // Zero or negative ids count as no account and skip the query.
    if (!id || *id <= 0)
        return std::nullopt;
    // The table name is concatenated into the SQL; the only caller in this file passes one of two
    // literals. FOR UPDATE holds the row until the transaction ends.
    if (cx.query(u"SELECT id FROM "_s + table + u" WHERE id = :id FOR UPDATE"_s, {{u"id"_s, *id}})
            .isEmpty())
        return std::nullopt;
    return static_cast<int>(*id);
}

} // namespace

// Unrounded sum of quantity times unit price; 0.0 for no lines. Example: 3 at 500 plus 2 at 250
// gives 2000.
double NouvelleVenteEmballage::total() const {
    double t = 0.0;
    for (const LigneVenteEmballage &l : lignes)
        t += l.quantite * l.prixUnitaire;
    return t;
}

VenteEmballageService::VenteEmballageService(DatabaseService &db, const AuthService &auth)
    : _db(db), _auth(auth) {}

Reponse<QList<Emballage>> VenteEmballageService::getEmballages() {
    // The LEFT JOIN with COALESCE gives 0 as shop stock for a type that has no stock_emballages
    // row, instead of dropping the type.
    return Diagnostic::lire(lcVente, "VenteEmballageService.getEmballages error: ", [&] {
        QList<Emballage> out;
        for (const Row &row : _db.query(u"SELECT e.id, e.nom, e.valeur, e.actif, e.livrable, "
                                        "COALESCE(s.qte_magasin, 0) AS stock_magasin "
                                        "FROM emballages e LEFT JOIN stock_emballages s "
                                        "ON s.emballage_id = e.id WHERE e.actif = 1 AND "
                                        "e.type = 'emballage' ORDER BY e.nom"_s)
                                  .rows) {
            Emballage e;
            e.id = static_cast<int>(RowReader::integer(row, u"id"_s));
            e.nom = RowReader::text(row, u"nom"_s);
            e.valeur = RowReader::real(row, u"valeur"_s);
            e.actif = RowReader::flag(row, u"actif"_s);
            e.livrable = RowReader::flag(row, u"livrable"_s);
            e.stockMagasin = RowReader::real(row, u"stock_magasin"_s);
            out << e;
        }
        return out;
    });
}

std::optional<QList<Client>> VenteEmballageService::rechercherClients(const QString &texte) {
    // Under two characters after trimming, an empty list is answered without a query; that differs
    // from none, which only a failed read gives.
    const QString q = texte.trimmed();
    if (q.size() < 2)
        return QList<Client>();
    return Diagnostic::repondre(
        lcVente, "VenteEmballageService.rechercherClients error: ", std::optional<QList<Client>>(),
        [&]() -> std::optional<QList<Client>> {
            QList<Client> out;
            // The same :q pattern is matched against both name and telephone; MotifLike::contient
            // builds it for the '!' escape named here.
            for (const Row &row :
                 _db.query(u"SELECT * FROM clients WHERE actif = 1 AND (nom LIKE :q ESCAPE '!' "
                           "OR telephone LIKE :q ESCAPE '!') ORDER BY nom LIMIT 10"_s,
                           {{u"q"_s, MotifLike::contient(q)}})
                     .rows)
                out << Client::fromJson(row);
            return out;
        });
}

std::optional<int> VenteEmballageService::saveVente(const NouvelleVenteEmballage &vente) {
    // Cleared first so dernierEchec() only ever tells about this call.
    _dernierEchec = {};
    // Refused before any transaction or right check is opened.
    if (vente.lignes.isEmpty()) {
        _dernierEchec.message = u"Vente vide : ajoutez au moins un emballage."_s;
        return std::nullopt;
    }
    try {
        // The lambda's result is the new id; a throw inside it rolls the whole sale back.
        return _db.transaction([&](Connexion &cx) {
            // The right as stored now, before any row is locked.
            const int auteur = GardeAcces::exiger(cx, _auth, SousDroit::VenteEmballages);
            return enregistrer(cx, vente, {auteur, _auth.caisseId(), _auth.userNomComplet()});
        });
    } catch (const CaisseVerrouilleeException &) {
        throw;
    } catch (const ExceptionMessage &e) {
        _dernierEchec.message = e.message();
        return std::nullopt;
    } catch (const std::exception &e) {
        // Any other failure is both turned into a screen message and logged.
        _dernierEchec = Diagnostic::pourEcran(e);
        Diagnostic::ligne(lcVente,
                          u"VenteEmballageService.saveVente error: "_s + Diagnostic::texte(e));
        return std::nullopt;
    }
}

// Works on a copy. The advance mode is checked only when given and is kept as typed, not replaced
// by valeurConnue's result.
NouvelleVenteEmballage VenteEmballageService::saisie(const NouvelleVenteEmballage &e) {
    using namespace ValeursSaisies;
    NouvelleVenteEmballage v = e;
    v.mode = valeurConnue(e.mode, modesStockables(), u"Mode de paiement"_s);
    if (!e.modeAvance.isEmpty())
        valeurConnue(e.modeAvance, modesStockables(), u"Mode de l'avance"_s);
    v.montantPaye = montant(e.montantPaye, u"Montant payé"_s);
    v.versCompte = montant(e.versCompte, u"Vers compte"_s);
    for (LigneVenteEmballage &l : v.lignes) {
        const QString nom = l.emballageNom.left(60);
        // Labels use the first 60 characters of the name as typed, before the name itself is cut
        // to 100.
        l.quantite = quantitePositive(l.quantite, u"Quantité de "_s + nom);
        l.prixUnitaire = montant(l.prixUnitaire, u"Prix unitaire de "_s + nom);
        // The line amount must pass as an amount on its own, not only its two factors; the result
        // is not kept.
        montant(l.quantite * l.prixUnitaire, u"Montant de "_s + nom);
        l.emballageNom = texte(l.emballageNom, u"Emballage"_s, 100);
    }
    // A sale of packaging without value is not recorded.
    if (montant(v.total(), u"Total"_s) <= 0.0)
        throw SaisieRefusee(u"Total : valeur nulle refusée."_s);
    v.clientNom = texte(e.clientNom, u"Nom du client"_s, 150);
    v.clientTel = texte(e.clientTel, u"Téléphone"_s, 50);
    return v;
}

int VenteEmballageService::enregistrer(Connexion &cx, const NouvelleVenteEmballage &saisi,
                                       const Caissier &caissier) {
    // All input checks run before any row is locked.
    const NouvelleVenteEmballage v = saisie(saisi);
    // The advance of a credit sale is counted by the cash-up under the mode it was paid in.
    const bool avance = v.mode == u"credit"_s && v.montantPaye > 0.0;
    // An empty advance mode or "credit" falls back to "especes", so the advance is always counted
    // under a real mode.
    const QString modeAvance =
        v.modeAvance.isEmpty() || v.modeAvance == u"credit"_s ? u"especes"_s : v.modeAvance;
    // The modes as the stored settings take them now. The till counts a sale in any mode but
    // credit for its whole total in that mode, paid or not; a credit sale's advance in the
    // mode it was paid in.
    if (v.mode != u"credit"_s)
        ModesPaiement::exigerActif(cx, v.mode);
    else if (v.montantPaye > 0.0)
        ModesPaiement::exigerActif(cx, modeAvance);
    // So the till never expects money that did not come in: what is left unpaid is credit.
    if (v.mode != u"credit"_s && auCentime(v.montantPaye) < auCentime(v.total()))
        throw SaisieRefusee(
            u"Montant payé (%1) inférieur au total (%2) : une vente payée en "
            "partie est une vente à crédit."_s.arg(Formatters::montant(v.montantPaye),
                                                   Formatters::montant(v.total())));
    // The cashier's name as the account is stored now, not as the session kept it.
    const QString stocke = GardeAcces::nomStocke(cx, caissier.auteur);
    // The session's name is used only when the stored one comes back empty; either is cut to 255.
    const QString caissierNom =
        ValeursSaisies::texte(stocke.isEmpty() ? caissier.nom : stocke, u"Caissier"_s, 255);
    using ValeursSaisies::Reference;
    // Every referenced id is checked in one call to references; a type sold on two lines appears
    // twice.
    QList<std::pair<Reference, int>> ids;
    if (caissier.caisseId)
        ids.append({Reference::Caisse, *caissier.caisseId});
    if (v.clientId)
        ids.append({Reference::Client, *v.clientId});
    // Quantities summed per type: two lines of type 4 with 3 and 2 give 5, the figure the stock
    // check uses.
    QMap<int, double> parType;
    QMap<int, QString> noms;
    for (const LigneVenteEmballage &l : v.lignes) {
        ids.append({Reference::Emballage, l.emballageId});
        parType[l.emballageId] += l.quantite;
        noms.insert(l.emballageId, l.emballageNom);
    }
    ValeursSaisies::references(cx, ids);
    CaisseService::verifierCaisseLibre(cx, caissier.caisseId, CaisseService::Ecriture::Nouvelle);

    const double total = v.total();
    // Example: total 2000 paid 2500 gives reste 0 and monnaie 500; versCompte 800 is clamped to
    // 500. Paid 1200 gives reste 800, monnaie 0, garde 0.
    const double reste = std::max(total - v.montantPaye, 0.0);
    const double monnaie = std::max(v.montantPaye - total, 0.0);
    const double garde = std::clamp(v.versCompte, 0.0, monnaie);
    QString nom = v.clientNom;
    QString tel = v.clientTel;
    // What stays owed or kept on account must be someone's.
    if (!v.clientId && nom.isEmpty() && (auCentime(reste) > 0.0 || garde > 0.0))
        throw SaisieRefusee(u"Client requis : une vente à crédit doit être au nom d'un client."_s);

    // Lock order: the account first, then the packaging types sold, then the shop's packaging
    // stock.
    std::optional<int> affinite;
    if (v.clientId) {
        // The chosen customer's name and telephone are labels of the account: stored as it is
        // now, read under its lock.
        const QueryResult c =
            cx.query(u"SELECT nom, telephone FROM clients WHERE id = :id FOR UPDATE"_s,
                     {{u"id"_s, *v.clientId}});
        // The chosen customer must still exist at lock time; the typed name and telephone are
        // replaced by the stored ones.
        if (c.isEmpty())
            throw ExceptionMessage(u"Ce compte n'existe plus."_s);
        nom = RowReader::text(c.first(), u"nom"_s).trimmed();
        tel = RowReader::text(c.first(), u"telephone"_s).trimmed();
    } else if ((reste > 0.0 || garde > 0.0) && !nom.isEmpty()) {
        SaisieCompte saisie;
        saisie.identite = {{u"nom"_s, {std::nullopt, nom}}, {u"telephone"_s, {std::nullopt, tel}}};
        affinite = ComptesTiers::enregistrer(cx, TypeCompte::Affinite, std::nullopt, saisie).first;
    }

    // Each unit price is the deposit value the tab read: it must still be the stored one. The
    // name stored is the type's as it is now.
    const QMap<int, TypeEmballageEnregistre> types =
        TypesEmballage::verrouiller(cx, parType.keys());
    QList<LigneVenteEmballage> lignes = v.lignes;
    for (LigneVenteEmballage &l : lignes) {
        const auto t = types.constFind(l.emballageId);
        if (t == types.cend())
            throw SaisieRefusee(u"Type d'emballage introuvable (n° %1)."_s.arg(l.emballageId));
        // Prices are compared through auCentime on both sides; a mismatch refuses the sale with
        // the stored value in the message.
        if (auCentime(t->valeur) != auCentime(l.prixUnitaire))
            throw SaisieRefusee(TypesEmballage::valeurModifiee(t->nom, t->valeur));
        // The stored name also replaces the one used in the stock message below.
        l.emballageNom = t->nom;
        noms.insert(l.emballageId, t->nom);
    }

    // The shop's stock is read under lock, so that two workstations cannot both sell the
    // last units; a short stock refuses the whole sale.
    StockEmballages::verrouiller(cx, parType.keys());
    for (auto it = parType.cbegin(); it != parType.cend(); ++it) {
        const double dispo = StockEmballages::lireMagasin(cx, it.key());
        if (auCentime(it.value() - dispo) > 0.0)
            throw ExceptionMessage(u"Stock insuffisant pour "_s + noms.value(it.key()) +
                                   u" (dispo: "_s + Formatters::quantite(dispo) + u")"_s);
    }

    // mode_avance stays NULL unless an advance exists; notes is empty and the time is taken by the
    // server.
    const qint64 id =
        cx.query(u"INSERT INTO ventes_emballages (client_id, client_affinite_id, client_nom, "
                 "client_tel, mode_paiement, mode_avance, montant_total, montant_paye, "
                 "vers_compte, caissier_nom, cree_par, caisse_id, notes, created_at) VALUES "
                 "(:cid, :aid, :nom, :tel, :mode, :avance, :total, :paye, :vc, :caissier, :uid, "
                 ":caisse, '', NOW(6))"_s,
                 {{u"cid"_s, idOuNul(v.clientId)},
                  {u"aid"_s, idOuNul(affinite)},
                  {u"nom"_s, nom},
                  {u"tel"_s, tel},
                  {u"mode"_s, v.mode},
                  {u"avance"_s, avance ? QVariant(modeAvance) : QVariant()},
                  {u"total"_s, total},
                  {u"paye"_s, v.montantPaye},
                  {u"vc"_s, garde},
                  {u"caissier"_s, caissierNom},
                  {u"uid"_s, caissier.auteur},
                  {u"caisse"_s, idOuNul(caissier.caisseId)}})
            .lastInsertId;
    // No usable id aborts the transaction; saveVente logs it as a general failure.
    if (id <= 0)
        throw std::runtime_error("vente d'emballages non créée");

    // Lines are written with the stored type names, and the stock is lowered per line, not per
    // summed type.
    for (const LigneVenteEmballage &l : std::as_const(lignes)) {
        cx.query(u"INSERT INTO ventes_emballages_lignes (vente_id, emballage_id, emballage_nom, "
                 "quantite, prix_unitaire, montant) VALUES (:vid, :eid, :nom, :q, :pu, :mt)"_s,
                 {{u"vid"_s, id},
                  {u"eid"_s, l.emballageId},
                  {u"nom"_s, l.emballageNom},
                  {u"q"_s, l.quantite},
                  {u"pu"_s, l.prixUnitaire},
                  {u"mt"_s, l.quantite * l.prixUnitaire}});
        StockEmballages::ajouterMagasin(cx, l.emballageId, -l.quantite);
    }

    // Example: 800 owed gives +800, 500 kept gives -500; annuler applies the opposite sign. Only
    // one account is ever moved.
    const double delta = reste - garde;
    if (v.clientId)
        ComptesTiers::mouvement(cx, TypeCompte::Client, *v.clientId, delta, 0.0);
    else if (affinite)
        ComptesTiers::mouvement(cx, TypeCompte::Affinite, *affinite, delta, 0.0);
    return static_cast<int>(id);
}

Reponse<QList<VenteEmballageRecord>>
VenteEmballageService::getVentes(const std::optional<QString> &recherche,
                                 const std::optional<QDate> &du, const std::optional<QDate> &au,
                                 const std::optional<QString> &statut) {
    return Diagnostic::lire(lcVente, "VenteEmballageService.getVentes error: ", [&] {
        QStringList conditions;
        QVariantMap valeurs;
        // No filter when statut is missing or "tous"; any other text is matched exactly.
        if (statut && *statut != u"tous"_s) {
            conditions << u"statut = :statut"_s;
            valeurs.insert(u"statut"_s, *statut);
        }
        if (recherche && !recherche->trimmed().isEmpty()) {
            conditions << u"client_nom LIKE :q ESCAPE '!'"_s;
            valeurs.insert(u"q"_s, MotifLike::contient(recherche->trimmed()));
        }
        // Whole days as a half-open range on created_at, so that its index serves it.
        if (du) {
            conditions << u"created_at >= :du"_s;
            valeurs.insert(u"du"_s, du->toString(u"yyyy-MM-dd 00:00:00"_s));
        }
        if (au) {
            conditions << u"created_at < :au_lendemain"_s;
            valeurs.insert(u"au_lendemain"_s, au->addDays(1).toString(u"yyyy-MM-dd 00:00:00"_s));
        }
        const QString where =
            conditions.isEmpty() ? QString() : u" WHERE "_s + conditions.join(u" AND "_s);
        // The id breaks ties between sales created at the same instant, so the order is stable.
        const QList<Row> ventes = _db.query(u"SELECT * FROM ventes_emballages"_s + where +
                                                u" ORDER BY created_at DESC, id DESC LIMIT 500"_s,
                                            valeurs)
                                      .rows;
        QList<VenteEmballageRecord> out;
        if (ventes.isEmpty())
            return out;
        // The ids come from parsed integers, never from text.
        QStringList ids;
        for (const Row &r : ventes)
            ids << QString::number(RowReader::integer(r, u"id"_s));
        // Lines are fetched in one query and grouped by sale id.
        QMap<qint64, QList<VenteEmballageRecordLigne>> lignes;
        for (const Row &l : _db.query(u"SELECT * FROM ventes_emballages_lignes WHERE "
                                      "vente_id IN ("_s +
                                      ids.join(u","_s) + u") ORDER BY id"_s)
                                .rows)
            lignes[RowReader::integer(l, u"vente_id"_s)] << VenteEmballageRecordLigne::fromJson(l);
        // A sale whose lines are missing gets an empty list from value().
        for (const Row &r : ventes)
            out << VenteEmballageRecord::fromJson(r, lignes.value(RowReader::integer(r, u"id"_s)));
        return out;
    });
}

bool VenteEmballageService::annulerVente(int id) {
    _dernierEchec = {};
    try {
        // The right is checked inside the same transaction that does the cancellation, so it
        // reflects the stored right at that moment.
        _db.transaction([&](Connexion &cx) {
            // The right as stored now, before the sale's row is locked.
            annuler(cx, id, GardeAcces::exiger(cx, _auth, SousDroit::VenteEmballages));
        });
        return true;
    } catch (const ExceptionMessage &e) {
        _dernierEchec.message = e.message();
        return false;
    } catch (const std::exception &e) {
        _dernierEchec = Diagnostic::pourEcran(e);
        Diagnostic::ligne(lcVente,
                          u"VenteEmballageService.annulerVente error: "_s + Diagnostic::texte(e));
        return false;
    }
}

// Locks the sale row first, so a second cancellation waits and then sees the new status.
void VenteEmballageService::annuler(Connexion &cx, int id, int userId) {
    const QueryResult r =
        cx.query(u"SELECT * FROM ventes_emballages WHERE id = :id FOR UPDATE"_s, {{u"id"_s, id}});
    if (r.isEmpty())
        throw ExceptionMessage(u"Cette vente n'existe pas."_s);
    const Row &v = r.first();
    if (RowReader::text(v, u"statut"_s) == u"annule"_s)
        throw ExceptionMessage(u"Cette vente est déjà annulée."_s);

    // Only the creator or a manager gets past this; cree_par may be NULL.
    GardeAcces::exigerAuteurOuGestionnaire(cx, userId, RowReader::intOrNone(v, u"cree_par"_s),
                                           u"Vous n'avez pas le droit d'annuler cette vente."_s);

    const std::optional<int> caisse = RowReader::intOrNone(v, u"caisse_id"_s);
    // The register must be free, and the sale must not have been counted by a closing of that
    // register.
    CaisseService::verifierCaisseLibre(cx, caisse, CaisseService::Ecriture::Annulation);
    CaisseService::verifierHorsArret(cx, caisse, v.value(u"created_at"_s), u"Annulation"_s,
                                     u"cette vente d'emballages"_s);

    // The update is conditional on the status, so it changes exactly one row or the cancellation
    // is refused.
    if (cx.query(u"UPDATE ventes_emballages SET statut = 'annule' WHERE id = :id AND "
                 "statut <> 'annule'"_s,
                 {{u"id"_s, id}})
            .affectedRows != 1)
        throw ExceptionMessage(u"Cette vente est déjà annulée."_s);

    // Lock order: the account first, then the packaging types sold, then the shop's packaging
    // stock.
    const auto clientLu = RowReader::integerOrNone(v, u"client_id"_s);
    // A stored customer id takes precedence; the partner account is looked at only when the sale
    // has no customer id.
    const std::optional<int> client = compteVerrouille(cx, u"clients"_s, clientLu);
    const auto affiniteLu = RowReader::integerOrNone(v, u"client_affinite_id"_s);
    const std::optional<int> affinite =
        clientLu ? std::nullopt : compteVerrouille(cx, u"clients_affinite"_s, affiniteLu);
    // Both figures are recomputed from the stored columns, clamped at 0 as at sale time.
    const double reste = std::max(
        RowReader::real(v, u"montant_total"_s) - RowReader::real(v, u"montant_paye"_s), 0.0);
    const double garde = std::max(RowReader::real(v, u"vers_compte"_s), 0.0);
    // What the sale moved on an account removed since has nowhere to go back to: the sale
    // stays, as a payment of that account does.
    const bool nomme = clientLu ? *clientLu > 0 : affiniteLu && *affiniteLu > 0;
    if (nomme && !client && !affinite && garde - reste != 0.0)
        throw ExceptionMessage(u"Ce compte n'existe plus."_s);

    const QList<Row> lignes =
        cx.query(u"SELECT emballage_id, emballage_nom, quantite FROM "
                 "ventes_emballages_lignes WHERE vente_id = :id ORDER BY id"_s,
                 {{u"id"_s, id}})
            .rows;
    // One entry per line, so a type may appear more than once.
    QList<int> types;
    for (const Row &l : lignes)
        types << static_cast<int>(RowReader::integer(l, u"emballage_id"_s));
    // The crates go back to types that still exist, held so that none is removed meanwhile:
    // a type removed since would keep them on a stock row that no page shows.
    const QMap<int, TypeEmballageEnregistre> stockes = TypesEmballage::verrouiller(cx, types);
    // One removed type refuses the whole cancellation before any stock moves.
    for (const Row &l : lignes)
        if (!stockes.contains(static_cast<int>(RowReader::integer(l, u"emballage_id"_s))))
            throw ExceptionMessage(u"Annulation impossible : le type d'emballage « "_s +
                                   RowReader::text(l, u"emballage_nom"_s) +
                                   u" » a été supprimé depuis la vente."_s);
    // Stock is locked after the types, then each line's quantity goes back to the shop.
    StockEmballages::verrouiller(cx, types);
    for (const Row &l : lignes)
        StockEmballages::ajouterMagasin(cx,
                                        static_cast<int>(RowReader::integer(l, u"emballage_id"_s)),
                                        RowReader::real(l, u"quantite"_s));

    // garde - reste is the negative of the sale's delta, so it exactly undoes the sale's balance
    // change.
    if (client)
        ComptesTiers::mouvement(cx, TypeCompte::Client, *client, garde - reste, 0.0);
    else if (affinite)
        ComptesTiers::mouvement(cx, TypeCompte::Affinite, *affinite, garde - reste, 0.0);
}
