#pragma once

class ApproService;
class AuthService;
class CredentialsService;
class ExportService;
class ImportService;
class LoginDonneesService;
class NettoyageService;
class ParametresService;
class RapportsService;
class ReglageServeur;
class SauvegardeService;
class StockService;

// The services handed down to the screens, all created and owned by the composition root
// (services/services.h). Screens take what they need from here and build none of their
// own; the database itself is not among them.
struct ServicesPartages {
    AuthService *auth = nullptr;
    ReglageServeur *serveur = nullptr;
    CredentialsService *credentials = nullptr;
    SauvegardeService *sauvegarde = nullptr;
    ParametresService *parametres = nullptr;
    LoginDonneesService *loginDonnees = nullptr;
    StockService *stock = nullptr;
    ApproService *appro = nullptr;
    RapportsService *rapports = nullptr;
    ExportService *exports = nullptr;
    ImportService *imports = nullptr;
    NettoyageService *nettoyage = nullptr;
};
