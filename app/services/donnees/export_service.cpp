/*
 * Builds the CSV exports of five tables. Each public exporter calls autorise() first, which clears
 * _dernierEchec and checks the export right inside a transaction. It then runs one query through
 * lire(), which turns a refusal or an unreachable server into a stored reason and a fallback
 * value. table() renders each row with the column list's rules, and _ecrire() writes the lines to
 * a timestamped file in the folder. _dernierEchec is the only state shared across these steps:
 * autorise() clears it at the start of each export, and lire() or _ecrire() sets it on failure.
 */
#include "export_service.h"

#include "core/utils/causes_echec.h"
#include "core/utils/diagnostic.h"
#include "core/utils/ecriture_fichier.h"
#include "core/utils/fichier_csv.h"
#include "core/utils/paths.h"
#include "models/base/exception_message.h"
#include "services/acces/codes_acces.h"
#include "services/acces/garde_acces.h"
#include "services/base/connexion.h"
#include "services/base/database_service.h"
#include "services/caisse/caisse_service.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// How a cell is rendered; each rule maps to one of the static _v functions in valeur().
enum class Regle { Texte, Nombre, Date, Flag };

// One exported column: its header text, the name of the row field it reads, and its rendering
// rule.
struct Colonne {
    QString titre;
    QString champ;
    Regle regle;
};

// Texte breaks out of the switch, so it shares the final _vTexte return with any value the switch
// does not handle.
QString valeur(const Row &row, const Colonne &c) {
    const QVariant v = row.value(c.champ);
    switch (c.regle) {
    case Regle::Nombre:
        return ExportService::_vNombre(v);
    case Regle::Date:
        return ExportService::_vDate(v);
    case Regle::Flag:
        return ExportService::_vFlag(v);
    case Regle::Texte:
        break;
    }
    return ExportService::_vTexte(v);
}

// "dd/MM/yyyy HH:mm" out of the server's own date-time text; none for any other text.
std::optional<QString> dateHeureServeur(const QString &t) {
    // For example, day 5, month 3, year 2024 at 14:07 gives "05/03/2024 14:07"; the seconds are
    // dropped.
    const std::optional<RowReader::DateHeure> d = RowReader::dateHeureServeur(t);
    if (!d)
        return std::nullopt;
    return QString::asprintf("%02d/%02d/%04d %02d:%02d", d->jour, d->mois, d->annee, d->heure,
                             d->minute);
}

// The header line, then one line per row in the query's order.
QList<QStringList> table(const QueryResult &r, const QList<Colonne> &colonnes) {
    QList<QStringList> lignes;
    // One slot for each row plus one for the header line.
    lignes.reserve(r.rows.size() + 1);
    QStringList entete;
    for (const Colonne &c : colonnes)
        entete << c.titre;
    lignes << entete;
    // Every line holds colonnes.size() cells in the same order as the header, so each cell sits
    // under its title.
    for (const Row &row : r.rows) {
        QStringList l;
        l.reserve(colonnes.size());
        for (const Colonne &c : colonnes)
            l << valeur(row, c);
        lignes << l;
    }
    return lignes;
}

} // namespace

// An empty folder falls back to the application's exports folder. db and auth are held by
// reference, so they must outlive this service.
ExportService::ExportService(DatabaseService &db, const AuthService &auth, const QString &dossier)
    : _db(db), _auth(auth), _dossier(dossier.isEmpty() ? Paths::exportsDir() : dossier) {}

// The callback given to repondreRefus keeps the reason for the user and makes `echec` the answer.
// `prefixe` and lcDonnees go to Diagnostic with the read.
template <typename T, typename Work>
T ExportService::lire(const char *prefixe, T echec, Work &&work) {
    // A refusal, or a server out of reach, is told; nothing else the user could act on.
    return Diagnostic::repondreRefus(
        lcDonnees, prefixe, echec,
        [&](const QString &pourquoi) {
            // The reason kept here is what dernierEchec() shows after this export fails.
            _dernierEchec = pourquoi;
            return echec;
        },
        std::forward<Work>(work));
}

bool ExportService::autorise() {
    // Cleared first, so a reason left by an earlier export never survives a later one. Every
    // exporter starts here.
    _dernierEchec.clear();
    return lire("[Export] Droit: ", false, [&] {
        // The lambda answers true only once exiger has returned inside the transaction. Any other
        // outcome goes through lire's failure path and answers false.
        _db.transaction(
            [&](Connexion &cx) { GardeAcces::exiger(cx, _auth, SousDroit::DonneesExport); });
        return true;
    });
}

QString ExportService::_vTexte(const QVariant &valeur) {
    // Null gives an empty cell; any other value gives its text with surrounding spaces trimmed.
    return valeur.isNull() ? QString() : valeur.toString().trimmed();
}

QString ExportService::_vNombre(const QVariant &valeur) {
    if (valeur.isNull())
        return {};
    bool ok = false;
    // Reading the value through its text accepts numeric values and decimal strings alike. Text
    // that does not parse, such as "abc", gives an empty cell, as do infinity and NaN.
    double v = valeur.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return {};
    // "-0.0" compares equal to 0, and the assignment turns it into +0, which prints as "0".
    if (v == 0)
        v = 0; // no "-0"
    // Whole values print without decimals, so 12.0 gives "12". Fractions print with two decimals,
    // so 12.5 gives "12.50". Whole values of 1e15 or more also get two decimals.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(v, 'f', 0);
    return QString::number(v, 'f', 2);
}

QString ExportService::_vDate(const QVariant &valeur) {
    if (valeur.isNull())
        return {};
    const QString t = valeur.toString();
    if (t.isEmpty())
        return {};
    // Text of ten characters or fewer is taken as a date: "2024-03-05" gives "05/03/2024". Short
    // text that does not parse is returned as it stands.
    if (t.size() <= 10) {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : t;
    }
    // The server's own "yyyy-MM-dd HH:mm:ss" is rearranged in place: parsing a date-time per
    // cell made the export of a year of sales several times slower.
    if (const std::optional<QString> rapide = dateHeureServeur(t))
        return *rapide;
    // DATETIME(6) columns carry microseconds, which no exported value shows.
    const QString sansFraction = t.size() > 19 && t.at(19) == u'.' ? t.left(19) : t;
    QDateTime dt = QDateTime::fromString(sansFraction, u"yyyy-MM-dd HH:mm:ss"_s);
    // The fallback accepts ISO text such as "2024-03-05T14:07:33.123". When neither format parses,
    // the original text is exported unchanged.
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    return dt.isValid() ? dt.toString(u"dd/MM/yyyy HH:mm"_s) : t;
}

QString ExportService::_vFlag(const QVariant &valeur) {
    // Only the exact text "1" gives Oui. Null, "0", "2" or any other text gives Non.
    return !valeur.isNull() && valeur.toString() == QLatin1String("1") ? u"Oui"_s : u"Non"_s;
}

std::optional<QString> ExportService::_ecrire(const QString &nom,
                                              const QList<QStringList> &lignes) {
    // For example, nom "clients" at 14:07 on 5 March 2024 gives
    // "<dossier>/clients_2024-03-05_1407.csv". Two exports in the same minute share a name.
    const QString chemin = _dossier + u"/"_s + nom + u"_"_s +
                           QDateTime::currentDateTime().toString(u"yyyy-MM-dd_HHmm"_s) + u".csv"_s;
    // Written aside and renamed: an export of the same minute is replaced whole or kept.
    std::optional<int> erreur = EcritureFichier::creerDossier(_dossier);
    if (!erreur)
        erreur = EcritureFichier::remplacer(chemin, FichierCsv::ecrire(lignes));
    if (!erreur)
        return chemin;
    // The error code becomes a reason the user may be told, and the log line carries the path and
    // the system's error text.
    _dernierEchec = CausesEchec::ecriture(*erreur, _dossier, u"l'export n'a pas pu être écrit"_s);
    Diagnostic::ligne(lcDonnees,
                      u"[Export] Écriture: "_s + chemin + u" : "_s + qt_error_string(*erreur));
    return std::nullopt;
}

// Every exporter has the same shape: the right check, a static column list, one query, then the
// write.
std::optional<QString> ExportService::exporterClients() {
    if (!autorise())
        return std::nullopt;
    static const QList<Colonne> colonnes = {
        {u"ID"_s, u"id"_s, Regle::Texte},
        {u"Nom"_s, u"nom"_s, Regle::Texte},
        {u"Prénom"_s, u"prenom"_s, Regle::Texte},
        {u"Téléphone"_s, u"telephone"_s, Regle::Texte},
        {u"Adresse"_s, u"adresse"_s, Regle::Texte},
        {u"Type"_s, u"type_client"_s, Regle::Texte},
        {u"Solde"_s, u"solde"_s, Regle::Nombre},
        {u"Consigne"_s, u"consigne"_s, Regle::Nombre},
        {u"Actif"_s, u"actif"_s, Regle::Flag},
        {u"Nb achats"_s, u"nb_achats"_s, Regle::Texte},
        {u"Total dépensé"_s, u"total_depense"_s, Regle::Nombre},
        {u"Dernier achat"_s, u"dernier_achat"_s, Regle::Date},
    };
    // The LEFT JOIN keeps customers with no closed folio. Such a customer gets nb_achats 0, total
    // 0 through COALESCE, and a null last purchase, which renders as an empty cell.
    const auto lignes = lire("[Export] Clients: ", std::optional<QList<QStringList>>(), [&] {
        return std::optional(
            table(_db.query(u"SELECT c.id, c.nom, c.prenom, c.telephone, c.adresse, c.type_client, "
                            "c.solde, c.consigne, c.actif, COUNT(DISTINCT f.id) AS nb_achats, "
                            "COALESCE(SUM(f.montant_paye), 0) AS total_depense, "
                            "MAX(f.created_at) AS dernier_achat "
                            "FROM clients c "
                            "LEFT JOIN folios f ON f.client_id = c.id AND f.statut = 'ferme' "
                            "GROUP BY c.id ORDER BY c.nom, c.prenom"_s),
                  colonnes));
    });
    // Answers none when the read failed; dernierEchec() then holds the reason when there is one.
    return lignes ? _ecrire(u"clients"_s, *lignes) : std::nullopt;
}

std::optional<QString> ExportService::exporterFournisseurs() {
    if (!autorise())
        return std::nullopt;
    static const QList<Colonne> colonnes = {
        {u"ID"_s, u"id"_s, Regle::Texte},
        {u"Nom"_s, u"nom"_s, Regle::Texte},
        {u"Contact"_s, u"contact"_s, Regle::Texte},
        {u"Téléphone"_s, u"telephone"_s, Regle::Texte},
        {u"Email"_s, u"email"_s, Regle::Texte},
        {u"Adresse"_s, u"adresse"_s, Regle::Texte},
        {u"Notes"_s, u"notes"_s, Regle::Texte},
        {u"Solde crédit"_s, u"solde_credit"_s, Regle::Nombre},
        {u"Actif"_s, u"actif"_s, Regle::Flag},
    };
    // Suppliers are exported as stored, ordered by name.
    const auto lignes = lire("[Export] Fournisseurs: ", std::optional<QList<QStringList>>(), [&] {
        return std::optional(
            table(_db.query(u"SELECT id, nom, contact, telephone, email, adresse, notes, "
                            "solde_credit, actif FROM fournisseurs ORDER BY nom"_s),
                  colonnes));
    });
    return lignes ? _ecrire(u"fournisseurs"_s, *lignes) : std::nullopt;
}

std::optional<QString> ExportService::exporterStock() {
    if (!autorise())
        return std::nullopt;
    static const QList<Colonne> colonnes = {
        {u"ID"_s, u"id"_s, Regle::Texte},
        {u"Nom"_s, u"nom"_s, Regle::Texte},
        {u"Référence"_s, u"reference"_s, Regle::Texte},
        {u"Catégorie"_s, u"categorie"_s, Regle::Texte},
        {u"Unité"_s, u"unite"_s, Regle::Texte},
        {u"Prix achat"_s, u"prix_achat"_s, Regle::Nombre},
        {u"Stock actuel"_s, u"stock_actuel"_s, Regle::Nombre},
        {u"Stock minimum"_s, u"stock_minimum"_s, Regle::Nombre},
        {u"PV standard"_s, u"pv_standard"_s, Regle::Nombre},
        {u"PV spécial 1"_s, u"pv_special1"_s, Regle::Nombre},
        {u"PV spécial 2"_s, u"pv_special2"_s, Regle::Nombre},
        {u"PV spécial 3"_s, u"pv_special3"_s, Regle::Nombre},
        {u"Actif"_s, u"actif"_s, Regle::Flag},
    };
    // Products are ordered by category, then by name within each category.
    const auto lignes = lire("[Export] Stock: ", std::optional<QList<QStringList>>(), [&] {
        return std::optional(
            table(_db.query(u"SELECT id, nom, reference, categorie, unite, prix_achat, "
                            "stock_actuel, stock_minimum, pv_standard, pv_special1, pv_special2, "
                            "pv_special3, actif FROM tarifs ORDER BY categorie, nom"_s),
                  colonnes));
    });
    return lignes ? _ecrire(u"stock_produits"_s, *lignes) : std::nullopt;
}

std::optional<QString> ExportService::exporterVentes(const std::optional<QDateTime> &debut,
                                                     const std::optional<QDateTime> &fin) {
    if (!autorise())
        return std::nullopt;
    static const QList<Colonne> colonnes = {
        {u"ID"_s, u"id"_s, Regle::Texte},
        {u"Date"_s, u"created_at"_s, Regle::Date},
        {u"Client"_s, u"client_nom"_s, Regle::Texte},
        {u"Téléphone"_s, u"client_tel"_s, Regle::Texte},
        {u"Montant total"_s, u"montant_total"_s, Regle::Nombre},
        {u"Montant payé"_s, u"montant_paye"_s, Regle::Nombre},
        {u"Mode paiement"_s, u"mode_paiement"_s, Regle::Texte},
        {u"Statut"_s, u"statut"_s, Regle::Texte},
    };
    // Read once, so the default end date and the file name's end date come from the same instant.
    const QDateTime maintenant = QDateTime::currentDateTime();
    const QDate premier = debut ? debut->date() : QDate(2000, 1, 1);
    // With no `fin`, the date 24 hours from now is used, so every sale of today falls inside the
    // range.
    const QDate dernier = fin ? fin->date() : maintenant.addSecs(24 * 3600).date();
    // The bounds are whole days: a `debut` of 5 March at 15:00 still starts at 00:00:00 on 5
    // March, and the end runs to 23:59:59 of its day.
    const auto lignes = lire("[Export] Ventes: ", std::optional<QList<QStringList>>(), [&] {
        return std::optional(
            table(_db.query(u"SELECT f.id, f.created_at, "
                            "COALESCE(c.nom, 'Client de passage') AS client_nom, "
                            "COALESCE(c.telephone, '') AS client_tel, f.montant_total, "
                            "f.montant_paye, f.mode_paiement, f.statut "
                            "FROM folios f LEFT JOIN clients c ON c.id = f.client_id "
                            "WHERE f.created_at >= :debut AND f.created_at <= :fin "
                            "ORDER BY f.created_at DESC"_s,
                            {{u"debut"_s, premier.toString(u"yyyy-MM-dd 00:00:00"_s)},
                             {u"fin"_s, dernier.toString(u"yyyy-MM-dd 23:59:59"_s)}}),
                  colonnes));
    });
    if (!lignes)
        return std::nullopt;
    // For example, a `debut` of 2024-03-01 and no `fin` on 5 March gives
    // "ventes_2024-03-01_au_2024-03-05". The name uses today even though the query runs to
    // tomorrow. With no `debut`, the name is "ventes_tout" whether or not `fin` is given.
    const QString plage = debut ? debut->toString(u"yyyy-MM-dd"_s) + u"_au_"_s +
                                      (fin ? *fin : maintenant).toString(u"yyyy-MM-dd"_s)
                                : u"tout"_s;
    return _ecrire(u"ventes_"_s + plage, *lignes);
}

std::optional<QString> ExportService::exporterArretsCaisse() {
    if (!autorise())
        return std::nullopt;
    static const QList<Colonne> colonnes = {
        {u"ID"_s, u"id"_s, Regle::Texte},
        {u"Période début"_s, u"periode_debut"_s, Regle::Date},
        {u"Période fin"_s, u"periode_fin"_s, Regle::Date},
        {u"Espèces système"_s, u"sys_especes"_s, Regle::Nombre},
        {u"Retours espèces"_s, u"retours_especes"_s, Regle::Nombre},
        {u"Dépenses caisse"_s, u"depenses_caisse"_s, Regle::Nombre},
        {u"Mobile système"_s, u"sys_mobile"_s, Regle::Nombre},
        {u"Carte système"_s, u"sys_carte"_s, Regle::Nombre},
        {u"Virement"_s, u"sys_virement"_s, Regle::Nombre},
        {u"Crédit"_s, u"sys_credit"_s, Regle::Nombre},
        {u"Espèces comptées"_s, u"cnt_especes"_s, Regle::Nombre},
        {u"Mobile compté"_s, u"cnt_mobile"_s, Regle::Nombre},
        {u"Carte comptée"_s, u"cnt_carte"_s, Regle::Nombre},
        {u"Écart espèces"_s, u"ecart_especes"_s, Regle::Nombre},
        {u"Écart mobile"_s, u"ecart_mobile"_s, Regle::Nombre},
        {u"Écart carte"_s, u"ecart_carte"_s, Regle::Nombre},
        {u"Nb transactions"_s, u"nb_transactions"_s, Regle::Texte},
        {u"Notes"_s, u"notes"_s, Regle::Texte},
        {u"Date arrêt"_s, u"created_at"_s, Regle::Date},
        {u"Agent"_s, u"agent"_s, Regle::Texte},
    };
    // Cancelled closings are left out, as every other reader of the closings does, and so
    // are the legacy import's marks, which hold no figure.
    const auto lignes = lire("[Export] Arrêts caisse: ", std::optional<QList<QStringList>>(), [&] {
        // NULLIF turns empty name parts into NULL so CONCAT_WS skips them and adds no stray space.
        // A closing with no matching user gets an empty agent.
        return std::optional(
            table(_db.query(u"SELECT ca.id, ca.periode_debut, ca.periode_fin, ca.sys_especes, "
                            "ca.retours_especes, ca.depenses_caisse, ca.sys_mobile, ca.sys_carte, "
                            "ca.sys_virement, ca.sys_credit, ca.cnt_especes, ca.cnt_mobile, "
                            "ca.cnt_carte, ca.ecart_especes, ca.ecart_mobile, ca.ecart_carte, "
                            "ca.nb_transactions, ca.notes, ca.created_at, "
                            "COALESCE(CONCAT_WS(' ', NULLIF(u.prenom,''), NULLIF(u.nom,'')), '') "
                            "AS agent "
                            "FROM caisses_arrets ca LEFT JOIN utilisateurs u ON u.id = ca.cree_par "
                            "WHERE "_s +
                            CaisseService::arretAvecChiffres(u"ca"_s) +
                            u" ORDER BY ca.periode_debut DESC"_s),
                  colonnes));
    });
    // Answers none when the read failed, as the other exporters do.
    return lignes ? _ecrire(u"arrets_caisse"_s, *lignes) : std::nullopt;
}
