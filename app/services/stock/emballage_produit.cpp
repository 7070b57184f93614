/*
 * Checks that a product's packaging type has not changed since the screen loaded. When it has, it
 * throws a Refus naming the current packaging.
 */
#include "emballage_produit.h"

#include "models/base/row_reader.h"
#include "services/base/connexion.h"
#include "services/base/refus.h"

using namespace Qt::StringLiterals;

void EmballageProduit::verifier(Connexion &cx, const QString &produit, std::optional<int> lu,
                                std::optional<int> stocke) {
    // Also returns when both sides are empty.
    if (lu == stocke)
        return;
    QString maintenant = u"ce produit n'en a plus"_s;
    // An id missing from emballages is shown as its number.
    if (stocke) {
        const QueryResult r =
            cx.query(u"SELECT nom FROM emballages WHERE id = :id"_s, {{u"id"_s, *stocke}});
        maintenant = u"c'est maintenant « "_s +
                     (r.isEmpty() ? u"n° "_s + QString::number(*stocke)
                                  : RowReader::text(r.first(), u"nom"_s)) +
                     u" »"_s;
    }
    throw Refus(u"L'emballage de « "_s + produit +
                u" » a changé sur un autre poste depuis le chargement de l'écran : "_s +
                maintenant + u"."_s);
}
