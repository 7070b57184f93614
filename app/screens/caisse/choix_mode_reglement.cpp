/*
 * Lists in a combo only the payment modes the settings switch on, refilled at each lire. Until a
 * read succeeds, the combo is hidden and disabled and a failure label stands in its place. The
 * chosen key is kept in _mode, updated when the user picks an item, so a refill can select it
 * again or fall back to cash.
 */
#include "choix_mode_reglement.h"

#include "core/widgets/libelle_echec.h"
#include "core/widgets/snack_bar.h"
#include "services/parametres/parametres_service.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ChoixModeReglement::ChoixModeReglement(const QList<Mode> &modes, const QString &mode,
                                       const std::optional<QString> &garde, QWidget *parent)
    : QWidget(parent), _modes(modes), _mode(mode), _garde(garde) {
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    _combo = new QComboBox;
    _combo->setObjectName(u"mode"_s);
    connect(_combo, &QComboBox::activated, this, [this](int i) {
        const QString m = _combo->itemData(i).toString();
        // An item without data counts as cash.
        _mode = m.isEmpty() ? u"especes"_s : m;
    });
    _echec = LibelleEchec::creer(QString());
    _echec->setObjectName(u"echecModes"_s);
    _echec->hide();
    v->addWidget(_combo);
    v->addWidget(_echec);
    // Nothing offered before the first read.
    _combo->setEnabled(false);
}

bool ChoixModeReglement::lire(ParametresService &parametres) {
    const Reponse<ConfigCave> config = parametres.lireConfig();
    _lu = config.ok();
    _echecLecture = config.message;
    _echec->setText(_lu ? QString()
                        : u"Paramètres de la cave non lus : "_s + config.message +
                              u" Rien n'est enregistré avant leur lecture."_s);
    _echec->setVisible(!_lu);
    _combo->setVisible(_lu);
    _combo->setEnabled(_lu);
    // A failed read empties the combo, so a mode from an earlier read cannot stay selected.
    if (!_lu) {
        _combo->clear();
        return false;
    }
    QList<QString> actifs;
    for (const Mode &m : std::as_const(_modes))
        if (config->modeActif(m.first) || m.first == _garde)
            actifs << m.first;
    // Falls back to cash even if cash itself is off; findData then answers -1 and remplir selects
    // the first item.
    if (!actifs.contains(_mode))
        _mode = u"especes"_s;
    remplir(actifs);
    return true;
}

bool ChoixModeReglement::pretAEnregistrer(QWidget *dialogue, ParametresService &parametres) {
    if (_lu)
        return true;
    if (lire(parametres))
        SnackBar::info(dialogue, u"Paramètres de la cave lus : vérifiez le mode de règlement, "
                                 "puis enregistrez."_s);
    else
        SnackBar::erreur(dialogue, _echec->text());
    // Returns false even after a successful reread, so the user looks at the refreshed mode before
    // the next save.
    return false;
}

void ChoixModeReglement::remplir(const QList<QString> &actifs) {
    _combo->clear();
    for (const Mode &m : std::as_const(_modes))
        if (actifs.contains(m.first))
            _combo->addItem(m.second, m.first);
    // An absent mode (-1) selects the first item instead of leaving the combo empty.
    _combo->setCurrentIndex(qMax(0, _combo->findData(_mode)));
}
