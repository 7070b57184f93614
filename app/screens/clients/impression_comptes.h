#pragma once

#include "core/widgets/dialog_apercu_pdf.h"

#include <QString>

class QWidget;

// The last step of every account document: straight to the default printer, or into the
// preview with its A4/A5 choice (no orientation switch) and its save action.
struct ImpressionComptes {
    QString titreApercu;
    QString nomFichier; // without ".pdf"
    QString nomTravail; // the direct print's job name
    QString format;     // "A4" or "A5"
    bool paysage = false;

    void lancer(QWidget *parent, const QString &choix, const ConstructeurPdf &construire) const;
};
