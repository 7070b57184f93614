/*
 * Creates each service over the one database connection and the shared AuthService, wires the
 * services that need another one (backup, settings, clean-up, cloud backup) to it, then copies a
 * pointer to each into the `_partages` bundle the screens receive. The unique_ptr members own the
 * services. Every pointer in `_partages` stays valid only while this object lives.
 */
#include "services.h"

#include "services/acces/auth_service.h"
#include "services/acces/credentials_service.h"
#include "services/acces/login_donnees_service.h"
#include "services/base/database_service.h"
#include "services/caisse/caisse_service.h"
#include "services/caisse/depenses_service.h"
#include "services/caisse/rapport_journalier_service.h"
#include "services/caisse/versement_bancaire_service.h"
#include "services/comptes/affinite_service.h"
#include "services/comptes/clients_service.h"
#include "services/comptes/historique_mouvements_service.h"
#include "services/comptes/historique_versements_service.h"
#include "services/comptes/performance_clients_service.h"
#include "services/comptes/versement_affinite_service.h"
#include "services/comptes/versement_client_service.h"
#include "services/donnees/export_service.h"
#include "services/donnees/import_service.h"
#include "services/donnees/korvanel_import_service.h"
#include "services/donnees/nettoyage_service.h"
#include "services/donnees/sauvegarde_cloud.h"
#include "services/fournisseurs/appro_service.h"
#include "services/fournisseurs/fournisseur_service.h"
#include "services/parametres/parametres_service.h"
#include "services/stock/inventaire_emballages_service.h"
#include "services/stock/rapports_service.h"
#include "services/stock/stock_service.h"
#include "services/transferts/transfert_service.h"
#include "services/ventes/etats_vente_service.h"
#include "services/ventes/historique_retour_service.h"
#include "services/ventes/historique_vente_service.h"
#include "services/ventes/retour_boisson_service.h"
#include "services/ventes/statistiques_service.h"
#include "services/ventes/vente_emballage_service.h"
#include "services/ventes/vente_service.h"

// Members are built in their order of declaration in the header, not in the order of this list.
// `_auth` and `_credentials` must therefore stay declared before `_sauvegarde`, `_sauvegarde` and
// `_parametres` before `_drive`, and `_sauvegarde` before `_nettoyage`. Otherwise `*_auth` or
// `*_sauvegarde` would read a null pointer.
Services::Services(DatabaseService &db, const EmplacementsSauvegarde &sauvegardes)
    : _db(db), _credentials(std::make_unique<CredentialsService>()),
      _auth(std::make_unique<AuthService>(db)),
      _sauvegarde(std::make_unique<SauvegardeService>(_credentials.get(), db, *_auth, sauvegardes)),
      _parametres(std::make_unique<ParametresService>(db, *_auth)),
      _drive(std::make_unique<GoogleDriveBackupService>(*_sauvegarde, *_parametres, db, *_auth)),
      _loginDonnees(std::make_unique<LoginDonneesService>(db)),
      _stock(std::make_unique<StockService>(db, *_auth)),
      _appro(std::make_unique<ApproService>(db, *_auth)),
      _fournisseur(std::make_unique<FournisseurService>(db, *_auth)),
      _rapports(std::make_unique<RapportsService>(db)),
      _clients(std::make_unique<ClientsService>(db, *_auth)),
      _affinite(std::make_unique<AffiniteService>(db, *_auth)),
      _performanceClients(std::make_unique<PerformanceClientsService>(db)),
      _caisse(std::make_unique<CaisseService>(db, *_auth)),
      _vente(std::make_unique<VenteService>(db, *_auth)),
      _venteEmballage(std::make_unique<VenteEmballageService>(db, *_auth)),
      _retourBoisson(std::make_unique<RetourBoissonService>(db, *_auth)),
      _transferts(std::make_unique<TransfertService>(db, *_auth)),
      _export(std::make_unique<ExportService>(db, *_auth)),
      _import(std::make_unique<ImportService>(db, *_auth)),
      _nettoyage(std::make_unique<NettoyageService>(db, *_auth, *_sauvegarde)),
      _versementsClient(std::make_unique<VersementClientService>(db, *_auth)),
      _versementsAffinite(std::make_unique<VersementAffiniteService>(db, *_auth)),
      _historiqueVersements(std::make_unique<HistoriqueVersementsService>(db, *_auth)),
      _historiqueVente(std::make_unique<HistoriqueVenteService>(db, *_auth)),
      _versementsBancaires(std::make_unique<VersementBancaireService>(db, *_auth)),
      _depenses(std::make_unique<DepensesService>(db, *_auth)),
      _rapportJournalier(std::make_unique<RapportJournalierService>(db)),
      _historiqueMouvements(std::make_unique<HistoriqueMouvementsService>(db)),
      _etatsVente(std::make_unique<EtatsVenteService>(db)),
      _historiqueRetour(std::make_unique<HistoriqueRetourService>(db, *_auth)),
      _statistiques(std::make_unique<StatistiquesService>(db)),
      _inventaireEmballages(std::make_unique<InventaireEmballagesService>(db, *_auth)),
      _korvanelImport(std::make_unique<KorvanelImportService>(db, *_auth)) {
    // The body runs once every member exists, so each `get()` below is a built service.
    // `_partages` holds raw pointers only; ownership stays in the unique_ptr members.
    _partages.auth = _auth.get();
    // The screens get the database service itself as `serveur`, while every other entry points to
    // a service owned here.
    _partages.serveur = &db;
    _partages.credentials = _credentials.get();
    _partages.sauvegarde = _sauvegarde.get();
    _partages.parametres = _parametres.get();
    _partages.drive = _drive.get();
    // The same drive service also goes to SauvegardeCloud, besides the screens' copy in
    // `_partages`.
    SauvegardeCloud::enregistrer(_drive.get());
    _partages.loginDonnees = _loginDonnees.get();
    _partages.stock = _stock.get();
    _partages.appro = _appro.get();
    _partages.fournisseur = _fournisseur.get();
    _partages.rapports = _rapports.get();
    _partages.clients = _clients.get();
    _partages.affinite = _affinite.get();
    _partages.performanceClients = _performanceClients.get();
    _partages.caisse = _caisse.get();
    _partages.vente = _vente.get();
    _partages.venteEmballage = _venteEmballage.get();
    _partages.retourBoisson = _retourBoisson.get();
    _partages.transferts = _transferts.get();
    _partages.exports = _export.get();
    _partages.imports = _import.get();
    _partages.nettoyage = _nettoyage.get();
    _partages.versementsClient = _versementsClient.get();
    _partages.versementsAffinite = _versementsAffinite.get();
    _partages.historiqueVersements = _historiqueVersements.get();
    _partages.historiqueVente = _historiqueVente.get();
    _partages.versementsBancaires = _versementsBancaires.get();
    _partages.depenses = _depenses.get();
    _partages.rapportJournalier = _rapportJournalier.get();
    _partages.historiqueMouvements = _historiqueMouvements.get();
    _partages.etatsVente = _etatsVente.get();
    _partages.historiqueRetour = _historiqueRetour.get();
    _partages.statistiques = _statistiques.get();
    _partages.inventaireEmballages = _inventaireEmballages.get();
    _partages.korvanelImport = _korvanelImport.get();
}

// Defined here, where every service header is included: the header only forward-declares some
// service types, and a unique_ptr needs the complete type to destroy it. Members go in reverse
// order of declaration. `_korvanelImport` goes first and `_credentials` last, so services holding
// references to `_auth` or `_sauvegarde` are gone before those are.
Services::~Services() = default;
