/*
 * Checks form values before a service writes them, throwing SaisieRefusee with the French text to
 * show. Numbers are rounded to their column's decimals and bounded by DECIMAL(15, d). Texts are
 * trimmed and length-checked, and dates are kept between a fixed start day and tomorrow.
 * References to other tables are looked up by id through the caller's Connexion: one row at a
 * time, or all at once in references().
 */
#include "valeurs_saisies.h"

#include "services/base/connexion.h"
#include "services/base/liste_sql.h"

#include <QDateTime>
#include <QSet>
#include <cmath>

namespace {

// DECIMAL(15, d) holds 15 - d digits before the point.
double arrondi(double valeur, const QString &libelle, int decimales, bool signe) {
    // NaN and infinities are refused before rounding.
    if (!std::isfinite(valeur))
        throw SaisieRefusee(libelle + QStringLiteral(" : nombre invalide."));
    // Rounds half away from zero at `decimales` places: 0.125 with 2 decimals gives 12.5, then 13,
    // then 0.13.
    const double echelle = std::pow(10.0, decimales);
    // + 0.0 turns a rounded -0 into 0.
    const double v = std::round(valeur * echelle) / echelle + 0.0;
    if (!signe && v < 0)
        throw SaisieRefusee(libelle + QStringLiteral(" : valeur négative refusée."));
    // With 2 decimals the bound is 10^13, so 9999999999999.99 passes and 10000000000000 is
    // refused; with 3 decimals it is 10^12.
    if (std::abs(v) >= std::pow(10.0, 15 - decimales))
        throw SaisieRefusee(libelle + QStringLiteral(" : valeur trop grande."));
    return v;
}

} // namespace

namespace ValeursSaisies {

// Quantities keep 3 decimals and amounts 2; the signed forms also accept negative values.
double quantite(double valeur, const QString &libelle) {
    return arrondi(valeur, libelle, 3, false);
}

double quantiteSignee(double valeur, const QString &libelle) {
    return arrondi(valeur, libelle, 3, true);
}

double montant(double valeur, const QString &libelle) {
    return arrondi(valeur, libelle, 2, false);
}

double montantSigne(double valeur, const QString &libelle) {
    return arrondi(valeur, libelle, 2, true);
}

void produitConnu(Connexion &cx, int produitId) {
    reference(cx, Reference::Produit, produitId);
}

// The value is trimmed first, so spaces alone count as empty; `feminin` picks "requise" over
// "requis".
QString texteRequis(const QString &valeur, const QString &libelle, int longueurMax, bool feminin) {
    const QString t = texte(valeur, libelle, longueurMax);
    if (t.isEmpty())
        throw SaisieRefusee(libelle +
                            (feminin ? QStringLiteral(" requise.") : QStringLiteral(" requis.")));
    return t;
}

QString texte(const QString &valeur, const QString &libelle, int longueurMax) {
    const QString t = valeur.trimmed();
    // Length is counted after trimming, in QString units.
    if (t.size() > longueurMax)
        throw SaisieRefusee(QStringLiteral("%1 : texte trop long (%2 caractères au plus).")
                                .arg(libelle)
                                .arg(longueurMax));
    return t;
}

QDate dateOperation(const QDate &date, const QString &libelle) {
    static const QDate debut(2000, 1, 1);
    // The upper bound is tomorrow by this workstation's clock; an invalid date is refused too.
    if (!date.isValid() || date < debut || date > QDate::currentDate().addDays(1))
        throw SaisieRefusee(libelle + QStringLiteral(" hors limites."));
    return date;
}

// The first ten characters must parse as `yyyy-MM-dd`; longer text must be exactly `yyyy-MM-dd
// HH:mm:ss`, else it is refused. The trimmed text is answered unchanged.
QString dateOperation(const QString &texte, const QString &libelle) {
    const QString t = texte.trimmed();
    QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (t.size() > 10 && !QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid())
        d = QDate();
    dateOperation(d, libelle);
    return t;
}

QString valeurConnue(const QString &valeur, const QStringList &connues, const QString &libelle) {
    // An exact, case-sensitive match; the refusal quotes at most 40 characters of the value.
    if (!connues.contains(valeur))
        throw SaisieRefusee(
            QStringLiteral("%1 : valeur « %2 » inconnue.").arg(libelle, valeur.left(40)));
    return valeur;
}

namespace {

struct TableReference {
    const char *table;
    const char *nom; // as the refusal names it
    bool feminin;
    bool aActif;
};

TableReference tableDe(Reference ref) {
    switch (ref) {
    case Reference::Produit:
        return {"tarifs", "Produit", false, true};
    case Reference::Emballage:
        return {"emballages", "Type d'emballage", false, true};
    case Reference::Client:
        return {"clients", "Client", false, true};
    case Reference::Affinite:
        return {"clients_affinite", "Client affinité", false, false};
    case Reference::Fournisseur:
        return {"fournisseurs", "Fournisseur", false, true};
    case Reference::Depot:
        return {"depots", "Dépôt", false, true};
    case Reference::Banque:
        return {"banques", "Banque", true, true};
    case Reference::CompteBancaire:
        return {"comptes_bancaires", "Compte bancaire", false, true};
    case Reference::Caisse:
        return {"caisses", "Caisse", true, true};
    case Reference::Utilisateur:
        return {"utilisateurs", "Utilisateur", false, true};
    }
    // Reached only for a value outside the enum's cases.
    return {"tarifs", "Produit", false, true};
}

void verifierReference(Connexion &cx, Reference ref, int id, bool actif, bool verrou) {
    const TableReference t = tableDe(ref);
    const QString nom = QString::fromUtf8(t.nom);
    // The table name comes from the list above, never from the caller.
    const QueryResult r =
        cx.query(QStringLiteral("SELECT %1 AS actif FROM %2 WHERE id = :id%3")
                     .arg(t.aActif ? QStringLiteral("actif") : QStringLiteral("1"),
                          QString::fromLatin1(t.table),
                          verrou ? QStringLiteral(" LOCK IN SHARE MODE") : QString()),
                 {{QStringLiteral("id"), id}});
    if (r.isEmpty())
        throw SaisieRefusee(nom + QStringLiteral(" introuvable (n° %1).").arg(id));
    // Values come back as MySQL text, hence the comparison with "1".
    if (actif && t.aActif && r.first().value(QStringLiteral("actif")).toString() != u"1")
        throw SaisieRefusee(nom + (t.feminin ? QStringLiteral(" inactive (n° %1).")
                                             : QStringLiteral(" inactif (n° %1)."))
                                      .arg(id));
}

} // namespace

void reference(Connexion &cx, Reference ref, int id, bool actif) {
    verifierReference(cx, ref, id, actif, false);
}

void referenceVerrouillee(Connexion &cx, Reference ref, int id, bool actif) {
    verifierReference(cx, ref, id, actif, true);
}

void reference(Connexion &cx, Reference ref, std::optional<int> id, bool actif) {
    // No id means nothing to check.
    if (id)
        reference(cx, ref, *id, actif);
}

QDate dateOperationDepuis(const QDate &date, const QDate &debut, const QString &libelle) {
    dateOperation(date, libelle);
    if (date < debut)
        throw SaisieRefusee(libelle + QStringLiteral(" hors limites."));
    return date;
}

// Rounding comes first, so 0.0004 becomes 0 and is refused.
double quantitePositive(double valeur, const QString &libelle) {
    const double q = quantite(valeur, libelle);
    if (q <= 0)
        throw SaisieRefusee(libelle + QStringLiteral(" : valeur nulle refusée."));
    return q;
}

void references(Connexion &cx, const QList<std::pair<Reference, int>> &ids) {
    // One SELECT per table, joined by UNION ALL; the table names come from the list above.
    QMap<Reference, QList<int>> parTable;
    // Duplicates are dropped per table. For example, (Produit, 3), (Produit, 3), (Client, 7) makes
    // two SELECTs, one with a single marker for 3. The prefix `r<t>_` keeps each table's marker
    // names apart in the one `valeurs` map.
    for (const auto &[ref, id] : ids)
        if (!parTable[ref].contains(id))
            parTable[ref] << id;
    QStringList selects;
    QVariantMap valeurs;
    for (auto it = parTable.cbegin(); it != parTable.cend(); ++it) {
        const int t = static_cast<int>(it.key());
        const QString marques =
            ListeSql::marques(it.value(), QStringLiteral("r%1_").arg(t), valeurs);
        selects << QStringLiteral("SELECT %1 AS t, id FROM %2 WHERE id IN (%3)")
                       .arg(t)
                       .arg(QString::fromLatin1(tableDe(it.key()).table), marques);
    }
    // An empty list sends no query.
    if (selects.isEmpty())
        return;
    QSet<std::pair<int, int>> trouves;
    for (const Row &row : cx.query(selects.join(QStringLiteral(" UNION ALL ")), valeurs).rows)
        trouves.insert(
            {row.value(QStringLiteral("t")).toInt(), row.value(QStringLiteral("id")).toInt()});
    // The first id missing, in input order, is refused. Unlike reference(), activity is not
    // checked.
    for (const auto &[ref, id] : ids)
        if (!trouves.contains({static_cast<int>(ref), id}))
            throw SaisieRefusee(QString::fromUtf8(tableDe(ref).nom) +
                                QStringLiteral(" introuvable (n° %1).").arg(id));
}

} // namespace ValeursSaisies
