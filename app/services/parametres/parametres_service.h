#pragma once

#include "models/acces/utilisateur.h"
#include "models/caisse/banque.h"
#include "models/caisse/caisse.h"
#include "models/caisse/compte_bancaire.h"
#include "models/parametres/config_cave.h"
#include "models/stock/emballage.h"
#include "services/acces/edition_comptes.h"
#include "services/base/echec_operation.h"
#include "services/base/reponse.h"
#include "services/base/resultat.h"
#include "services/parametres/saisie_config_cave.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class AuthService;
class Connexion;
class DatabaseService;

// The shop settings row of caves and the small tables the settings area administers
// (registers, packaging types, users, banks, bank accounts). Caches nothing: every call
// runs its statement. No operation throws: reads answer a neutral value (empty
// settings, empty list, none), writes answer false (or a refused Resultat).
//
// Every write checks, inside its transaction, the right of the user signed in on this
// workstation as their account is stored at that moment, and refuses what cannot be stored
// as given (a blank name, a NaN or negative value, an unknown row), writing nothing. Why the
// last write failed, when the user may be told, is in dernierEchec().
class ParametresService {
public:
    // `dossierLogos` replaces the logos folder (tests); empty means dossierLogosParDefaut().
    ParametresService(DatabaseService &db, const AuthService &auth,
                      const QString &dossierLogos = QString());

    // APPDATA + "/KORVANEL/logos"; without APPDATA, the user's generic data folder
    // instead, so the logo never lands relative to the working directory.
    static QString dossierLogosParDefaut();
    const QString &dossierLogos() const { return _dossierLogos; }

    // The refusal of the last write (a right, a value), empty after a success or a failure
    // of the database.
    const EchecOperation &dernierEchec() const { return _dernierEchec; }

    // The settings, their blank values when they cannot be read. Never for a printout:
    // a document's header is read with lireConfig, through ConfigImpression.
    ConfigCave getConfig();
    // The same, or none with the failure's text: for a page that must tell a failed read.
    Reponse<ConfigCave> lireConfig();
    // The fields of one tab's group (the shop's identity, the printing, the sale settings)
    // that `saisie` changes from `chargee`, what the tab loaded, each only while its stored
    // value is still the loaded one; behind that group's right. The other groups are never
    // written, whatever `saisie` holds for them.
    bool sauvegarderConfig(SaisieConfigCave::Groupe groupe, const ConfigCave &chargee,
                           const ConfigCave &saisie);
    // Writes the picture as <logos folder>/logo.<ext> and points logo_url at it.
    std::optional<QString> uploadLogo(const QByteArray &octets, const QString &nomFichier);
    // Clears logo_url; deletes the file only when it really lies in the logos folder.
    bool supprimerLogo();

    // None when no workstation is named, nor when it cannot be read.
    std::optional<QString> getPosteMaitreSauvegarde();
    // The same, or none with the failure's text: for a page that must tell a failed read.
    Reponse<std::optional<QString>> lirePosteMaitreSauvegarde();
    // For administrators.
    bool definirPosteMaitreSauvegarde(const QString &nomHote);

    Reponse<QList<Caisse>> getCaisses();
    // Edits of the registers, packaging types, banks and bank accounts: `chargee` is the row
    // as the form loaded it, `saisie` the form's values (id 0: a new row, inserted). Only the
    // fields the form changed are written, each only while its stored value is still the
    // loaded one; otherwise the save is refused ("… a changé sur un autre poste …") and
    // nothing is written.
    bool sauvegarderCaisse(const Caisse &chargee, const Caisse &saisie);
    // Switching a register off is refused while a closing holds it or active accounts are
    // still given it (the reason names them); the same from sauvegarderCaisse when its form
    // changed the flag.
    bool toggleActifCaisse(int id, bool actif);

    Reponse<QList<Emballage>> getEmballages();
    bool sauvegarderEmballage(const Emballage &chargee, const Emballage &saisie);
    // Refused, nothing written, while a customer, partner or supplier account, the shop or
    // the partners' stock still counts units of the type, or while a product (active or not)
    // is sold in it; the reason names them (a few products, and how many). Such a type can
    // still be made inactive.
    bool supprimerEmballage(int id);

    // Never lists super-administrator accounts.
    Reponse<QList<Utilisateur>> getUtilisateurs();
    // The changes of an account, refused with the reason when the signed-in user's stored
    // account may not make them (the rules of EditionComptes, applied to the stored account
    // with the form's changes), "Erreur lors de
    // l'enregistrement" (or "… de la modification", "… de la suppression") when the database
    // fails. A new account needs a password; an existing one keeps its hash when none or an
    // empty one is given. A password given is refused as the signed-in user's own change
    // refuses it (too short, the installation's fallback password). As for the registers,
    // only the fields `saisie` changes from `chargee` are written, under the account's lock. A
    // register newly given must be active.
    Resultat sauvegarderUtilisateur(const Utilisateur &chargee, const Utilisateur &saisie,
                                    const std::optional<QString> &motDePasse);
    // Switching an account off, or deleting it, is refused while it holds a register's closing
    // (caisses.verrouillee_par), whose blocking would stay in the name of nobody who can end it;
    // the same from sauvegarderUtilisateur when its form changed the flag.
    Resultat toggleActifUtilisateur(int id, bool actif);
    Resultat supprimerUtilisateur(int id);

    Reponse<QList<Banque>> getBanques();
    bool sauvegarderBanque(const Banque &chargee, const Banque &saisie);
    // The bank and its accounts, both or neither; refused, nothing written, while a bank
    // deposit names the bank or one of its accounts (the reason says how many).
    bool supprimerBanque(int id);

    Reponse<QList<CompteBancaire>> getComptesBancaires();
    // The bank of an existing account is never changed.
    bool sauvegarderCompteBancaire(const CompteBancaire &chargee, const CompteBancaire &saisie);
    // Refused, nothing written, while a bank deposit names the account.
    bool supprimerCompteBancaire(int id);

    // The extension a logo is stored under for a picked file name: its own when it is a
    // known picture type (lower-cased), else "png".
    static QString extensionLogo(const QString &nomFichier);
    // The largest logo file taken.
    static constexpr qsizetype kTailleMaxLogo = 2 * 1024 * 1024;

    // The default discount a sale may start with, in per cent.
    static bool remiseDefautValide(double pct) { return pct >= 0 && pct <= 100; }

private:
    // Runs one write: true once `travail` has run in a transaction of its own; false, with
    // the reason the user may read in dernierEchec(), on a refusal or any failure.
    template <typename Work> bool ecrire(const char *operation, Work &&travail);
    // The account's values as stored (texts trimmed), once they may be; throws SaisieRefusee.
    static Utilisateur utilisateurVerifie(const Utilisateur &utilisateur);
    // The stored account under its row lock; none when it does not exist.
    static std::optional<EditionComptes::Compte> compteVerrouille(Connexion &cx, int id);
    // The signed-in user, once their stored account holds `sousDroit`, with their stored
    // rights.
    EditionComptes::Editeur editeur(Connexion &cx, int sousDroit) const;

    DatabaseService &_db;
    const AuthService &_auth;
    QString _dossierLogos;
    EchecOperation _dernierEchec;
};
