#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <utility>

// The services answer synchronously, so a sign-in or a connection test holds this thread
// for its whole length. `appel` runs once the caller's busy state has been painted; the
// input given meanwhile (a second Enter) is then delivered while the caller's busy flag is
// still up, so it meets a busy form instead of starting the same work again. `suite`
// receives the answer, and neither runs once `contexte` is gone.
template <typename Appel, typename Suite>
void lancerAppelBloquant(QObject *contexte, Appel appel, Suite suite) {
    QTimer::singleShot(0, contexte,
                       [garde = QPointer<QObject>(contexte), appel = std::move(appel),
                        suite = std::move(suite)]() mutable {
                           auto reponse = appel();
                           if (!garde)
                               return;
                           QCoreApplication::processEvents();
                           if (garde)
                               suite(std::move(reponse));
                       });
}
