#pragma once

class AuthService;
class CredentialsService;
class DatabaseService;
class ParametresService;
class SauvegardeService;

// The long-lived services created at start-up and handed down to the screens.
struct ServicesPartages {
    AuthService *auth = nullptr;
    DatabaseService *database = nullptr;
    CredentialsService *credentials = nullptr;
    SauvegardeService *sauvegarde = nullptr;
    ParametresService *parametres = nullptr;
};
