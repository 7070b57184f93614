// The writes of this area in the rights test.
#include "droits/cas_droits.h"
#include "models/acces/role_utilisateur.h"
#include "services/base/database_service.h"
#include "services/base/services.h"
#include "services/parametres/parametres_service.h"
#include "support/donnees_test.h"
#include "support/test_database.h"

using namespace Qt::StringLiterals;

namespace {

// Runs a raw statement on the test database and drops its result. Used to seed rows with fixed ids
// such as caves 1 and banques 1.
void sql(const QString &texte) {
    TestDatabase::service().query(texte);
}

// The record of `liste` with that id, as a form loads it.
template <typename T> T charge(const QList<T> &liste, int id) {
    // Linear scan by id that returns the first match. When no element matches, a
    // default-constructed T comes back instead of an error.
    for (const T &t : liste)
        if (t.id == id)
            return t;
    return T{};
}

// A settings save that changes one group of fields.
CasDroit config(const QString &nom, int droit, SaisieConfigCave::Groupe groupe,
                const std::function<void(ConfigCave &)> &changer) {
    // Setup seeds the shop row with id 1. The write loads the config, applies changer to a copy
    // only, and passes the group together with both the loaded and the changed config to
    // sauvegarderConfig. Only the caves table is listed for these cases.
    return {nom,
            droit,
            [changer, groupe] {
                sql(u"INSERT INTO caves (id, nom) VALUES (1, 'Cave du Port')"_s);
                // The setup returns a plain lambda rather than an Ecriture; it converts to the
                // case's write type.
                return [changer, groupe](Services &s) {
                    // The untouched loaded copy is kept beside the edited one, so the save
                    // receives both the before and the after values of the group.
                    const ConfigCave chargee = s.parametres().getConfig();
                    ConfigCave c = chargee;
                    changer(c);
                    return ecrit(s.parametres().sauvegarderConfig(groupe, chargee, c),
                                 s.parametres().dernierEchec());
                };
            },
            {u"SELECT * FROM caves"_s}};
}

// An account the user administration changes: a cashier of its own.
Utilisateur cible(int id) {
    // Login "cible" is what kCible filters on. The role, active flag and permissions 1 and 101
    // mirror what creerCible() stores.
    Utilisateur u;
    u.id = id;
    u.nom = u"Zinsou"_s;
    u.login = u"cible"_s;
    u.role = RoleUtilisateur::caissier;
    u.actif = true;
    u.permissions = {1, 101};
    return u;
}

// Stores the same account with its permissions written as the text "[1,101]", which matches
// cible()'s list, and answers the new id.
int creerCible() {
    return DonneesTest::utilisateur(
        {.login = u"cible"_s, .nom = u"Zinsou"_s, .permissions = u"[1,101]"_s});
}

// Filters on login 'cible', so only the target account's row is read, not the row of the user who
// runs the case.
const QString kCible =
    u"SELECT id, nom, login, role, permissions, actif FROM utilisateurs WHERE login = 'cible'"_s;

} // namespace

// Rights in this file are plain numbers. Several cases share one: shop identity and logo removal
// both use 929, and the four bank cases all use 930.
QList<CasDroit> casDroitsParametres() {
    return {
        config(u"shop identity"_s, 929, SaisieConfigCave::Groupe::Identite,
               [](ConfigCave &c) { c.ville = u"Porto-Novo"_s; }),
        config(u"receipt printing"_s, 904, SaisieConfigCave::Groupe::Impression,
               [](ConfigCave &c) { c.mentionsLegales = u"Merci de votre visite."_s; }),
        config(u"sale settings"_s, 905, SaisieConfigCave::Groupe::Vente,
               [](ConfigCave &c) { c.remiseActivee = true; }),
        {u"logo removal"_s,
         929,
         [] {
             // The shop row is seeded with a logo_url so that supprimerLogo has a stored logo to
             // remove.
             sql(u"INSERT INTO caves (id, nom, logo_url) VALUES (1, 'Cave', 'http://cave.bj/l.png')"_s);
             return [](Services &s) {
                 return ecrit(s.parametres().supprimerLogo(), s.parametres().dernierEchec());
             };
         },
         {u"SELECT * FROM caves"_s}},
        {u"backup master workstation"_s,
         9,
         [] {
             // This case is the only one here that carries a fifth value, "admin", after its query
             // list.
             sql(u"INSERT INTO caves (id, nom) VALUES (1, 'Cave')"_s);
             return [](Services &s) {
                 return ecrit(s.parametres().definirPosteMaitreSauvegarde(u"PC-SERVEUR"_s),
                              s.parametres().dernierEchec());
             };
         },
         {u"SELECT * FROM caves"_s},
         u"admin"_s},
        {u"new register"_s,
         910,
         [] {
             // No setup rows are created. The before-record is empty and the new register has id
             // 0, which makes the save a creation.
             return [](Services &s) {
                 return ecrit(s.parametres().sauvegarderCaisse({}, {0, u"Caisse 2"_s, true}),
                              s.parametres().dernierEchec());
             };
         },
         {u"SELECT * FROM caisses"_s}},
        {u"register renamed and switched off"_s,
         911,
         [] {
             // An existing register named Comptoir is created in setup. Inside the write it is
             // reloaded through getCaisses() and charge(), then saved as "Annexe" with its flag
             // set to false.
             const int id = DonneesTest::caisse({.nom = u"Comptoir"_s});
             return [id](Services &s) {
                 return ecrit(
                     s.parametres().sauvegarderCaisse(charge(*s.parametres().getCaisses(), id),
                                                      {id, u"Annexe"_s, false}),
                     s.parametres().dernierEchec());
             };
         },
         {u"SELECT * FROM caisses"_s}},
        {u"register switch"_s,
         911,
         [] {
             const int id = DonneesTest::caisse({.nom = u"Comptoir"_s});
             return [id](Services &s) {
                 return ecrit(s.parametres().toggleActifCaisse(id, false),
                              s.parametres().dernierEchec());
             };
         },
         {u"SELECT * FROM caisses"_s}},
        {u"packaging type saved"_s,
         902,
         [] {
             // The packaging type starts with value 1500. The save changes it to "Casier 24" with
             // value 2000, with the loaded record passed as the before-state.
             const int id = DonneesTest::emballage({.valeur = 1500});
             return [id](Services &s) {
                 return ecrit(s.parametres().sauvegarderEmballage(
                                  charge(*s.parametres().getEmballages(), id),
                                  {id, u"Casier 24"_s, u"emballage"_s, 2000, true, false, 0}),
                              s.parametres().dernierEchec());
             };
         },
         {u"SELECT * FROM emballages"_s}},
        {u"packaging type deleted"_s,
         902,
         [] {
             const int id = DonneesTest::emballage();
             return [id](Services &s) {
                 return ecrit(s.parametres().supprimerEmballage(id), s.parametres().dernierEchec());
             };
         },
         {u"SELECT * FROM emballages"_s}},
        {u"new user"_s,
         907,
         [] {
             return [](Services &s) {
                 // The user cases give ecrit only the call's result, without a dernierEchec()
                 // message. The new account gets id 0 and the password "secret1".
                 return ecrit(s.parametres().sauvegarderUtilisateur({}, cible(0), u"secret1"_s));
             };
         },
         {kCible}},
        {u"user edited"_s,
         908,
         [] {
             const int id = creerCible();
             return [id](Services &s) {
                 // The before-record is rebuilt with cible(id) instead of being loaded from the
                 // database. Only the name differs in the after-record, and std::nullopt replaces
                 // the password given on creation.
                 Utilisateur u = cible(id);
                 u.nom = u"Zinsou Paul"_s;
                 return ecrit(s.parametres().sauvegarderUtilisateur(cible(id), u, std::nullopt));
             };
         },
         {kCible}},
        {u"user switched off"_s,
         908,
         [] {
             const int id = creerCible();
             return [id](Services &s) {
                 return ecrit(s.parametres().toggleActifUtilisateur(id, false));
             };
         },
         {kCible}},
        {u"user deleted"_s,
         909,
         [] {
             const int id = creerCible();
             return [id](Services &s) { return ecrit(s.parametres().supprimerUtilisateur(id)); };
         },
         {kCible}},
        {u"bank saved"_s,
         930,
         [] {
             return [](Services &s) {
                 return ecrit(s.parametres().sauvegarderBanque({}, {0, u"BOA"_s, true}),
                              s.parametres().dernierEchec());
             };
         },
         {u"SELECT * FROM banques"_s}},
        {u"bank deleted"_s,
         930,
         [] {
             // Bank 1 gets an account under it, and comptes_bancaires is listed too, so the state
             // of that linked account is read along with the bank.
             sql(u"INSERT INTO banques (id, nom) VALUES (1, 'BOA')"_s);
             sql(u"INSERT INTO comptes_bancaires (banque_id, intitule) VALUES (1, 'Recettes')"_s);
             return [](Services &s) {
                 return ecrit(s.parametres().supprimerBanque(1), s.parametres().dernierEchec());
             };
         },
         {u"SELECT * FROM banques"_s, u"SELECT * FROM comptes_bancaires"_s}},
        {u"bank account saved"_s,
         930,
         [] {
             // The account refers to banque_id 1, so that bank must be inserted before the save.
             sql(u"INSERT INTO banques (id, nom) VALUES (1, 'BOA')"_s);
             return [](Services &s) {
                 return ecrit(s.parametres().sauvegarderCompteBancaire(
                                  {}, {0, 1, u"Recettes"_s, u"BJ066"_s, true}),
                              s.parametres().dernierEchec());
             };
         },
         {u"SELECT * FROM comptes_bancaires"_s}},
        {u"bank account deleted"_s,
         930,
         [] {
             sql(u"INSERT INTO banques (id, nom) VALUES (1, 'BOA')"_s);
             // Both rows get fixed id 1 so the write can name the account directly.
             sql(u"INSERT INTO comptes_bancaires (id, banque_id, intitule) VALUES (1, 1, 'R')"_s);
             return [](Services &s) {
                 return ecrit(s.parametres().supprimerCompteBancaire(1),
                              s.parametres().dernierEchec());
             };
         },
         {u"SELECT * FROM comptes_bancaires"_s}},
    };
}
