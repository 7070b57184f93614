#pragma once

#include <QString>
#include <optional>

class Connexion;

// The packaging a product is sold in, as an operation takes it: the type stored on the
// product and read under the product's lock (JournalStock::verrouiller), judged against the
// type the screen read when it loaded, since another workstation may have changed it.
namespace EmballageProduit {

// Throws Refus, naming the stored packaging, when the type the screen read (`lu`) for the
// product is no longer the stored one (`stocke`).
void verifier(Connexion &cx, const QString &produit, std::optional<int> lu,
              std::optional<int> stocke);

} // namespace EmballageProduit
