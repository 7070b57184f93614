#pragma once

#include "interactions_donnees.h"

#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QWidget>
#include <functional>

class BusyButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class GoogleDriveBackupService;
class SauvegardeService;
class SectionGoogleDrive;

// The backup tab: the manual backup with its cancel button, the automatic backup's interval,
// and the backup files with selection and deletion. It draws the service's state again on
// each of its notifications; the file list comes from the page.
class SauvegardeTab : public QWidget {
    Q_OBJECT
public:
    SauvegardeTab(SauvegardeService &service, const QList<QFileInfo> &fichiers,
                  std::function<void()> onRafraichir, InteractionsDonnees &interactions,
                  GoogleDriveBackupService *drive = nullptr, QWidget *parent = nullptr);

    // A new listing from the page; the selection keeps only the paths still listed.
    void setFichiers(const QList<QFileInfo> &fichiers);
    // Draws the service's state again.
    void majEtat();

    const QSet<QString> &selection() const { return _selection; }
    BusyButton *boutonSauvegarder() const { return _sauvegarder; }
    QPushButton *boutonAnnuler() const { return _annuler; }
    // The cloud-drive card; none on a workstation without the dump tool.
    SectionGoogleDrive *sectionDrive() const { return _drive; }

    void _sauvegarder_();
    void _supprimer(const QString &chemin);
    void _supprimerSelection();
    void _supprimerTout();
    void _toggleSelection(const QString &chemin);
    void _toggleTout();

private:
    void construireFichiers();
    void construireIntervalles();

    SauvegardeService &_service;
    QList<QFileInfo> _fichiers;
    std::function<void()> _onRafraichir;
    InteractionsDonnees &_interactions;
    QSet<QString> _selection;
    // Paths in the order they were selected.
    QStringList _ordreSelection;

    QWidget *_banniere;
    BusyButton *_sauvegarder;
    QPushButton *_annuler;
    QLabel *_derniere;
    QVBoxLayout *_intervalles;
    QLabel *_compte;
    QVBoxLayout *_liste;
    SectionGoogleDrive *_drive = nullptr;
};
