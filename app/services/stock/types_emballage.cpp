/*
 * Reads packaging types from the emballages table under shared row locks and turns each row into a
 * TypeEmballageEnregistre keyed by id. One private reader builds the statement, letting the server
 * compute the "Plastique" flag and the holdable rule from detenable(). verrouiller narrows the
 * read to a sorted, de-duplicated id list, exiger also refuses any id missing from the answer, and
 * verrouillerTous reads every row. The locks last until the caller's transaction ends, so calls
 * belong inside one.
 */
#include "types_emballage.h"

#include "core/utils/formatters.h"
#include "models/base/row_reader.h"
#include "services/base/connexion.h"
#include "services/base/liste_sql.h"
#include "services/base/valeurs_saisies.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A locking read sees the last committed row, whatever the transaction read before.
QMap<int, TypeEmballageEnregistre> lire(Connexion &cx, const QString &condition,
                                        const QVariantMap &valeurs) {
    QMap<int, TypeEmballageEnregistre> out;
    // The condition is appended right after the table name, so it is empty or starts with a space;
    // ORDER BY id takes the locks in id order.
    for (const Row &row :
         cx.query(u"SELECT id, nom, valeur, type, (nom = 'Plastique' AND actif = 1) "
                  "AS plastique, ("_s +
                      TypesEmballage::detenable() + u") AS detenable FROM emballages"_s +
                      condition + u" ORDER BY id LOCK IN SHARE MODE"_s,
                  valeurs)
             .rows) {
        TypeEmballageEnregistre t;
        t.id = static_cast<int>(RowReader::integer(row, u"id"_s));
        t.nom = RowReader::text(row, u"nom"_s);
        t.valeur = RowReader::real(row, u"valeur"_s);
        t.palette = RowReader::text(row, u"type"_s) == u"palette"_s;
        t.plastiqueActif = RowReader::flag(row, u"plastique"_s);
        t.detenable = RowReader::flag(row, u"detenable"_s);
        out.insert(t.id, t);
    }
    return out;
}

} // namespace

QString TypesEmballage::detenable(const QString &alias) {
    // With alias "e" each column becomes "e.actif", "e.type", "e.livrable"; an empty alias leaves
    // bare names.
    const QString t = alias.isEmpty() ? QString() : alias + u"."_s;
    return u"%1actif = 1 AND %1type = 'emballage' AND COALESCE(%1livrable, 1) = 1"_s.arg(t);
}

QMap<int, TypeEmballageEnregistre> TypesEmballage::verrouiller(Connexion &cx, QList<int> ids) {
    // Sorting and removing duplicates turns [7, 3, 7] into [3, 7]; an empty list returns without
    // running a query.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    if (ids.isEmpty())
        return {};
    QVariantMap valeurs;
    const QString marques = ListeSql::marques(ids, u"e"_s, valeurs);
    return lire(cx, u" WHERE id IN ("_s + marques + u")"_s, valeurs);
}

QMap<int, TypeEmballageEnregistre> TypesEmballage::exiger(Connexion &cx, const QList<int> &ids) {
    QMap<int, TypeEmballageEnregistre> types = verrouiller(cx, ids);
    QList<int> tries = ids;
    // Walking the ids sorted makes the refusal name the smallest missing id: for [9, 4] with
    // neither stored, it names 4.
    std::sort(tries.begin(), tries.end());
    for (int id : std::as_const(tries))
        if (!types.contains(id))
            throw SaisieRefusee(u"Type d'emballage introuvable (n° %1)."_s.arg(id));
    return types;
}

QMap<int, TypeEmballageEnregistre> TypesEmballage::verrouillerTous(Connexion &cx) {
    return lire(cx, QString(), {});
}

const TypeEmballageEnregistre *
TypesEmballage::plastique(const QMap<int, TypeEmballageEnregistre> &types) {
    // QMap iterates by ascending key, so this is the lowest flagged id; the pointer lives only as
    // long as `types` is unchanged.
    for (const TypeEmballageEnregistre &t : types)
        if (t.plastiqueActif)
            return &t;
    return nullptr;
}

QString TypesEmballage::valeurModifiee(const QString &nom, double valeurEnregistree) {
    return u"Emballage « %1 » modifié depuis le chargement de l'écran (valeur enregistrée : %2) : "
           "rechargez-le."_s.arg(nom, Formatters::montant(valeurEnregistree));
}
