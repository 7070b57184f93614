#include "impression_comptes.h"

#include "core/utils/impression_pdf.h"

#include <QApplication>
#include <QCursor>

void ImpressionComptes::lancer(QWidget *parent, const QString &choix,
                               const ConstructeurPdf &construire) const {
    if (choix == QStringLiteral("imprimer")) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const QByteArray pdf = construire(format, paysage);
        QApplication::restoreOverrideCursor();
        imprimerDirect(parent, pdf, nomTravail);
        return;
    }
    ouvrirApercuPdf(parent, construire, titreApercu, format, nomFichier, paysage);
}
