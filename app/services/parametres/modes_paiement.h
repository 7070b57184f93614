#pragma once

#include <QList>
#include <QString>
#include <utility>

class Connexion;

// The payment modes a write may take, judged against the shop's settings as stored: a screen
// whose settings read failed, or that another workstation switched a mode off under, never
// stores money in a mode the shop no longer takes.
namespace ModesPaiement {

// The mode's label as the screens show it ("Mobile Money", "Chèque"); the key for an unknown one.
QString libelle(const QString &cle);

// Refuses (SaisieRefusee), inside the caller's transaction, each mode carrying an amount above
// 0 that the stored settings switch off, or that is no payment mode at all. The settings row
// is read without a lock: a write that saw a mode on is ordered before the switch that turns it
// off, as if it had committed first, and no write ever waits on the settings page.
void exigerActifs(Connexion &cx, const QList<std::pair<QString, double>> &montants);
// The same for a write in one mode.
void exigerActif(Connexion &cx, const QString &mode);

} // namespace ModesPaiement
