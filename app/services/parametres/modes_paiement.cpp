/*
 * Checks, inside a write's transaction, that each payment mode the write uses is switched on in
 * the stored shop settings. `exigerActifs` collects the distinct non-cash modes carrying a
 * positive amount, reads the switches once through `configStockee` and throws SaisieRefusee naming
 * each refused mode by its label. `exigerActif` applies the same check to one mode.
 */
#include "modes_paiement.h"

#include "models/parametres/config_cave.h"
#include "services/base/connexion.h"
#include "services/base/valeurs_saisies.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The stored switches; a base that never had its settings row keeps every mode on, as the
// settings page shows it.
ConfigCave configStockee(Connexion &cx) {
    const QueryResult r =
        cx.query(u"SELECT mobile_money_actif, carte_actif, virement_actif, cheque_actif "
                 "FROM caves ORDER BY id LIMIT 1"_s);
    // The lowest-id caves row is the one read.
    return r.isEmpty() ? ConfigCave::vide() : ConfigCave::fromJson(r.first());
}

} // namespace

QString ModesPaiement::libelle(const QString &cle) {
    static const QList<std::pair<QString, QString>> libelles{{u"especes"_s, u"Espèces"_s},
                                                             {u"mobile"_s, u"Mobile Money"_s},
                                                             {u"carte"_s, u"Carte"_s},
                                                             {u"virement"_s, u"Virement"_s},
                                                             {u"cheque"_s, u"Chèque"_s}};
    // A linear search over five pairs. An unknown key comes back as given: "crypto" gives
    // "crypto".
    for (const auto &[c, l] : libelles)
        if (c == cle)
            return l;
    return cle;
}

void ModesPaiement::exigerActifs(Connexion &cx, const QList<std::pair<QString, double>> &montants) {
    // Cash is never switched off: a payment in cash alone reads nothing.
    QStringList utilises;
    for (const auto &[mode, montant] : montants)
        if (montant > 0.0 && mode != u"especes"_s && !utilises.contains(mode))
            utilises << mode;
    if (utilises.isEmpty())
        return;
    const ConfigCave config = configStockee(cx);
    QStringList refuses;
    for (const QString &mode : std::as_const(utilises))
        if (!config.modeActif(mode))
            refuses << libelle(mode);
    // One refused mode gets the singular message. Two, such as Carte and Chèque, are joined as «
    // Carte », « Chèque » in the plural message.
    if (refuses.size() == 1)
        throw SaisieRefusee(
            u"Le mode de paiement « %1 » est désactivé dans les paramètres de la "
            "cave : rechargez l'écran et choisissez un autre mode."_s.arg(refuses.first()));
    if (!refuses.isEmpty())
        throw SaisieRefusee(u"Les modes de paiement « %1 » sont désactivés dans les paramètres de "
                            "la cave : rechargez l'écran et choisissez d'autres modes."_s.arg(
                                refuses.join(u" », « "_s)));
}

void ModesPaiement::exigerActif(Connexion &cx, const QString &mode) {
    // The amount 1.0 only passes the above-zero filter. "especes" still returns without reading
    // the settings.
    exigerActifs(cx, {{mode, 1.0}});
}
