/*
 * Drives the statistics screen: a preset chip or the custom range sets the period, and _load
 * starts a numbered chain of five timer steps that read the figures from StatistiquesService into
 * _enCours. The last step copies those figures into the shown fields, refreshes the header and
 * both tabs, and emits charge. majEntete and majOnglets run both when a load starts and when it
 * ends, so the header shows the progress bar in between. Printing combines the stored figures with
 * the settings read at that moment into a RapportStatsArgs, and hands ActionDocument a closure
 * that builds the PDF.
 */
#include "statistiques_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/utils/config_impression.h"
#include "core/utils/lecture.h"
#include "core/widgets/action_document.h"
#include "core/widgets/filtre_chip.h"
#include "dialog_choix_periode.h"
#include "kpi_tab.h"
#include "rapport_pdf.h"
#include "services/parametres/parametres_service.h"
#include "services/ventes/statistiques_service.h"
#include "top_produits_tab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Passed to DialogChoixPeriode::demander with today as the other bound of the range picker.
const QDate kPremierJour(2020, 1, 1);

QString jourMois(const QDate &d) {
    // Day and abbreviated month in French, with no year, e.g. "3 mars".
    return QLocale(QLocale::French, QLocale::France).toString(d, u"d MMM"_s);
}

} // namespace

StatistiquesScreen::StatistiquesScreen(const ServicesPartages &services, int ongletInitial,
                                       QWidget *parent)
    : QWidget(parent), _svc(*services.statistiques), _parametres(*services.parametres),
      _action(new ActionDocument(this)) {
    setObjectName(u"StatistiquesScreen"_s);
    // Default range picker, which tests can replace; it opens on the current period.
    choisirPeriode = [this](const QDate &debut, const QDate &fin) {
        return DialogChoixPeriode::demander(this, debut, fin, kPremierJour, aujourdhui());
    };

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(12, 10, 12, 0);
    racine->setSpacing(8);

    auto *ligne = new QHBoxLayout;
    ligne->addStretch();
    _periode = new QLabel;
    _periode->setObjectName(u"periode"_s);
    _periode->setStyleSheet(u"font-weight: bold;"_s);
    ligne->addWidget(_periode);
    _progression = new QProgressBar;
    _progression->setObjectName(u"progression"_s);
    // One unit per read: etape sets i + 1 after each step, so the bar is full at 5.
    _progression->setRange(0, 5);
    _progression->setTextVisible(false);
    _progression->setFixedSize(60, 6);
    ligne->addWidget(_progression);
    _calendrier = new QToolButton;
    _calendrier->setObjectName(u"calendrier"_s);
    _calendrier->setToolTip(u"Période personnalisée"_s);
    _calendrier->setIcon(MaterialIcons::icone(u"date_range"_s, MaterialIcons::Teinte::Accent));
    _calendrier->setAutoRaise(true);
    connect(_calendrier, &QToolButton::clicked, this, &StatistiquesScreen::_pickCustom);
    ligne->addWidget(_calendrier);
    ligne->addStretch();
    racine->addLayout(ligne);

    auto *chips = new QHBoxLayout;
    chips->addStretch();
    // The order must follow Preset's first four values, because chip() and majEntete index _chips
    // by int(preset).
    const QList<std::pair<QString, Preset>> presets{{u"Auj."_s, Preset::today},
                                                    {u"Semaine"_s, Preset::week},
                                                    {u"Ce mois"_s, Preset::month},
                                                    {u"Cette année"_s, Preset::year}};
    for (const auto &[texte, p] : presets) {
        auto *c = new FiltreChip([] { return AppTheme::current().primary; });
        c->setText(texte);
        c->setCheckable(true);
        c->setObjectName(u"chip_"_s + texte);
        // The init capture copies the preset into the closure, so each chip keeps its own.
        connect(c, &QPushButton::clicked, this, [this, p = p] { _applyPreset(p); });
        chips->addWidget(c);
        _chips << c;
    }
    _chipCustom = new FiltreChip([] { return AppTheme::current().primary; });
    _chipCustom->setObjectName(u"chip_custom"_s);
    _chipCustom->setCheckable(true);
    // The custom chip is visible only while the period is custom, so clicking it reopens the
    // picker on the current range.
    connect(_chipCustom, &QPushButton::clicked, this, &StatistiquesScreen::_pickCustom);
    chips->addWidget(_chipCustom);
    chips->addSpacing(16);
    _imprimerBtn = new QPushButton(u"Imprimer"_s);
    _imprimerBtn->setObjectName(u"imprimer"_s);
    _imprimerBtn->setIcon(MaterialIcons::icone(u"print"_s, MaterialIcons::Teinte::SurPrimaire));
    connect(_imprimerBtn, &QPushButton::clicked, this, &StatistiquesScreen::_imprimer);
    chips->addWidget(_imprimerBtn);
    chips->addStretch();
    racine->addLayout(chips);

    _tabCtrl = new QTabWidget;
    _tabCtrl->setObjectName(u"ongletsStatistiques"_s);
    _kpiTab = new KpiTab;
    _topTab = new TopProduitsTab;
    _tabCtrl->addTab(_kpiTab, u"KPIs"_s);
    _tabCtrl->addTab(_topTab, u"Rapport"_s);
    _tabCtrl->setCurrentIndex(std::clamp(ongletInitial, 0, 1));
    racine->addWidget(_tabCtrl, 1);

    // The first load starts here, so the screen opens on the current month; its reads begin on a
    // later event-loop turn.
    _applyPreset(Preset::month);
}

QString StatistiquesScreen::textePeriode(const QDate &debut, const QDate &fin) {
    // A single day gives "3 mars"; a range joins both ends with an en dash.
    return debut == fin ? jourMois(debut) : jourMois(debut) + u" – "_s + jourMois(fin);
}

QDate StatistiquesScreen::debutPreset(Preset preset, const QDate &j) {
    switch (preset) {
    case Preset::today:
        return j;
    case Preset::week:
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, so this steps back to Monday: a
        // Thursday (4) goes back 3 days.
        return j.addDays(-(j.dayOfWeek() - 1));
    case Preset::month:
        return QDate(j.year(), j.month(), 1);
    case Preset::year:
        return QDate(j.year(), 1, 1);
    // custom has no start of its own, so it falls through and returns the day itself.
    case Preset::custom:
        break;
    }
    return j;
}

void StatistiquesScreen::setOnglet(int onglet) {
    _tabCtrl->setCurrentIndex(std::clamp(onglet, 0, 1));
}

FiltreChip *StatistiquesScreen::chip(Preset preset) const {
    // The first four Preset values index _chips in the order they were created; custom has its own
    // chip.
    return preset == Preset::custom ? _chipCustom : _chips.at(int(preset));
}

void StatistiquesScreen::_applyPreset(Preset preset) {
    // Custom periods come only from _pickCustom, which sets both ends itself.
    if (preset == Preset::custom)
        return;
    // A single reading of today serves as both the start and the end of the period.
    const QDate j = aujourdhui();
    _preset = preset;
    _debut = debutPreset(preset, j);
    // Every preset ends today, so "Ce mois" runs from the first of the month up to today, not to
    // the end of the month.
    _fin = j;
    _load();
}

void StatistiquesScreen::_pickCustom() {
    // When no picker is set, the pick counts as cancelled.
    const auto plage = choisirPeriode ? choisirPeriode(_debut, _fin) : std::nullopt;
    if (!plage) {
        // The custom chip keeps its state: it is checked only while the period is custom.
        majEntete();
        return;
    }
    _preset = Preset::custom;
    _debut = plage->first;
    _fin = plage->second;
    _load();
}

void StatistiquesScreen::_load() {
    // Each load takes a new number. Queued steps of older loads compare against it and stop, so
    // only the latest period's figures reach the fields.
    const int generation = ++_generation;
    // The reads collect into a fresh Chargement rather than the shown fields, so the tabs keep one
    // complete set until the last step.
    _enCours = Chargement{_debut, _fin, {}, {}, {}, {}, {}, {}};
    _loading = true;
    _progression->setValue(0);
    majEntete();
    majOnglets();
    // A zero-delay timer runs step 0 on a later event-loop turn, after the loading state has been
    // shown.
    QTimer::singleShot(0, this, [this, generation] { etape(generation, 0); });
}

void StatistiquesScreen::etape(int generation, int i) {
    // A newer load has taken over: this one stops here.
    if (generation != _generation)
        return;
    StatistiquesService &svc = _svc;
    Chargement &c = _enCours;
    // The first failure among the reads stands for the whole page: its figures go together.
    const auto garder = [&c](auto &cible, const auto &lu) {
        // Each step stores its result even after an earlier failure, so all five reads run.
        cible = lu.ouVide();
        c.echec = Lecture::premierEchec({c.echec, lu.message});
    };
    switch (i) {
    case 0:
        garder(c.jours, svc.getVentesParJour(c.debut, c.fin));
        break;
    case 1:
        garder(c.kpis, svc.getKpis(c.debut, c.fin));
        break;
    case 2:
        garder(c.modes, svc.getModesPaiement(c.debut, c.fin));
        break;
    case 3:
        garder(c.produits, svc.getTopProduits(c.debut, c.fin));
        break;
    // Step 4, and any index beyond it, reads the top packaging.
    default:
        garder(c.emballages, svc.getTopEmballages(c.debut, c.fin));
        break;
    }
    _progression->setValue(i + 1);
    // Steps 0 to 3 queue the next step; step 4 goes on to publish the figures.
    if (i < 4) {
        // Each step on its own turn of the event loop, so the window keeps drawing.
        QTimer::singleShot(0, this, [this, generation, i] { etape(generation, i + 1); });
        return;
    }
    // The figures are published together only now, so the tabs never mix sets from two loads.
    _jours = c.jours;
    _echec = c.echec;
    // Figures of a failed load are not shown, nor printed.
    _kpis = _echec.isEmpty() ? std::optional(c.kpis) : std::nullopt;
    _modes = c.modes;
    _topProduits = c.produits;
    _topEmballages = c.emballages;
    _loading = false;
    majEntete();
    majOnglets();
    // Emitted after both tabs are refreshed, so a listener sees the new figures in both.
    emit charge();
}

void StatistiquesScreen::majEntete() {
    _periode->setText(u"Période : "_s + textePeriode(_debut, _fin));
    // While loading, the progress bar takes the calendar button's place.
    _progression->setVisible(_loading);
    _calendrier->setVisible(!_loading);
    for (int i = 0; i < _chips.size(); ++i)
        _chips.at(i)->setChecked(int(_preset) == i);
    _chipCustom->setVisible(_preset == Preset::custom);
    _chipCustom->setChecked(_preset == Preset::custom);
    // The custom chip is labelled with the period itself, e.g. "1 mars – 15 mars".
    _chipCustom->setText(textePeriode(_debut, _fin));
    // Printing is offered only when the last stored load had no failure, since _kpis is empty
    // otherwise.
    _imprimerBtn->setVisible(_kpis.has_value());
}

void StatistiquesScreen::majOnglets() {
    _kpiTab->setDonnees(_kpis, _jours, _modes, _echec, _loading);
    _topTab->setDonnees(_topProduits, _topEmballages, _echec, _loading);
}

RapportStatsArgs StatistiquesScreen::argsRapport(const ConfigCave &cave) const {
    // Without KPIs the report gets a default-built StatKpis.
    return RapportStatsArgs{cave,   _debut,         _fin,        _jours, _kpis.value_or(StatKpis()),
                            _modes, _topEmballages, _topProduits};
}

void StatistiquesScreen::_imprimer() {
    if (!_kpis)
        return;
    const QLocale fr(QLocale::French, QLocale::France);
    const QString texte = u"Rapport du "_s + fr.toString(_debut, u"d MMM yyyy"_s) + u" → "_s +
                          fr.toString(_fin, u"d MMM yyyy"_s) + u"\n"_s +
                          u"%1 jour(s) · %2 vente(s)"_s.arg(_jours.size()).arg(_kpis->nbVentes);
    // An empty choice, or no chooser set, cancels; only "apercu" and "imprimer" are acted on
    // below.
    const QString choix = _action->choisir ? _action->choisir(texte, u"Impression"_s) : QString();
    if (choix.isEmpty())
        return;
    // The figures are taken as they are now; the settings are read once, after the choice.
    const std::optional<ConfigCave> cave = ConfigImpression::lue(this, _parametres.lireConfig());
    // Without settings from ConfigImpression::lue, no document is built.
    if (!cave)
        return;
    const RapportStatsArgs args = argsRapport(*cave);
    DocumentImprimable doc;
    doc.titre = u"Aperçu — Rapport de statistiques"_s;
    const QString fichier = nomFichierRapport(_debut, _fin);
    // nomFichierRapport ends in ".pdf", and chopped(4) drops those four characters.
    doc.nomFichier = fichier.chopped(4);
    // Any setting other than "A5" gives A4.
    doc.format = args.config.formatFacture == u"A5"_s ? u"A5"_s : u"A4"_s;
    // args is captured by value, so every rebuild of the preview uses the figures taken here; the
    // bool argument is ignored.
    doc.construire = [args](const QString &format, bool) { return buildRapportPdf(args, format); };
    doc.apercu.choixFormat = true;
    doc.apercu.choixOrientation = false;
    doc.apercu.copie = OptionsApercu::Copie::Enregistrer;
    doc.apercu.taille = QSize(960, 720);
    if (choix == u"apercu"_s)
        _action->apercu(doc);
    else if (choix == u"imprimer"_s)
        _action->imprimer(doc);
}
