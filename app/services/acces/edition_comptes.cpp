/*
 * Decides, without touching the database, whether an editor may create, modify, switch on or off,
 * or delete an account. refusCommun holds the checks shared by every path: the editor is signed
 * in, holds the action code, the target is not the super administrator, and an administrator
 * target needs an administrator editor. refusEnregistrement adds rules on the result: its new
 * role, role or permission changes by non-administrators, gains on the editor's own account, and
 * grants beyond the editor's rights, computed by droitsGagnes. Each returns the first refusal met,
 * as a French message.
 */
#include "edition_comptes.h"

#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace EditionComptes {

namespace {

const QString kNonConnecte = u"Aucun utilisateur connecté"_s;
const QString kCompteProtege = u"Ce compte ne peut pas être modifié ici."_s;
const QString kCompteAdmin = u"Seul un administrateur peut gérer un compte administrateur."_s;
const QString kRoleOuPermissions =
    u"Seul un administrateur peut modifier le rôle ou les permissions."_s;
const QString kSesPropresDroits = u"Vous ne pouvez pas élever vos propres droits."_s;
const QString kDroitsNonDetenus = u"Vous ne pouvez accorder que les droits que vous détenez."_s;

Permissions::Droits droitsDe(const Compte &c) {
    return {c.role, c.permissions};
}

// Judges the role alone, with an empty permission list, by the same rule the rights use.
bool estAdmin(const QString &role) {
    return Permissions::Droits{role, {}}.estAdministrateur();
}

bool estSuperAdmin(const QString &role) {
    return role.toLower() == u"super_admin";
}

// Takes a copy and sorts it, so {3,1} equals {1,3}; duplicates still count, so {1,1} differs from
// {1}.
QList<int> trie(QList<int> l) {
    std::sort(l.begin(), l.end());
    return l;
}

std::optional<QString> refusCommun(const Editeur &editeur, const Compte &cible, int code,
                                   const QString &sansDroit) {
    // The sign-in test comes first, so an editor with no role is told nobody is signed in rather
    // than that a right is missing.
    if (!editeur.id || !editeur.droits.role)
        return kNonConnecte;
    if (!editeur.droits.detient(code))
        return sansDroit;
    // The super administrator's account is restored, never administered from here.
    if (estSuperAdmin(cible.role))
        return kCompteProtege;
    if (estAdmin(cible.role) && !editeur.droits.estAdministrateur())
        return kCompteAdmin;
    return std::nullopt;
}

} // namespace

// A code counts as gained when the new rights hold it and the old ones do not. With no avant, a
// default Droits is the baseline, so a new account gains everything it holds. Only codes in this
// set are tested: every listed permission, 0, 13 and apres's own list. Example: same role, {101}
// becoming {101,102} gains 102 if the role alone holds neither.
QList<int> droitsGagnes(const std::optional<Compte> &avant, const Compte &apres) {
    QSet<int> univers(Permissions::listeComplete().cbegin(), Permissions::listeComplete().cend());
    univers.insert(0);
    univers.insert(13);
    for (int c : apres.permissions)
        univers.insert(c);
    const Permissions::Droits nouveaux = droitsDe(apres);
    const Permissions::Droits anciens = avant ? droitsDe(*avant) : Permissions::Droits{};
    QList<int> gagnes;
    for (int c : univers)
        if (nouveaux.detient(c) && !anciens.detient(c))
            gagnes.append(c);
    std::sort(gagnes.begin(), gagnes.end());
    return gagnes;
}

std::optional<QString> refusEnregistrement(const Editeur &editeur,
                                           const std::optional<Compte> &avant,
                                           const Compte &apres) {
    // A modification is judged on the account as stored, so a non-administrator cannot take over
    // an administrator by demoting it in the same save.
    const Compte &cible = avant ? *avant : apres;
    const std::optional<QString> refus =
        avant ? refusCommun(editeur, cible, 908,
                            u"Vous n'avez pas le droit de modifier un "
                            "utilisateur."_s)
              : refusCommun(editeur, cible, 907,
                            u"Vous n'avez pas le droit de créer un "
                            "utilisateur."_s);
    if (refus)
        return refus;
    const bool admin = editeur.droits.estAdministrateur();
    // The result is checked too: nobody makes an account super_admin here, and only an
    // administrator makes one admin.
    if (estSuperAdmin(apres.role) || (estAdmin(apres.role) && !admin))
        return estSuperAdmin(apres.role) ? kCompteProtege : kCompteAdmin;
    // Roles compare case-insensitively and lists as sorted, so re-saving the same rights in
    // another case or order passes.
    if (avant && !admin &&
        (avant->role.toLower() != apres.role.toLower() ||
         trie(avant->permissions) != trie(apres.permissions)))
        return kRoleOuPermissions;

    const QList<int> gagnes = droitsGagnes(avant, apres);
    // Only for a modification, and only when the save gains something; an editor re-saving their
    // own account unchanged passes.
    if (avant && editeur.id == avant->id && !gagnes.isEmpty())
        return kSesPropresDroits;
    // Applies to administrators as well: every gained code must be one the editor holds.
    for (int c : gagnes)
        if (!editeur.droits.detient(c))
            return kDroitsNonDetenus;
    return std::nullopt;
}

// Switching on or off shares the modify code 908; only deletion needs 909. Neither looks at rights
// gained.
std::optional<QString> refusAction(const Editeur &editeur, const Compte &cible, Action action) {
    return action == Action::Suppression
               ? refusCommun(editeur, cible, 909,
                             u"Vous n'avez pas le droit de supprimer un utilisateur."_s)
               : refusCommun(editeur, cible, 908,
                             u"Vous n'avez pas le droit de modifier un utilisateur."_s);
}

} // namespace EditionComptes
