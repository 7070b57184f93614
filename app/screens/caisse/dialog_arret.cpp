/*
 * Lays out a closing dialog with three parts: a framed summary of the system figures, one counting
 * row per mode that shows its gap to the system's figure as the user types, and free notes. The
 * counting rows are appended to _champs in a fixed order (cash, mobile, card, cheque), and the
 * _cnt accessors read them back by that index. _confirmer gathers the counts into a snapshot and
 * asks CaisseService to store the closing. Only when that succeeds does it keep the snapshot, call
 * apresEnregistrement and accept.
 */
#include "dialog_arret.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/theme/texte_riche.h"
#include "core/utils/formatters.h"
#include "core/utils/montant_formatter.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/snack_bar.h"
#include "elements_caisse.h"
#include "services/acces/auth_service.h"
#include "services/caisse/caisse_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace ElementsCaisse;

DialogArret::DialogArret(const CaisseArretData &data, CaisseService &service, AuthService &auth,
                         int caisseId, const QString &caisseNom, QWidget *parent)
    : DialogCadre(parent), _data(data), _service(service), _auth(auth), _caisseId(caisseId),
      _caisseNom(caisseNom), _notes(new QPlainTextEdit), _annuler(new QPushButton(u"Annuler"_s)),
      _enregistrer(new BusyButton(u"Enregistrer l'arret"_s,
                                  MaterialIcons::icone(u"lock"_s, Qt::white, 18))) {
    setObjectName(u"DialogArret"_s);
    setWindowTitle(u"Arret de caisse"_s);
    setFixedWidth(580);
    // Starts as a no-op, so the hook is callable even when the caller sets nothing.
    apresEnregistrement = [] {};
    const AppTheme &t = AppTheme::current();

    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(DialogCadre::kMarges);
    racine->setSpacing(12);
    racine->addLayout(DialogCadre::enTete(u"Arret de caisse"_s, u"lock"_s));

    auto *defile = new QScrollArea;
    defile->setWidgetResizable(true);
    defile->setFrameShape(QFrame::NoFrame);
    auto *corps = new QWidget;
    auto *c = new QVBoxLayout(corps);
    c->setContentsMargins(0, 0, 8, 0);
    c->setSpacing(8);

    auto *boite = new QFrame;
    boite->setObjectName(u"resumeSysteme"_s);
    boite->setStyleSheet(u"#resumeSysteme { background: %1; border: 1px solid %2; "
                         "border-radius: 8px; }"_s.arg(t.surfaceAlt.name(), t.border.name()));
    auto *b = new QVBoxLayout(boite);
    b->setContentsMargins(12, 10, 12, 10);
    // Copies the closing figures into the shared Resume layout, with this dialog's own labels for
    // returns, till expenses and packaging payment.
    Resume r;
    r.ventes = data.ventes;
    r.versements = data.versements;
    r.consignation = data.consignation;
    r.paiementEmballage = data.paiementEmballage;
    r.venteEmballage = data.venteEmballage;
    r.versCompte = data.versCompte;
    r.consigneRendue = data.consigneRendue;
    r.avoirAffinite = data.avoirAffinite;
    r.retours = data.retoursTotal;
    r.depenses = data.depensesCaisse;
    r.libelleRetours = u"Retours"_s;
    r.libelleDepenses = u"Dep. caisse"_s;
    r.libellePmtEmballage = u"Pmt Emballage"_s;
    b->addWidget(resume(r));
    b->addWidget(ligneMontant(u"NET SYSTEME"_s, data.netSystemeGlobal(), true));
    b->addWidget(ligneMontant(u"Mobile"_s, data.mobile, false, kMobile));
    b->addWidget(ligneMontant(u"Carte"_s, data.carte, false, kCarte));
    b->addWidget(ligneMontant(u"Virement"_s, data.virement, false, kVirement));
    b->addWidget(ligneMontant(u"Chèque"_s, data.cheque, false, kCheque));
    c->addWidget(boite);

    auto *titre = new QLabel(u"Comptage physique"_s);
    titre->setStyleSheet(u"font-weight: bold; font-size: 11pt;"_s);
    c->addWidget(titre);
    // The call order fixes indexes 0 to 3 read by _cntEsp, _cntMob, _cntCar and _cntChq. Cash is
    // compared with netEspeces(), the other rows with the system's amount for that mode; transfers
    // have no counting row.
    c->addWidget(_champComptage(u"especes"_s, u"Especes comptees"_s, data.netEspeces()));
    c->addWidget(_champComptage(u"mobile"_s, u"Mobile compte"_s, data.mobile));
    c->addWidget(_champComptage(u"carte"_s, u"Carte comptee"_s, data.carte));
    c->addWidget(_champComptage(u"cheque"_s, u"Cheque compte"_s, data.cheque));

    _notes->setObjectName(u"notes"_s);
    _notes->setPlaceholderText(u"Notes (optionnel)"_s);
    // Sized for two lines of text plus padding.
    _notes->setFixedHeight(_notes->fontMetrics().lineSpacing() * 2 + 18);
    c->addWidget(_notes);
    c->addStretch();
    defile->setWidget(corps);
    racine->addWidget(defile, 1);

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    _annuler->setObjectName(u"annuler"_s);
    _annuler->setProperty("variant", "text");
    _enregistrer->setObjectName(u"enregistrer"_s);
    boutons->addWidget(_annuler);
    boutons->addWidget(_enregistrer);
    racine->addLayout(boutons);
    connect(_annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(_enregistrer, &QPushButton::clicked, this, &DialogArret::_confirmer);
    // The figures scroll; the buttons stay in sight on a small window.
    const int haut = parent ? parent->window()->height() - 40 : 760;
    // The height is capped at the parent window's height minus 40 px, never below 360. The dialog
    // then opens at its content plus 140 px within that cap; e.g. a 500 px body in an 800 px
    // window opens at 640 px.
    setMaximumHeight(qMax(360, haut));
    resize(580, qMin(qMax(360, haut), corps->sizeHint().height() + 140));
}

// Builds one counting row: a label with the expected amount, a right-aligned amount field, and a
// gap label whose object name is derived from cle. The Champ is copied into the slot, so each
// field recomputes only its own row's gap.
QWidget *DialogArret::_champComptage(const QString &cle, const QString &libelle, double attendu) {
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto *texte = new QLabel;
    // The label is rich text, so both the label and the formatted amount are HTML-escaped; the
    // expected amount is drawn in the theme's muted ink.
    SuiviTheme::texte(texte, [=](const AppTheme &t) {
        return u"<b>%1</b><br>%2"_s.arg(
            libelle.toHtmlEscaped(),
            TexteRiche::encre(t, t.textMuted,
                              u"Systeme : "_s + Formatters::montant(attendu).toHtmlEscaped()));
    });
    auto *edit = new QLineEdit;
    edit->setObjectName(cle);
    edit->setPlaceholderText(u"0"_s);
    edit->setAlignment(Qt::AlignRight);
    edit->setInputMethodHints(Qt::ImhDigitsOnly);
    edit->setFixedWidth(150);
    MontantFormatter::attach(edit);
    auto *suffixe = new QLabel(u"F"_s);
    auto *ecartLabel = new QLabel;
    ecartLabel->setObjectName(u"ecart_"_s + cle);
    ecartLabel->setMinimumWidth(120);
    ecartLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->addWidget(texte, 1);
    l->addWidget(edit);
    l->addWidget(suffixe);
    l->addWidget(ecartLabel);
    const Champ champ{edit, ecartLabel, attendu};
    _champs.append(champ);
    connect(edit, &QLineEdit::textChanged, this, [this, champ] { majEcart(champ); });
    return w;
}

void DialogArret::majEcart(const Champ &c) {
    // An empty field shows no gap: nothing was counted yet.
    if (c.edit->text().isEmpty()) {
        c.ecart->clear();
        c.edit->setStyleSheet(QString());
        return;
    }
    // The gap is counted minus expected; e.g. 48 000 counted against 50 000 gives -2 000. Its
    // colour tints both the gap text and the field's border.
    const double e = MontantFormatter::parse(c.edit->text()) - c.attendu;
    const QString couleur = couleurEcart(e).name();
    c.ecart->setText(ecart(e));
    c.ecart->setStyleSheet(u"color: %1; font-weight: bold;"_s.arg(couleur));
    c.edit->setStyleSheet(u"QLineEdit { border: 1px solid %1; }"_s.arg(couleur));
}

double DialogArret::_cntEsp() const {
    // Row 0 is the cash row, as appended in the constructor.
    return MontantFormatter::parse(_champs.at(0).edit->text());
}
double DialogArret::_cntMob() const {
    return MontantFormatter::parse(_champs.at(1).edit->text());
}
double DialogArret::_cntCar() const {
    return MontantFormatter::parse(_champs.at(2).edit->text());
}
double DialogArret::_cntChq() const {
    return MontantFormatter::parse(_champs.at(3).edit->text());
}

void DialogArret::_confirmer() {
    // The busy check ignores a second click while a save runs. Cancel is disabled during the save
    // so the dialog cannot be closed mid-call.
    if (_enregistrer->isBusy())
        return;
    _enregistrer->setBusy(true, u"Enregistrement..."_s);
    _annuler->setEnabled(false);
    ArretSnapshot s;
    s.data = _data;
    s.especes = _cntEsp();
    s.mobile = _cntMob();
    s.carte = _cntCar();
    s.cheque = _cntChq();
    s.notes = _notes->toPlainText().trimmed();
    // The agent and time are taken here, not from the service's answer.
    s.agent = _auth.userNomComplet();
    s.date = QDateTime::currentDateTime();
    // The service receives the same counted values that go into the snapshot, but in the order
    // card, cheque, cash, mobile.
    const Resultat r = _service.fermerCaisseArret(_caisseId, _caisseNom, _data, s.carte, s.cheque,
                                                  s.especes, s.mobile, s.notes);
    // The buttons are restored before the result is checked, so a failed save leaves the dialog
    // usable with what was typed.
    _enregistrer->setBusy(false);
    _annuler->setEnabled(true);
    if (!r.success) {
        SnackBar::erreur(this, r.message.isEmpty() ? u"Erreur"_s : r.message);
        return;
    }
    // The snapshot is stored only after success, so snapshot() stays empty after a failed attempt.
    _snapshot = s;
    if (apresEnregistrement)
        apresEnregistrement();
    accept();
}
