#pragma once

#include "services/donnees/nettoyage_service.h"

#include <QTest>
#include <memory>
#include <stdexcept>

// The end of an emptying of the cleaning service, as it came (its safety copy is a child
// process, waited for here).
inline NettoyageService::Vidage
finDuVidage(const std::function<void(NettoyageService::FinVidage)> &lancer) {
    auto fin = std::make_shared<std::optional<NettoyageService::Vidage>>();
    lancer([fin](const NettoyageService::Vidage &v) { *fin = v; });
    if (!QTest::qWaitFor([fin] { return fin->has_value(); }, 120000))
        throw std::runtime_error("emptying never ended");
    return **fin;
}

// An emptying run to its end: the tables emptied with their counts, or what stopped it
// thrown again, as the service's other operations throw. `copie` receives the safety copy's
// path.
inline QList<std::pair<QString, int>>
videJusquAuBout(const std::function<void(NettoyageService::FinVidage)> &lancer,
                QString *copie = nullptr) {
    const NettoyageService::Vidage fin = finDuVidage(lancer);
    if (fin.echec)
        std::rethrow_exception(fin.echec);
    if (copie)
        *copie = fin.copieSecurite;
    return fin.comptes;
}
