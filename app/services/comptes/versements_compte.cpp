#include "versements_compte.h"

#include "core/utils/au_centime.h"
#include "core/utils/formatters.h"
#include "models/base/exception_message.h"
#include "services/acces/garde_acces.h"
#include "services/base/connexion.h"
#include "services/base/refus.h"
#include "services/base/valeurs_saisies.h"
#include "services/caisse/caisse_service.h"
#include "services/parametres/modes_paiement.h"
#include "services/stock/stock_emballages.h"
#include "services/stock/types_emballage.h"

#include <QMap>
#include <QStringList>
#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Fixed table names, never user input.
QString tableVersements(TypeCompte type) {
    return type == TypeCompte::Client ? u"versements_client"_s : u"versements_affinite"_s;
}

QString tableLignes(TypeCompte type) {
    return type == TypeCompte::Client ? u"versement_emballages"_s
                                      : u"versement_affinite_emballages"_s;
}

// Quantities may carry decimals; a residue of a sum of doubles is not an excess.
constexpr double kTolerance = 1e-6;

double sommeModes(const NouveauVersement &v) {
    return v.especes + v.mobile + v.carte + v.virement + v.cheque;
}

QVariant idOuNul(std::optional<int> id) {
    return id ? QVariant(*id) : QVariant();
}

// The first day the payment screens' date picker offers.
const QDate kPremierJour(2020, 1, 1);

// What was handed over, checked and rounded to its columns before anything is read or written.
NouveauVersement saisieVerifiee(TypeCompte type, const NouveauVersement &v) {
    using namespace ValeursSaisies;
    NouveauVersement out = v;
    out.montant = montant(v.montant, u"Montant"_s);
    out.consigneRendue = montant(v.consigneRendue, u"Remboursement consigne"_s);
    out.avoirRembourse = montant(v.avoirRembourse, u"Avoir remboursé"_s);
    if (v.avoirLu)
        out.avoirLu = montant(*v.avoirLu, u"Avoir du compte"_s);
    out.especes = montant(v.especes, u"Espèces"_s);
    out.mobile = montant(v.mobile, u"Mobile"_s);
    out.carte = montant(v.carte, u"Carte"_s);
    out.virement = montant(v.virement, u"Virement"_s);
    out.cheque = montant(v.cheque, u"Chèque"_s);
    out.plastique.valeur = montant(v.plastique.valeur, u"Valeur du plastique"_s);
    if (v.jour)
        out.jour = dateOperationDepuis(*v.jour, kPremierJour);
    for (LigneVersementEmballage &l : out.lignes) {
        const QString nom = l.nom.left(60);
        l.valeur = montant(l.valeur, u"Valeur (%1)"_s.arg(nom));
        l.qteComplet = quantite(l.qteComplet, u"Complets (%1)"_s.arg(nom));
        l.qtePlastique = quantite(l.qtePlastique, u"Plastiques (%1)"_s.arg(nom));
        l.qtePaye = quantite(l.qtePaye, u"Payés (%1)"_s.arg(nom));
    }
    if (type == TypeCompte::Client && out.avoirRembourse != 0.0)
        throw ExceptionMessage(u"Un client à compte n'a pas d'avoir à rembourser ici."_s);
    // The sums must fit their columns too.
    const double emballages =
        montantSigne(VersementsCompte::montantEmballages(out.lignes, out.plastique.valeur),
                     u"Montant des emballages"_s);
    montantSigne(emballages + out.montant - out.consigneRendue - out.avoirRembourse,
                 u"Net encaissé"_s);
    const double total = VersementsCompte::totalARepartir(out);
    const double modes = montant(sommeModes(out), u"Répartition du paiement"_s);
    if (auCentime(total) <= 0.0) {
        if (auCentime(modes) != 0.0)
            throw ExceptionMessage(u"Aucun montant à répartir : les moyens de paiement doivent "
                                   "rester à 0."_s);
    } else if (auCentime(modes) > auCentime(total) + 0.01) {
        throw ExceptionMessage(u"La répartition des moyens de paiement ("_s +
                               Formatters::montant(modes) + u") dépasse le montant à répartir ("_s +
                               Formatters::montant(total) + u")."_s);
    }
    return out;
}

// The rows the payment names, read inside its transaction before anything is locked: the
// account (a customer must be active, as the screen lists only those), the packaging types
// returned and the register.
void verifierReferences(Connexion &cx, TypeCompte type, const NouveauVersement &v,
                        std::optional<int> caisseId) {
    using namespace ValeursSaisies;
    reference(cx, type == TypeCompte::Client ? Reference::Client : Reference::Affinite, v.compteId,
              true);
    for (const LigneVersementEmballage &l : v.lignes)
        if (l.rendus() > 0.0)
            reference(cx, Reference::Emballage, l.eid);
    reference(cx, Reference::Caisse, caisseId);
}

// Under the account's lock: a credit paid back is the one the screen showed, and no more than
// the account holds; what a second workstation used of it meanwhile is never paid out again.
void verifierAvoir(const NouveauVersement &v, const SoldesCompte &soldes) {
    if (v.avoirRembourse <= 0.0)
        return;
    const double avoir = std::max(-soldes.solde, 0.0);
    if (!v.avoirLu)
        throw SaisieRefusee(u"Avoir du compte requis : le versement rembourse un avoir."_s);
    if (auCentime(avoir) != auCentime(*v.avoirLu))
        throw Refus(u"L'avoir de ce compte a changé sur un autre poste depuis le chargement de "
                    "l'écran : "_s +
                    (auCentime(avoir) > 0.0
                         ? u"il est maintenant de "_s + Formatters::montant(avoir)
                         : u"le compte n'en a plus"_s) +
                    u"."_s);
    if (auCentime(v.avoirRembourse) > auCentime(avoir))
        throw SaisieRefusee(u"L'avoir remboursé ("_s + Formatters::montant(v.avoirRembourse) +
                            u") dépasse l'avoir du compte ("_s + Formatters::montant(avoir) +
                            u")."_s);
}

// Under the account's lock: the deposit, the credit and the packaging returned against what
// it holds.
void verifierCompte(Connexion &cx, TypeCompte type, const NouveauVersement &v) {
    const SoldesCompte soldes = ComptesTiers::lireSoldes(cx, type, v.compteId);
    if (auCentime(v.consigneRendue) > auCentime(soldes.consigne))
        throw ExceptionMessage(
            u"Le remboursement de consigne ("_s + Formatters::montant(v.consigneRendue) +
            u") dépasse la consigne détenue ("_s + Formatters::montant(soldes.consigne) + u")."_s);
    verifierAvoir(v, soldes);
    QMap<int, double> rendus;
    QMap<int, QString> noms;
    for (const LigneVersementEmballage &l : v.lignes) {
        rendus[l.eid] += l.rendus();
        noms[l.eid] = l.nom;
    }
    const QMap<int, double> detenus =
        ComptesTiers::detentionsVerrouillees(cx, type, v.compteId, rendus.keys());
    for (auto it = rendus.cbegin(); it != rendus.cend(); ++it)
        if (it.value() > detenus.value(it.key()) + kTolerance)
            throw ExceptionMessage(u"Quantité rendue supérieure à ce que le compte détient ("_s +
                                   noms.value(it.key()) + u" : "_s +
                                   Formatters::quantite(detenus.value(it.key())) + u")."_s);
}

// Under the packaging types' lock: the figures the screen read with the account's packaging
// are still the stored ones, the deposit value of each line returned and, when bare crates come
// back, the bare crate ("none" only while no active "Plastique" exists). The whole table is
// locked then, so that no crate can appear either before the payment is stored.
void verifierEmballages(Connexion &cx, const QList<LigneVersementEmballage> &lignes,
                        const PlastiqueInfo &lu) {
    if (lignes.isEmpty())
        return;
    bool plastiques = false;
    QList<int> ids;
    for (const LigneVersementEmballage &l : lignes) {
        plastiques = plastiques || l.qtePlastique > 0.0;
        ids << l.eid;
    }
    const QMap<int, TypeEmballageEnregistre> types =
        plastiques ? TypesEmballage::verrouillerTous(cx) : TypesEmballage::verrouiller(cx, ids);
    if (plastiques) {
        const TypeEmballageEnregistre *p = TypesEmballage::plastique(types);
        const bool identique = p ? p->id == lu.id && auCentime(p->valeur) == auCentime(lu.valeur)
                                 : lu.id <= 0 && lu.valeur == 0.0;
        if (!identique)
            throw SaisieRefusee(
                !p ? u"Emballage « Plastique » modifié depuis le chargement de l'écran (plus "
                     "aucun emballage « Plastique » actif) : rechargez-le."_s
                : lu.id > 0 && p->id != lu.id
                    ? u"Emballage « Plastique » modifié depuis le chargement de l'écran (un "
                      "autre emballage « Plastique » est actif) : rechargez-le."_s
                    : TypesEmballage::valeurModifiee(u"Plastique"_s, p->valeur));
    }
    for (const LigneVersementEmballage &l : lignes) {
        const auto t = types.constFind(l.eid);
        if (t == types.cend())
            throw SaisieRefusee(u"Type d'emballage introuvable (n° %1)."_s.arg(l.eid));
        if (auCentime(t->valeur) != auCentime(l.valeur))
            throw SaisieRefusee(TypesEmballage::valeurModifiee(l.nom, t->valeur));
    }
}

// One way of returning one line: its row, the holdings lowered, the returned packaging
// into the shop's stock. A "plastique" row keeps the type whose stock took its crates (0 for
// none), so that a cancellation takes them from there.
void rendre(Connexion &cx, TypeCompte type, int compteId, int versementId,
            const LigneVersementEmballage &l, double quantite, const QString &typeRetour,
            double montant, std::optional<int> versLeStock) {
    if (quantite <= 0.0)
        return;
    const QVariant plastique =
        typeRetour == u"plastique"_s ? QVariant(versLeStock.value_or(0)) : QVariant();
    cx.query(u"INSERT INTO "_s + tableLignes(type) +
                 u" (versement_id, emballage_id, quantite, valeur_unitaire, montant, type_retour, "
                 "plastique_id) VALUES (:vid, :eid, :q, :vu, :mt, :tr, :pid)"_s,
             {{u"vid"_s, versementId},
              {u"eid"_s, l.eid},
              {u"q"_s, quantite},
              {u"vu"_s, l.valeur},
              {u"mt"_s, montant},
              {u"tr"_s, typeRetour},
              {u"pid"_s, plastique}});
    // Checked against the holdings under lock: the quantity never falls below 0.
    ComptesTiers::ajouterEmballage(cx, type, compteId, l.eid, -quantite);
    if (versLeStock)
        StockEmballages::ajouterMagasin(cx, *versLeStock, quantite);
}

} // namespace

double VersementsCompte::montantEmballages(const QList<LigneVersementEmballage> &lignes,
                                           double valeurPlastique) {
    double total = 0.0;
    for (const LigneVersementEmballage &l : lignes)
        total += l.qtePlastique * (l.valeur - valeurPlastique) + l.qtePaye * l.valeur;
    return total;
}

double VersementsCompte::totalARepartir(const NouveauVersement &v) {
    return v.montant + montantEmballages(v.lignes, v.plastique.valeur);
}

QString VersementsCompte::modePaiement(const NouveauVersement &v) {
    const QList<std::pair<QString, double>> modes{{u"especes"_s, v.especes},
                                                  {u"mobile"_s, v.mobile},
                                                  {u"carte"_s, v.carte},
                                                  {u"virement"_s, v.virement},
                                                  {u"cheque"_s, v.cheque}};
    QStringList utilises;
    for (const auto &[cle, montant] : modes)
        if (montant > 0.0)
            utilises << cle;
    if (utilises.isEmpty())
        return u"especes"_s;
    return utilises.size() == 1 ? utilises.first() : u"mixte"_s;
}

bool VersementsCompte::estVide(const NouveauVersement &v) {
    // Only what is not there at all is empty: a negative or invalid number is refused by
    // name by the entry checks.
    for (const LigneVersementEmballage &l : v.lignes)
        if (l.qteComplet != 0.0 || l.qtePlastique != 0.0 || l.qtePaye != 0.0)
            return false;
    return v.montant == 0.0 && v.consigneRendue == 0.0 && v.avoirRembourse == 0.0;
}

int VersementsCompte::enregistrer(Connexion &cx, TypeCompte type, const NouveauVersement &saisi,
                                  int userId, std::optional<int> caisseId) {
    const NouveauVersement v = saisieVerifiee(type, saisi);
    // The modes as the shop's settings stand, whatever the screen read of them.
    ModesPaiement::exigerActifs(cx, {{u"especes"_s, v.especes},
                                     {u"mobile"_s, v.mobile},
                                     {u"carte"_s, v.carte},
                                     {u"virement"_s, v.virement},
                                     {u"cheque"_s, v.cheque}});
    verifierReferences(cx, type, v, caisseId);
    // Lock order: the register's shared lock as a sale takes it, then the account and its
    // holdings, then the packaging types returned, then the packaging stock.
    CaisseService::verifierCaisseLibre(cx, caisseId, CaisseService::Ecriture::Nouvelle);
    verifierCompte(cx, type, v);

    QList<LigneVersementEmballage> lignes;
    QList<int> stocks;
    for (const LigneVersementEmballage &l : v.lignes) {
        if (l.rendus() <= 0.0)
            continue;
        lignes << l;
        if (l.qteComplet > 0.0)
            stocks << l.eid;
        if (l.qtePlastique > 0.0 && v.plastique.id > 0)
            stocks << v.plastique.id;
    }
    verifierEmballages(cx, lignes, v.plastique);
    // The same lock order as every other writer of the packaging stock.
    StockEmballages::verrouiller(cx, stocks);

    const double emballages = montantEmballages(lignes, v.plastique.valeur);
    const bool affinite = type == TypeCompte::Affinite;
    const double net = emballages + v.montant - v.consigneRendue - v.avoirRembourse;
    // A day picked in the past is what the account shows, stored as that day; today is the
    // server's present moment. The till counts the payment when it is recorded, whatever its
    // day: `created_at` is always now.
    const QString jour =
        v.jour ? u"IF(:jour >= CURDATE(), NOW(6), CAST(:jour AS DATETIME(6)))"_s : u"NOW(6)"_s;
    QVariantMap p{
        {u"cid"_s, v.compteId},          {u"mt"_s, v.montant}, {u"cr"_s, v.consigneRendue},
        {u"me"_s, emballages},           {u"net"_s, net},      {u"mode"_s, modePaiement(v)},
        {u"esp"_s, v.especes},           {u"mob"_s, v.mobile}, {u"car"_s, v.carte},
        {u"vir"_s, v.virement},          {u"chq"_s, v.cheque}, {u"uid"_s, userId},
        {u"caisse"_s, idOuNul(caisseId)}};
    if (v.jour)
        p.insert(u"jour"_s, v.jour->toString(u"yyyy-MM-dd"_s));
    if (affinite)
        p.insert(u"avoir"_s, v.avoirRembourse);
    const qint64 id =
        cx.query(u"INSERT INTO "_s + tableVersements(type) + u" (client_id, montant, "_s +
                     (affinite ? u"montant_avoir, "_s : QString()) +
                     u"consigne_rendue, montant_emballages, net_encaisse, mode_paiement, "
                     "montant_especes, montant_mobile, montant_carte, montant_virement, "
                     "montant_cheque, notes, cree_par, caisse_id, created_at, date_operation) "
                     "VALUES (:cid, :mt, "_s +
                     (affinite ? u":avoir, "_s : QString()) +
                     u":cr, :me, :net, :mode, :esp, :mob, :car, :vir, :chq, '', :uid, :caisse, "
                     "NOW(6), "_s +
                     jour + u")"_s,
                 p)
            .lastInsertId;
    if (id <= 0)
        throw std::runtime_error("versement non créé");
    const int versementId = static_cast<int>(id);

    const std::optional<int> plastique =
        v.plastique.id > 0 ? std::optional<int>(v.plastique.id) : std::nullopt;
    for (const LigneVersementEmballage &l : lignes) {
        rendre(cx, type, v.compteId, versementId, l, l.qteComplet, u"complet"_s, 0.0, l.eid);
        rendre(cx, type, v.compteId, versementId, l, l.qtePlastique, u"plastique"_s,
               (l.valeur - v.plastique.valeur) * l.qtePlastique, plastique);
        rendre(cx, type, v.compteId, versementId, l, l.qtePaye, u"paye"_s, l.qtePaye * l.valeur,
               std::nullopt);
    }
    // Checked against the deposit under lock: it never falls below 0.
    ComptesTiers::mouvement(cx, type, v.compteId, -v.montant + v.avoirRembourse, -v.consigneRendue);
    return versementId;
}

void VersementsCompte::annuler(Connexion &cx, TypeCompte type, int versementId, int userId) {
    const bool affinite = type == TypeCompte::Affinite;
    const QVariantMap cle{{u"id"_s, versementId}};
    // The account and the register are named by the payment and never change: read first,
    // so that the register and the account are locked before the payment row, in the order
    // a payment's recording takes them.
    const QueryResult nomme = cx.query(u"SELECT client_id, caisse_id, created_at FROM "_s +
                                           tableVersements(type) + u" WHERE id = :id"_s,
                                       cle);
    if (nomme.isEmpty())
        throw ExceptionMessage(u"Ce versement n'existe plus."_s);
    const int compteId = static_cast<int>(RowReader::integer(nomme.first(), u"client_id"_s));
    const std::optional<int> caisseId = RowReader::intOrNone(nomme.first(), u"caisse_id"_s);
    CaisseService::verifierCaisseLibre(cx, caisseId, CaisseService::Ecriture::Annulation);
    CaisseService::verifierHorsArret(cx, caisseId, nomme.first().value(u"created_at"_s),
                                     u"Annulation"_s, u"ce versement"_s);
    ComptesTiers::lireSoldes(cx, type, compteId);

    const QueryResult r = cx.query(u"SELECT montant, consigne_rendue, cree_par, "_s +
                                       (affinite ? u"montant_avoir, "_s : QString()) +
                                       u"COALESCE(statut, 'actif') AS statut FROM "_s +
                                       tableVersements(type) + u" WHERE id = :id FOR UPDATE"_s,
                                   cle);
    if (r.isEmpty())
        throw ExceptionMessage(u"Ce versement n'existe plus."_s);
    const Row &row = r.first();
    if (RowReader::text(row, u"statut"_s) == u"annule"_s)
        throw ExceptionMessage(u"Ce versement est déjà annulé."_s);
    // The role is read from the account as stored, not taken from the caller.
    GardeAcces::exigerAuteurOuGestionnaire(cx, userId, RowReader::intOrNone(row, u"cree_par"_s),
                                           u"Vous n'avez pas le droit d'annuler ce versement."_s);

    // Conditional: of two workstations cancelling together, only one changes the row.
    if (cx.query(u"UPDATE "_s + tableVersements(type) +
                     u" SET statut = 'annule' WHERE id = :id AND statut <> 'annule'"_s,
                 cle)
            .affectedRows != 1)
        throw ExceptionMessage(u"Ce versement est déjà annulé."_s);

    // Packaging id -> units the account gets back; stock type id -> units the shop gives back.
    QMap<int, double> detentions;
    QMap<int, double> magasin;
    // Bare crates of lines recorded before the type that took them was kept.
    double plastiquesAnciens = 0.0;
    for (const Row &l :
         cx.query(u"SELECT emballage_id, quantite, type_retour, plastique_id FROM "_s +
                      tableLignes(type) + u" WHERE versement_id = :id ORDER BY id"_s,
                  cle)
             .rows) {
        const int eid = static_cast<int>(RowReader::integer(l, u"emballage_id"_s));
        const double q = RowReader::real(l, u"quantite"_s);
        if (eid <= 0 || q <= 0.0)
            continue;
        detentions[eid] += q;
        const QString tr = RowReader::text(l, u"type_retour"_s, u"complet"_s);
        if (tr == u"complet"_s) {
            magasin[eid] += q;
        } else if (tr == u"plastique"_s) {
            const std::optional<int> pris = RowReader::intOrNone(l, u"plastique_id"_s);
            if (!pris)
                plastiquesAnciens += q;
            else if (*pris > 0)
                magasin[*pris] += q;
        }
    }

    // Lock order: the account's holdings, then the packaging types (shared), then the packaging
    // stock. The payment's row, locked between the account and its holdings, is only ever
    // locked after that same account.
    ComptesTiers::detentionsVerrouillees(cx, type, compteId, detentions.keys());
    QList<int> ids = detentions.keys();
    for (int id : magasin.keys())
        if (!detentions.contains(id))
            ids << id;
    const QMap<int, TypeEmballageEnregistre> types = plastiquesAnciens > 0.0
                                                         ? TypesEmballage::verrouillerTous(cx)
                                                         : TypesEmballage::verrouiller(cx, ids);
    if (plastiquesAnciens > 0.0)
        if (const TypeEmballageEnregistre *p = TypesEmballage::plastique(types))
            magasin[p->id] += plastiquesAnciens;
    // Given back to a type that is gone, a holding or a stock would count what nobody can see.
    for (int id : std::as_const(ids))
        if (!types.contains(id))
            throw Refus(u"Annulation impossible : l'emballage n° %1 de ce versement n'existe "
                        "plus."_s.arg(id));
    StockEmballages::verrouiller(cx, magasin.keys());
    // What the shop no longer has refuses the cancellation rather than leave its stock below 0.
    for (auto it = magasin.cbegin(); it != magasin.cend(); ++it)
        StockEmballages::reprendreMagasin(cx, it.key(), it.value());
    // The holding comes back, on its row made again above when it had gone.
    for (auto it = detentions.cbegin(); it != detentions.cend(); ++it)
        ComptesTiers::ajouterEmballage(cx, type, compteId, it.key(), it.value());
    const double avoir = affinite ? RowReader::real(row, u"montant_avoir"_s) : 0.0;
    ComptesTiers::mouvement(cx, type, compteId, RowReader::real(row, u"montant"_s) - avoir,
                            RowReader::real(row, u"consigne_rendue"_s));
}
