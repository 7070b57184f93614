/*
 * Routes a screen's document to a preview, a direct print or a saved file. Its bytes are built
 * either on the GUI thread under a wait cursor or on a worker behind a wait dialog. Every path
 * goes through construire, which checks after the build that the screen still exists and the
 * document is still valid before passing the bytes on. Dialogs and the printer are reached only
 * through the function members set in the constructor, so they can be replaced. termine follows
 * any build whose screen and document still hold, whether its bytes were used or empty.
 */
#include "action_document.h"

#include "core/utils/impression_pdf.h"
#include "dialog_attente.h"
#include "dialog_choix_impression.h"
#include "snack_bar.h"

#include <QFileDialog>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The wait cursor while a small document is built, restored even when the builder throws.
struct CurseurAttente {
    // Qt keeps a stack of override cursors, so each push here is paired with exactly one restore
    // in the destructor.
    CurseurAttente() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CurseurAttente() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

// The screen is the parent, so this object dies with it; _ecran is a QPointer so that later
// lambdas can test whether the screen is gone.
ActionDocument::ActionDocument(QWidget *ecran) : QObject(ecran), _ecran(ecran) {
    choisir = [this](const QString &texte, const QString &titre) {
        return DialogChoixImpression::demander(_ecran, texte, titre);
    };
    montrerApercu = [this](const DocumentImprimable &d, const QByteArray &pdf) {
        OptionsApercu options = d.apercu;
        ConstructeurPdf construire = d.construire;
        if (d.enArrierePlan) {
            // Shown as built: choosing another format there would change nothing.
            options.choixFormat = false;
            options.choixOrientation = false;
            // The captured bytes are returned whatever format and orientation the preview asks
            // for.
            construire = [pdf](const QString &, bool) { return pdf; };
        }
        ouvrirApercuPdf(_ecran, construire, d.titre, d.format, d.nomFichier, d.paysage, options);
    };
    imprimerDirectement = [this](const QByteArray &pdf, const QString &nom) {
        imprimerDirect(_ecran, pdf, nom);
    };
    choisirFichier = [this](const QString &propose, const QString &titre) {
        return QFileDialog::getSaveFileName(_ecran, titre, propose, QStringLiteral("pdf (*.pdf)"));
    };
}

void ActionDocument::imprimerOuApercu(const DocumentImprimable &document, const QString &texte,
                                      const QString &titreQuestion) {
    // An unset chooser counts as "Annuler", and any other answer than the two below does nothing.
    // The screen is tested only once the question has returned, since it can be gone by then.
    const QString choix = choisir ? choisir(texte, titreQuestion) : QString();
    if (!_ecran)
        return;
    if (choix == QLatin1String("apercu"))
        apercu(document);
    else if (choix == QLatin1String("imprimer"))
        imprimer(document);
}

void ActionDocument::apercu(const DocumentImprimable &document) {
    if (!document.enArrierePlan) {
        // A small document is built by the preview itself, again for each format chosen.
        if (montrerApercu)
            montrerApercu(document, QByteArray());
        return;
    }
    // The document is copied into the continuation because a background build finishes after the
    // caller's reference may have expired.
    construire(document, [this, document](const QByteArray &pdf) {
        if (montrerApercu)
            montrerApercu(document, pdf);
    });
}

void ActionDocument::imprimer(const DocumentImprimable &document) {
    // Only the file name is kept for the continuation, not the whole document.
    construire(document, [this, nom = document.nomFichier](const QByteArray &pdf) {
        if (imprimerDirectement)
            imprimerDirectement(pdf, nom);
    });
}

void ActionDocument::enregistrer(const DocumentImprimable &document, const QString &propose,
                                 const QString &titreDialogue) {
    const QString chemin = choisirFichier ? choisirFichier(propose, titreDialogue) : QString();
    // A cancelled dialog or an unset chooser ends here before anything is built.
    if (chemin.isEmpty() || !_ecran)
        return;
    construire(document, [this, chemin](const QByteArray &pdf) { ecrire(chemin, pdf); });
}

void ActionDocument::ecrire(const QString &chemin, const QByteArray &pdf) {
    QSaveFile fichier(chemin);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, short write or failed commit leaves any existing file as it was.
    if (fichier.open(QIODevice::WriteOnly) && fichier.write(pdf) == pdf.size() && fichier.commit())
        SnackBar::succes(_ecran, QStringLiteral("PDF enregistré : ") + chemin);
    else
        SnackBar::erreur(_ecran, QStringLiteral("Impossible d'enregistrer le PDF."));
}

void ActionDocument::construire(const DocumentImprimable &document,
                                std::function<void(const QByteArray &)> suite) {
    // With no toujoursValable function only the screen counts; with one, it must still return true
    // when the bytes come back.
    const auto tient = [this, valable = document.toujoursValable] {
        return _ecran && (!valable || valable());
    };
    if (!document.enArrierePlan) {
        QByteArray pdf;
        {
            // The scope closes before the checks, so the cursor is restored before any snack bar
            // or continuation, and also when construire throws.
            const CurseurAttente attente;
            pdf = document.construire(document.format, document.paysage);
        }
        if (!tient())
            return;
        // Empty bytes are the builder's failure signal: the user sees an error and suite is
        // skipped, but termine is still emitted.
        if (pdf.isEmpty())
            SnackBar::erreur(_ecran, QStringLiteral("La génération du PDF a échoué."));
        else
            suite(pdf);
        emit termine();
        return;
    }

    // The dialog deletes itself when closed, so every later use tests this pointer first.
    QPointer<DialogAttente> attente =
        new DialogAttente(QStringLiteral("Génération du PDF..."), _ecran);
    attente->setAttribute(Qt::WA_DeleteOnClose);
    attente->open();
    // The screen says it awaits the bytes, so that it is not built anew meanwhile.
    const auto marquer = [ecran = _ecran](bool enCours) {
        if (ecran)
            ecran->setProperty("operationEnCours", enCours);
    };
    // Cleared on both paths below: when the screen no longer holds before the start, and when the
    // worker finishes.
    marquer(true);
    // One turn of the event loop first, so the wait is drawn before the work starts.
    QTimer::singleShot(0, this, [this, document, attente, tient, suite, marquer] {
        // Checked again after the event-loop turn: if the screen or the document has gone in
        // between, nothing is built.
        if (!tient()) {
            marquer(false);
            if (attente)
                attente->terminer();
            return;
        }
        // The connection's context is this object, so the finished handler, the snack bars and
        // suite run on its thread, not on the worker.
        auto *veilleur = new QFutureWatcher<QByteArray>(this);
        connect(veilleur, &QFutureWatcher<QByteArray>::finished, this,
                [this, veilleur, attente, tient, suite, marquer] {
                    // deleteLater only defers deletion, so result() below still reads a live
                    // watcher.
                    veilleur->deleteLater();
                    // The flag and the wait are cleared whatever happens next, so a stale result
                    // still leaves no dialog open.
                    marquer(false);
                    if (attente)
                        attente->terminer();
                    // A stale result is dropped with no error and no termine.
                    if (!tient())
                        return;
                    const QByteArray pdf = veilleur->result();
                    if (pdf.isEmpty())
                        SnackBar::erreur(_ecran, QStringLiteral("La génération du PDF a échoué."));
                    else
                        suite(pdf);
                    emit termine();
                });
        // The worker gets copies of the builder, format and orientation only.
        veilleur->setFuture(QtConcurrent::run(
            [construire = document.construire, format = document.format,
             paysage = document.paysage] { return construire(format, paysage); }));
    });
}
