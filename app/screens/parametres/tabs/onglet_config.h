#pragma once

#include "models/parametres/config_cave.h"
#include "services/base/resultat.h"
#include "services/parametres/saisie_config_cave.h"

#include <QWidget>
#include <functional>

class BoutonEnregistrer;

// A settings tab that edits one group of fields of the shop settings: it starts from the
// record the page holds, replaces its own fields and hands both records to the page, which
// stores what changed in the group and reads it back.
class OngletConfig : public QWidget {
    Q_OBJECT
public:
    // The tab's group, the record as loaded, the record with the tab's fields.
    using Enregistrement =
        std::function<Resultat(SaisieConfigCave::Groupe, const ConfigCave &, const ConfigCave &)>;

    // A refreshed record from the page: what is being edited stays as typed.
    void setConfig(const ConfigCave &config) { _config = config; }
    const ConfigCave &config() const { return _config; }

    virtual ConfigCave _buildConfig() const = 0;
    // Checks the form, saves and reports the outcome.
    void _sauvegarder();
    bool modifie() const { return _modifie; }
    bool enregistrementEnCours() const { return _enCours; }

signals:
    // The form holds edits not saved yet / no longer.
    void saisieChangee(bool enCours);

protected:
    OngletConfig(const ConfigCave &config, SaisieConfigCave::Groupe groupe, Enregistrement onSave,
                 QWidget *parent);

    // False, with the messages shown, when a field refuses what it holds.
    virtual bool valider() { return true; }
    virtual QString messageSucces() const = 0;
    virtual void modifieChange(bool) {}
    void setModifie(bool modifie);
    // The tab's save button, wired to _sauvegarder().
    BoutonEnregistrer *creerBouton(QWidget *parent);

    ConfigCave _config;

private:
    void majBouton();

    SaisieConfigCave::Groupe _groupe;
    Enregistrement _onSave;
    bool _modifie = false;
    bool _enCours = false;
    BoutonEnregistrer *_bouton = nullptr;
};
