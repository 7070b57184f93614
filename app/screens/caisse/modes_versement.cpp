/*
 * The deposit modes are built once, on the first call, into a function-local static; each key is
 * paired with the label ModesPaiement gives it, and libelle forwards to the same lookup.
 */
#include "modes_versement.h"

#include "services/parametres/modes_paiement.h"

using namespace Qt::StringLiterals;

const QList<ModesVersement::Mode> &ModesVersement::tous() {
    static const QList<Mode> modes = [] {
        QList<Mode> m;
        for (const QString &cle :
             {u"especes"_s, u"mobile"_s, u"carte"_s, u"cheque"_s, u"virement"_s})
            m.append({cle, ModesPaiement::libelle(cle)});
        return m;
    }();
    return modes;
}

QString ModesVersement::libelle(const QString &cle) {
    return ModesPaiement::libelle(cle);
}
