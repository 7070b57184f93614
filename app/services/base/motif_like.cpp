/*
 * Wraps the text in `%` after putting `!` before each `!`, `%` and `_`: `5%` gives `%5!%%`.
 */
#include "motif_like.h"

namespace MotifLike {

QString contient(const QString &texte) {
    QString echappe;
    echappe.reserve(texte.size() + 4);
    for (const QChar c : texte) {
        if (c == u'!' || c == u'%' || c == u'_')
            echappe += u'!';
        echappe += c;
    }
    return u'%' + echappe + u'%';
}

} // namespace MotifLike
