#include "modes_versement.h"

using namespace Qt::StringLiterals;

const QList<ModesVersement::Mode> &ModesVersement::tous() {
    static const QList<Mode> modes{{u"especes"_s, u"Espèces"_s},
                                   {u"mobile"_s, u"Mobile Money"_s},
                                   {u"carte"_s, u"Carte"_s},
                                   {u"cheque"_s, u"Chèque"_s},
                                   {u"virement"_s, u"Virement"_s}};
    return modes;
}

QList<ModesVersement::Mode> ModesVersement::actifs(const std::optional<ConfigCave> &config) {
    if (!config)
        return tous();
    QList<Mode> r;
    for (const Mode &m : tous()) {
        const bool actif = m.first == u"especes"_s  ? true
                           : m.first == u"mobile"_s ? config->mobileMoneyActif
                           : m.first == u"carte"_s  ? config->carteActif
                           : m.first == u"cheque"_s ? config->chequeActif
                                                    : config->virementActif;
        if (actif)
            r.append(m);
    }
    return r;
}

QString ModesVersement::libelle(const QString &cle) {
    for (const Mode &m : tous())
        if (m.first == cle)
            return m.second;
    return cle;
}
