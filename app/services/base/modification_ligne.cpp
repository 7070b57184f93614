/*
 * Checks, then writes, one row named by its key. verrouiller reads the row with SELECT … FOR
 * UPDATE and throws Refus when the row is missing (unless creerSiAbsente was called), or when any
 * field's check or added condition rejects the stored row. ecrire then inserts or updates only the
 * declared fields. appliquer runs the two in that order and returns the row as it stands
 * afterwards. The builder calls return *this and all come before appliquer.
 */
#include "modification_ligne.h"

#include "services/base/connexion.h"
#include "services/base/refus.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Key and value placeholders apart, so a key column may also be a changed field.
QString cleParam(const QString &colonne) {
    return u"k_"_s + colonne;
}

QString valeurParam(const QString &colonne) {
    return u"v_"_s + colonne;
}

// "a = :k_a AND b = :k_b", the key's values added to `valeurs`.
QString conditionCle(const QVariantMap &cle, QVariantMap &valeurs) {
    QStringList conditions;
    for (auto it = cle.cbegin(); it != cle.cend(); ++it) {
        // With key {id: 5} this gives "id = :k_id" and binds k_id to 5; several key columns come
        // in the map's key order.
        conditions << it.key() + u" = :"_s + cleParam(it.key());
        valeurs.insert(cleParam(it.key()), it.value());
    }
    return conditions.join(u" AND "_s);
}

QString conflit(const QString &sujet) {
    return sujet + u" a changé sur un autre poste pendant la modification. Fermez la fiche, "
                   "rechargez et recommencez."_s;
}

} // namespace

ModificationLigne::ModificationLigne(const QString &table, const QVariantMap &cle,
                                     const QString &sujet)
    : _table(table), _cle(cle), _sujet(sujet), _conflit(conflit(sujet)),
      _absente(sujet + u" n'existe plus."_s) {}

ModificationLigne &ModificationLigne::condition(Inchange inchange) {
    _conditions.append(std::move(inchange));
    return *this;
}

ModificationLigne &ModificationLigne::avantSuppression() {
    // Both this and messageConflit set the same text, so whichever is called last wins.
    _conflit = _sujet + u" a changé sur un autre poste depuis le chargement de la liste : rien "
                        "n'a été supprimé. Actualisez la liste et recommencez."_s;
    return *this;
}

ModificationLigne &ModificationLigne::champ(const QString &colonne, const QVariant &valeur,
                                            Inchange inchange) {
    _champs.append({colonne, valeur, std::move(inchange)});
    return *this;
}

ModificationLigne &ModificationLigne::creerSiAbsente() {
    _creer = true;
    return *this;
}

ModificationLigne &ModificationLigne::parClePrimaire() {
    // Placed right after the table name, in both the locking SELECT and the UPDATE.
    _index = u" FORCE INDEX (PRIMARY)"_s;
    return *this;
}

ModificationLigne &ModificationLigne::messageConflit(const QString &message) {
    _conflit = message;
    return *this;
}

ModificationLigne &ModificationLigne::messageAbsente(const QString &message) {
    _absente = message;
    return *this;
}

std::optional<Row> ModificationLigne::verrouiller(Connexion &cx) const {
    QVariantMap valeurs;
    const QString condition = conditionCle(_cle, valeurs);
    const QueryResult r = cx.query(u"SELECT * FROM "_s + _table + _index + u" WHERE "_s +
                                       condition + u" FOR UPDATE"_s,
                                   valeurs);
    if (r.isEmpty() && !_creer)
        throw Refus(_absente);
    // With creation allowed, a missing row goes on as absent: each check then receives nullptr and
    // decides for itself.
    const std::optional<Row> stocke = r.isEmpty() ? std::nullopt : std::optional(r.first());
    // Field checks run before conditions, each in declaration order; the first false one throws
    // the conflict text before anything is written.
    for (const Champ &c : _champs)
        if (!c.inchange(stocke ? &*stocke : nullptr))
            throw Refus(_conflit);
    for (const Inchange &inchange : _conditions)
        if (!inchange(stocke ? &*stocke : nullptr))
            throw Refus(_conflit);
    return stocke;
}

void ModificationLigne::ecrire(Connexion &cx, bool existe) const {
    // With no changed field nothing is written, so a missing row is not created even under
    // creerSiAbsente.
    if (_champs.isEmpty())
        return;
    QVariantMap valeurs;
    const QString condition = conditionCle(_cle, valeurs);
    for (const Champ &c : _champs)
        valeurs.insert(valeurParam(c.colonne), c.valeur);
    if (!existe) {
        QStringList colonnes = _cle.keys();
        QStringList params;
        for (const QString &k : std::as_const(colonnes))
            params << u":"_s + cleParam(k);
        for (const Champ &c : _champs) {
            colonnes << c.colonne;
            params << u":"_s + valeurParam(c.colonne);
        }
        // For table t, key {id} and field nom this sends INSERT INTO t (id, nom) VALUES (:k_id,
        // :v_nom).
        cx.query(u"INSERT INTO "_s + _table + u" ("_s + colonnes.join(u", "_s) + u") VALUES ("_s +
                     params.join(u", "_s) + u")"_s,
                 valeurs);
        return;
    }
    QStringList affectations;
    for (const Champ &c : _champs)
        affectations << c.colonne + u" = :"_s + valeurParam(c.colonne);
    cx.query(u"UPDATE "_s + _table + _index + u" SET "_s + affectations.join(u", "_s) +
                 u" WHERE "_s + condition,
             valeurs);
}

Row ModificationLigne::appliquer(Connexion &cx) const {
    const std::optional<Row> stocke = verrouiller(cx);
    ecrire(cx, stocke.has_value());
    // The written values are laid over the row read under lock (an empty Row when it was created),
    // so unwritten columns keep their stored values and nothing is read back.
    Row apres = stocke.value_or(Row{});
    for (const Champ &c : _champs)
        apres.insert(c.colonne, c.valeur);
    return apres;
}
