#pragma once

#include "comptes_bancaires_tab.h"
#include "interactions_parametres.h"
#include "models/parametres/config_cave.h"
#include "onglet_config.h"

#include <QByteArray>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class AuthService;
class ChampTexte;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class SelecteurSegments;

// What the settings page hands the "Cave" tab.
struct OperationsHotel {
    OngletConfig::Enregistrement onSave;
    // The stored path, or the reason of the failure.
    std::function<ResultatValeur<QString>(const QByteArray &, const QString &)> onUploadLogo;
    std::function<Resultat()> onSupprimerLogo;
    OperationsBanques banques;
};

// The settings tab "Cave": the shop's identity, logo, address, contacts, legal identifiers
// and currency ("Informations"), and its banks ("Comptes Bancaires"), each sub-tab behind
// its own right.
class HotelTab : public OngletConfig {
    Q_OBJECT
public:
    enum SousOnglet { Informations, ComptesBancaires };
    // A picture larger than this is refused before any upload.
    static constexpr qint64 kTailleMaxLogo = 2 * 1024 * 1024;

    HotelTab(const AuthService &auth, const ConfigCave &config, OperationsHotel operations,
             InteractionsParametres &interactions, QWidget *parent = nullptr);

    void _sauvegarderInfo() { _sauvegarder(); }
    ConfigCave _buildConfig() const override;
    void _choisirLogo();
    void _supprimerLogo();

    const QList<int> &tabsVisibles() const { return _tabsVisibles; }
    QTabBar *sousOnglets() const { return _tabBar; }
    ComptesBancairesTab *comptesBancaires() const { return _banques; }
    const QString &logoUrl() const { return _logoUrl; }
    // The field of a column of caves ("nom", "ville", …); null for another name.
    ChampTexte *champ(const QString &colonne) const;

protected:
    bool valider() override;
    QString messageSucces() const override;
    void modifieChange(bool modifie) override;

private:
    QWidget *construireInformations();
    QWidget *carteLogo();
    void majLogo();

    const AuthService &_auth;
    OperationsHotel _op;
    InteractionsParametres &_interactions;
    QList<int> _tabsVisibles;
    QTabBar *_tabBar = nullptr;
    QStackedWidget *_pile;
    ComptesBancairesTab *_banques = nullptr;
    QList<QPair<QString, ChampTexte *>> _champs;
    SelecteurSegments *_devise = nullptr;
    QString _deviseValeur;
    QString _logoUrl;
    bool _logoEnCours = false;
    QLabel *_pointModifie = nullptr;
    QLabel *_image = nullptr;
    QPushButton *_choisir = nullptr;
    QPushButton *_retirer = nullptr;
};
