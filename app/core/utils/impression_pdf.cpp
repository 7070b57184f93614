/*
 * Chooses a printer and hands a PDF to the print module, which both lists printers and prints. The
 * overload taking a ListeurImprimantes lets the printer list come from another source.
 */
#include "impression_pdf.h"

#include "core/utils/module_impression.h"
#include "core/widgets/snack_bar.h"

#include <QWidget>

QList<ImprimanteListee> imprimantesSysteme() {
    const ModuleImpression *module = moduleImpression();
    return module ? module->imprimantes() : QList<ImprimanteListee>();
}

QString choisirImprimante(const QList<ImprimanteListee> &imprimantes) {
    for (const ImprimanteListee &i : imprimantes)
        if (i.parDefaut)
            return i.nom;
    return imprimantes.isEmpty() ? QString() : imprimantes.first().nom;
}

bool imprimerDirect(QWidget *parent, const QByteArray &pdf, const QString &nomTravail) {
    return imprimerDirect(parent, pdf, nomTravail, imprimantesSysteme);
}

bool imprimerDirect(QWidget *parent, const QByteArray &pdf, const QString &nomTravail,
                    const ListeurImprimantes &listeur) {
    // The printer list is checked first, so with no printer its own message is shown and the
    // module's error is never reached.
    const QString nom = choisirImprimante(listeur());
    if (nom.isEmpty()) {
        if (parent)
            SnackBar::erreur(parent, QStringLiteral("Aucune imprimante détectée."));
        return false;
    }
    QString erreur;
    const ModuleImpression *module = moduleImpression(&erreur);
    if (!module) {
        if (parent)
            SnackBar::erreur(parent, erreur);
        return false;
    }
    // An empty job name falls back to "Document", the same as the default argument.
    return module->imprimerSur(nom, pdf,
                               nomTravail.isEmpty() ? QStringLiteral("Document") : nomTravail);
}
