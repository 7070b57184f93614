#pragma once

#include "dialog_apercu_pdf.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

// A printable document as the screen offering it describes it.
struct DocumentImprimable {
    // The preview's title ("Aperçu — Stock actuel").
    QString titre;
    // The print job's name and the file's, without ".pdf".
    QString nomFichier;
    QString format = QStringLiteral("A4");
    bool paysage = false;
    // Builds the bytes for a page format and orientation. A document built in the
    // background must use nothing but its own copies (no screen, no service): it runs on
    // a worker, behind a wait the user cannot dismiss.
    ConstructeurPdf construire;
    bool enArrierePlan = false;
    // What the preview offers. A document built in the background is shown as built: its
    // preview offers no format or orientation.
    OptionsApercu apercu;
    // False once what the document was made from has changed: its bytes are dropped.
    std::function<bool()> toujoursValable;
};

// The one way a screen puts a document in front of the user: the question "Annuler",
// "Aperçu", "Imprimer"; then the document is built (in the background when large) and
// previewed, printed on the default printer, or saved where the user says. A result that
// comes back after the screen is gone changes nothing. The system's dialogs are
// replaceable, so a screen can be driven without them.
class ActionDocument : public QObject {
    Q_OBJECT
public:
    explicit ActionDocument(QWidget *ecran);

    // The question under `texte`, then the chosen step.
    void imprimerOuApercu(const DocumentImprimable &document, const QString &texte,
                          const QString &titreQuestion = QStringLiteral("Impression"));
    void apercu(const DocumentImprimable &document);
    void imprimer(const DocumentImprimable &document);
    // Asks where (`propose`, "pdf" files), builds, writes the file, and says
    // "PDF enregistré : " and the path.
    void enregistrer(const DocumentImprimable &document, const QString &propose,
                     const QString &titreDialogue = QStringLiteral("Enregistrer le PDF"));

    // "apercu", "imprimer", or empty for "Annuler".
    std::function<QString(const QString &texte, const QString &titre)> choisir;
    // Shows the preview (of `pdf` when the document was built in the background).
    std::function<void(const DocumentImprimable &document, const QByteArray &pdf)> montrerApercu;
    std::function<void(const QByteArray &pdf, const QString &nomTravail)> imprimerDirectement;
    // The chosen path, empty when cancelled.
    std::function<QString(const QString &propose, const QString &titre)> choisirFichier;

signals:
    // The bytes of a build came back and were used (or found empty).
    void termine();

private:
    // Builds, then hands the bytes to `suite` when the screen and the document still hold.
    void construire(const DocumentImprimable &document,
                    std::function<void(const QByteArray &)> suite);
    void ecrire(const QString &chemin, const QByteArray &pdf);

    QPointer<QWidget> _ecran;
};
