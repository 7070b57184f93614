/*
 * Ends every account document. The choice "imprimer" builds the PDF straight away, at the struct's
 * format and orientation, and sends it to the default printer under the struct's job name. Any
 * other choice opens the PDF preview and hands it the builder.
 */
#include "impression_comptes.h"

#include "core/utils/impression_pdf.h"

#include <QApplication>
#include <QCursor>

void ImpressionComptes::lancer(QWidget *parent, const QString &choix,
                               const ConstructeurPdf &construire) const {
    if (choix == QStringLiteral("imprimer")) {
        // The wait cursor is set only while the PDF is being built, and it is restored before
        // imprimerDirect runs.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const QByteArray pdf = construire(format, paysage);
        QApplication::restoreOverrideCursor();
        imprimerDirect(parent, pdf, nomTravail);
        return;
    }
    // The paper may change, not the orientation: each document decides it for its columns.
    OptionsApercu options;
    options.choixOrientation = false;
    options.copie = OptionsApercu::Copie::Enregistrer;
    // The preview opens at a fixed size of 1040 by 700.
    options.taille = QSize(1040, 700);
    ouvrirApercuPdf(parent, construire, titreApercu, format, nomFichier, paysage, options);
}
