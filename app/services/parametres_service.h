#pragma once

#include "models/banque.h"
#include "models/caisse.h"
#include "models/compte_bancaire.h"
#include "models/config_cave.h"
#include "models/emballage.h"
#include "models/utilisateur.h"
#include "services/edition_comptes.h"
#include "services/resultat.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class Connexion;
class DatabaseService;

// The shop settings row of caves and the small tables the settings area administers
// (registers, packaging types, users, banks, bank accounts). Caches nothing: every call
// runs its statement. No operation throws: reads answer a neutral value (empty
// settings, empty list, none), writes answer false.
class ParametresService {
public:
    // `dossierLogos` replaces the logos folder (tests); empty means dossierLogosParDefaut().
    explicit ParametresService(DatabaseService &db, const QString &dossierLogos = QString());

    // APPDATA + "/KORVANEL/logos"; without APPDATA, the user's generic data folder
    // instead, so the logo never lands relative to the working directory.
    static QString dossierLogosParDefaut();
    const QString &dossierLogos() const { return _dossierLogos; }

    ConfigCave getConfig();
    // Every column of the row but logo_url and sauvegarde_poste_maitre.
    bool sauvegarderConfig(const ConfigCave &config);
    // Writes the picture as <logos folder>/logo.<ext> and points logo_url at it.
    std::optional<QString> uploadLogo(const QByteArray &octets, const QString &nomFichier);
    // Clears logo_url; deletes the file only when it really lies in the logos folder.
    bool supprimerLogo();

    std::optional<QString> getPosteMaitreSauvegarde();
    bool definirPosteMaitreSauvegarde(const QString &nomHote);

    QList<Caisse> getCaisses();
    bool sauvegarderCaisse(const Caisse &caisse);
    bool toggleActifCaisse(int id, bool actif);

    QList<Emballage> getEmballages();
    bool sauvegarderEmballage(const Emballage &emballage);
    bool supprimerEmballage(int id);

    // Never lists super-administrator accounts.
    QList<Utilisateur> getUtilisateurs();
    // A new account needs a password; an existing one keeps its hash when none or an
    // empty one is given.
    bool sauvegarderUtilisateur(const Utilisateur &utilisateur,
                                const std::optional<QString> &motDePasse);
    bool toggleActifUtilisateur(int id, bool actif);
    bool supprimerUtilisateur(int id);
    // The same three changes on behalf of the signed-in `editeur`: refused with the reason
    // when the rules of EditionComptes forbid them, "Erreur lors de l'enregistrement" (or
    // "… de la modification", "… de la suppression") when the database fails. The account
    // is read and written under its row lock.
    Resultat sauvegarderUtilisateur(const Utilisateur &utilisateur,
                                    const std::optional<QString> &motDePasse,
                                    const EditionComptes::Editeur &editeur);
    Resultat toggleActifUtilisateur(int id, bool actif, const EditionComptes::Editeur &editeur);
    Resultat supprimerUtilisateur(int id, const EditionComptes::Editeur &editeur);

    QList<Banque> getBanques();
    bool sauvegarderBanque(const Banque &banque);
    // The bank and its accounts, both or neither.
    bool supprimerBanque(int id);

    QList<CompteBancaire> getComptesBancaires();
    // The bank of an existing account is never changed.
    bool sauvegarderCompteBancaire(const CompteBancaire &compte);
    bool supprimerCompteBancaire(int id);

    // The extension a logo is stored under for a picked file name: its own when it is a
    // known picture type (lower-cased), else "png".
    static QString extensionLogo(const QString &nomFichier);

    // The default discount a sale may start with, in per cent.
    static bool remiseDefautValide(double pct) { return pct >= 0 && pct <= 100; }

private:
    // Writes the account; throws on any failure.
    static void ecrireUtilisateur(Connexion &cx, const Utilisateur &utilisateur,
                                  const std::optional<QString> &motDePasse);
    // The stored account under its row lock; none when it does not exist.
    static std::optional<EditionComptes::Compte> compteVerrouille(Connexion &cx, int id);

    DatabaseService &_db;
    QString _dossierLogos;
};
