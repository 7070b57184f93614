/*
 * Builds the "Vente" settings tab: a switch for sale discounts, a default discount percentage
 * shown only while that switch is on, and four switches for payment methods. The percentage
 * travels as text: textePourcentage formats the stored value for the field and lirePourcentage
 * reads it back. valider refuses text that does not read and values that ParametresService
 * rejects, and _buildConfig writes all six values into a copy of the loaded record.
 */
#include "parametres_vente_tab.h"

#include "bouton_enregistrer.h"
#include "core/theme/app_theme.h"
#include "core/utils/lecture_nombre.h"
#include "core/widgets/carte_section.h"
#include "core/widgets/champ_nombre.h"
#include "core/widgets/elements_page.h"
#include "core/widgets/interrupteur.h"
#include "services/parametres/parametres_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Object names of the payment switches, in the same order as _modes and as the record fields
// written in _buildConfig: index 0 is mobile money and index 3 is cheque.
const char16_t *const kCodesModes[4] = {u"mobile", u"carte", u"virement", u"cheque"};

// A row: title and help text on the left, the switch on the right.
QWidget *ligne(const QString &titre, const QString &aide, QWidget *droite) {
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 4, 0, 4);
    l->setSpacing(12);
    auto *textes = new QVBoxLayout;
    textes->setSpacing(2);
    auto *t = new QLabel(titre);
    t->setStyleSheet(u"font-weight: 600;"_s);
    auto *a = new QLabel(aide);
    a->setProperty("role", "muted");
    a->setWordWrap(true);
    textes->addWidget(t);
    textes->addWidget(a);
    // The texts take the remaining width, while the right widget keeps its own size and stays
    // vertically centred.
    l->addLayout(textes, 1);
    l->addWidget(droite, 0, Qt::AlignVCenter);
    return w;
}

// A frame marked by a property, used between payment rows.
QFrame *separateur() {
    auto *f = new QFrame;
    f->setProperty("divider", true);
    return f;
}

// remise_defaut_pct is DECIMAL(6,2); its range (0 to 100) is checked on saving, with its
// own message.
BornesNombre bornesPourcentage() {
    BornesNombre b;
    b.chiffresEntiers = 4;
    b.decimales = 2;
    return b;
}
} // namespace

// Zero or less gives an empty field, a whole value gives no decimals and any other value gives
// two: 15 shows "15", 12.5 shows "12.50" and 0 shows "".
QString ParametresVenteTab::textePourcentage(double pct) {
    if (pct <= 0)
        return QString();
    return pct == std::floor(pct) ? QString::number(pct, 'f', 0) : QString::number(pct, 'f', 2);
}

// The reverse of textePourcentage: blank text reads as 0, so an emptied field stores no default
// discount. Any other text goes to LectureNombre::lire, and an empty result means the text did not
// read.
std::optional<double> ParametresVenteTab::lirePourcentage(const QString &texte) {
    if (texte.trimmed().isEmpty())
        return 0.0;
    return LectureNombre::lire(texte);
}

ParametresVenteTab::ParametresVenteTab(const ConfigCave &config, Enregistrement onSave,
                                       QWidget *parent)
    : OngletConfig(config, SaisieConfigCave::Groupe::Vente, std::move(onSave), parent),
      _remise(new Interrupteur), _pct(new ChampNombre(u"0"_s, bornesPourcentage())),
      _lignePct(nullptr) {
    setObjectName(u"ParametresVenteTab"_s);
    const AppTheme &t = AppTheme::current();

    auto *carteRemise = new CarteSection(u"Remises sur vente"_s, u"percent"_s, QColor(0xE67E22));
    _remise->setObjectName(u"remise"_s);
    _remise->setAccessibleName(u"Activer les remises sur vente"_s);
    // Initial states are set before the connects below, so loading the form does not mark the tab
    // modified.
    _remise->setChecked(config.remiseActivee);
    carteRemise->contenu()->addWidget(
        ligne(u"Activer les remises sur vente"_s,
              u"Affiche les champs remise (% et FCFA) dans l'écran de vente"_s, _remise));

    _pct->setObjectName(u"pourcentage"_s);
    _pct->setFixedWidth(70);
    _pct->edit()->setFixedHeight(36);
    _pct->edit()->setAlignment(Qt::AlignRight);
    _pct->edit()->setMaxLength(8);
    _pct->edit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    _pct->setTexte(textePourcentage(config.remiseDefautPct));
    auto *champ = new QWidget;
    auto *lc = new QHBoxLayout(champ);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setSpacing(6);
    lc->addWidget(_pct, 0, Qt::AlignTop);
    auto *pourcent = new QLabel(u"%"_s);
    pourcent->setContentsMargins(0, 9, 0, 0);
    lc->addWidget(pourcent, 0, Qt::AlignTop);
    _lignePct = ligne(u"Remise par défaut (%)"_s,
                      u"Laisser vide ou à 0 pour ne pas pré-remplir — le caissier saisit la "
                      "remise manuellement à chaque vente."_s,
                      champ);
    _lignePct->setObjectName(u"lignePourcentage"_s);
    // Visibility follows the switch from the start and on every toggle. The percentage is still
    // kept and saved while its row is hidden.
    _lignePct->setVisible(config.remiseActivee);
    carteRemise->contenu()->addWidget(_lignePct);
    connect(_remise, &Interrupteur::toggled, this, [this](bool on) {
        _lignePct->setVisible(on);
        setModifie(true);
    });
    connect(_pct, &ChampNombre::texteModifie, this, [this] { setModifie(true); });

    auto *carteModes = new CarteSection(u"Moyens de paiement"_s, u"payments"_s, QColor(0x27AE60));
    // Mobile money and card get the first help text, while transfer and cheque get the second,
    // which also names the sales screen.
    const QString aideVersements = u"Si désactivé, ce moyen de paiement disparaît des écrans de "
                                   "versement client/affinité et dépenses caisse."_s;
    const QString aideVentes = u"Si désactivé, ce moyen de paiement disparaît des écrans de vente, "
                               "versement client/affinité et dépenses caisse."_s;
    const QList<std::tuple<QString, QString, bool>> modes = {
        {u"Mobile Money"_s, aideVersements, config.mobileMoneyActif},
        {u"Carte bancaire"_s, aideVersements, config.carteActif},
        {u"Virement bancaire"_s, aideVentes, config.virementActif},
        {u"Chèque"_s, aideVentes, config.chequeActif}};
    // Rows are built in kCodesModes order, with a divider before every row except the first.
    for (int i = 0; i < 4; ++i) {
        const auto &[titre, aide, valeur] = modes[i];
        _modes[i] = new Interrupteur;
        _modes[i]->setObjectName(QString::fromUtf16(kCodesModes[i]));
        _modes[i]->setAccessibleName(titre);
        _modes[i]->setChecked(valeur);
        _modes[i]->setCouleur(t.success);
        connect(_modes[i], &Interrupteur::toggled, this, [this] { setModifie(true); });
        if (i > 0)
            carteModes->contenu()->addWidget(separateur());
        carteModes->contenu()->addWidget(ligne(titre, aide, _modes[i]));
    }

    QVBoxLayout *colonne = ElementsPage::installerPage(this, 700);
    colonne->setSpacing(16);
    colonne->addWidget(carteRemise);
    colonne->addWidget(carteModes);
    colonne->addWidget(creerBouton(this), 0, Qt::AlignRight);
    colonne->addStretch(1);
}

// Looks up a switch by its code: "virement" gives _modes[2], and any other text gives null.
Interrupteur *ParametresVenteTab::modePaiement(const QString &mode) const {
    for (int i = 0; i < 4; ++i)
        if (mode == QString::fromUtf16(kCodesModes[i]))
            return _modes[i];
    return nullptr;
}

bool ParametresVenteTab::valider() {
    // Reads the field the same way _buildConfig will, so a value that passes here is the value
    // that gets stored.
    const std::optional<double> pct = lirePourcentage(_pct->texte());
    if (!pct) {
        // Unreadable text is handed back to the field's lire(), and the save stops there.
        _pct->lire();
        return false;
    }
    if (!ParametresService::remiseDefautValide(*pct)) {
        // Shown even with the switch off: the value is stored all the same.
        ElementsPage::message(this, false,
                              u"La remise par défaut doit être comprise entre 0 et 100 %"_s);
        return false;
    }
    return true;
}

ConfigCave ParametresVenteTab::_buildConfig() const {
    ConfigCave c = _config;
    c.remiseActivee = _remise->isChecked();
    // Unreadable text would be stored as 0; when _sauvegarder calls this, valider has already
    // refused such text.
    c.remiseDefautPct = lirePourcentage(_pct->texte()).value_or(0.0);
    c.mobileMoneyActif = _modes[0]->isChecked();
    c.carteActif = _modes[1]->isChecked();
    c.virementActif = _modes[2]->isChecked();
    c.chequeActif = _modes[3]->isChecked();
    return c;
}

QString ParametresVenteTab::messageSucces() const {
    return u"Paramètres enregistrés"_s;
}
