#pragma once

#include "ecran_aide.h"
#include "services/parametres/mise_a_jour_service.h"

#include <QUrl>
#include <QWidget>
#include <optional>

class BusyButton;
class QLabel;
class QPushButton;
class QVBoxLayout;
class UrlLauncher;

// The product, its installed version and, on demand, whether a newer one is published.
class AProposScreen : public EcranAide {
    Q_OBJECT
public:
    enum class EtatVerif { inactif, enCours, ajour, disponible, erreur };

    // `adresseVerification` is the maker's version document.
    AProposScreen(const QUrl &adresseVerification, UrlLauncher *launcher, QWidget *parent = nullptr,
                  int delaiMs = MiseAJourService::kDelaiMs);

    EtatVerif etat() const { return _etat; }
    QString version() const { return _version; }

    // The installed version: the application's version up to its build suffix ("3.4.0"
    // for "3.4.0+3"); none when the build gives none.
    static std::optional<QString> versionInstallee();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void _chargerVersion();
    void _verifier();
    void majVue();

    QString _version = QStringLiteral("…");
    EtatVerif _etat = EtatVerif::inactif;
    std::optional<QString> _versionDisponible;
    std::optional<QUrl> _urlTelechargement;
    std::optional<QString> _messageErreur;

    MiseAJourService *_service;
    UrlLauncher *_launcher;
    bool _versionLue = false;
    QLabel *_libelleVersion;
    BusyButton *_boutonVerifier;
    QWidget *_bandeau = nullptr;
    QVBoxLayout *_zoneBandeau;
};
