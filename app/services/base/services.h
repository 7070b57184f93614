#pragma once

// How the services keep money and stock whole; every service of this folder follows it.
//
// - Inner pieces throw. The shared writers (JournalStock for stock and its journal,
//   CompteFournisseur for a supplier's account) and every step inside an operation raise on
//   any failure; none of them answers a neutral value.
// - Only a public service operation turns a failure into its answer (none, false, an empty
//   list, a result with a message), through Diagnostic::repondre, which writes its one debug
//   line in the area's logging category. Services share writers, not operations: a public
//   operation is never a step of another service's transaction.
// - A failure anywhere inside a transaction rolls the whole transaction back. A joined
//   transaction that threw, or a statement that failed, dooms the outer one even when a step
//   caught the failure on the way (DatabaseService::transaction).
// - Services answer records, never raw rows; screens never reach the database layer.
// - One composition root, below, creates every service and hands them to the screens.

#include "services/donnees/google_drive_backup_service.h"
#include "services/donnees/sauvegarde_service.h"
#include "services_partages.h"

#include <memory>

class DatabaseService;
class InventaireEmballagesService;
class KorvanelImportService;

// The composition root: creates every service once over the one database connection, owns
// them, and hands them to the screens as ServicesPartages.
class Services {
public:
    explicit Services(DatabaseService &db, const EmplacementsSauvegarde &sauvegardes =
                                               EmplacementsSauvegarde::parDefaut());
    ~Services();
    Services(const Services &) = delete;
    Services &operator=(const Services &) = delete;

    const ServicesPartages &partages() const { return _partages; }

    DatabaseService &database() { return _db; }
    AuthService &auth() { return *_auth; }
    CredentialsService &credentials() { return *_credentials; }
    SauvegardeService &sauvegarde() { return *_sauvegarde; }
    ParametresService &parametres() { return *_parametres; }
    GoogleDriveBackupService &drive() { return *_drive; }
    LoginDonneesService &loginDonnees() { return *_loginDonnees; }
    StockService &stock() { return *_stock; }
    ApproService &appro() { return *_appro; }
    FournisseurService &fournisseur() { return *_fournisseur; }
    RapportsService &rapports() { return *_rapports; }
    ClientsService &clients() { return *_clients; }
    AffiniteService &affinite() { return *_affinite; }
    PerformanceClientsService &performanceClients() { return *_performanceClients; }
    CaisseService &caisse() { return *_caisse; }
    VenteService &vente() { return *_vente; }
    VenteEmballageService &venteEmballage() { return *_venteEmballage; }
    RetourBoissonService &retourBoisson() { return *_retourBoisson; }
    TransfertService &transferts() { return *_transferts; }
    ExportService &exports() { return *_export; }
    ImportService &imports() { return *_import; }
    NettoyageService &nettoyage() { return *_nettoyage; }
    VersementClientService &versementsClient() { return *_versementsClient; }
    VersementAffiniteService &versementsAffinite() { return *_versementsAffinite; }
    HistoriqueVersementsService &historiqueVersements() { return *_historiqueVersements; }
    HistoriqueVenteService &historiqueVente() { return *_historiqueVente; }
    VersementBancaireService &versementsBancaires() { return *_versementsBancaires; }
    DepensesService &depenses() { return *_depenses; }
    RapportJournalierService &rapportJournalier() { return *_rapportJournalier; }
    HistoriqueMouvementsService &historiqueMouvements() { return *_historiqueMouvements; }
    EtatsVenteService &etatsVente() { return *_etatsVente; }
    HistoriqueRetourService &historiqueRetour() { return *_historiqueRetour; }
    StatistiquesService &statistiques() { return *_statistiques; }
    InventaireEmballagesService &inventaireEmballages() { return *_inventaireEmballages; }
    KorvanelImportService &korvanelImport() { return *_korvanelImport; }

private:
    DatabaseService &_db;
    std::unique_ptr<CredentialsService> _credentials;
    std::unique_ptr<AuthService> _auth;
    std::unique_ptr<SauvegardeService> _sauvegarde;
    std::unique_ptr<ParametresService> _parametres;
    std::unique_ptr<GoogleDriveBackupService> _drive;
    std::unique_ptr<LoginDonneesService> _loginDonnees;
    std::unique_ptr<StockService> _stock;
    std::unique_ptr<ApproService> _appro;
    std::unique_ptr<FournisseurService> _fournisseur;
    std::unique_ptr<RapportsService> _rapports;
    std::unique_ptr<ClientsService> _clients;
    std::unique_ptr<AffiniteService> _affinite;
    std::unique_ptr<PerformanceClientsService> _performanceClients;
    std::unique_ptr<CaisseService> _caisse;
    std::unique_ptr<VenteService> _vente;
    std::unique_ptr<VenteEmballageService> _venteEmballage;
    std::unique_ptr<RetourBoissonService> _retourBoisson;
    std::unique_ptr<TransfertService> _transferts;
    std::unique_ptr<ExportService> _export;
    std::unique_ptr<ImportService> _import;
    std::unique_ptr<NettoyageService> _nettoyage;
    std::unique_ptr<VersementClientService> _versementsClient;
    std::unique_ptr<VersementAffiniteService> _versementsAffinite;
    std::unique_ptr<HistoriqueVersementsService> _historiqueVersements;
    std::unique_ptr<HistoriqueVenteService> _historiqueVente;
    std::unique_ptr<VersementBancaireService> _versementsBancaires;
    std::unique_ptr<DepensesService> _depenses;
    std::unique_ptr<RapportJournalierService> _rapportJournalier;
    std::unique_ptr<HistoriqueMouvementsService> _historiqueMouvements;
    std::unique_ptr<EtatsVenteService> _etatsVente;
    std::unique_ptr<HistoriqueRetourService> _historiqueRetour;
    std::unique_ptr<StatistiquesService> _statistiques;
    std::unique_ptr<InventaireEmballagesService> _inventaireEmballages;
    std::unique_ptr<KorvanelImportService> _korvanelImport;
    ServicesPartages _partages;
};
