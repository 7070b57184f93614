/*
 * Shows the supplier transactions as cards under a filter bar (start day, end day, supplier,
 * type), with totals and the remaining balance in a footer. setDonnees stores the full, unfiltered
 * data; every filter setter changes one field, then calls majFiltres to redraw the filter widgets
 * and majListe to rebuild the cards, counter, empty state and totals from _filtered(). Printing
 * runs _filtered() again and hands the same list to the PDF builder. The date picker, print
 * choice, direct print and preview are std::function members set to defaults in the constructor,
 * so they can be replaced.
 */
#include "screens/fournisseur/versements_tab.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/config_impression.h"
#include "core/utils/formatters.h"
#include "core/utils/impression_pdf.h"
#include "core/utils/lecture.h"
#include "core/widgets/dialog_apercu_pdf.h"
#include "core/widgets/dialog_choix_impression.h"
#include "core/widgets/etat_vide.h"
#include "screens/fournisseur/carte_transaction.h"
#include "screens/fournisseur/elements_fournisseur.h"
#include "screens/fournisseur/versements_pdf.h"
#include "services/acces/auth_service.h"
#include "services/acces/codes_acces.h"
#include "services/parametres/parametres_service.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace ElementsFournisseur;

namespace {

// Modal calendar in French from 2020-01-01 to today; activating a day accepts at once, and
// cancelling returns nothing.
std::optional<QDate> calendrier(QWidget *parent, const QDate &initial) {
    QDialog d(parent);
    d.setWindowTitle(u"Choisir une date"_s);
    auto *v = new QVBoxLayout(&d);
    auto *c = new QCalendarWidget;
    c->setLocale(QLocale(QLocale::French, QLocale::France));
    c->setMinimumDate(QDate(2020, 1, 1));
    c->setMaximumDate(QDate::currentDate());
    c->setSelectedDate(initial);
    v->addWidget(c);
    auto *b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(b, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(b, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(c, &QCalendarWidget::activated, &d, &QDialog::accept);
    v->addWidget(b);
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return c->selectedDate();
}

// A filter chip or list, highlighted while it holds a value.
void surligner(QWidget *w, bool actif) {
    // An empty sheet removes the highlight again when the filter is cleared.
    SuiviTheme::feuille(w, [=](const AppTheme &t) {
        return actif
                   ? u"border: 1px solid %1; color: %1; font-weight: bold;"_s.arg(t.primary.name())
                   : QString();
    });
}

// The chip is tinted with the colour at alpha 25 out of 255, and its text colour is chosen against
// that same tint so it stays readable.
QWidget *puceTotal(const QString &libelle, QLabel *valeur, const QColor &couleur) {
    auto *w = new QFrame;
    w->setObjectName(u"puceTotal"_s);
    w->setStyleSheet(
        u"QFrame#puceTotal { background: rgba(%1, %2, %3, 25); border-radius: 8px; }"_s.arg(
            QString::number(couleur.red()), QString::number(couleur.green()),
            QString::number(couleur.blue())));
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(10, 6, 10, 6);
    auto *l = new QLabel(libelle);
    SuiviTheme::feuille(l, [couleur](const AppTheme &t) {
        return u"color: %1;"_s.arg(Contraste::encreSurTeinte(t, couleur, 25 / 255.0).name());
    });
    SuiviTheme::feuille(valeur, [couleur](const AppTheme &t) {
        return u"color: %1; font-weight: bold;"_s.arg(
            Contraste::encreSurTeinte(t, couleur, 25 / 255.0).name());
    });
    h->addWidget(l);
    h->addWidget(valeur);
    return w;
}

} // namespace

VersementsTab::VersementsTab(const AuthService &auth, ParametresService &parametres,
                             QWidget *parent)
    : QWidget(parent), _auth(auth), _parametres(parametres), _puceDebut(new QPushButton(u"Du"_s)),
      _puceFin(new QPushButton(u"Au"_s)), _choixFournisseur(new QComboBox),
      _choixType(new QComboBox), _effacer(new QToolButton), _compte(new QLabel),
      _imprimer(new QPushButton(u"Imprimer"_s)), _liste(new QWidget), _defile(new QScrollArea),
      _cartes(new QVBoxLayout(_liste)), _vide(new QLabel), _totalDebits(new QLabel),
      _totalPaiements(new QLabel), _solde(new QLabel) {
    setObjectName(u"VersementsTab"_s);
    // Default actions set here; the members are std::function so each can be replaced.
    choisirDate = [this](const QDate &initial) { return calendrier(this, initial); };
    choisirImpression = [this](int n) {
        return DialogChoixImpression::demander(this, u"%1 transaction(s)"_s.arg(n),
                                               u"Imprimer la liste"_s);
    };
    imprimer = [this](const QByteArray &pdf, const QString &nom) {
        imprimerDirect(this, pdf, nom);
    };
    apercu = [this](const std::function<QByteArray(const QString &)> &construire,
                    const QString &format) {
        ouvrirApercuPdf(
            this, [construire](const QString &f, bool) { return construire(f); },
            u"Versements fournisseurs"_s, format, u"versements_fournisseurs"_s);
    };

    // Filter bar.
    _puceDebut->setObjectName(u"puceDebut"_s);
    _puceFin->setObjectName(u"puceFin"_s);
    // In dark themes the accent is lightened so the icons stay visible.
    const CouleurTheme accent = [](const AppTheme &th) {
        return th.isDark ? th.primary.lighter(150) : th.primary;
    };
    for (QPushButton *p : {_puceDebut, _puceFin, _imprimer})
        p->setProperty("variant", "outlined");
    for (QPushButton *p : {_puceDebut, _puceFin})
        p->setIcon(MaterialIcons::icone(u"event"_s, accent, 16));
    connect(_puceDebut, &QPushButton::clicked, this, [this] {
        // The picker opens on the current bound or on today; cancelling leaves the filter as it
        // was.
        if (const auto d = choisirDate(_debut.value_or(QDate::currentDate())))
            setDebut(d);
    });
    connect(_puceFin, &QPushButton::clicked, this, [this] {
        if (const auto d = choisirDate(_fin.value_or(QDate::currentDate())))
            setFin(d);
    });
    _choixFournisseur->setObjectName(u"choixFournisseur"_s);
    _choixFournisseur->setMaximumWidth(240);
    _choixFournisseur->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _choixFournisseur->setMinimumContentsLength(14);
    // activated fires only on user choice, so majFiltres refilling this list does not feed back
    // into setFournisseur.
    connect(_choixFournisseur, &QComboBox::activated, this, [this](int i) {
        const QVariant id = _choixFournisseur->itemData(i);
        setFournisseur(id.isValid() ? std::optional<int>(id.toInt()) : std::nullopt);
    });
    _choixType->setObjectName(u"choixType"_s);
    _choixType->addItem(u"Tous les types"_s);
    // The item data must equal the transactions' type texts, because _filtered compares them
    // directly.
    _choixType->addItem(u"Débit"_s, u"debit"_s);
    _choixType->addItem(u"Paiement"_s, u"paiement"_s);
    connect(_choixType, &QComboBox::activated, this, [this](int i) {
        const QVariant v = _choixType->itemData(i);
        setType(v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt);
    });
    _effacer->setObjectName(u"effacerFiltres"_s);
    SuiviTheme::icone(_effacer, [=](const AppTheme &t) {
        return MaterialIcons::icone(u"close"_s, t.textMuted, 16);
    });
    _effacer->setToolTip(u"Effacer les filtres"_s);
    _effacer->setAutoRaise(true);
    connect(_effacer, &QToolButton::clicked, this, &VersementsTab::_reset);
    _compte->setObjectName(u"compte"_s);
    SuiviTheme::feuille(_compte,
                        [=](const AppTheme &t) { return u"color: %1;"_s.arg(t.textMuted.name()); });
    _imprimer->setObjectName(u"imprimer"_s);
    _imprimer->setIcon(MaterialIcons::icone(u"print"_s, accent, 18));
    connect(_imprimer, &QPushButton::clicked, this, &VersementsTab::_imprimerListe);
    // Printing the payments list is a right of its own.
    _imprimer->setVisible(_auth.hasSousAccess(SousDroit::FournisseurImprimerVersements));

    auto *filtres = new QWidget;
    auto *hf = new QHBoxLayout(filtres);
    hf->setContentsMargins(0, 0, 0, 0);
    hf->addWidget(_puceDebut);
    hf->addWidget(_puceFin);
    hf->addWidget(_choixFournisseur);
    hf->addWidget(_choixType);
    hf->addWidget(_effacer);
    hf->addWidget(_compte);
    hf->addStretch();
    auto *defileFiltres = new QScrollArea;
    defileFiltres->setWidget(filtres);
    defileFiltres->setWidgetResizable(true);
    defileFiltres->setFrameShape(QFrame::NoFrame);
    defileFiltres->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The filter bar scrolls sideways only; its height is fixed to its content plus 14.
    defileFiltres->setFixedHeight(filtres->sizeHint().height() + 14);
    auto *barre = new QHBoxLayout;
    barre->addWidget(defileFiltres, 1);
    barre->addWidget(_imprimer);

    // List.
    _cartes->setContentsMargins(0, 0, 6, 0);
    _cartes->setSpacing(6);
    _defile->setObjectName(u"listeVersements"_s);
    _defile->setWidgetResizable(true);
    _defile->setFrameShape(QFrame::NoFrame);
    _defile->setWidget(_liste);
    _vide->setObjectName(u"vide"_s);
    _vide->setAlignment(Qt::AlignCenter);
    SuiviTheme::feuille(_vide,
                        [=](const AppTheme &t) { return u"color: %1;"_s.arg(t.textMuted.name()); });

    // Footer.
    _totalDebits->setObjectName(u"totalDebits"_s);
    _totalPaiements->setObjectName(u"totalPaiements"_s);
    _solde->setObjectName(u"solde"_s);
    auto *pied = new QHBoxLayout;
    pied->addWidget(puceTotal(u"Total débits"_s, _totalDebits, kRouge));
    pied->addWidget(puceTotal(u"Total paiements"_s, _totalPaiements, kVert));
    pied->addStretch();
    auto *colSolde = new QVBoxLayout;
    auto *libSolde = new QLabel(u"Solde restant dû"_s);
    SuiviTheme::feuille(libSolde, [=](const AppTheme &t) {
        return u"color: %1; font-size: 11px;"_s.arg(t.textMuted.name());
    });
    libSolde->setAlignment(Qt::AlignRight);
    _solde->setAlignment(Qt::AlignRight);
    colSolde->addWidget(libSolde);
    colSolde->addWidget(_solde);
    pied->addLayout(colSolde);

    auto *contenu = new QWidget;
    contenu->setMaximumWidth(1460);
    auto *v = new QVBoxLayout(contenu);
    v->setContentsMargins(16, 12, 16, 12);
    v->addLayout(barre);
    v->addWidget(_defile, 1);
    // The list and the empty state share the space, and majListe shows only one of them at a time.
    v->addWidget(_vide, 1);
    v->addLayout(pied);
    auto *racine = new QHBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->addWidget(contenu);
    majFiltres();
    majListe();
}

void VersementsTab::setDonnees(const QList<FournisseurTransaction> &transactions,
                               const QList<Fournisseur> &fournisseurs, const QString &echec) {
    // The filters are kept across reloads, and _echec goes with every text shown afterwards.
    _transactions = transactions;
    _echec = echec;
    _fournisseurs = fournisseurs;
    majFiltres();
    majListe();
}

void VersementsTab::setDebut(std::optional<QDate> jour) {
    _debut = jour;
    majFiltres();
    majListe();
}

void VersementsTab::setFin(std::optional<QDate> jour) {
    _fin = jour;
    majFiltres();
    majListe();
}

void VersementsTab::setFournisseur(std::optional<int> id) {
    _fournisseurId = id;
    majFiltres();
    majListe();
}

void VersementsTab::setType(std::optional<QString> type) {
    _type = type;
    majFiltres();
    majListe();
}

void VersementsTab::_reset() {
    _debut.reset();
    _fin.reset();
    _fournisseurId.reset();
    _type.reset();
    majFiltres();
    majListe();
}

QList<FournisseurTransaction> VersementsTab::_filtered() const {
    QList<FournisseurTransaction> r;
    for (const FournisseurTransaction &t : _transactions) {
        // Each set filter must match; an unset one lets every transaction through.
        if (_fournisseurId && *_fournisseurId != t.fournisseurId)
            continue;
        if (_type && *_type != t.type)
            continue;
        // Both bounds take their day whole.
        if (_debut && t.createdAt < _debut->startOfDay())
            continue;
        if (_fin && t.createdAt > QDateTime(*_fin, QTime(23, 59, 59, 999)))
            continue;
        r.append(t);
    }
    return r;
}

int VersementsTab::nombreCartes() const {
    // The last layout item is the stretch that majListe always adds, so it is left out of the
    // count.
    return _cartes->count() - 1;
}

void VersementsTab::majFiltres() {
    _puceDebut->setText(_debut ? _debut->toString(u"dd/MM/yyyy"_s) : u"Du"_s);
    _puceFin->setText(_fin ? _fin->toString(u"dd/MM/yyyy"_s) : u"Au"_s);
    surligner(_puceDebut, _debut.has_value());
    surligner(_puceFin, _fin.has_value());

    ElementsFournisseur::listerFournisseurs(_choixFournisseur, u"Tous les fournisseurs"_s,
                                            _fournisseurs, _fournisseurId);
    surligner(_choixFournisseur, _fournisseurId.has_value());
    // Signals are blocked while the type list is set back, and a type with no matching item gives
    // index -1, that is, no selection.
    const QSignalBlocker bloqueType(_choixType);
    _choixType->setCurrentIndex(_type ? _choixType->findData(*_type) : 0);
    surligner(_choixType, _type.has_value());
}

void VersementsTab::majListe() {
    const QList<FournisseurTransaction> liste = _filtered();
    // The clear button and the "shown / total" counter appear only while some filter is set.
    const bool filtre = _debut || _fin || _fournisseurId || _type;
    _effacer->setVisible(filtre);
    _compte->setVisible(filtre);
    _compte->setText(
        Lecture::compte(_echec, u"%1 / %2"_s.arg(liste.size()).arg(_transactions.size())));

    // Every item goes, the old stretch included; a spacer has no widget, so only the item itself
    // is deleted.
    while (QLayoutItem *item = _cartes->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const FournisseurTransaction &t : liste)
        _cartes->addWidget(new CarteTransaction(t));
    // The stretch goes last, to keep the cards at the top; nombreCartes relies on it.
    _cartes->addStretch();
    _defile->setVisible(!liste.isEmpty());
    _vide->setVisible(liste.isEmpty());
    EtatVide::afficher(_vide,
                       filtre ? u"Aucune transaction pour ces critères"_s
                              : u"Aucune transaction enregistrée"_s,
                       _echec);
    _imprimer->setEnabled(!liste.isEmpty());

    // The totals follow the filtered list, as the printout does.
    const TotauxVersements totaux = TotauxVersements::de(liste);
    _totalDebits->setText(Lecture::compte(_echec, Formatters::montant(totaux.debits)));
    _totalPaiements->setText(Lecture::compte(_echec, Formatters::montant(totaux.paiements)));
    _solde->setText(Lecture::compte(_echec, Formatters::montant(totaux.solde())));
    // The balance colour depends on its value and is set again on every refresh.
    _solde->setStyleSheet(u"font-size: 22px; font-weight: 900; color: %1;"_s.arg(
        couleurSolde(totaux.solde()).name()));
}

void VersementsTab::_imprimerListe() {
    VersementsPdfArgs args;
    args.transactions = _filtered();
    // Nothing is printed for an empty list, even when this is called while the button is disabled.
    if (args.transactions.isEmpty())
        return;
    // The choice dialog runs while this tab may be destroyed; the guarded pointer catches that.
    QPointer<VersementsTab> moi(this);
    // An empty choice means the user cancelled; the other handled answers are "imprimer" and
    // "apercu".
    const QString choix = choisirImpression(int(args.transactions.size()));
    if (!moi || choix.isEmpty())
        return;
    // No print settings means no printout.
    const std::optional<ConfigCave> cave = ConfigImpression::lue(this, _parametres.lireConfig());
    if (!cave)
        return;
    args.config = *cave;
    args.debut = _debut;
    args.fin = _fin;
    args.type = _type;
    // When the chosen supplier is not in the list, the name stays empty and the filter line leaves
    // the supplier out.
    for (const Fournisseur &f : _fournisseurs)
        if (_fournisseurId && f.id == *_fournisseurId)
            args.fournisseurNom = f.nom;
    // The print moment is fixed once, so every page and every preview rebuild shows the same day.
    args.imprimeLe = QDateTime::currentDateTime();
    // Only a setting of exactly "A5" prints on A5; every other value prints on A4.
    const QString format = args.config.formatFacture == u"A5"_s ? u"A5"_s : u"A4"_s;
    if (choix == u"imprimer"_s)
        imprimer(construireVersementsPdf(args, format), u"versements_fournisseurs"_s);
    else if (choix == u"apercu"_s)
        apercu([args](const QString &f) { return construireVersementsPdf(args, f); }, format);
}
