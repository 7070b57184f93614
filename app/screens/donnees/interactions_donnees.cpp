#include "interactions_donnees.h"

#include "platform/platform_registry.h"
#include "platform/url_launcher.h"

#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <QUrl>

InteractionsDonnees InteractionsDonnees::parDefaut(QWidget *parent) {
    QPointer<QWidget> p(parent);
    InteractionsDonnees i;
    i.confirmer = [p](const DialogConfirmation::Question &q) {
        return DialogConfirmation::demander(p, q);
    };
    i.executer = [](QDialog &d) { return d.exec(); };
    i.choisirFichier = [p]() -> std::optional<QString> {
        const QString chemin = QFileDialog::getOpenFileName(
            p, QStringLiteral("Choisir un fichier CSV ou Excel à importer"), QString(),
            QStringLiteral("CSV ou Excel (*.csv *.xlsx)"));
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
    i.ouvrirDossier = [](const QString &dossier) {
        if (UrlLauncher *u = PlatformRegistry::instance().urlLauncher())
            u->openUrl(QUrl::fromLocalFile(dossier + QLatin1Char('/')));
    };
    return i;
}
