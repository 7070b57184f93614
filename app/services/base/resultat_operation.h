#pragma once

#include "core/utils/diagnostic.h"
#include "models/base/exception_message.h"
#include "services/base/refus.h"
#include "services/base/resultat.h"
#include "services/base/valeurs_saisies.h"

#include <utility>

// Runs a public write of the register's back office (deposits, expenses) and answers it: a
// refusal raised inside (a right, a lock, a row gone) gives its own French text, a failure the
// database explains (a server out of reach, a deadlock, an unknown outcome) says so; any other
// failure gives `messageErreur`, its details going once to the area's log after `prefixe`.
template <typename Work>
Resultat resultatOperation(Diagnostic::Categorie categorie, const char *prefixe,
                           const QString &messageErreur, Work &&work) {
    try {
        std::forward<Work>(work)();
        return Resultat::ok();
    } catch (const ExceptionMessage &e) {
        // A right, a value, a lock or a row gone: its own French text.
        return Resultat::echec(e.message());
    } catch (const std::exception &e) {
        Diagnostic::ligne(categorie, QString::fromUtf8(prefixe) + Diagnostic::texte(e));
        const EchecOperation pourquoi = Diagnostic::pourEcran(e);
        return Resultat::echec(pourquoi.message.isEmpty() ? messageErreur : pourquoi.message);
    }
}
