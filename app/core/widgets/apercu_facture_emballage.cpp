#include "core/widgets/apercu_facture_emballage.h"

#include "core/utils/diagnostic.h"
#include "core/widgets/dialog_apercu_pdf.h"

#include <exception>

// Opens the preview with orientation fixed to portrait. It hands the preview a builder that
// rebuilds the invoice for whatever format the preview asks for.
void apercuFactureEmballage(QWidget *parent, const FactureEmballageData &facture,
                            const QString &format, const QString &titre,
                            const std::function<void(const QString &)> &erreur) {
    OptionsApercu options;
    options.choixOrientation = false;
    ouvrirApercuPdf(
        parent,
        [facture, erreur](const QString &fmt, bool) {
            // An exception becomes text for erreur and empty bytes, so nothing escapes the
            // preview's build.
            try {
                return genererFactureEmballagePdf(facture, fmt);
            } catch (const std::exception &e) {
                erreur(Diagnostic::texte(e));
                return QByteArray();
            }
        },
        titre, format, nomFactureEmballage(facture.id), false, options);
}
