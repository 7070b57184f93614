#include "historique_vente_service.h"

#include "core/utils/au_centime.h"
#include "core/utils/diagnostic.h"
#include "core/utils/formatters.h"
#include "core/utils/meme_quantite.h"
#include "models/base/exception_message.h"
#include "models/base/row_reader.h"
#include "models/comptes/detentions_compte.h"
#include "services/acces/codes_acces.h"
#include "services/acces/garde_acces.h"
#include "services/base/connexion.h"
#include "services/base/database_service.h"
#include "services/base/motif_like.h"
#include "services/caisse/caisse_service.h"
#include "services/comptes/affinite_service.h"
#include "services/comptes/comptes_tiers.h"
#include "services/stock/journal_stock.h"
#include "services/stock/stock_emballages.h"
#include "services/stock/types_emballage.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <charconv>

using namespace Qt::StringLiterals;

namespace {

const QString kClientNom =
    u"COALESCE(c.nom, ca.nom, f.client_nom_cache, 'Client de passage') AS client_nom, "
    "COALESCE(c.telephone, ca.telephone, f.client_tel_cache, '') AS client_tel"_s;
const QString kJointuresComptes = u"LEFT JOIN clients c ON c.id = f.client_id "
                                  "LEFT JOIN clients_affinite ca ON ca.id = f.client_affinite_id"_s;

// The list's conditions and their bound values, shared by the list and its packaging
// query so that both read exactly the same sales. Whole days, as a half-open range on
// created_at so that its index serves it.
QString conditions(const FiltreHistoriqueVente &f, QVariantMap &valeurs) {
    QString sql = u"f.created_at >= :debut AND f.created_at < :finExclue"_s;
    valeurs.insert(u"debut"_s, f.debut.date().toString(u"yyyy-MM-dd 00:00:00"_s));
    valeurs.insert(u"finExclue"_s, f.fin.date().addDays(1).toString(u"yyyy-MM-dd 00:00:00"_s));
    if (f.mode != u"tous"_s) {
        sql += u" AND f.mode_paiement = :mode"_s;
        valeurs.insert(u"mode"_s, f.mode);
    }
    if (f.statut != u"tous"_s) {
        sql += u" AND f.statut = :statut"_s;
        valeurs.insert(u"statut"_s, f.statut);
    }
    const QString texte = f.recherche.trimmed();
    if (!texte.isEmpty()) {
        sql += u" AND (COALESCE(c.nom, ca.nom, 'Client de passage') LIKE :motif ESCAPE '!' "
               "OR COALESCE(c.telephone, ca.telephone, '') LIKE :motif ESCAPE '!')"_s;
        valeurs.insert(u"motif"_s, MotifLike::contient(texte));
    }
    return sql;
}

// The columns of the list's statement, in order.
enum ColonneListe {
    Id,
    CreeLe,
    ClientNom,
    ClientTel,
    MontantTotal,
    MontantPaye,
    ModePaiement,
    Statut,
    Consignation,
    SoldeUtilise,
    DetteReglee,
    Emballages
};

// The texts of a list's column that repeat over its rows (a payment mode, a status, a
// customer's name): rows repeating one share its string instead of each building its own.
class TextesRepetes {
public:
    QString lire(const LigneLue &row, int colonne) {
        if (row.nul(colonne))
            return {};
        const QByteArrayView octets = row.octets(colonne);
        // Looked up without copying the row's bytes.
        const auto vu = _vus.constFind(QByteArray::fromRawData(octets.data(), octets.size()));
        if (vu != _vus.cend())
            return *vu;
        QString texte = QString::fromUtf8(octets);
        if (_vus.size() < kMaximum)
            _vus.insert(octets.toByteArray(), texte);
        return texte;
    }

private:
    static constexpr qsizetype kMaximum = 4096;
    QHash<QByteArray, QString> _vus;
};

// The "HH:mm" of each minute of the day, written once: a format string per row made long
// lists slow.
class Heures {
public:
    QString lire(const QTime &t) {
        QString &texte = _textes[t.hour() * 60 + t.minute()];
        if (texte.isNull()) {
            const auto chiffre = [](int v) { return QChar(u'0' + v); };
            const QChar c[] = {chiffre(t.hour() / 10), chiffre(t.hour() % 10), u':',
                               chiffre(t.minute() / 10), chiffre(t.minute() % 10)};
            texte = QString(c, 5);
        }
        return texte;
    }

private:
    std::array<QString, 24 * 60> _textes;
};

// What a list's rows repeat, kept from one row to the next.
struct Lecture {
    QDateTime maintenant = QDateTime::currentDateTime();
    Heures heures;
    TextesRepetes noms, telephones, modes, statuts;
};

// A decimal as MySQL prints it, read at once; anything else the long way.
double decimal(QByteArrayView texte, bool &ok) {
    double v = 0.0;
    if (const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), v);
        erreur == std::errc() && fin == texte.data() + texte.size()) {
        ok = true;
        return v;
    }
    return texte.toDouble(&ok);
}

LigneHistorique ligneHistorique(const LigneLue &row, Lecture &lecture) {
    LigneHistorique l;
    l.id = static_cast<int>(row.entier(Id));
    if (l.id == 0)
        throw RecordReadError(u"Colonne id illisible"_s);
    l.createdAt =
        RowReader::dateTimeOrNone(QVariant(row.texte(CreeLe))).value_or(lecture.maintenant);
    l.heure = lecture.heures.lire(l.createdAt.time());
    l.clientNom = lecture.noms.lire(row, ClientNom);
    l.clientTel = lecture.telephones.lire(row, ClientTel);
    l.montantTotal = row.reel(MontantTotal);
    l.montantPaye = row.reel(MontantPaye);
    l.modePaiement = lecture.modes.lire(row, ModePaiement);
    l.statut = lecture.statuts.lire(row, Statut);
    l.consignation = row.reel(Consignation);
    l.soldeUtilise = row.reel(SoldeUtilise);
    l.detteReglee = row.reel(DetteReglee);
    return l;
}

// Adds a sale's packaging, "emballage_id:quantite" pairs joined by ";", under each
// packaging's name; a packaging removed since is left out. An unreadable id fails the list
// as a whole rather than showing a sale with missing packaging; an unreadable quantity
// counts 0.
void ajouterEmballages(QByteArrayView liste, const QHash<int, QString> &noms,
                       QMap<QString, double> &emballages) {
    while (!liste.isEmpty()) {
        const qsizetype fin = liste.indexOf(';');
        const QByteArrayView paire = fin < 0 ? liste : liste.first(fin);
        liste = fin < 0 ? QByteArrayView() : liste.sliced(fin + 1);
        if (paire.isEmpty())
            continue;
        const qsizetype deuxPoints = paire.indexOf(':');
        bool ok = false;
        const int id = paire.first(deuxPoints < 0 ? paire.size() : deuxPoints).toInt(&ok);
        if (!ok)
            throw RecordReadError(u"emballage_id illisible : "_s + QString::fromUtf8(paire));
        double quantite = 0.0;
        if (deuxPoints >= 0) {
            quantite = decimal(paire.sliced(deuxPoints + 1), ok);
            if (!ok)
                quantite = 0.0;
        }
        const QString nom = noms.value(id);
        if (!nom.isEmpty())
            emballages[nom] += quantite;
    }
}

struct CompteVente {
    TypeCompte type;
    int id;
};

// The sale's accounts, locked, and whether one that it names has been removed since.
struct ComptesVente {
    QList<CompteVente> presents;
    bool supprime = false;
};

ComptesVente comptesVente(Connexion &cx, const Row &folio) {
    ComptesVente out;
    const auto ajouter = [&](TypeCompte type, const QString &colonne, const QString &table) {
        const std::optional<int> id = RowReader::intOrNone(folio, colonne);
        if (!id || *id <= 0)
            return;
        if (cx.query(u"SELECT id FROM "_s + table + u" WHERE id = :id FOR UPDATE"_s,
                     {{u"id"_s, *id}})
                .isEmpty())
            out.supprime = true;
        else
            out.presents << CompteVente{type, *id};
    };
    // The same order as a sale locks them.
    ajouter(TypeCompte::Client, u"client_id"_s, u"clients"_s);
    ajouter(TypeCompte::Affinite, u"client_affinite_id"_s, u"clients_affinite"_s);
    return out;
}

struct EmballageVendu {
    int id = 0;
    double livree = 0.0;
    double rendue = 0.0;
};

} // namespace

HistoriqueVenteService::HistoriqueVenteService(DatabaseService &db, const AuthService &auth)
    : _db(db), _auth(auth) {}

Reponse<QList<LigneHistorique>>
HistoriqueVenteService::getVentes(const FiltreHistoriqueVente &filtre) {
    return Diagnostic::lire(lcVente, "HistoriqueVenteService.getVentes error: ", [&] {
        QVariantMap valeurs;
        const QString where = conditions(filtre, valeurs);
        // The packaging names, which are few, read apart rather than joined to every row.
        QHash<int, QString> noms;
        for (const Row &row : _db.query(u"SELECT id, nom FROM emballages"_s).rows)
            noms.insert(static_cast<int>(RowReader::integer(row, u"id"_s)),
                        RowReader::text(row, u"nom"_s));
        // Tens of thousands of rows: read in place, by column position, without a map per
        // row. Each sale brings its packaging as "emballage_id:qte_livree" pairs, read by
        // folio through its index: the sales are read once, in one statement.
        QList<LigneHistorique> out;
        Lecture lecture;
        _db.parcourir(u"SELECT f.id, f.created_at, "_s + kClientNom +
                          u", f.montant_total, f.montant_paye, f.mode_paiement, f.statut, "
                          "f.consignation, f.solde_utilise, f.dette_reglee, "
                          "(SELECT GROUP_CONCAT(fe.emballage_id, ':', fe.qte_livree "
                          "SEPARATOR ';') FROM folio_emballages fe WHERE fe.folio_id = f.id) "
                          "AS emballages FROM folios f "_s +
                          kJointuresComptes + u" WHERE "_s + where +
                          u" ORDER BY f.created_at DESC"_s,
                      valeurs, [&](const LigneLue &row) {
                          out << ligneHistorique(row, lecture);
                          ajouterEmballages(row.octets(Emballages), noms, out.last().emballages);
                      });
        return out;
    });
}

Reponse<QList<LigneDetail>> HistoriqueVenteService::getDetail(int venteId) {
    return Diagnostic::lire(lcVente, "HistoriqueVenteService.getDetail error: ", [&] {
        QList<LigneDetail> out;
        for (const Row &row :
             _db.query(u"SELECT COALESCE(t.nom, fl.description) AS description, "
                       "fl.quantite, fl.prix_unitaire, fl.montant FROM folio_lignes fl "
                       "LEFT JOIN tarifs t ON t.id = fl.boisson_id "
                       "WHERE fl.folio_id = :id ORDER BY fl.id"_s,
                       {{u"id"_s, venteId}})
                 .rows)
            out << LigneDetail{RowReader::text(row, u"description"_s),
                               RowReader::realOrNone(row, u"quantite"_s).value_or(1.0),
                               RowReader::real(row, u"prix_unitaire"_s),
                               RowReader::real(row, u"montant"_s)};
        return out;
    });
}

QList<EmballageDetailVente> HistoriqueVenteService::getEmballagesDetail(int venteId) {
    return Diagnostic::repondre(
        lcVente,
        "HistoriqueVenteService.getEmballagesDetail error: ", QList<EmballageDetailVente>(), [&] {
            QList<EmballageDetailVente> out;
            for (const Row &row :
                 _db.query(u"SELECT e.nom, SUM(fe.qte_livree) AS qte_livree, "
                           "SUM(fe.qte_rendue) AS qte_rendue FROM folio_emballages fe "
                           "JOIN emballages e ON e.id = fe.emballage_id "
                           "WHERE fe.folio_id = :id GROUP BY e.nom ORDER BY e.nom"_s,
                           {{u"id"_s, venteId}})
                     .rows)
                out << EmballageDetailVente{RowReader::text(row, u"nom"_s),
                                            RowReader::real(row, u"qte_livree"_s),
                                            RowReader::real(row, u"qte_rendue"_s)};
            return out;
        });
}

std::optional<RecuVenteData>
HistoriqueVenteService::getRecuPourReimpression(int venteId, const ConfigCave &cave,
                                                const QString &caissierParDefaut) {
    return Diagnostic::repondre(
        lcVente, "getRecuPourReimpression error: ", std::optional<RecuVenteData>(),
        [&]() -> std::optional<RecuVenteData> {
            const QVariantMap id{{u"id"_s, venteId}};
            const QueryResult h = _db.query(
                u"SELECT f.created_at, f.montant_total, f.montant_paye, f.mode_paiement, "
                "f.consignation, f.vers_compte, f.solde_utilise, f.dette_reglee, "_s +
                    kClientNom +
                    u", COALESCE(CONCAT_WS(' ', NULLIF(u.prenom, ''), NULLIF(u.nom, '')), '') "
                    "AS caissier FROM folios f "_s +
                    kJointuresComptes +
                    u" LEFT JOIN utilisateurs u ON u.id = f.cree_par WHERE f.id = :id"_s,
                id);
            if (h.isEmpty())
                return std::nullopt;
            const Row &row = h.first();
            RecuVenteData d;
            d.id = venteId;
            d.clientNom = RowReader::text(row, u"client_nom"_s, u"Client de passage"_s);
            d.clientTel = RowReader::text(row, u"client_tel"_s);
            d.createdAt = RowReader::dateTimeOrNone(row, u"created_at"_s)
                              .value_or(QDateTime::currentDateTime());
            for (const Row &l :
                 _db.query(u"SELECT COALESCE(t.nom, fl.description) AS nom, fl.quantite, "
                           "fl.prix_unitaire FROM folio_lignes fl LEFT JOIN tarifs t "
                           "ON t.id = fl.boisson_id WHERE fl.folio_id = :id ORDER BY fl.id"_s,
                           id)
                     .rows)
                d.lignes << LigneVente::fromJson(l);
            for (const Row &e :
                 _db.query(u"SELECT e.id, e.nom, e.valeur, fe.qte_livree, fe.qte_rendue "
                           "FROM folio_emballages fe JOIN emballages e ON e.id = fe.emballage_id "
                           "WHERE fe.folio_id = :id ORDER BY fe.id"_s,
                           id)
                     .rows)
                d.emballages << VenteEmballage::fromJson(e);
            d.modePaiement = RowReader::text(row, u"mode_paiement"_s, u"cash"_s);
            const double total = RowReader::real(row, u"montant_total"_s);
            d.soldeUtilise = RowReader::real(row, u"solde_utilise"_s);
            d.detteReglee = RowReader::real(row, u"dette_reglee"_s);
            d.netAPayer = std::max(total - d.soldeUtilise + d.detteReglee, 0.0);
            d.montantPaye = RowReader::real(row, u"montant_paye"_s);
            d.versCompte = RowReader::real(row, u"vers_compte"_s);
            d.montantRendu = d.modePaiement == u"credit"_s
                                 ? 0.0
                                 : std::max(d.montantPaye - d.netAPayer - d.versCompte, 0.0);
            d.consignation = RowReader::real(row, u"consignation"_s);
            d.cave = cave;
            const QString caissier = RowReader::text(row, u"caissier"_s);
            d.caissier = caissier.isEmpty() ? caissierParDefaut : caissier;
            return d;
        });
}

bool HistoriqueVenteService::peutAnnuler(std::optional<int> creePar, std::optional<int> userId,
                                         const std::optional<QString> &role) {
    if (userId && creePar == userId)
        return true;
    const QString r = role.value_or(QString()).toLower();
    return r == u"super_admin"_s || r == u"admin"_s || r == u"gerant"_s;
}

std::optional<int> HistoriqueVenteService::createurVente(int venteId) {
    return Diagnostic::repondre(
        lcVente, "createurVente error: ", std::optional<int>(), [&]() -> std::optional<int> {
            const QueryResult r =
                _db.query(u"SELECT cree_par FROM folios WHERE id = :id"_s, {{u"id"_s, venteId}});
            return r.isEmpty() ? std::nullopt : RowReader::intOrNone(r.first(), u"cree_par"_s);
        });
}

ResultatAnnulation HistoriqueVenteService::annulerVente(int venteId) {
    bool affinite = false;
    ResultatAnnulation r = Diagnostic::repondreRefus(
        lcVente, "annulerVente error: ", ResultatAnnulation::echec(),
        [](const QString &m) { return ResultatAnnulation::echec(m); },
        [&] {
            const QStringList avertissements = _db.transaction([&](Connexion &cx) {
                // The right as stored now, before the sale's row is locked.
                const int userId = GardeAcces::exiger(cx, _auth, SousDroit::VenteHistorique);
                return annulerDans(cx, venteId, userId, affinite);
            });
            return ResultatAnnulation{true, avertissements, QString()};
        });
    // Separate from the cancellation, which stands whatever happens here.
    if (r.succes && affinite)
        AffiniteService::nettoyerSoldes(_db);
    return r;
}

QStringList HistoriqueVenteService::annulerDans(Connexion &cx, int venteId, int userId,
                                                bool &affinite) {
    const QVariantMap id{{u"id"_s, venteId}};
    const QueryResult v = cx.query(u"SELECT * FROM folios WHERE id = :id FOR UPDATE"_s, id);
    if (v.isEmpty())
        throw ExceptionMessage(u"Cette vente n'existe plus."_s);
    const Row &folio = v.first();
    if (RowReader::text(folio, u"statut"_s) == u"annule"_s)
        throw ExceptionMessage(u"Cette vente est déjà annulée."_s);
    // The creator or a manager, as the account is stored.
    GardeAcces::exigerAuteurOuGestionnaire(cx, userId, RowReader::intOrNone(folio, u"cree_par"_s),
                                           u"Vous n'avez pas le droit d'annuler cette vente."_s);
    const std::optional<int> caisseId = RowReader::intOrNone(folio, u"caisse_id"_s);
    CaisseService::verifierCaisseLibre(cx, caisseId, CaisseService::Ecriture::Annulation);
    CaisseService::verifierHorsArret(cx, caisseId, folio.value(u"created_at"_s), u"Annulation"_s,
                                     u"cette vente"_s);
    // Lock order: the accounts, then their holdings, then the products, then the shop's
    // packaging stock.
    const ComptesVente comptesLus = comptesVente(cx, folio);
    const QList<CompteVente> &comptes = comptesLus.presents;

    // The sale's own packaging rows, or, for a sale stored before it had them, an estimate
    // from its products' price-list packaging.
    QList<EmballageVendu> emballages;
    for (const Row &e : cx.query(u"SELECT emballage_id, qte_livree, qte_rendue "
                                 "FROM folio_emballages WHERE folio_id = :id ORDER BY id"_s,
                                 id)
                            .rows)
        emballages << EmballageVendu{static_cast<int>(RowReader::integer(e, u"emballage_id"_s)),
                                     RowReader::real(e, u"qte_livree"_s),
                                     RowReader::real(e, u"qte_rendue"_s)};
    const bool propres = !emballages.isEmpty();
    if (!propres)
        for (const Row &e : cx.query(u"SELECT t.emballage_id, SUM(fl.quantite) AS qte_livree "
                                     "FROM folio_lignes fl JOIN tarifs t ON t.id = fl.boisson_id "
                                     "WHERE fl.folio_id = :id AND t.emballage_id IS NOT NULL "
                                     "GROUP BY t.emballage_id ORDER BY t.emballage_id"_s,
                                     id)
                                .rows)
            emballages << EmballageVendu{static_cast<int>(RowReader::integer(e, u"emballage_id"_s)),
                                         RowReader::real(e, u"qte_livree"_s), 0.0};

    // The deposit and every balance movement of the sale, to be reversed.
    const QString mode = RowReader::text(folio, u"mode_paiement"_s);
    const double total = RowReader::real(folio, u"montant_total"_s);
    const double paye = RowReader::real(folio, u"montant_paye"_s);
    const double consignation = RowReader::real(folio, u"consignation"_s);
    const double versCompte = RowReader::real(folio, u"vers_compte"_s);
    const double soldeUtilise = RowReader::real(folio, u"solde_utilise"_s);
    const double detteReglee = RowReader::real(folio, u"dette_reglee"_s);
    const double impaye =
        mode == u"credit"_s ? std::max(total - soldeUtilise + detteReglee, 0.0) - paye : 0.0;
    double deltaSolde = 0.0;
    if (impaye > 0.0)
        deltaSolde -= impaye;
    if (versCompte > 0.0)
        deltaSolde += versCompte;
    if (soldeUtilise > 0.0)
        deltaSolde -= soldeUtilise;
    if (detteReglee > 0.0)
        deltaSolde += detteReglee;
    const double deltaConsigne = consignation > 0.0 ? -consignation : 0.0;
    // The deposit leaves the account again only while it still holds it: one refunded since
    // (by a payment) is not paid out a second time.
    if (consignation > 0.0)
        for (const CompteVente &c : comptes) {
            const double consigne = ComptesTiers::lireSoldes(cx, c.type, c.id).consigne;
            if (auCentime(consigne) < auCentime(consignation))
                throw ExceptionMessage(
                    u"Annulation impossible : la consigne du compte n'est plus que de %1 (%2 à "
                    "reprendre)."_s.arg(Formatters::montant(consigne),
                                        Formatters::montant(consignation)));
        }

    // What the sale moved on an account removed since has nowhere to go back to: the sale
    // stays, as a payment of that account does.
    const bool emballagesGardes =
        std::any_of(emballages.cbegin(), emballages.cend(),
                    [](const EmballageVendu &e) { return e.id != 0 && e.livree != e.rendue; });
    if (comptesLus.supprime && (deltaSolde != 0.0 || deltaConsigne != 0.0 || emballagesGardes))
        throw ExceptionMessage(u"Ce compte n'existe plus."_s);

    // The accounts' holdings that the sale moved, right after their accounts, before the
    // products and the packaging stock.
    QList<int> mouvementes;
    for (const EmballageVendu &e : emballages)
        if (e.id != 0 && e.livree != e.rendue)
            mouvementes << e.id;
    QList<QMap<int, double>> detenus;
    for (const CompteVente &c : comptes)
        detenus << ComptesTiers::detentionsVerrouillees(cx, c.type, c.id, mouvementes);

    // Conditional: of two workstations cancelling together, only one changes the row.
    if (cx.query(u"UPDATE folios SET statut = 'annule', annule_par = :uid, annule_at = NOW() "
                 "WHERE id = :id AND statut <> 'annule'"_s,
                 {{u"id"_s, venteId}, {u"uid"_s, userId}})
            .affectedRows != 1)
        throw ExceptionMessage(u"Cette vente est déjà annulée."_s);

    // The products come back into stock, one journal row each.
    const QueryResult lignes = cx.query(
        u"SELECT boisson_id, quantite FROM folio_lignes WHERE folio_id = :id ORDER BY id"_s, id);
    QList<int> produits;
    for (const Row &l : lignes.rows)
        produits << static_cast<int>(RowReader::integer(l, u"boisson_id"_s));
    JournalStock::verrouiller(cx, produits);
    for (const Row &l : lignes.rows) {
        const int pid = static_cast<int>(RowReader::integer(l, u"boisson_id"_s));
        const double q = RowReader::real(l, u"quantite"_s);
        if (pid == 0 || q == 0.0)
            continue;
        JournalStock::Ligne j;
        j.produitId = pid;
        j.type = u"entree"_s;
        j.quantite = std::abs(q);
        j.motif = u"Annulation vente"_s;
        j.reference = u"ANNUL-F#"_s + QString::number(venteId);
        j.createdBy = userId;
        JournalStock::deplacer(cx, j, q);
    }

    // The packaging types whose units go back to an account or out of the shop still exist,
    // held so that none is removed meanwhile: a removed type would keep them on a row that no
    // page shows.
    QList<int> types;
    for (const EmballageVendu &e : emballages)
        if (e.id != 0 &&
            ((!comptes.isEmpty() && e.livree != e.rendue) || (propres && e.rendue > 0.0)))
            types << e.id;
    const QMap<int, TypeEmballageEnregistre> stockes = TypesEmballage::verrouiller(cx, types);
    for (int t : std::as_const(types))
        if (!stockes.contains(t))
            throw ExceptionMessage(u"Annulation impossible : un type d'emballage de cette vente "
                                   "(n° %1) a été supprimé depuis."_s.arg(t));
    // The crates the sale left with an account leave its holding again: refused when they have
    // come back since (with a payment, a return), rather than a holding below zero.
    QMap<int, double> gardes;
    for (const EmballageVendu &e : emballages)
        if (e.id != 0)
            gardes[e.id] += e.livree - e.rendue;
    for (const QMap<int, double> &detenu : std::as_const(detenus))
        for (auto g = gardes.cbegin(); g != gardes.cend(); ++g)
            if (g.value() > 0.0 && g.value() > detenu.value(g.key()) &&
                !memeQuantite(g.value(), detenu.value(g.key())))
                throw ExceptionMessage(
                    u"Annulation impossible : le compte ne détient plus que %1 emballage(s) « %2 » "
                    "(%3 à reprendre)."_s.arg(Formatters::quantite(detenu.value(g.key())),
                                              stockes.value(g.key()).nom,
                                              Formatters::quantite(g.value())));

    QList<int> stocks;
    for (const EmballageVendu &e : emballages)
        if (propres && e.id != 0 && e.rendue > 0.0)
            stocks << e.id;
    StockEmballages::verrouiller(cx, stocks);
    for (const EmballageVendu &e : emballages) {
        if (e.id == 0)
            continue;
        // The mirror of what the sale added to the holdings, a negative rest included.
        const double garde = e.livree - e.rendue;
        if (garde != 0.0)
            for (const CompteVente &c : comptes)
                ComptesTiers::ajouterEmballage(cx, c.type, c.id, e.id, -garde);
        // The empties the sale brought in leave the shop again: refused when they have left
        // since (sold, handed back), rather than a stock below zero.
        if (propres && e.rendue > 0.0)
            StockEmballages::reprendreMagasin(cx, e.id, e.rendue);
    }

    // The deposit and every balance movement of the sale, reversed.
    for (const CompteVente &c : comptes)
        ComptesTiers::mouvement(cx, c.type, c.id, deltaSolde, deltaConsigne);

    cx.query(u"DELETE FROM paiements WHERE folio_id = :id"_s, id);

    const std::optional<int> partenaire = RowReader::intOrNone(folio, u"client_affinite_id"_s);
    affinite = partenaire.has_value();
    QStringList avertissements;
    if (!propres) {
        if (!emballages.isEmpty())
            avertissements << u"Emballages rendus non ajustés : les quantités retournées lors de "
                              "cette vente ne sont pas récupérables (vente antérieure à la mise à "
                              "jour). Vérifiez manuellement le stock emballages du magasin."_s;
        if (!partenaire && ((mode == u"credit"_s && total - paye > 0.0) || consignation > 0.0 ||
                            !emballages.isEmpty()))
            avertissements << u"Compte client en ligne non identifié : si cette vente concernait "
                              "un client du compte affinité, vérifiez et corrigez manuellement son "
                              "solde, sa consigne et ses emballages."_s;
    }
    return avertissements;
}
