/*
 * Lists a period's expenses with a type filter, totals by kind, a delete button per allowed row
 * and a print action, inside the frame EcranListePeriode provides. _charger reads through
 * DepensesService and majListe redraws the table, summary and totals from _depenses and _echec.
 * The constructor shows the empty list and schedules the first read on the event loop. Filtering,
 * a type change, an accepted dialog and a deletion each reload.
 */
#include "depenses_caisse_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/config_impression.h"
#include "core/utils/formatters.h"
#include "core/utils/lecture.h"
#include "core/widgets/action_document.h"
#include "core/widgets/disposition_barre.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/table_liste.h"
#include "screens/caisse/depenses_pdf.h"
#include "screens/caisse/dialog_depense.h"
#include "services/caisse/depenses_service.h"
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

enum Colonne { ColDate, ColDescription, ColMotif, ColBeneficiaire, ColType, ColMontant };

// Till expenses in red, every other kind in orange, in shades that read on the theme.
QColor couleurType(const AppTheme &t, bool caisse) {
    // Cash-till expenses use the theme's error colour; the fixed orange for other kinds is passed
    // through Contraste::encre for the theme.
    return caisse ? t.error : Contraste::encre(t, QColor(0xEF, 0x6C, 0x00));
}

// A small label over an amount.
QWidget *totalItem(const QString &texte, QLabel *valeur,
                   const std::function<QColor(const AppTheme &)> &couleur, bool large = false) {
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(8, 0, 8, 0);
    v->setSpacing(0);
    auto *l = new QLabel(texte);
    l->setProperty("role", "muted");
    l->setAlignment(Qt::AlignRight);
    valeur->setAlignment(Qt::AlignRight);
    // The style is built from the theme by a function: 14pt for the large total, 11pt for the
    // others.
    SuiviTheme::feuille(valeur, [couleur, large](const AppTheme &t) {
        return u"font-weight: bold; font-size: %1pt; color: %2;"_s.arg(large ? u"14"_s : u"11"_s,
                                                                       couleur(t).name());
    });
    v->addWidget(l);
    v->addWidget(valeur);
    return w;
}

} // namespace

DepensesCaisseScreen::DepensesCaisseScreen(DepensesService &service, ParametresService &parametres,
                                           QWidget *parent)
    : EcranListePeriode(parent), _service(service), _parametres(parametres) {
    setObjectName(u"DepensesCaisseScreen"_s);
    // Runs the dialog modally by default; the member can be replaced to answer in its place.
    executerDialog = [](DialogDepense &d) { return d.exec() == QDialog::Accepted; };

    QWidget *filtres = construireFiltres();
    auto *table = new TableListe(
        {u"Date"_s, u"Description"_s, u"Motif"_s, u"Beneficiaire"_s, u"Type"_s, u"Montant"_s},
        {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignHCenter,
         Qt::AlignRight});
    table->setObjectName(u"tableDepenses"_s);
    table->setLargeurs({100, 400, 140, 130, 90, 120, 40});
    QWidget *pied = construirePied();
    construire(u"Gestion des depenses caisse"_s, filtres, u"Aucune depense sur cette periode"_s,
               table, pied);
    majListe();
    // Deferred so the constructor returns before the first read.
    QTimer::singleShot(0, this, &DepensesCaisseScreen::_charger);
}

QWidget *DepensesCaisseScreen::construireFiltres() {
    DispositionBarre *d = barreFiltres(u"filtresDepenses"_s);
    _choixType = new QComboBox;
    _choixType->setObjectName(u"choixType"_s);
    _choixType->addItem(u"Tous"_s, u"tous"_s);
    _choixType->addItem(u"Caisse"_s, u"caisse"_s);
    _choixType->addItem(u"Comptable"_s, u"comptable"_s);
    connect(_choixType, &QComboBox::activated, this,
            [this](int i) { setType(_choixType->itemData(i).toString()); });
    d->ajouterGauche(libelle(u"Type"_s));
    d->ajouterGauche(_choixType);
    QPushButton *filtrer =
        bouton(u"Filtrer"_s, u"filter_list"_s, u"filtrer"_s, MaterialIcons::Teinte::Accent, true);
    connect(filtrer, &QPushButton::clicked, this, &DepensesCaisseScreen::_charger);
    d->ajouterGauche(filtrer);
    ajouterImprimer(d);
    _nouvelle = bouton(u"Nouvelle depense"_s, u"add"_s, u"nouvelleDepense"_s,
                       MaterialIcons::Teinte::SurPrimaire, false);
    // peutSaisir is checked once, when the button is built.
    _nouvelle->setEnabled(_service.peutSaisir());
    connect(_nouvelle, &QPushButton::clicked, this, &DepensesCaisseScreen::_ouvrirDialog);
    d->ajouterDroite(_nouvelle);
    return d->parentWidget();
}

QWidget *DepensesCaisseScreen::construirePied() {
    auto *pied = new QWidget;
    pied->setObjectName(u"piedDepenses"_s);
    auto *d = new DispositionBarre(pied, 8);
    d->setContentsMargins(16, 8, 16, 10);
    _resume = new QLabel;
    _resume->setObjectName(u"resume"_s);
    _resume->setProperty("role", "muted");
    _lTotalCaisse = new QLabel;
    _lTotalCaisse->setObjectName(u"totalCaisse"_s);
    _lTotalComptable = new QLabel;
    _lTotalComptable->setObjectName(u"totalComptable"_s);
    _lTotal = new QLabel;
    _lTotal->setObjectName(u"total"_s);
    d->ajouterGauche(_resume);
    d->ajouterDroite(totalItem(u"Depenses caisse"_s, _lTotalCaisse,
                               [](const AppTheme &t) { return couleurType(t, true); }));
    d->ajouterDroite(totalItem(u"Depenses comptables"_s, _lTotalComptable,
                               [](const AppTheme &t) { return couleurType(t, false); }));
    d->ajouterDroite(totalItem(
        u"Total"_s, _lTotal, [](const AppTheme &t) { return t.text; }, true));
    return pied;
}

void DepensesCaisseScreen::_charger() {
    // _loading is set around the read, and the list is redrawn before and after it.
    _loading = true;
    majListe();
    const auto lus = _service.getDepenses(_du, _au, _type);
    // A failed read leaves an empty list. majListe passes _echec to every count and total it
    // prints.
    _depenses = lus.ouVide();
    _echec = lus.message;
    _loading = false;
    majListe();
}

void DepensesCaisseScreen::setType(const QString &type) {
    // An empty type means "tous". An unknown type leaves the combo on its first item (-1 becomes
    // 0), though _type keeps the value given.
    _type = type.isEmpty() ? u"tous"_s : type;
    _choixType->setCurrentIndex(qMax(0, _choixType->findData(_type)));
    _charger();
}

// Each expense falls into exactly one of the two totals, so their sum is the grand total.
double DepensesCaisseScreen::_totalCaisse() const {
    double t = 0;
    for (const Depense &d : _depenses)
        if (d.estCaisse())
            t += d.montant;
    return t;
}

double DepensesCaisseScreen::_totalComptable() const {
    double t = 0;
    for (const Depense &d : _depenses)
        if (!d.estCaisse())
            t += d.montant;
    return t;
}

void DepensesCaisseScreen::periodeChangee() {
    majPuces();
    _resume->setText(
        u"%1 depense(s)    Periode : %2 -> %3"_s.arg(Lecture::nombre(_echec, _depenses.size()))
            .arg(_du.toString(u"dd/MM/yyyy"_s), _au.toString(u"dd/MM/yyyy"_s)));
}

void DepensesCaisseScreen::majListe() {
    afficher(_depenses.isEmpty(), _echec);
    periodeChangee();
    _lTotalCaisse->setText(Lecture::montant(_echec, _totalCaisse()));
    _lTotalComptable->setText(Lecture::montant(_echec, _totalComptable()));
    _lTotal->setText(Lecture::montant(_echec, _totalCaisse() + _totalComptable()));
    QList<QStringList> lignes;
    for (const Depense &d : _depenses)
        lignes.append({d.date.toString(u"dd/MM/yyyy"_s), d.description, d.categorie, d.beneficiaire,
                       d.estCaisse() ? u"Caisse"_s : u"Comptable"_s,
                       Formatters::montant(d.montant)});
    _table->remplir(lignes);
    for (int i = 0; i < _depenses.size(); ++i) {
        // Copied so that the delete lambda holds its own Depense.
        const Depense d = _depenses[i];
        const CouleurTheme couleur(
            [caisse = d.estCaisse()](const AppTheme &t) { return couleurType(t, caisse); });
        _table->accentuer(i, ColType, couleur);
        _table->accentuer(i, ColMontant, couleur);
        // A row the service forbids deleting gets an empty action list.
        if (!_service.peutSupprimer(d)) {
            _table->setActions(i, {});
            continue;
        }
        QToolButton *supprimer = TableListe::boutonAction(
            u"delete"_s, u"Supprimer"_s, AppTheme::current().error, u"supprimer"_s);
        connect(supprimer, &QToolButton::clicked, this, [this, d] { _supprimer(d); });
        _table->setActions(i, {supprimer});
    }
}

void DepensesCaisseScreen::_ouvrirDialog() {
    DialogDepense dialog(_service, _parametres, this);
    // The dialog runs its own event loop. The guard skips the reload if the screen was destroyed
    // in the meantime, and a cancelled dialog reloads nothing.
    QPointer<DepensesCaisseScreen> moi(this);
    if (executerDialog(dialog) && moi)
        _charger();
}

void DepensesCaisseScreen::_supprimer(const Depense &d) {
    if (!demanderSuppression(u"Supprimer \""_s + d.description + u"\" ("_s +
                             Formatters::montant(d.montant) + u") ?"_s))
        return;
    const Resultat r = _service.supprimerDepense(d.id);
    if (!r.success) {
        SnackBar::erreur(this, u"Erreur : "_s + r.message);
        return;
    }
    SnackBar::succes(this, u"Depense supprimee"_s);
    _charger();
}

void DepensesCaisseScreen::_imprimerListe() {
    // Nothing is printed for an empty list.
    if (_depenses.isEmpty())
        return;
    // Printing stops when the shop settings cannot be read, since ConfigImpression::lue then
    // answers nothing.
    const std::optional<ConfigCave> cave = ConfigImpression::lue(this, _parametres.lireConfig());
    if (!cave)
        return;
    const DepensesPdfArgs args{.config = *cave, .depenses = _depenses, .du = _du, .au = _au};
    DocumentImprimable doc;
    doc.titre = u"Aperçu — Dépenses de caisse"_s;
    // The arguments are captured by copy, so the document can be rebuilt in whatever format is
    // asked for later.
    doc.construire = [args](const QString &format, bool) {
        return construireDepensesPdf(args, format);
    };
    doc.apercu.taille = QSize(1000, 700);
    imprimerPeriode(doc, args.config, u"Depenses_"_s, u"dépense"_s, _depenses.size());
}
