#pragma once

#include "services/acces/permissions.h"

#include <QList>
#include <QString>
#include <optional>

// Who may change which user account, and how: the rules the user administration applies
// before it writes, whatever the screen allowed. Only an administrator (or the super
// administrator) changes a role or a permission list, or touches an administrator's
// account; an editor grants only rights they hold themselves; nobody raises their own.
namespace EditionComptes {

// The signed-in user who asks for the change, with their rights as their account is stored.
struct Editeur {
    std::optional<int> id;
    Permissions::Droits droits;
};

// An account's identity and rights, as stored or as about to be stored.
struct Compte {
    int id = 0;
    QString role;
    QList<int> permissions;
};

enum class Action { Activation, Suppression };

// Why `editeur` may not store `apres` over `avant` (none for a new account); none when the
// change is allowed.
std::optional<QString> refusEnregistrement(const Editeur &editeur,
                                           const std::optional<Compte> &avant, const Compte &apres);
// Why `editeur` may not switch `cible` on or off, or delete it; none when allowed.
std::optional<QString> refusAction(const Editeur &editeur, const Compte &cible, Action action);

// The rights `apres` holds that `avant` (none: nothing) did not.
QList<int> droitsGagnes(const std::optional<Compte> &avant, const Compte &apres);

} // namespace EditionComptes
