#pragma once

#include "core/theme/app_theme.h"
#include "ecran_aide.h"

#include <QColor>
#include <QList>
#include <QWidget>

struct InstallationSettings;
class UrlLauncher;

// The maker's contact channels, each opened in the matching outside application.
class ContactScreen : public EcranAide {
    Q_OBJECT
public:
    // One channel as the page shows and opens it.
    struct Canal {
        QString nom; // object name of its tile
        QString icone;
        QString titre;
        QString valeur; // as shown; empty when the installation does not give it
        QString sousTitre;
        CouleurTheme couleur;
        QString adresse; // empty when there is nothing to open
        QString libelle; // named in the failure message
    };

    ContactScreen(const InstallationSettings &installation, UrlLauncher *launcher,
                  QWidget *parent = nullptr);

    static QList<Canal> canaux(const InstallationSettings &installation);

private:
    void _lancer(const QString &adresse, const QString &libelle);

    UrlLauncher *_launcher;
};
