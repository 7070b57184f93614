/*
 * Forward declarations and one struct of pointers to the services the screens share.
 */
#pragma once

// Forward declarations are enough because the struct holds only pointers, so including this header
// pulls in no service header.
class AffiniteService;
class ApproService;
class AuthService;
class CaisseService;
class ClientsService;
class CredentialsService;
class DepensesService;
class FournisseurService;
class GoogleDriveBackupService;
class HistoriqueVersementsService;
class HistoriqueVenteService;
class EtatsVenteService;
class HistoriqueMouvementsService;
class HistoriqueRetourService;
class ExportService;
class ImportService;
class LoginDonneesService;
class NettoyageService;
class ParametresService;
class PerformanceClientsService;
class RapportJournalierService;
class RapportsService;
class ReglageServeur;
class SauvegardeService;
class StatistiquesService;
class StockService;
class VenteService;
class VenteEmballageService;
class RetourBoissonService;
class TransfertService;
class VersementAffiniteService;
class VersementClientService;
class VersementBancaireService;
class InventaireEmballagesService;
class KorvanelImportService;

// The services handed down to the screens, all created and owned by the composition root
// (services/services.h). Screens take what they need from here and build none of their
// own; the database itself is not among them.
struct ServicesPartages {
    // Each pointer starts as nullptr, so a member the composition root never assigns stays null
    // for every screen that reads it.
    AuthService *auth = nullptr;
    ReglageServeur *serveur = nullptr;
    CredentialsService *credentials = nullptr;
    SauvegardeService *sauvegarde = nullptr;
    ParametresService *parametres = nullptr;
    GoogleDriveBackupService *drive = nullptr;
    LoginDonneesService *loginDonnees = nullptr;
    StockService *stock = nullptr;
    ApproService *appro = nullptr;
    FournisseurService *fournisseur = nullptr;
    RapportsService *rapports = nullptr;
    ClientsService *clients = nullptr;
    AffiniteService *affinite = nullptr;
    PerformanceClientsService *performanceClients = nullptr;
    CaisseService *caisse = nullptr;
    // The sale screens reach VenteService through this pointer, using getProduits for the
    // catalogue and saveVente to store a sale.
    VenteService *vente = nullptr;
    VenteEmballageService *venteEmballage = nullptr;
    RetourBoissonService *retourBoisson = nullptr;
    TransfertService *transferts = nullptr;
    ExportService *exports = nullptr;
    ImportService *imports = nullptr;
    NettoyageService *nettoyage = nullptr;
    VersementClientService *versementsClient = nullptr;
    VersementAffiniteService *versementsAffinite = nullptr;
    HistoriqueVersementsService *historiqueVersements = nullptr;
    HistoriqueVenteService *historiqueVente = nullptr;
    VersementBancaireService *versementsBancaires = nullptr;
    DepensesService *depenses = nullptr;
    RapportJournalierService *rapportJournalier = nullptr;
    HistoriqueMouvementsService *historiqueMouvements = nullptr;
    EtatsVenteService *etatsVente = nullptr;
    StatistiquesService *statistiques = nullptr;
    HistoriqueRetourService *historiqueRetour = nullptr;
    InventaireEmballagesService *inventaireEmballages = nullptr;
    KorvanelImportService *korvanelImport = nullptr;
};
