#pragma once

#include "onglet_config.h"

#include <optional>

class ChampNombre;
class Interrupteur;
class QWidget;

// The settings tab "Paramètres de vente": whether the sale screen offers a discount and
// with which default percentage, and which payment modes besides cash it offers.
class ParametresVenteTab : public OngletConfig {
    Q_OBJECT
public:
    ParametresVenteTab(const ConfigCave &config, Enregistrement onSave, QWidget *parent = nullptr);

    ConfigCave _buildConfig() const override;

    // The percentage as the field shows it at first: empty for 0 or less, no decimals for
    // a whole number, two otherwise.
    static QString textePourcentage(double pct);
    // The typed percentage: empty is 0; none when unreadable.
    static std::optional<double> lirePourcentage(const QString &texte);

    Interrupteur *remise() const { return _remise; }
    ChampNombre *pourcentage() const { return _pct; }
    QWidget *lignePourcentage() const { return _lignePct; }
    // "mobile", "carte", "virement", "cheque".
    Interrupteur *modePaiement(const QString &mode) const;

protected:
    bool valider() override;
    QString messageSucces() const override;

private:
    Interrupteur *_remise;
    ChampNombre *_pct;
    QWidget *_lignePct;
    Interrupteur *_modes[4];
};
