/*
 * Lists the bank deposits of the chosen period, filtered by bank and account, with their sum in
 * the footer, and lets each editable row be corrected or deleted through the form or a
 * confirmation. The constructor builds the filter bar, table and footer, then `_init` runs after
 * the first paint and calls `_charger`, which first reads the banks if their last read failed,
 * then the deposits for `_banqueId`, `_compteId`, `_du` and `_au`. `majFiltres` rebuilds both
 * combo boxes from `_banques` and the two chosen ids, and `majListe` rebuilds the rows and total
 * from `_versements`. Saving or deleting a deposit is followed by `_charger`, so the page shows
 * what the service returns rather than a local edit.
 */
#include "versement_bancaire_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/config_impression.h"
#include "core/utils/formatters.h"
#include "core/utils/lecture.h"
#include "core/widgets/action_document.h"
#include "core/widgets/disposition_barre.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/table_liste.h"
#include "screens/caisse/dialog_form_versement.h"
#include "screens/caisse/modes_versement.h"
#include "screens/caisse/versements_bancaires_pdf.h"
#include "services/caisse/versement_bancaire_service.h"
#include "services/parametres/parametres_service.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Column indexes in the order of the headings, used to style single cells of a row.
enum Colonne { ColDate, ColBanque, ColCompte, ColMode, ColMontant, ColReference, ColAgent };

} // namespace

VersementBancaireScreen::VersementBancaireScreen(VersementBancaireService &service,
                                                 ParametresService &parametres, QWidget *parent)
    : EcranListePeriode(parent), _service(service), _parametres(parametres) {
    setObjectName(u"VersementBancaireScreen"_s);
    executerFormulaire = [](DialogFormVersement &f) { return f.exec() == QDialog::Accepted; };

    QWidget *filtres = construireFiltres();
    auto *table = new TableListe(
        {u"Date"_s, u"Banque"_s, u"Compte"_s, u"Mode"_s, u"Montant"_s, u"Reference"_s, u"Agent"_s},
        {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
         Qt::AlignLeft, Qt::AlignLeft});
    table->setObjectName(u"tableVersements"_s);
    // The amount has room for millions in bold even at 900 px; the others share the rest.
    table->setLargeurs({92, 120, 115, 80, 140, 100, 90, 80});

    // Footer below the table: the stretch pushes the "Total" label and the sum to the right edge.
    auto *pied = new QWidget;
    pied->setObjectName(u"piedVersements"_s);
    auto *hp = new QHBoxLayout(pied);
    hp->setContentsMargins(16, 8, 16, 10);
    hp->addStretch();
    hp->addWidget(libelle(u"Total"_s));
    _total = new QLabel;
    _total->setObjectName(u"total"_s);
    SuiviTheme::feuille(_total, [=](const AppTheme &theme) {
        return u"font-weight: bold; font-size: 13pt; color: %1;"_s.arg(theme.accent.name());
    });
    hp->addWidget(_total);
    construire(u"Versement bancaire"_s, filtres, u"Aucun versement sur cette periode"_s, table,
               pied);
    // Draws the page once, with no deposits, before anything has been read.
    majListe();
    // After the first paint, so that the page shows its busy state while it loads.
    QTimer::singleShot(0, this, &VersementBancaireScreen::_init);
}

QWidget *VersementBancaireScreen::construireFiltres() {
    DispositionBarre *d = barreFiltres(u"filtresVersements"_s);

    _libBanque = libelle(u"Banque"_s);
    _choixBanque = new QComboBox;
    _choixBanque->setObjectName(u"choixBanque"_s);
    _choixBanque->setMinimumContentsLength(12);
    _choixBanque->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // "Toutes" is added without item data, so its QVariant is invalid and becomes nullopt, meaning
    // every bank; any other item carries its bank id.
    connect(_choixBanque, &QComboBox::activated, this, [this](int i) {
        const QVariant v = _choixBanque->itemData(i);
        setBanque(v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt);
    });
    _libCompte = libelle(u"Compte"_s);
    _choixCompte = new QComboBox;
    _choixCompte->setObjectName(u"choixCompte"_s);
    _choixCompte->setMinimumContentsLength(10);
    _choixCompte->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Same rule for accounts: "Tous" has no data and means every account of the chosen bank.
    connect(_choixCompte, &QComboBox::activated, this, [this](int i) {
        const QVariant v = _choixCompte->itemData(i);
        setCompte(v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt);
    });
    d->ajouterGauche(_libBanque);
    d->ajouterGauche(_choixBanque);
    d->ajouterGauche(_libCompte);
    d->ajouterGauche(_choixCompte);

    QPushButton *actualiser =
        bouton(u"Actualiser"_s, u"search"_s, u"actualiser"_s, MaterialIcons::Teinte::Accent, true);
    connect(actualiser, &QPushButton::clicked, this, &VersementBancaireScreen::_charger);
    d->ajouterGauche(actualiser);
    ajouterImprimer(d);
    QPushButton *nouveau = bouton(u"Nouveau versement"_s, u"add"_s, u"nouveauVersement"_s,
                                  MaterialIcons::Teinte::SurPrimaire, false);
    connect(nouveau, &QPushButton::clicked, this, &VersementBancaireScreen::_ouvrirFormulaire);
    d->ajouterDroite(nouveau);
    // Returns the widget holding the bar, which the constructor hands to `construire` as the
    // filter area.
    return d->parentWidget();
}

void VersementBancaireScreen::_init() {
    // Marks the page busy and repaints it before the read; `_charger` clears the flag again once
    // the deposits are read.
    _loading = true;
    majListe();
    _charger();
}

void VersementBancaireScreen::chargerBanques() {
    const auto lues = _service.getBanques();
    // On a failed read the list is empty and the message is kept; `_banquesLues` then stays false,
    // so the next `_charger` or form opening tries again.
    _banques = lues.ouVide();
    _echecBanques = lues.message;
    _banquesLues = lues.ok();
    majFiltres();
}

void VersementBancaireScreen::_charger() {
    // Banks that could not be read are read again with the list.
    if (!_banquesLues)
        chargerBanques();
    // Reads with the current filters and the period held by the base page; on failure the list
    // becomes empty and its message goes to the display.
    const auto lus = _service.getVersements(_banqueId, _compteId, _du, _au);
    _versements = lus.ouVide();
    _echecVersements = lus.message;
    _loading = false;
    majListe();
}

// A new period only redraws the filters here; the deposits are read again by `_charger`.
void VersementBancaireScreen::periodeChangee() {
    majFiltres();
}

void VersementBancaireScreen::setBanque(std::optional<int> banqueId) {
    _banqueId = banqueId;
    // An account belongs to one bank, so choosing another bank drops the chosen account.
    _compteId.reset();
    majFiltres();
}

void VersementBancaireScreen::setCompte(std::optional<int> compteId) {
    _compteId = compteId;
    majFiltres();
}

void VersementBancaireScreen::majFiltres() {
    majPuces();
    // With no banks, whether none exist or their read failed, both filters and their labels are
    // hidden.
    const bool avecBanques = !_banques.isEmpty();
    for (QWidget *w : {static_cast<QWidget *>(_libBanque), static_cast<QWidget *>(_choixBanque),
                       static_cast<QWidget *>(_libCompte), static_cast<QWidget *>(_choixCompte)})
        w->setVisible(avecBanques);

    // Signals are blocked while the box is cleared and refilled, so the rebuild's index changes
    // reach no listener.
    const QSignalBlocker b1(_choixBanque);
    _choixBanque->clear();
    _choixBanque->addItem(u"Toutes"_s);
    // Points into `_banques`, which this method does not change, so it stays valid for filling the
    // account box below.
    const BanqueVersement *choisie = nullptr;
    for (const BanqueVersement &b : _banques) {
        _choixBanque->addItem(b.nom, b.id);
        if (_banqueId && b.id == *_banqueId)
            choisie = &b;
    }
    // A chosen bank that is no longer listed gives -1 from findData and qMax shows "Toutes"
    // instead; for example `_banqueId` 7 among banks 3 and 5 selects index 0.
    const int ib = _banqueId ? _choixBanque->findData(*_banqueId) : 0;
    _choixBanque->setCurrentIndex(qMax(0, ib));

    const QSignalBlocker b2(_choixCompte);
    _choixCompte->clear();
    _choixCompte->addItem(u"Tous"_s);
    if (choisie)
        for (const CompteBancaireVersement &c : choisie->comptes)
            _choixCompte->addItem(c.numeroCompte, c.id);
    // Accounts can be picked only when a listed bank is chosen and it has at least one account.
    _choixCompte->setEnabled(choisie && !choisie->comptes.isEmpty());
    const int ic = _compteId ? _choixCompte->findData(*_compteId) : 0;
    _choixCompte->setCurrentIndex(qMax(0, ic));
}

// Plain sum of the listed amounts; 0 for an empty list.
double VersementBancaireScreen::_totalMontant() const {
    double t = 0;
    for (const VersementBancaire &v : _versements)
        t += v.montant;
    return t;
}

void VersementBancaireScreen::majListe() {
    afficher(_versements.isEmpty(), _echecVersements);
    _total->setText(Lecture::montant(_echecVersements, _totalMontant()));
    QList<QStringList> lignes;
    // A missing account number, reference or agent shows as "-".
    for (const VersementBancaire &v : _versements)
        lignes.append({v.date.toString(u"dd/MM/yyyy"_s), v.banqueNom,
                       v.compteNumero.isEmpty() ? u"-"_s : v.compteNumero,
                       ModesVersement::libelle(v.mode), Formatters::montant(v.montant),
                       v.reference.isEmpty() ? u"-"_s : v.reference, v.agentNom.value_or(u"-"_s)});
    _table->remplir(lignes);
    for (int i = 0; i < _versements.size(); ++i) {
        // Copied, so each button's lambda keeps its own deposit after `_versements` is replaced by
        // a later read.
        const VersementBancaire v = _versements[i];
        _table->accentuer(i, ColBanque);
        _table->accentuer(i, ColMontant, &AppTheme::accent);
        // Rows the service does not allow to change get an empty action set, so neither edit nor
        // delete.
        if (!_service.peutModifier(v)) {
            _table->setActions(i, {});
            continue;
        }
        QToolButton *modifier =
            TableListe::boutonAction(u"edit"_s, u"Modifier"_s, &AppTheme::accent, u"modifier"_s);
        connect(modifier, &QToolButton::clicked, this, [this, v] { _ouvrirModifier(v); });
        QToolButton *supprimer =
            TableListe::boutonAction(u"delete"_s, u"Supprimer"_s, &AppTheme::error, u"supprimer"_s);
        connect(supprimer, &QToolButton::clicked, this, [this, v] { _confirmerSupprimer(v); });
        _table->setActions(i, {modifier, supprimer});
    }
}

// Tries one more read before refusing, so a failure that has since passed does not block the form.
bool VersementBancaireScreen::banquesLues() {
    if (!_banquesLues)
        chargerBanques();
    if (!_banquesLues)
        SnackBar::erreur(this, _echecBanques, 4000);
    return _banquesLues;
}

void VersementBancaireScreen::ouvrir(const std::optional<VersementBancaire> &v) {
    DialogFormVersement form(_banques, _service, _parametres, v, this);
    // The form runs modally; if the page is destroyed meanwhile, the guard becomes null and
    // nothing more touches it.
    QPointer<VersementBancaireScreen> moi(this);
    if (!executerFormulaire(form) || !moi)
        return;
    _charger();
    // A given `v` means an edit was saved, none a new deposit.
    SnackBar::succes(this, v ? u"Versement modifié"_s : u"Versement enregistre"_s, 4000);
}

void VersementBancaireScreen::_ouvrirFormulaire() {
    if (!banquesLues())
        return;
    // Reached only after a successful read, so an empty list here means no bank exists at all.
    if (_banques.isEmpty()) {
        SnackBar::erreur(this, u"Aucune banque disponible. Veuillez en creer une."_s, 4000);
        return;
    }
    ouvrir(std::nullopt);
}

void VersementBancaireScreen::_ouvrirModifier(const VersementBancaire &v) {
    if (banquesLues())
        ouvrir(v);
}

void VersementBancaireScreen::_confirmerSupprimer(const VersementBancaire &v) {
    if (!demanderSuppression(u"Supprimer le versement de "_s + Formatters::montant(v.montant) +
                             u" vers "_s + v.banqueNom + u" du "_s +
                             v.date.toString(u"dd/MM/yyyy"_s) + u" ?"_s))
        return;
    const Resultat r = _service.supprimerVersement(v);
    // Reloaded whether the delete worked or not, so the rows match what the service now holds.
    _charger();
    if (r.success)
        SnackBar::succes(this, u"Versement supprimé"_s);
    else
        SnackBar::erreur(this, r.message.isEmpty() ? u"Erreur"_s : r.message);
}

void VersementBancaireScreen::_imprimerListe() {
    // With no rows there is nothing to print, and no message is shown.
    if (_versements.isEmpty())
        return;
    const std::optional<ConfigCave> cave = ConfigImpression::lue(this, _parametres.lireConfig());
    // Stops when the shop settings could not be obtained.
    if (!cave)
        return;
    // A snapshot of the list and period at this moment; the lambda copies it, so later reloads do
    // not change the document.
    const VersementsBancairesPdfArgs args{.config = *cave,
                                          .versements = _versements,
                                          .du = _du,
                                          .au = _au,
                                          .imprimeLe = QDateTime::currentDateTime()};
    DocumentImprimable doc;
    doc.titre = u"Aperçu — Versements Bancaires"_s;
    doc.paysage = true;
    // The boolean is ignored; the bytes are built from the captured args in the requested format.
    doc.construire = [args](const QString &format, bool) {
        return construireVersementsBancairesPdf(args, format);
    };
    doc.apercu.taille = QSize(960, 720);
    // The file name prefix, the noun and the row count go to the base page's print step.
    imprimerPeriode(doc, args.config, u"VersementsBancaires_"_s, u"versement"_s,
                    _versements.size());
}
