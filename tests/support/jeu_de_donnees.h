#pragma once

#include <QString>

// A small, realistic depot (tools/captures/jeu_de_donnees.sql) on the prepared test
// database, with its accounts: "admin" (administrator), "koffi" (cashier), "superadmin",
// "nouveau" (must change the never-set password) and "gerante" (manager without a register),
// all but "nouveau" with the password given. Pages shown over it have something in them.
namespace JeuDeDonnees {
void charger(const QString &motDePasse);
} // namespace JeuDeDonnees
