/*
 * Holds the save flow shared by the settings tabs: the modified flag, the in-progress flag and the
 * save button that shows both. _sauvegarder validates, locks the button, hands the page the loaded
 * and rebuilt records, and clears the modified flag only on success.
 */
#include "onglet_config.h"

#include "bouton_enregistrer.h"
#include "core/widgets/elements_page.h"

#include <QPointer>

using namespace Qt::StringLiterals;

OngletConfig::OngletConfig(const ConfigCave &config, SaisieConfigCave::Groupe groupe,
                           Enregistrement onSave, QWidget *parent)
    : QWidget(parent), _config(config), _groupe(groupe), _onSave(std::move(onSave)) {}

BoutonEnregistrer *OngletConfig::creerBouton(QWidget *parent) {
    _bouton = new BoutonEnregistrer(parent);
    connect(_bouton, &QPushButton::clicked, this, &OngletConfig::_sauvegarder);
    majBouton();
    return _bouton;
}

// Always notifies the subclass and the button, but emits saisieChangee only when the flag actually
// flips.
void OngletConfig::setModifie(bool modifie) {
    const bool change = modifie != _modifie;
    _modifie = modifie;
    modifieChange(modifie);
    majBouton();
    if (change)
        emit saisieChangee(modifie);
}

void OngletConfig::majBouton() {
    if (_bouton)
        _bouton->setEtat(_enCours, _modifie);
}

void OngletConfig::_sauvegarder() {
    if (_enCours || !valider())
        return;
    _enCours = true;
    majBouton();
    QPointer<OngletConfig> moi(this);
    const Resultat r = _onSave(_groupe, _config, _buildConfig());
    // If the tab was destroyed during the save, the guard returns before any member is touched.
    if (!moi)
        return;
    _enCours = false;
    // On failure the edits stay marked as unsaved, so the user can try again.
    setModifie(r.success ? false : _modifie);
    ElementsPage::message(this, r.success,
                          r.success ? messageSucces()
                                    : ElementsPage::echec(r, u"Erreur lors de l'enregistrement"_s));
}
