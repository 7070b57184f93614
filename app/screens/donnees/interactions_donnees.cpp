/*
 * Builds the real InteractionsDonnees hooks, each wrapping a Qt dialog or the platform URL
 * launcher over a given parent. The parent is held in a QPointer, so a hook called after the
 * parent is gone receives a null parent rather than a dangling one. The file pickers turn the
 * empty path that QFileDialog returns on cancel into nullopt. demanderTexte does the same when its
 * input dialog is not accepted.
 */
#include "interactions_donnees.h"

#include "platform/platform_registry.h"
#include "platform/url_launcher.h"

#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QPointer>
#include <QUrl>

InteractionsDonnees InteractionsDonnees::parDefaut(QWidget *parent) {
    QPointer<QWidget> p(parent);
    InteractionsDonnees i;
    i.confirmer = [p](const DialogConfirmation::Question &q) {
        return DialogConfirmation::demander(p, q);
    };
    // exec runs the dialog modally and returns its result code, QDialog::Accepted or Rejected.
    i.executer = [](QDialog &d) { return d.exec(); };
    i.choisirFichier = [p]() -> std::optional<QString> {
        const QString chemin = QFileDialog::getOpenFileName(
            p, QStringLiteral("Choisir un fichier CSV ou Excel à importer"), QString(),
            QStringLiteral("CSV ou Excel (*.csv *.xlsx)"));
        // getOpenFileName answers an empty string when the user cancels.
        if (chemin.isEmpty())
            return std::nullopt;
        return chemin;
    };
    i.choisirBaseAccess = [p]() -> std::optional<QString> {
        const QString chemin = QFileDialog::getOpenFileName(
            p, QStringLiteral("Sélectionner la base de données KORVANEL"), QString(),
            QStringLiteral("Base Access (*.accdb *.mdb)"));
        if (chemin.isEmpty())
            return std::nullopt;
        return chemin;
    };
    i.choisirFichierSql = [p]() -> std::optional<QString> {
        const QString chemin =
            QFileDialog::getOpenFileName(p, QStringLiteral("Choisir un fichier de sauvegarde .sql"),
                                         QString(), QStringLiteral("Sauvegarde SQL (*.sql)"));
        if (chemin.isEmpty())
            return std::nullopt;
        return chemin;
    };
    i.demanderTexte = [p](const QString &titre, const QString &label, const QString &dessus,
                          const QString &initial) -> std::optional<QString> {
        QInputDialog d(p);
        d.setWindowTitle(titre);
        // When `dessus` is given, it is placed above the field label, separated by a blank line.
        d.setLabelText(dessus.isEmpty() ? label : dessus + QStringLiteral("\n\n") + label);
        d.setTextValue(initial);
        // The OK text depends only on the title: exactly "Renommer" gives "Enregistrer", and any
        // other title gives "Ajouter".
        d.setOkButtonText(titre == QStringLiteral("Renommer") ? QStringLiteral("Enregistrer")
                                                              : QStringLiteral("Ajouter"));
        d.setCancelButtonText(QStringLiteral("Annuler"));
        if (d.exec() != QDialog::Accepted)
            return std::nullopt;
        return d.textValue();
    };
    i.ouvrirDossier = [](const QString &dossier) {
        // Nothing happens when no URL launcher is registered; otherwise the folder, with a
        // trailing slash, is opened as a local file URL.
        if (UrlLauncher *u = PlatformRegistry::instance().urlLauncher())
            u->openUrl(QUrl::fromLocalFile(dossier + QLatin1Char('/')));
    };
    return i;
}
