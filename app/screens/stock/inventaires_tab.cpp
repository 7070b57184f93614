/*
 * Shows the inventories as a column of cards under a bar with their count, an "in progress" badge
 * and a create button. redessiner rebuilds the whole column whenever setInventaires hands over a
 * new list or failure, or when the width crosses the narrow threshold. Buttons on an open card
 * pass a copy of its inventory to the matching Actions callback. Buttons on a closed card open a
 * bottom sheet of its counted lines through the replaceable montrer hook, or save its report
 * through the ActionDocument.
 */
#include "inventaires_tab.h"

#include "core/theme/contraste.h"
#include "core/utils/lecture.h"
#include "core/widgets/action_document.h"
#include "core/widgets/etat_vide.h"
#include "core/widgets/feuille_bas.h"
#include "core/widgets/snack_bar.h"
#include "screens/stock/inventaire_pdf.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;
using InventairePdf::fmtDate;
using InventairePdf::fmtQ;

namespace {

const QString kOrange = u"#F39C12"_s;
const QString kVert = u"#27AE60"_s;
// Between the open inventory's card and the detail sheet under it.
constexpr int kEcartFeuille = 8;

// The label is created without a parent; the layout it is added to gives it one.
QLabel *badge(const QString &texte, const QString &couleur) {
    auto *l = new QLabel(texte);
    // The hue deepened enough for its white text.
    l->setStyleSheet(
        u"color:white; background:%1; border-radius:8px; padding:2px 8px; "
        "font-weight:bold;"_s.arg(Contraste::encreSur(QColor(couleur), Qt::white).name()));
    return l;
}

} // namespace

InventairesTab::InventairesTab(Actions actions, QWidget *parent)
    : QWidget(parent), _actions(std::move(actions)), _document(new ActionDocument(this)) {
    setObjectName(u"inventairesTab"_s);
    // The default hook runs a FeuilleBas through its own executer and any other dialog through
    // exec. It must return only once the dialog is done, because _voirDetail's sheet lives on its
    // stack.
    montrer = [](QDialog &d) {
        if (auto *feuille = qobject_cast<FeuilleBas *>(&d))
            feuille->executer();
        else
            d.exec();
    };
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(16, 12, 16, 12);
    auto *barre = new QHBoxLayout;
    _nombre = new QLabel;
    _nombre->setObjectName(u"nombre"_s);
    QFont f = _nombre->font();
    f.setBold(true);
    _nombre->setFont(f);
    barre->addWidget(_nombre);
    barre->addStretch();
    // Built once here; redessiner only changes its visibility.
    _badge = badge(u"Inventaire en cours"_s, kOrange);
    _badge->setObjectName(u"badgeEnCours"_s);
    barre->addWidget(_badge);
    _nouveau = new QPushButton(u"＋ Nouvel inventaire"_s);
    _nouveau->setObjectName(u"nouvelInventaire"_s);
    // A missing callback makes the click do nothing.
    connect(_nouveau, &QPushButton::clicked, this, [this] {
        if (_actions.onCreer)
            _actions.onCreer();
    });
    barre->addWidget(_nouveau);
    racine->addLayout(barre);
    auto *defile = new QScrollArea;
    defile->setWidgetResizable(true);
    defile->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget;
    _cartes = new QVBoxLayout(page);
    _cartes->setSpacing(6);
    _cartes->setAlignment(Qt::AlignTop);
    defile->setWidget(page);
    racine->addWidget(defile, 1);
    // The first redraw sees an empty list, so it shows the empty state until setInventaires is
    // called.
    redessiner();
}

void InventairesTab::setInventaires(const QList<StockInventaire> &inventaires,
                                    const QString &echec) {
    _inventaires = inventaires;
    _echec = echec;
    redessiner();
}

void InventairesTab::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // A redraw happens only when the width crosses 420 px: going from 500 to 450 keeps the cards,
    // while 450 to 400 rebuilds them with the short labels.
    const bool etroit = event->size().width() < 420;
    if (etroit != _etroit) {
        _etroit = etroit;
        redessiner();
    }
}

void InventairesTab::redessiner() {
    const qsizetype n = _inventaires.size();
    _nombre->setText(
        Lecture::compte(_echec, u"%1 inventaire%2"_s.arg(n).arg(n >= 2 ? u"s"_s : QString())));
    const bool enCours = std::any_of(_inventaires.cbegin(), _inventaires.cend(),
                                     [](const StockInventaire &i) { return i.estEnCours(); });
    _badge->setVisible(enCours);
    // Inventories that could not be read may hold one under way: none is offered to create.
    _nouveau->setVisible(!enCours && _echec.isEmpty());
    _nouveau->setText(_etroit ? u"＋"_s : u"＋ Nouvel inventaire"_s);
    // Cleared before the old cards go; carte sets it again for the open inventory's new card.
    _carteEnCours = nullptr;
    // takeAt(0) returns null once the layout is empty, which ends the loop.
    while (QLayoutItem *item = _cartes->takeAt(0)) {
        // Detached, then deleted later: the button that asked for this redraw may still
        // be sending its signal.
        if (QWidget *w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    // With no inventory, a single placeholder replaces the cards. Its create button hides when the
    // read failed, for the same reason as _nouveau.
    if (_inventaires.isEmpty()) {
        auto *vide = new QWidget;
        vide->setObjectName(u"aucunInventaire"_s);
        auto *v = new QVBoxLayout(vide);
        auto *icone = new QLabel(u"▤"_s);
        QFont f = icone->font();
        f.setPointSize(40);
        icone->setFont(f);
        v->addWidget(icone, 0, Qt::AlignCenter);
        auto *texte = new QLabel;
        EtatVide::afficher(texte, u"Aucun inventaire"_s, _echec);
        // As wide as the page, so that a failure's text wraps within it.
        texte->setAlignment(Qt::AlignCenter);
        v->addWidget(texte);
        auto *creer = new QPushButton(u"Créer un inventaire"_s);
        creer->setObjectName(u"creerInventaire"_s);
        connect(creer, &QPushButton::clicked, this, [this] {
            if (_actions.onCreer)
                _actions.onCreer();
        });
        creer->setVisible(_echec.isEmpty());
        v->addWidget(creer, 0, Qt::AlignCenter);
        _cartes->addWidget(vide);
        return;
    }
    // Cards follow the list's order. Should several be open, _carteEnCours ends on the last one.
    for (const StockInventaire &inv : std::as_const(_inventaires))
        _cartes->addWidget(carte(inv));
}

QWidget *InventairesTab::carte(const StockInventaire &inv) {
    auto *c = new QFrame;
    c->setObjectName(u"carteInventaire_%1"_s.arg(inv.id));
    c->setFrameShape(QFrame::StyledPanel);
    const bool enCours = inv.estEnCours();
    if (enCours) {
        _carteEnCours = c;
        // The selector names this frame by its id-based object name, so the border is not
        // inherited by the labels and buttons inside it.
        c->setStyleSheet(u"QFrame#%1 { border: 2px solid %2; border-radius: 8px; }"_s.arg(
            c->objectName(), kOrange));
    }
    auto *v = new QVBoxLayout(c);
    auto *tete = new QHBoxLayout;
    tete->addWidget(badge(enCours ? u"En cours"_s : u"Clôturé"_s, enCours ? kOrange : kVert));
    tete->addWidget(new QLabel(fmtDate(inv.dateDebut)), 1);
    const int total = static_cast<int>(inv.lignes.size());
    const int saisis = inv.nbLignesSaisies();
    tete->addWidget(
        new QLabel(Lecture::compte(_echec, u"%1/%2 articles"_s.arg(saisis).arg(total))));
    v->addLayout(tete);
    if (!inv.notes.isEmpty())
        v->addWidget(new QLabel(inv.notes));
    // Each button keeps its own copy, because inv refers into _inventaires, which the next
    // setInventaires replaces while the button may still be alive.
    const StockInventaire copie = inv;
    auto bouton = [&](const QString &texte, const QString &nom, const QString &style) {
        auto *b = new QPushButton(texte);
        b->setObjectName(nom);
        if (!style.isEmpty())
            b->setStyleSheet(style);
        return b;
    };
    if (enCours) {
        // An open inventory with no lines shows no bar, since a 0..0 range would turn QProgressBar
        // into a busy indicator.
        if (total > 0) {
            auto *p = new QProgressBar;
            p->setRange(0, total);
            p->setValue(saisis);
            p->setTextVisible(false);
            p->setFixedHeight(6);
            p->setStyleSheet(u"QProgressBar::chunk { background: %1; }"_s.arg(kOrange));
            v->addWidget(p);
        }
        auto *actions = new QHBoxLayout;
        // Red on the theme's ground, not on the filled button's navy.
        auto *annuler = bouton(u"Annuler"_s, u"annuler"_s, u"padding:4px 10px;"_s);
        annuler->setProperty("variant", "outlinedDanger");
        auto *saisir = bouton(_etroit ? u"Saisir"_s : u"Saisir les quantités"_s, u"saisir"_s, {});
        auto *cloturer = bouton(u"Clôturer"_s, u"cloturer"_s,
                                u"QPushButton { color:white; background:%1; padding:4px 10px; } "
                                "QPushButton:disabled { background:#A5D6B7; }"_s.arg(
                                    Contraste::encreSur(QColor(kVert), Qt::white).name()));
        // Closing needs at least one counted line.
        cloturer->setEnabled(saisis >= 1);
        connect(annuler, &QPushButton::clicked, this, [this, copie] {
            if (_actions.onAnnuler)
                _actions.onAnnuler(copie);
        });
        connect(saisir, &QPushButton::clicked, this, [this, copie] {
            if (_actions.onSaisir)
                _actions.onSaisir(copie);
        });
        connect(cloturer, &QPushButton::clicked, this, [this, copie] {
            if (_actions.onCloturer)
                _actions.onCloturer(copie);
        });
        // When narrow, the three buttons share the width with equal stretch; when wide, a leading
        // stretch pushes them to the right at their natural size.
        if (!_etroit)
            actions->addStretch();
        for (QPushButton *b : {annuler, saisir, cloturer})
            actions->addWidget(b, _etroit ? 1 : 0);
        v->addLayout(actions);
    } else if (inv.clotureAt) {
        v->addWidget(new QLabel(u"Clôturé le "_s + fmtDate(*inv.clotureAt)));
        auto *actions = new QHBoxLayout;
        auto *detail = bouton(u"Détail"_s, u"detail"_s, {});
        auto *pdf = bouton(u"PDF"_s, u"pdf"_s, {});
        connect(detail, &QPushButton::clicked, this, [this, copie] { _voirDetail(copie); });
        connect(pdf, &QPushButton::clicked, this, [this, copie] { _exporterPdf(copie); });
        actions->addWidget(detail, 1);
        actions->addWidget(pdf, 1);
        v->addLayout(actions);
    }
    return c;
}

void InventairesTab::_voirDetail(const StockInventaire &inv) {
    // A sheet risen from the bottom of the window, at three quarters of its height.
    FeuilleBas d(this);
    d.setObjectName(u"detailInventaire"_s);
    // The sheet rises no higher than the open inventory's card as shown, buttons included.
    if (_carteEnCours && _carteEnCours->isVisible()) {
        const QRect vu = _carteEnCours->visibleRegion().boundingRect();
        if (!vu.isEmpty())
            d.setPlafond(_carteEnCours->mapTo(window(), vu.bottomLeft()).y() + 1 + kEcartFeuille);
    }
    d.setWindowTitle(u"Inventaire %1"_s.arg(inv.id));
    auto *v = new QVBoxLayout(d.contenu());
    auto *tete = new QHBoxLayout;
    // An inventory still being counted has no closing to tell: its status instead.
    const QString etat =
        inv.estEnCours() ? u"En cours"_s
                         : u"Clôturé le "_s + (inv.clotureAt ? fmtDate(*inv.clotureAt) : QString());
    // The state text is escaped because the label renders rich text for the bold title.
    auto *titre = new QLabel(u"<b>Inventaire %1</b><br>%2"_s.arg(inv.id).arg(etat.toHtmlEscaped()));
    titre->setObjectName(u"etatInventaire"_s);
    tete->addWidget(titre, 1);
    tete->addWidget(new QLabel(u"%1 article(s)"_s.arg(inv.lignes.size())));
    v->addLayout(tete);
    auto *t = new QTableWidget(static_cast<int>(inv.lignes.size()), 5);
    t->setObjectName(u"lignesDetail"_s);
    t->setHorizontalHeaderLabels(
        {u"Produit"_s, u"Sys."_s, u"Compté"_s, u"Écart"_s, u"Montant écart"_s});
    // The figures' columns as wide as their whole heading (or widest cell); the name column
    // takes what is left and is the first to give way on a narrow sheet.
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < inv.lignes.size(); ++i) {
        const StockInventaireLigne &l = inv.lignes[i];
        QString produit = l.produitNom;
        // The price goes on a second line of the name cell; resizeRowsToContents after the loop
        // makes such rows tall enough for it.
        if (l.prixAchatMoyen > 0)
            produit += u"\n"_s + InventairePdf::nf(l.prixAchatMoyen) + u" FCFA/u"_s;
        QColor couleur(0x9E9E9E);
        QString compte = u"—"_s, ecart = u"—"_s, montant = u"—"_s;
        if (l.stockReel) {
            const double e = *l.ecart();
            compte = fmtQ(*l.stockReel);
            ecart = (e >= 0 ? u"+"_s : QString()) + fmtQ(e);
            if (l.prixAchatMoyen > 0)
                montant = (l.valeurEcart() >= 0 ? u"+"_s : QString()) +
                          InventairePdf::nf(l.valeurEcart());
            // Colours apply only to the gap and amount columns (k >= 3). A surplus takes kOrange's
            // value, an exact count kVert's, a shortfall a third hue, and an uncounted line stays
            // grey with dashes.
            couleur = e > 0 ? QColor(0xF39C12) : e == 0 ? QColor(0x27AE60) : QColor(0xC0392B);
        }
        const QStringList cellules{produit, fmtQ(l.stockTheorique), compte, ecart, montant};
        for (int k = 0; k < 5; ++k) {
            auto *item = new QTableWidgetItem(cellules[k]);
            if (k > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (k >= 3)
                item->setForeground(couleur);
            t->setItem(i, k, item);
        }
    }
    t->resizeRowsToContents();
    v->addWidget(t, 1);
    // The sheet is destroyed when this method returns, so whatever montrer does must finish before
    // that.
    montrer(d);
}

void InventairesTab::_exporterPdf(const StockInventaire &inv) {
    const QString nom = InventairePdf::nomFichier(inv);
    // A start stamp shorter than a day yields no file name, and the export stops with a
    // four-second error message.
    if (nom.isEmpty()) {
        SnackBar::erreur(this, u"Erreur lors de la génération du PDF"_s, 4000);
        return;
    }
    DocumentImprimable d;
    // chopped(4) drops the ".pdf" suffix from the name, which is then passed whole to enregistrer.
    d.nomFichier = nom.chopped(4);
    // The builder ignores both its arguments and keeps its own copy of the inventory, so it still
    // holds after the cards are rebuilt.
    d.construire = [inv](const QString &, bool) { return InventairePdf::construire(inv); };
    _document->enregistrer(d, nom);
}
