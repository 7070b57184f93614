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

QString ModesVersement::libelle(const QString &cle) {
    for (const Mode &m : tous())
        if (m.first == cle)
            return m.second;
    return cle;
}
