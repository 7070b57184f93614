#pragma once

#include "interactions_donnees.h"
#include "services/donnees/google_drive_backup_service.h"

#include <QFileInfo>
#include <QList>
#include <QWidget>

class BusyButton;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SauvegardeService;

// The restore tab: replaces the whole database from an .sql file of the computer, from one
// of the listed backup files, or from the newest cloud backup of a registered account, and
// manages those accounts.
class RestaurationTab : public QWidget {
    Q_OBJECT
public:
    RestaurationTab(SauvegardeService &svc, GoogleDriveBackupService &drive,
                    const QList<QFileInfo> &fichiers, InteractionsDonnees &interactions,
                    QWidget *parent = nullptr);

    const QString &source() const { return _source; }
    const QList<CompteDriveRestauration> &comptes() const { return _comptes; }
    QComboBox *listeSources() const { return _sources; }
    BusyButton *boutonPrincipal() const { return _principal; }
    QPushButton *boutonAnnuler() const { return _annuler; }

    void _chargerComptes();
    void _choisirFichier();
    void _restaurer(const QString &chemin);
    bool _confirmer();
    void _mettreAJourDepuisCompte();
    void _ajouterCompte(std::function<void()> apres = {});
    void _gererComptes();
    void choisirSource(const QString &valeur);

private:
    void majEtat();
    void remplirSources();
    const CompteDriveRestauration *compte(const QString &email) const;

    SauvegardeService &_svc;
    GoogleDriveBackupService &_drive;
    QList<QFileInfo> _fichiers;
    InteractionsDonnees &_interactions;
    QString _source = QStringLiteral("__local__");
    QList<CompteDriveRestauration> _comptes;
    bool _chargementComptes = true;

    QWidget *_banniere;
    QLabel *_iconeTitre;
    QPushButton *_gerer;
    QComboBox *_sources;
    QLabel *_aide;
    BusyButton *_principal;
    QPushButton *_annuler;
};
