#include "import_service.h"

#include "core/utils/diagnostic.h"
#include "core/utils/fichier_csv.h"
#include "core/utils/lecteur_xlsx.h"
#include "core/utils/lecture_nombre.h"
#include "services/acces/codes_acces.h"
#include "services/acces/garde_acces.h"
#include "services/base/connexion.h"
#include "services/base/database_service.h"
#include "services/base/refus.h"
#include "services/base/valeurs_saisies.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

enum class Genre { Texte, Montant, Quantite };

// One imported column: the titles it is read under, its parameter and kind.
struct Champ {
    QStringList titres;
    QString parametre;
    Genre genre = Genre::Texte;
    // A text's column size.
    int longueur = 0;
    // For a text left empty.
    QString parDefaut{};
};

// The name of every imported table, VARCHAR(150).
constexpr int kLongueurNom = 150;
// TEXT holds 65,535 bytes: that many characters of four bytes each.
constexpr int kLongueurTexte = 16383;

// The column each title is read from: a title written twice is read from its later column.
QHash<QString, qsizetype> colonnesDesTitres(const QList<std::pair<qsizetype, QString>> &entete) {
    QHash<QString, qsizetype> colonnes;
    for (const auto &[colonne, titre] : entete)
        colonnes.insert(titre, colonne);
    return colonnes;
}

// A row keeps the cells under a title, each under its title; cells a row leaves out read as
// empty. Each row costs its own cells, however wide the header is.
QList<ImportService::Ligne> lignesDe(const QList<QStringList> &records) {
    QList<ImportService::Ligne> lignes;
    if (records.size() < 2)
        return lignes;
    QList<std::pair<qsizetype, QString>> entete;
    for (qsizetype i = 0; i < records.first().size(); ++i)
        entete.append({i, records.first().at(i).trimmed()});
    const QHash<QString, qsizetype> colonnes = colonnesDesTitres(entete);
    lignes.reserve(records.size() - 1);
    for (qsizetype r = 1; r < records.size(); ++r) {
        const QStringList &cellules = records.at(r);
        ImportService::Ligne ligne;
        for (qsizetype i = 0; i < std::min(cellules.size(), entete.size()); ++i)
            if (colonnes.value(entete.at(i).second) == i)
                ligne.insert(entete.at(i).second, cellules.at(i));
        lignes << ligne;
    }
    return lignes;
}

// The number of an amount or quantity cell: empty is 0; blanks group digits; "," is the
// decimal point. Anything else, or a number its column cannot hold (negative, too large),
// refuses the row rather than storing something else.
double nombre(const QString &texte, const QString &titre, Genre genre) {
    if (texte.isEmpty())
        return 0;
    const std::optional<double> v = LectureNombre::lire(texte);
    if (!v)
        throw SaisieRefusee(titre + u" : nombre illisible « "_s + texte.left(40) + u" »"_s);
    return genre == Genre::Quantite ? ValeursSaisies::quantite(*v, titre)
                                    : ValeursSaisies::montant(*v, titre);
}

// An identifier is a whole number of at least 1 written in digits alone; one too large for
// the table refuses its row.
std::optional<qlonglong> identifiant(const QString &texte) {
    static const QRegularExpression chiffres(u"^[0-9]+$"_s);
    if (!chiffres.match(texte).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong id = texte.toLongLong(&ok);
    if (ok && id < 1)
        return std::nullopt;
    // The ids are INT: a longer one names no row this table can hold.
    if (!ok || id > std::numeric_limits<qint32>::max())
        throw SaisieRefusee(u"ID : identifiant trop grand « "_s + texte.left(40) + u" »"_s);
    return id;
}

} // namespace

struct ImportService::Table {
    const char *tag;
    QString ouverture;
    QString colonnes;
    QString valeurs;
    QList<Champ> champs;
};

ImportService::ImportService(DatabaseService &db, const AuthService &auth) : _db(db), _auth(auth) {}

QString ImportService::_col(const Ligne &ligne, const QStringList &noms) {
    for (const QString &nom : noms) {
        const QString v = ligne.value(nom).trimmed();
        if (!v.isEmpty())
            return v;
    }
    return {};
}

QList<ImportService::Ligne> ImportService::_lireFichier(const QString &chemin) {
    return chemin.toLower().endsWith(u".xlsx"_s) ? _lireExcel(chemin) : _lireCsv(chemin);
}

QList<ImportService::Ligne> ImportService::_lireCsv(const QString &chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(f.errorString().toStdString());
    const QByteArray octets = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texte = utf8.decode(octets);
    if (utf8.hasError())
        throw std::runtime_error("le fichier n'est pas encodé en UTF-8");
    if (texte.startsWith(QChar(0xFEFF)))
        texte.remove(0, 1);
    return lignesDe(FichierCsv::lire(texte));
}

QList<ImportService::Ligne> ImportService::_lireExcel(const QString &chemin) {
    const QList<LecteurXlsx::Ligne> records = LecteurXlsx::premiereFeuille(chemin);
    QList<Ligne> lignes;
    if (records.isEmpty())
        return lignes;
    // The header's titles by column; a column given twice keeps its later title.
    QHash<qsizetype, QString> titres;
    for (const auto &[colonne, texte] : records.first())
        titres.insert(colonne, texte.trimmed());
    QList<std::pair<qsizetype, QString>> entete;
    for (auto it = titres.cbegin(); it != titres.cend(); ++it)
        entete.append({it.key(), it.value()});
    std::sort(entete.begin(), entete.end());
    const QHash<QString, qsizetype> colonnes = colonnesDesTitres(entete);
    // Cells are trimmed; a row whose cells are all empty is not read.
    for (qsizetype r = 1; r < records.size(); ++r) {
        Ligne ligne;
        bool vide = true;
        for (const auto &[colonne, texte] : records.at(r)) {
            const QString cellule = texte.trimmed();
            vide = vide && cellule.isEmpty();
            const auto titre = titres.constFind(colonne);
            if (titre != titres.cend() && colonnes.value(*titre) == colonne)
                ligne.insert(*titre, cellule);
        }
        if (!vide)
            lignes << ligne;
    }
    return lignes;
}

ImportResult ImportService::importer(const Table &table, const QString &chemin) {
    QList<Ligne> lignes;
    try {
        lignes = _lireFichier(chemin);
    } catch (const std::exception &e) {
        const QString texte = Diagnostic::texte(e);
        Diagnostic::ligne(lcDonnees, QString::fromUtf8(table.tag) + texte);
        return ImportResult::echec(u"Impossible de lire le fichier : "_s + texte);
    }
    // One statement per table shape, prepared once: with an identifier it only adds a row
    // whose id is free.
    const QString insertion = u"INSERT "_s + table.ouverture + table.colonnes + table.valeurs;
    const QString insertionAvecId = u"INSERT IGNORE "_s + table.ouverture + u"id, "_s +
                                    table.colonnes + u":id, "_s + table.valeurs;
    // Set once the right is checked: a failure before it is the check's refusal alone.
    bool autorise = false;
    try {
        // One transaction for the whole file: a commit per row made a large file slow. A row
        // the server refuses is rolled back alone and gives its error line like a row refused
        // here; run again whole after a deadlock.
        return _db.transaction([&](Connexion &cx) {
            autorise = false;
            // The right is the one the rows are stored under: read in this transaction, the
            // account's row held until the rows are stored.
            GardeAcces::exigerTenu(cx, _auth, SousDroit::DonneesImport);
            autorise = true;
            ImportResult r;
            for (qsizetype i = 0; i < lignes.size(); ++i) {
                const Ligne &ligne = lignes.at(i);
                const QString nom = _col(ligne, {u"Nom"_s, u"nom"_s});
                if (nom.isEmpty()) {
                    ++r.ignores;
                    r.ignoresNommes << u"Ligne %1 : sans nom, ligne ignorée"_s.arg(i + 2);
                    continue;
                }
                const quint64 echecs = cx.nbEchecs();
                try {
                    QVariantMap valeurs{
                        {u"nom"_s, ValeursSaisies::texte(nom, u"Nom"_s, kLongueurNom)}};
                    for (const Champ &c : table.champs) {
                        const QString texte = _col(ligne, c.titres);
                        if (c.genre != Genre::Texte)
                            valeurs.insert(c.parametre, nombre(texte, c.titres.first(), c.genre));
                        else
                            valeurs.insert(
                                c.parametre,
                                texte.isEmpty()
                                    ? c.parDefaut
                                    : ValeursSaisies::texte(texte, c.titres.first(), c.longueur));
                    }
                    const std::optional<qlonglong> id =
                        identifiant(_col(ligne, {u"ID"_s, u"id"_s}));
                    if (id)
                        valeurs.insert(u"id"_s, *id);
                    if (cx.queryRefusable(id ? insertionAvecId : insertion, valeurs).affectedRows >
                        0) {
                        ++r.inseres;
                    } else {
                        ++r.ignores;
                        r.ignoresNommes
                            << u"Ligne %1 : doublon, l'ID %2 existe déjà, ligne ignorée"_s
                                   .arg(i + 2)
                                   .arg(*id);
                    }
                } catch (const std::exception &e) {
                    // A failure that ended the transaction is the whole import's.
                    if (cx.nbEchecs() != echecs)
                        throw;
                    r.erreurs << u"Ligne %1 : "_s.arg(i + 2) + Diagnostic::texte(e);
                }
            }
            return r;
        });
    } catch (const std::exception &e) {
        Diagnostic::ligne(lcDonnees, QString::fromUtf8(table.tag) + Diagnostic::texte(e));
        const EchecOperation pourquoi = Diagnostic::pourEcran(e);
        if (pourquoi.incertain)
            return ImportResult::echec(pourquoi.message);
        if (!autorise && dynamic_cast<const Refus *>(&e))
            return ImportResult::echec(pourquoi.message);
        return ImportResult::echec(
            u"Import interrompu, aucune ligne enregistrée : "_s +
            (pourquoi.message.isEmpty() ? Diagnostic::texte(e) : pourquoi.message));
    }
}

ImportResult ImportService::importerClients(const QString &chemin) {
    static const Table table{
        "[Import] Clients: ",
        u"INTO clients ("_s,
        u"nom, prenom, telephone, adresse, type_client, actif) VALUES ("_s,
        u":nom, :prenom, :telephone, :adresse, :type_client, 1)"_s,
        {{{u"Prénom"_s, u"prenom"_s}, u"prenom"_s, Genre::Texte, 150},
         {{u"Téléphone"_s, u"telephone"_s}, u"telephone"_s, Genre::Texte, 50},
         {{u"Adresse"_s, u"adresse"_s}, u"adresse"_s, Genre::Texte, 255},
         {{u"Type"_s, u"type_client"_s}, u"type_client"_s, Genre::Texte, 20, u"normal"_s}}};
    return importer(table, chemin);
}

ImportResult ImportService::importerFournisseurs(const QString &chemin) {
    static const Table table{
        "[Import] Fournisseurs: ",
        u"INTO fournisseurs ("_s,
        u"nom, contact, telephone, email, adresse, notes, actif) VALUES ("_s,
        u":nom, :contact, :telephone, :email, :adresse, :notes, 1)"_s,
        {{{u"Contact"_s, u"contact"_s}, u"contact"_s, Genre::Texte, 150},
         {{u"Téléphone"_s, u"telephone"_s}, u"telephone"_s, Genre::Texte, 50},
         {{u"Email"_s, u"email"_s}, u"email"_s, Genre::Texte, 150},
         {{u"Adresse"_s, u"adresse"_s}, u"adresse"_s, Genre::Texte, 255},
         {{u"Notes"_s, u"notes"_s}, u"notes"_s, Genre::Texte, kLongueurTexte}}};
    return importer(table, chemin);
}

ImportResult ImportService::importerProduits(const QString &chemin) {
    static const Table table{
        "[Import] Produits: ",
        u"INTO tarifs ("_s,
        u"nom, reference, categorie, unite, prix_achat, stock_actuel, stock_minimum, "
        "pv_standard, pv_special1, pv_special2, pv_special3, actif) VALUES ("_s,
        u":nom, :reference, :categorie, :unite, :pa, :sa, :sm, :pv, :pv1, :pv2, :pv3, 1)"_s,
        {{{u"Référence"_s, u"reference"_s}, u"reference"_s, Genre::Texte, 60},
         {{u"Catégorie"_s, u"categorie"_s}, u"categorie"_s, Genre::Texte, 30},
         {{u"Unité"_s, u"unite"_s}, u"unite"_s, Genre::Texte, 30},
         {{u"Prix achat"_s, u"prix_achat"_s}, u"pa"_s, Genre::Montant},
         {{u"Stock actuel"_s, u"stock_actuel"_s}, u"sa"_s, Genre::Quantite},
         {{u"Stock minimum"_s, u"stock_minimum"_s}, u"sm"_s, Genre::Quantite},
         {{u"PV standard"_s, u"pv_standard"_s}, u"pv"_s, Genre::Montant},
         {{u"PV spécial 1"_s, u"pv_special1"_s}, u"pv1"_s, Genre::Montant},
         {{u"PV spécial 2"_s, u"pv_special2"_s}, u"pv2"_s, Genre::Montant},
         {{u"PV spécial 3"_s, u"pv_special3"_s}, u"pv3"_s, Genre::Montant}}};
    return importer(table, chemin);
}
