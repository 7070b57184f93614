// The writes of this area in the rights test. The dumps and restores are tried in the backup
// service's own test; the emptyings, which dump first, find the test server's password in the
// secret store the rights test registers.
#include "core/utils/diagnostic.h"
#include "droits/cas_droits.h"
#include "models/donnees/korvanel_import.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/donnees/export_service.h"
#include "services/donnees/import_service.h"
#include "services/donnees/korvanel_import_service.h"
#include "services/donnees/nettoyage_service.h"
#include "services/donnees/sauvegarde_service.h"
#include "support/test_database.h"
#include "support/vidage_attendu.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Runs one statement on the test's own connection and ignores its result.
void sql(const QString &texte) {
    TestDatabase::service().query(texte);
}

bool ecrireFichier(const QString &chemin, const QByteArray &contenu) {
    // True only when the folder and file could be made and every byte was written.
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly) && f.write(contenu) == contenu.size();
}

// A backup file of the service's folder, written again before each attempt: a refused
// deletion must answer false, an allowed one true.
QString fichierDeSauvegarde(Services &s) {
    // The file sits in the backup folder the service itself reports. It is written only if absent,
    // so an earlier refused attempt leaves it ready for the next one.
    const QString chemin =
        s.sauvegarde().emplacements().dossierSauvegardes + u"/korvanel_2026-01-02_0800.sql"_s;
    if (!QFileInfo::exists(chemin) && !ecrireFichier(chemin, "SELECT 1;\n"))
        qFatal("backup file not written");
    return chemin;
}

// A cleaning refused or failed, with what the data page says of it.
Ecrit refus(const std::exception &e) {
    const QString pourquoi = Diagnostic::pourEcran(e).message;
    // Uses the message the data page would show, and falls back to the exception's full text when
    // that message is empty.
    return {false, pourquoi.isEmpty() ? Diagnostic::texte(e) : pourquoi};
}

// An emptying run to its end (after its safety copy): done when its first table lost `lignes`
// rows.
Ecrit vidage(const std::function<void(NettoyageService::FinVidage)> &lancer, int lignes) {
    try {
        // The write is done only when the list of counts is not empty and its first entry lost
        // exactly `lignes` rows; anything thrown turns into a refusal with its reason.
        const auto comptes = videJusquAuBout(lancer);
        return {!comptes.isEmpty() && comptes.first().second == lignes, {}};
    } catch (const std::exception &e) {
        return refus(e);
    }
}

// Two imported twins of one supplier order: the cleaning keeps the first.
void commandesJumelles() {
    // The supplier id is fixed at 1, so both orders point at it.
    sql(u"INSERT INTO fournisseurs (id, nom) VALUES (1, 'Brasseries')"_s);
    // The two orders are identical, so the duplicate cleaning can remove only one of them.
    for (int i = 0; i < 2; ++i)
        sql(u"INSERT INTO approvisionnements (fournisseur_id, statut, montant_total, notes, "
            "date_livraison) VALUES (1, 'recu', 5000, 'Import KORVANEL', '2024-01-02')"_s);
}

} // namespace

// The right codes are given as plain numbers. An empty fingerprint list means no table is
// compared, and the case is judged on the write's answer alone.
QList<CasDroit> casDroitsDonnees() {
    return {
        {u"backup file deleted"_s,
         1201,
         [] {
             return [](Services &s) {
                 const bool fait = s.sauvegarde().supprimer(fichierDeSauvegarde(s));
                 // A refusal that left no message gives an empty reason.
                 return Ecrit{fait, s.sauvegarde().dernierMessage().value_or(QString())};
             };
         },
         {}},
        {u"every backup file deleted"_s,
         1201,
         [] {
             return [](Services &s) {
                 // Called only for its side effect: it ensures at least one file exists for an
                 // allowed run to delete.
                 fichierDeSauvegarde(s);
                 const bool fait = s.sauvegarde().supprimerTout();
                 return Ecrit{fait, s.sauvegarde().dernierMessage().value_or(QString())};
             };
         },
         {}},
        {u"export"_s,
         1202,
         [] {
             sql(u"INSERT INTO clients (nom) VALUES ('Hôtel du Lac')"_s);
             return [](Services &s) {
                 // The export counts as done when it returns a value; otherwise the service's last
                 // failure gives the reason.
                 const bool fait = s.exports().exporterClients().has_value();
                 return Ecrit{fait, s.exports().dernierEchec()};
             };
         },
         {}},
        {u"import"_s,
         1203,
         [] {
             // The shared pointer keeps the temporary folder, and so the CSV file, alive for as
             // long as the returned write; QTemporaryDir removes its folder when destroyed.
             auto dossier = std::make_shared<QTemporaryDir>();
             const QString csv = dossier->filePath(u"clients.csv"_s);
             if (!ecrireFichier(csv, "Nom;Téléphone\nHôtel du Lac;97 00 00 01\n"))
                 qFatal("file not written");
             return [dossier, csv](Services &s) {
                 const ImportResult r = s.imports().importerClients(csv);
                 // Done only when exactly one row was inserted without errors; the errors, joined
                 // by line breaks, form the reason.
                 return Ecrit{r.inseres == 1 && r.erreurs.isEmpty(), r.erreurs.join(u'\n')};
             };
         },
         {u"SELECT * FROM clients"_s}},
        {u"legacy import"_s,
         1206,
         [] {
             return [](Services &s) {
                 // The import service is built for each run from the database and auth of the
                 // services under test, so it checks rights as that user.
                 KorvanelImportService service(s.database(), s.auth());
                 // Every part of the import is switched off except suppliers, and the document
                 // holds a single supplier.
                 KorvanelImportOptions seulement = KorvanelImportOptions::toutes(false);
                 seulement.fournisseurs = true;
                 const QVariantMap document{
                     {u"fournisseurs"_s, QVariantList{QVariantMap{{u"NomF"_s, u"SOBEBRA"_s}}}}};
                 const bool fait = service.importer(document, seulement).has_value();
                 return Ecrit{fait, service.dernierEchec()};
             };
         },
         {u"SELECT * FROM fournisseurs"_s, u"SELECT * FROM caisses"_s}},
        {u"duplicates removed"_s,
         1204,
         [] {
             commandesJumelles();
             return [](Services &s) {
                 try {
                     // Of the two identical orders exactly one must go; the case is tried by a
                     // "super_admin" without the right.
                     return Ecrit{
                         s.nettoyage().nettoyerDoublons(u"approvisionnements"_s).supprimees == 1,
                         {}};
                 } catch (const std::exception &e) {
                     return refus(e);
                 }
             };
         },
         {u"SELECT * FROM approvisionnements"_s},
         u"super_admin"_s},
        {u"cleanable table emptied"_s,
         1204,
         [] {
             commandesJumelles();
             return [](Services &s) {
                 // Both prepared orders must be gone, hence 2 rows.
                 return vidage(
                     [&s](auto fini) { s.nettoyage().viderTable(u"approvisionnements"_s, fini); },
                     2);
             };
         },
         {u"SELECT * FROM approvisionnements"_s},
         u"super_admin"_s},
        {u"tables emptied"_s,
         1204,
         [] {
             sql(u"INSERT INTO banques (nom) VALUES ('BOA')"_s);
             return [](Services &s) {
                 // Only the one bank inserted above is expected to go, hence 1 row.
                 return vidage([&s](auto fini) { s.nettoyage().viderTables({u"banques"_s}, fini); },
                               1);
             };
         },
         {u"SELECT * FROM banques"_s},
         u"super_admin"_s},
    };
}
