/*
 * Builds the "Impression" settings tab: a selector with two paper formats and two multi-line
 * texts, the activity line of the invoice header and the invoice footer. Each is filled from the
 * loaded record, and any change marks the tab modified. _buildConfig writes the three values back
 * into a copy of the record for the Impression group.
 */
#include "impression_ticket_tab.h"

#include "bouton_enregistrer.h"
#include "champ_texte_long.h"
#include "core/theme/app_theme.h"
#include "core/utils/texte_saisi.h"
#include "core/widgets/carte_section.h"
#include "core/widgets/elements_page.h"
#include "core/widgets/selecteur_segments.h"
#include "disposition_deux_colonnes.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Muted, word-wrapped help text placed under a card's title.
QLabel *aide(const QString &texte) {
    auto *l = new QLabel(texte);
    l->setProperty("role", "muted");
    l->setWordWrap(true);
    return l;
}

} // namespace

ImpressionTicketTab::ImpressionTicketTab(const ConfigCave &config, Enregistrement onSave,
                                         QWidget *parent)
    : OngletConfig(config, SaisieConfigCave::Groupe::Impression, std::move(onSave), parent),
      _format(new SelecteurSegments({{u"A4"_s, u"A4"_s}, {u"A5"_s, u"A5"_s}})),
      _entete(new ChampTexteLong(2, u"Vente de Boissons & Emballages…"_s)),
      _pied(new ChampTexteLong(4, u"Mentions légales, conditions de paiement…"_s)) {
    setObjectName(u"ImpressionTicketTab"_s);
    _format->setObjectName(u"format"_s);
    _entete->setObjectName(u"entete"_s);
    _pied->setObjectName(u"pied"_s);
    // Any stored format other than "A5", including an empty one, shows as A4, so the selector
    // always holds one of its two values.
    _format->setValeur(config.formatFacture == u"A5" ? u"A5"_s : u"A4"_s);
    _entete->setPlainText(config.enteteFacture);
    _pied->setPlainText(config.mentionsLegales);
    // The connects come after the initial values are set, so filling the form does not mark the
    // tab modified.
    connect(_format, &SelecteurSegments::choisi, this, [this] { setModifie(true); });
    connect(_entete, &QPlainTextEdit::textChanged, this, [this] { setModifie(true); });
    connect(_pied, &QPlainTextEdit::textChanged, this, [this] { setModifie(true); });

    auto *carteFormat =
        new CarteSection(u"Format de sortie"_s, u"description"_s, &AppTheme::primary);
    carteFormat->contenu()->addWidget(aide(u"Format du papier pour les factures imprimées."_s));
    carteFormat->contenu()->addWidget(_format);

    auto *carteEntete =
        new CarteSection(u"Activités / Services"_s, u"storefront"_s, QColor(0x2E86AB));
    carteEntete->contenu()->addWidget(
        aide(u"Apparaît en 2ᵉ ligne de l'en-tête des factures, sous le nom de la cave."_s));
    auto *exemple = aide(u"Ex : Vente de Boissons & Emballages"_s);
    exemple->setStyleSheet(u"font-style: italic;"_s);
    carteEntete->contenu()->addWidget(exemple);
    carteEntete->contenu()->addWidget(_entete);

    auto *cartePied = new CarteSection(u"Pied de facture"_s, u"notes"_s, QColor(0x16A085));
    cartePied->contenu()->addWidget(aide(u"Ce texte apparaît en bas de chaque facture générée."_s));
    cartePied->contenu()->addWidget(_pied);

    auto *droite = new QWidget;
    auto *ld = new QVBoxLayout(droite);
    ld->setContentsMargins(0, 0, 0, 0);
    ld->setSpacing(16);
    ld->addWidget(carteEntete);
    ld->addWidget(cartePied);

    QVBoxLayout *col = ElementsPage::installerPage(this, QWIDGETSIZE_MAX);
    col->setSpacing(16);
    // The format card sits in the left column, with the header and footer cards stacked in the
    // right one.
    col->addWidget(new DispositionDeuxColonnes(carteFormat, droite, this));
    col->addWidget(creerBouton(this), 0, Qt::AlignRight);
    col->addStretch(1);
}

ConfigCave ImpressionTicketTab::_buildConfig() const {
    ConfigCave c = _config;
    // Uses the same A5-or-A4 rule as on load, so the stored format never takes any other value.
    c.formatFacture = _format->valeur() == u"A5" ? u"A5"_s : u"A4"_s;
    // texteSaisi gets the typed text and the record's current value, as the Cave tab does for its
    // fields.
    c.enteteFacture = texteSaisi(_entete->toPlainText(), c.enteteFacture);
    c.mentionsLegales = texteSaisi(_pied->toPlainText(), c.mentionsLegales);
    return c;
}

QString ImpressionTicketTab::messageSucces() const {
    return u"Configuration enregistrée"_s;
}
