#include "casiers_importes.h"

#include "core/utils/formatters.h"
#include "core/utils/meme_quantite.h"
#include "models/base/row_reader.h"
#include "services/base/connexion.h"
#include "services/fournisseurs/compte_fournisseur.h"

#include <QStringList>
#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Column `compte` of the row still holds what the import kept in `importe`, or the import
// never kept anything there: nothing here has moved the count since the import set it.
bool casiersIntacts(const Row &r, const QString &compte, const QString &importe) {
    return RowReader::isNull(r, importe) ||
           memeQuantite(RowReader::real(r, compte), RowReader::real(r, importe));
}

// Fixed names, never outside input.
QString tableDetenus(TypeCompte type) {
    return type == TypeCompte::Client ? u"client_emballages"_s : u"client_affinite_emballages"_s;
}

Row ligneVerrouillee(Connexion &cx, const QString &sql, const QVariantMap &cle) {
    const QueryResult r = cx.query(sql, cle);
    if (r.isEmpty())
        throw std::runtime_error("ligne de casiers absente");
    return r.first();
}

QString ecart(const CasiersImportes::Laisse &l) {
    return Formatters::quantite(l.ici) + u" ici, "_s + Formatters::quantite(l.fichier) +
           u" dans le fichier"_s;
}

} // namespace

QList<CasiersImportes::Laisse> CasiersImportes::detentions(Connexion &cx, TypeCompte type,
                                                           int compteId,
                                                           const QList<Casier> &casiers) {
    QList<Laisse> laisses;
    if (casiers.isEmpty())
        return laisses;
    QList<int> ids;
    for (const Casier &c : casiers)
        ids << c.emballageId;
    // Made when missing and locked by their key in one statement, as every writer of holdings
    // takes them: no gap between two accounts' rows is held.
    ComptesTiers::detentionsVerrouillees(cx, type, compteId, ids);
    const QString table = tableDetenus(type);
    for (const Casier &c : casiers) {
        const QVariantMap cle{{u"id"_s, compteId}, {u"eid"_s, c.emballageId}, {u"q"_s, c.fichier}};
        // Read under the lock: a sale committed on another workstation while this row waited
        // shows here, not the transaction's first view.
        const Row r = ligneVerrouillee(cx,
                                       u"SELECT quantite, qte_importee FROM "_s + table +
                                           u" FORCE INDEX (PRIMARY) WHERE client_id = :id AND "
                                           "emballage_id = :eid FOR UPDATE"_s,
                                       cle);
        if (!casiersIntacts(r, u"quantite"_s, u"qte_importee"_s)) {
            laisses.append({c.nom, RowReader::real(r, u"quantite"_s), c.fichier});
            continue;
        }
        cx.query(u"UPDATE "_s + table +
                     u" FORCE INDEX (PRIMARY) SET quantite = :q, qte_importee = :q WHERE "
                     "client_id = :id AND emballage_id = :eid"_s,
                 cle);
    }
    return laisses;
}

QList<CasiersImportes::Laisse> CasiersImportes::fournisseur(Connexion &cx, int fournisseurId,
                                                            QList<Casier> casiers) {
    std::sort(casiers.begin(), casiers.end(),
              [](const Casier &a, const Casier &b) { return a.emballageId < b.emballageId; });
    QList<Laisse> laisses;
    for (const Casier &c : casiers) {
        // Made when missing and locked at once by the supplier's writer, adding nothing.
        CompteFournisseur::ajouterEmballages(cx, fournisseurId, c.emballageId, 0, 0);
        const QVariantMap cle{
            {u"fid"_s, fournisseurId}, {u"eid"_s, c.emballageId}, {u"q"_s, c.fichier}};
        const Row r = ligneVerrouillee(
            cx,
            u"SELECT qte_envoyees, qte_retournees, qte_importee, retournees_importees FROM "
            "fournisseur_emballages WHERE fournisseur_id = :fid AND emballage_id = :eid "
            "FOR UPDATE"_s,
            cle);
        const double retournees = RowReader::real(r, u"qte_retournees"_s);
        // Both counts were kept together: either moved here (a delivery, a hand-back) moved
        // what the shop holds of the supplier's.
        const bool jamaisPose = RowReader::isNull(r, u"qte_importee"_s);
        const bool intact =
            jamaisPose || (casiersIntacts(r, u"qte_envoyees"_s, u"qte_importee"_s) &&
                           !RowReader::isNull(r, u"retournees_importees"_s) &&
                           casiersIntacts(r, u"qte_retournees"_s, u"retournees_importees"_s));
        if (!intact) {
            laisses.append({c.nom, RowReader::real(r, u"qte_envoyees"_s) - retournees, c.fichier});
            continue;
        }
        QVariantMap valeurs = cle;
        valeurs.insert(u"ret"_s, retournees);
        cx.query(u"UPDATE fournisseur_emballages SET qte_envoyees = :q, qte_importee = :q, "
                 "retournees_importees = :ret WHERE fournisseur_id = :fid AND emballage_id = "
                 ":eid"_s,
                 valeurs);
    }
    return laisses;
}

CasiersImportes::Stock CasiersImportes::magasin(Connexion &cx, const Casier &c) {
    const QVariantMap v{{u"eid"_s, c.emballageId}, {u"q"_s, c.fichier}};
    // Made when missing and locked at once, as the shop's stock writer does: a row made here
    // takes the file's count and keeps it. An existing row is left as it is by this statement
    // (no row changed: 0 affected).
    const bool cree =
        cx.query(u"INSERT INTO stock_emballages (emballage_id, qte_magasin, qte_affinite, "
                 "qte_importee) VALUES (:eid, :q, 0, :q) ON DUPLICATE KEY UPDATE qte_magasin = "
                 "qte_magasin"_s,
                 v)
            .affectedRows == 1;
    const Row r = ligneVerrouillee(cx,
                                   u"SELECT qte_magasin, qte_importee FROM stock_emballages WHERE "
                                   "emballage_id = :eid FOR UPDATE"_s,
                                   v);
    const double ici = RowReader::real(r, u"qte_magasin"_s);
    if (!casiersIntacts(r, u"qte_magasin"_s, u"qte_importee"_s))
        return {Issue::Laisse, c.nom +
                                   u" : stock du magasin changé dans KORVANEL depuis l'import, "
                                   "laissé tel quel ("_s +
                                   ecart({c.nom, ici, c.fichier}) + u")"_s};
    cx.query(u"UPDATE stock_emballages SET qte_magasin = :q, qte_importee = :q WHERE "
             "emballage_id = :eid"_s,
             v);
    if (cree)
        return {Issue::Cree, {}};
    return {memeQuantite(ici, c.fichier) ? Issue::Pareil : Issue::Remis, {}};
}

QString CasiersImportes::ligne(const QString &nom, const QList<Laisse> &laisses) {
    if (laisses.isEmpty())
        return {};
    QStringList details;
    for (const Laisse &l : laisses)
        details << l.nom + u" : "_s + ecart(l);
    return nom + u" : casiers changés dans KORVANEL depuis l'import, laissés tels quels ("_s +
           details.join(u" ; "_s) + u")"_s;
}
