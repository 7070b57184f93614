#pragma once

#include "models/parametres/config_cave.h"
#include "services/base/reponse.h"

#include <QString>
#include <optional>

class QWidget;

// A printout's header (the shop's name, address, telephones, page format) comes from the
// settings read when it is printed. A read that failed gives no settings at all, never the
// blank ones: the printout is dropped, and the screen that asked for it says why.
namespace ConfigImpression {

// "Impression impossible : les paramètres de la boutique n'ont pas pu être lus (raison).
// Rien n'a été imprimé."
QString message(const QString &raison);

// The settings `lecture` answered; after a failed read, shows message() over `ecran` and
// answers none, and the caller prints nothing.
std::optional<ConfigCave> lue(QWidget *ecran, const Reponse<ConfigCave> &lecture);

} // namespace ConfigImpression
