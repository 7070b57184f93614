/*
 * Base for the till's list screens over a date period. A subclass builds its bar with barreFiltres
 * and ajouterImprimer, then calls construire, which stacks the title band, the filters, a
 * three-page stack (loading, empty text, table) and the footer, and ends with periodeChangee. The
 * period lives in _du and _au, and both the chips and setPeriode route through the subclass's
 * periodeChangee. afficher picks the page, demanderSuppression asks before a delete, and
 * imprimerPeriode prints through the shared ActionDocument.
 */
#include "ecran_liste_periode.h"

#include "core/widgets/action_document.h"
#include "core/widgets/bande_titre.h"
#include "core/widgets/dialog_choix_date.h"
#include "core/widgets/dialog_confirmation.h"
#include "core/widgets/disposition_barre.h"
#include "core/widgets/etat_vide.h"
#include "core/widgets/indicateur_chargement.h"
#include "core/widgets/table_liste.h"
#include "models/parametres/config_cave.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// These values are the stack's page indices, matching the insertion order in construire.
enum Page { PageChargement, PageVide, PageTable };
} // namespace

EcranListePeriode::EcranListePeriode(QWidget *parent)
    : QWidget(parent), _du(QDateTime::currentDateTime().addSecs(-2592000).date()),
      _au(QDate::currentDate()) {
    _document = new ActionDocument(this);
    // The picker allows dates from 1 January 2020 through today. The question is styled as a
    // danger confirmation with "Supprimer" as its yes.
    choisirDate = [this](const QDate &initial) {
        return DialogChoixDate::demander(this, initial, QDate(2020, 1, 1), QDate::currentDate());
    };
    confirmer = [this](const QString &texte) {
        return DialogConfirmation::demander(this, {.titre = u"Confirmer la suppression"_s,
                                                   .texte = texte,
                                                   .oui = u"Supprimer"_s,
                                                   .ton = DialogConfirmation::Ton::Danger});
    };
}

QPushButton *EcranListePeriode::bouton(const QString &texte, const QString &icone,
                                       const QString &nom, MaterialIcons::Teinte teinte,
                                       bool contour) {
    auto *b = new QPushButton(MaterialIcons::icone(icone, teinte, 18), texte);
    b->setObjectName(nom);
    b->setCursor(Qt::PointingHandCursor);
    if (contour)
        b->setProperty("variant", "outlined");
    return b;
}

QLabel *EcranListePeriode::libelle(const QString &texte) {
    auto *l = new QLabel(texte);
    l->setProperty("role", "muted");
    return l;
}

void EcranListePeriode::construire(const QString &titre, QWidget *filtres, const QString &vide,
                                   TableListe *table, QWidget *pied) {
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);
    auto *bande = new BandeTitre(titre);
    // Through a lambda: the reload is the page's own.
    connect(bande->rafraichir(), &QPushButton::clicked, this, [this] { _charger(); });
    racine->addWidget(bande);
    racine->addWidget(filtres);

    _pile = new QStackedWidget;
    _pile->insertWidget(PageChargement, new IndicateurChargement);
    _vide = vide;
    _texteVide = new QLabel(vide);
    _texteVide->setObjectName(u"vide"_s);
    _texteVide->setAlignment(Qt::AlignCenter);
    _texteVide->setProperty("role", "emptyState");
    _pile->insertWidget(PageVide, _texteVide);
    _table = table;
    _pile->insertWidget(PageTable, _table);
    racine->addWidget(_pile, 1);
    racine->addWidget(pied);
    // construire is called from the subclass after it is fully built, so this reaches the
    // subclass's own periodeChangee. It needs _pile and _table, set just above.
    periodeChangee();
}

DispositionBarre *EcranListePeriode::barreFiltres(const QString &nom) {
    auto *barre = new QWidget;
    barre->setObjectName(nom);
    auto *d = new DispositionBarre(barre, 8);
    d->setContentsMargins(12, 10, 12, 10);
    d->setHauteurControles(34);
    // The lambda captures by reference but runs only inside this function. Each chip's click
    // handler keeps its own copy of debut.
    const auto puceDate = [&](const QString &nomPuce, bool debut) {
        QPushButton *b =
            bouton(QString(), u"calendar_today"_s, nomPuce, MaterialIcons::Teinte::Accent, false);
        b->setProperty("chip", true);
        connect(b, &QPushButton::clicked, this, [this, debut] {
            // The picker opens on the bound being changed, and only that bound moves. Example:
            // picking a date j on "Au" calls setPeriode(_du, j).
            if (const auto j = choisirDate(debut ? _du : _au))
                setPeriode(debut ? *j : _du, debut ? _au : *j);
        });
        return b;
    };
    _puceDu = puceDate(u"puceDu"_s, true);
    _puceAu = puceDate(u"puceAu"_s, false);
    d->ajouterGauche(libelle(u"Du"_s));
    d->ajouterGauche(_puceDu);
    d->ajouterGauche(libelle(u"Au"_s));
    d->ajouterGauche(_puceAu);
    return d;
}

void EcranListePeriode::ajouterImprimer(DispositionBarre *barre) {
    _imprimer = bouton(u"Imprimer liste"_s, u"print"_s, u"imprimerListe"_s,
                       MaterialIcons::Teinte::Accent, true);
    connect(_imprimer, &QPushButton::clicked, this, [this] { _imprimerListe(); });
    barre->ajouterGauche(_imprimer);
}

void EcranListePeriode::afficher(bool vide, const QString &echec) {
    EtatVide::afficher(_texteVide, _vide, echec);
    // Loading wins over the other pages: the spinner shows while _loading is set, whatever vide
    // says.
    _pile->setCurrentIndex(_loading ? PageChargement : vide ? PageVide : PageTable);
    // _imprimer is used without a check, so ajouterImprimer must have run first. Printing is
    // disabled whenever the list is empty.
    _imprimer->setEnabled(!vide);
}

void EcranListePeriode::setPeriode(const QDate &du, const QDate &au) {
    _du = du;
    _au = au;
    // The rows are not reloaded here. What follows a change is left to periodeChangee.
    periodeChangee();
}

void EcranListePeriode::majPuces() {
    // setPeriode does not call this, so the chips change only when this runs.
    _puceDu->setText(_du.toString(u"dd/MM/yyyy"_s));
    _puceAu->setText(_au.toString(u"dd/MM/yyyy"_s));
}

bool EcranListePeriode::demanderSuppression(const QString &texte) {
    // The page can be destroyed while the modal question is open. moi then becomes null and the
    // answer counts as no.
    QPointer<EcranListePeriode> moi(this);
    const bool oui = confirmer(texte);
    return oui && moi;
}

void EcranListePeriode::imprimerPeriode(DocumentImprimable &doc, const ConfigCave &config,
                                        const QString &prefixe, const QString &unite,
                                        qsizetype nombre) {
    // The file name is the prefix, then both dates as dd-MM-yyyy joined by "_".
    doc.nomFichier =
        prefixe + _du.toString(u"dd-MM-yyyy"_s) + u"_"_s + _au.toString(u"dd-MM-yyyy"_s);
    // Any formatFacture other than "A5" gives A4.
    doc.format = config.formatFacture == u"A5"_s ? u"A5"_s : u"A4"_s;
    doc.apercu.choixOrientation = false;
    doc.apercu.copie = OptionsApercu::Copie::Enregistrer;
    // The question reads as "<nombre> <unite>(s) — <du> → <au>", with the dates as dd/MM/yyyy.
    _document->imprimerOuApercu(
        doc, u"%1 %2(s) — %3 → %4"_s.arg(nombre).arg(unite, _du.toString(u"dd/MM/yyyy"_s),
                                                     _au.toString(u"dd/MM/yyyy"_s)));
}
