/*
 * Lists the banks as folding cards, each opened to show its accounts and an add button.
 * _chargerBanques reads banks and then accounts through OperationsBanques, keeps any failure
 * message, redraws and emits the bank count. Every successful save or delete calls it again, so
 * the view is rebuilt from a fresh read. Which banks are unfolded lives in _banquesOuvertes, which
 * reloads keep; only deleting a bank removes its id. Dialogs and confirmations go through
 * InteractionsParametres, and a QPointer is checked after each call that may run outside code
 * before the tab is touched again.
 */
#include "comptes_bancaires_tab.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/texte_saisi.h"
#include "core/widgets/champ_texte.h"
#include "core/widgets/elements_page.h"
#include "dialog_formulaire.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace E = ElementsPage;

namespace {

// Adds an s unless n is 1: 0 gives "0 banques", 1 gives "1 banque", 3 gives "3 banques".
QString pluriel(qsizetype n, const QString &mot) {
    return u"%1 %2%3"_s.arg(n).arg(mot, n == 1 ? QString() : u"s"_s);
}

// A header that folds or unfolds its bank when clicked.
class EnteteBanque : public QFrame {
public:
    // Set by carteBanque; left empty, a click does nothing.
    std::function<void()> clic;
    using QFrame::QFrame;

protected:
    // Any mouse button triggers it, as the event is not checked; the edit and delete buttons take
    // their own clicks, so only releases elsewhere on the header fold or unfold.
    void mouseReleaseEvent(QMouseEvent *) override {
        if (clic)
            clic();
    }
};

} // namespace

ComptesBancairesTab::ComptesBancairesTab(OperationsBanques operations,
                                         InteractionsParametres &interactions, QWidget *parent)
    : QWidget(parent), _op(std::move(operations)), _interactions(interactions),
      _entete(new QLabel(this)) {
    setObjectName(u"ComptesBancairesTab"_s);
    QVBoxLayout *colonne = E::installerPage(this, 640);
    colonne->setSpacing(10);

    auto *ligne = new QHBoxLayout;
    _entete->setObjectName(u"nombreBanques"_s);
    _entete->setStyleSheet(u"font-weight: 700; font-size: 11pt;"_s);
    auto *nouvelle = new QPushButton(
        MaterialIcons::icone(u"add"_s, AppTheme::current().onPrimary, 18), u"Nouvelle banque"_s);
    nouvelle->setObjectName(u"nouvelleBanque"_s);
    nouvelle->setAutoDefault(false);
    // Called with no bank, which opens the dialog for a new one.
    connect(nouvelle, &QPushButton::clicked, this, [this] { _showBanqueDialog(); });
    ligne->addWidget(_entete, 1);
    ligne->addWidget(nouvelle);
    colonne->addLayout(ligne);
    _liste = new QVBoxLayout;
    _liste->setSpacing(10);
    colonne->addLayout(_liste);
    colonne->addStretch(1);
    // The count emitted by this first load reaches no slot, since nothing can be connected before
    // construction ends.
    _chargerBanques();
}

// Filters the cached accounts, keeping their order.
QList<CompteBancaire> ComptesBancairesTab::comptesDe(int banqueId) const {
    QList<CompteBancaire> l;
    for (const CompteBancaire &c : _comptes)
        if (c.banqueId == banqueId)
            l.append(c);
    return l;
}

// Accounts are read only when banks answered, otherwise _comptes stays cleared; _echec ends as the
// message of the last read made, so an accounts failure replaces a bank success.
void ComptesBancairesTab::_chargerBanques() {
    const auto banques = _op.getBanques();
    _banques = banques.ouVide();
    _echec = banques.message;
    _comptes.clear();
    if (banques) {
        const auto comptes = _op.getComptesBancaires();
        _comptes = comptes.ouVide();
        _echec = comptes.message;
    }
    redessiner();
    // Emitted on every load, changed or not, and after the redraw.
    emit nombreBanquesChange(static_cast<int>(_banques.size()));
}

// remove returns false when the id was absent, and the id is then inserted, so one call toggles;
// the whole list is redrawn to rebuild that card.
void ComptesBancairesTab::basculer(int banqueId) {
    if (!_banquesOuvertes.remove(banqueId))
        _banquesOuvertes.insert(banqueId);
    redessiner();
}

void ComptesBancairesTab::redessiner() {
    E::vider(_liste);
    // The count is set before the failure check and then cleared if the read failed.
    _entete->setText(pluriel(_banques.size(), u"banque"_s));
    if (!_echec.isEmpty()) {
        // Banks that could not be read are not "none": creating them would duplicate them.
        _entete->clear();
        _liste->addWidget(E::messageVide(_echec, this));
        return;
    }
    // An empty list, read with no failure, gets a card with a hint towards "Nouvelle banque".
    if (_banques.isEmpty()) {
        auto *vide = new QFrame(this);
        vide->setObjectName(u"aucuneBanque"_s);
        vide->setProperty("card", true);
        auto *l = new QVBoxLayout(vide);
        l->setContentsMargins(24, 32, 24, 32);
        l->addWidget(E::icone(u"account_balance"_s, &AppTheme::textMuted, 48, vide), 0,
                     Qt::AlignHCenter);
        auto *titre = new QLabel(u"Aucune banque configurée"_s, vide);
        titre->setStyleSheet(u"font-weight: 700; font-size: 11pt;"_s);
        auto *aide = new QLabel(u"Cliquez sur \"Nouvelle banque\" pour commencer."_s, vide);
        aide->setProperty("role", "muted");
        l->addWidget(titre, 0, Qt::AlignHCenter);
        l->addWidget(aide, 0, Qt::AlignHCenter);
        _liste->addWidget(vide);
        return;
    }
    for (const Banque &b : std::as_const(_banques))
        _liste->addWidget(carteBanque(b));
}

QWidget *ComptesBancairesTab::carteBanque(const Banque &banque) {
    const AppTheme &t = AppTheme::current();
    // A folded card builds no account rows at all, only its header with the expand_more arrow.
    const bool ouverte = _banquesOuvertes.contains(banque.id);
    const QList<CompteBancaire> comptes = comptesDe(banque.id);
    QFrame *carte = E::carte(u"banque_%1"_s.arg(banque.id), false, this);
    auto *col = new QVBoxLayout(carte);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto *entete = new EnteteBanque(carte);
    entete->setObjectName(u"entete"_s);
    entete->setCursor(Qt::PointingHandCursor);
    // Captures the id, so the toggle still targets the right bank after a reload.
    entete->clic = [this, id = banque.id] { basculer(id); };
    auto *ligne = new QHBoxLayout(entete);
    ligne->setContentsMargins(14, 10, 8, 10);
    ligne->setSpacing(10);
    ligne->addWidget(E::icone(
        u"account_balance"_s,
        [](const AppTheme &th) { return th.primary.lighter(th.isDark ? 150 : 100); }, 22, entete));
    auto *nom = new QLabel(banque.nom, entete);
    nom->setStyleSheet(u"font-weight: 700;"_s);
    ligne->addWidget(nom, 1);
    auto *nb =
        E::etiquette(pluriel(comptes.size(), u"compte"_s), t.primary.lighter(130), false, entete);
    nb->setObjectName(u"nombreComptes"_s);
    ligne->addWidget(nb);
    auto *modifier = E::boutonIcone(u"edit"_s, t.textMuted, u"Modifier"_s, u"modifier"_s, entete);
    auto *supprimer = E::boutonIcone(u"delete"_s, t.error, u"Supprimer"_s, u"supprimer"_s, entete);
    // The bank is captured by value, so the dialog is prefilled with the data of the last drawing,
    // which every successful save refreshes.
    connect(modifier, &QToolButton::clicked, this, [this, banque] { _showBanqueDialog(banque); });
    connect(supprimer, &QToolButton::clicked, this, [this, banque] { _supprimerBanque(banque); });
    ligne->addWidget(modifier);
    ligne->addWidget(supprimer);
    ligne->addWidget(
        E::icone(ouverte ? u"expand_less"_s : u"expand_more"_s, &AppTheme::textMuted, 22, entete));
    col->addWidget(entete);
    if (!ouverte)
        return carte;

    auto *corps = new QWidget(carte);
    auto *lc = new QVBoxLayout(corps);
    lc->setContentsMargins(14, 0, 14, 12);
    lc->setSpacing(6);
    // An empty bank shows a note, and the add button below still follows it.
    if (comptes.isEmpty()) {
        auto *aucun = new QLabel(u"Aucun compte — ajoutez-en un ci-dessous."_s, corps);
        aucun->setProperty("role", "muted");
        aucun->setStyleSheet(u"font-style: italic;"_s);
        lc->addWidget(aucun);
    }
    for (const CompteBancaire &c : comptes)
        lc->addWidget(ligneCompte(c));
    auto *ajouter = new QPushButton(u"Ajouter un compte"_s, corps);
    ajouter->setObjectName(u"ajouterCompte"_s);
    ajouter->setProperty("variant", "outlined");
    ajouter->setAutoDefault(false);
    SuiviTheme::icone(ajouter, [=](const AppTheme &t) {
        return MaterialIcons::icone(u"add"_s, t.isDark ? t.primary.lighter(130) : t.primary);
    });
    connect(ajouter, &QPushButton::clicked, this,
            [this, id = banque.id] { _showCompteDialog(id); });
    lc->addWidget(ajouter, 0, Qt::AlignLeft);
    col->addWidget(corps);
    return carte;
}

QWidget *ComptesBancairesTab::ligneCompte(const CompteBancaire &compte) {
    const AppTheme &t = AppTheme::current();
    auto *ligne = new QFrame(this);
    // The per-account object name lets the selector border only this frame; a bare QFrame selector
    // would also frame the labels inside, QLabel being a QFrame.
    ligne->setObjectName(u"compte_%1"_s.arg(compte.id));
    SuiviTheme::feuille(ligne, [=](const AppTheme &t) {
        return u"QFrame#compte_%1 { border: 1px solid %2; border-radius: 8px; }"_s.arg(
            QString::number(compte.id), t.border.name());
    });
    auto *l = new QHBoxLayout(ligne);
    l->setContentsMargins(10, 6, 4, 6);
    l->addWidget(E::icone(u"credit_card"_s, &AppTheme::textMuted, 20, ligne));
    auto *textes = new QVBoxLayout;
    textes->setSpacing(0);
    auto *intitule = new QLabel(compte.intitule, ligne);
    intitule->setStyleSheet(u"font-weight: 700;"_s);
    textes->addWidget(intitule);
    // The number line, in a fixed-width font, appears only when a number is set.
    if (!compte.numeroCompte.isEmpty()) {
        auto *numero = new QLabel(compte.numeroCompte, ligne);
        numero->setObjectName(u"numero"_s);
        numero->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        numero->setProperty("role", "muted");
        textes->addWidget(numero);
    }
    l->addLayout(textes, 1);
    auto *modifier = E::boutonIcone(u"edit"_s, t.textMuted, u"Modifier"_s, u"modifier"_s, ligne);
    auto *supprimer = E::boutonIcone(u"delete"_s, t.error, u"Supprimer"_s, u"supprimer"_s, ligne);
    connect(modifier, &QToolButton::clicked, this,
            [this, compte] { _showCompteDialog(compte.banqueId, compte); });
    connect(supprimer, &QToolButton::clicked, this, [this, compte] { _supprimerCompte(compte); });
    l->addWidget(modifier);
    l->addWidget(supprimer);
    return ligne;
}

void ComptesBancairesTab::message(bool succes, const QString &texte) {
    E::message(this, succes, texte);
}

// One dialog for both cases: a bank given means an edit, and the title and button label follow.
void ComptesBancairesTab::_showBanqueDialog(const std::optional<Banque> &banque) {
    DialogFormulaire d(banque ? u"Modifier la banque"_s : u"Nouvelle banque"_s, 428,
                       banque ? u"Enregistrer"_s : u"Créer"_s, this);
    ChampTexte *nom =
        d.ajouterChamp(u"Nom de la banque / institution *"_s, QString(), u"Champ requis"_s, 150);
    if (banque)
        nom->setTexte(banque->nom);
    QPointer<ComptesBancairesTab> moi(this);
    if (_interactions.executer(d) != QDialog::Accepted || !moi)
        return;
    // An edit keeps the active flag as loaded; a new bank is active.
    const Banque charge = banque.value_or(Banque{0, QString(), true});
    // The saver gets both the loaded bank and the edited one; a new bank goes out with id 0.
    const Banque b{charge.id, texteSaisi(nom->texte(), charge.nom), charge.actif};
    const Resultat r = _op.onSauvegarderBanque(charge, b);
    if (!moi)
        return;
    // On failure nothing is reloaded, and the lists stay as they were.
    if (r.success)
        _chargerBanques();
    message(r.success, r.success ? (banque ? u"Banque modifiée"_s : u"Banque créée"_s)
                                 : E::echec(r, u"Erreur lors de l'enregistrement"_s));
}

// For an edit, value_or returns the account itself, so its own banqueId wins over the argument;
// the argument is used only for a new account.
void ComptesBancairesTab::_showCompteDialog(int banqueId,
                                            const std::optional<CompteBancaire> &compte) {
    DialogFormulaire d(compte ? u"Modifier le compte"_s : u"Nouveau compte bancaire"_s, 400,
                       compte ? u"Enregistrer"_s : u"Créer"_s, this);
    ChampTexte *intitule =
        d.ajouterChamp(u"Intitulé du compte *"_s, u"ex : Compte Courant, Compte Épargne…"_s,
                       u"Champ requis"_s, 150);
    ChampTexte *numero =
        d.ajouterChamp(u"Numéro de compte"_s, u"ex : BF123456789"_s, QString(), 100);
    if (compte) {
        intitule->setTexte(compte->intitule);
        numero->setTexte(compte->numeroCompte);
    }
    QPointer<ComptesBancairesTab> moi(this);
    if (_interactions.executer(d) != QDialog::Accepted || !moi)
        return;
    // An edit keeps the active flag as loaded; a new account is active.
    const CompteBancaire charge = compte.value_or(CompteBancaire{0, banqueId, {}, {}, true});
    const CompteBancaire c{charge.id, charge.banqueId,
                           texteSaisi(intitule->texte(), charge.intitule),
                           texteSaisi(numero->texte(), charge.numeroCompte), charge.actif};
    const Resultat r = _op.onSauvegarderCompte(charge, c);
    if (!moi)
        return;
    if (r.success)
        _chargerBanques();
    message(r.success, r.success ? (compte ? u"Compte modifié"_s : u"Compte créé"_s)
                                 : E::echec(r, u"Erreur lors de l'enregistrement"_s));
}

void ComptesBancairesTab::_supprimerBanque(const Banque &banque) {
    // Counts from the cached accounts, so the warning matches what is on screen.
    const qsizetype n = comptesDe(banque.id).size();
    DialogConfirmation::Question q;
    q.titre = u"Supprimer la banque ?"_s;
    // With n=2 the text reads "Cette banque a 2 compte(s) associé(s)…", then the irreversibility
    // line.
    q.texte = n == 0 ? u"Cette action est irréversible."_s
                     : u"Cette banque a %1 compte(s) associé(s) qui seront aussi supprimés.\n\n"
                       "Cette action est irréversible."_s.arg(n);
    q.oui = u"Supprimer"_s;
    q.ton = DialogConfirmation::Ton::Danger;
    QPointer<ComptesBancairesTab> moi(this);
    // Stops when the user declines or when the tab was deleted while the question was open.
    if (!_interactions.confirmer(q) || !moi)
        return;
    const Resultat r = _op.onSupprimerBanque(banque.id);
    if (!moi)
        return;
    if (r.success) {
        // The id is dropped from the unfolded set before the reload, so only existing banks stay
        // in it.
        _banquesOuvertes.remove(banque.id);
        _chargerBanques();
    }
    message(r.success,
            r.success ? u"Banque supprimée"_s : E::echec(r, u"Erreur lors de la suppression"_s));
}

void ComptesBancairesTab::_supprimerCompte(const CompteBancaire &compte) {
    DialogConfirmation::Question q;
    q.titre = u"Supprimer ce compte ?"_s;
    // For example "Compte Courant — BF123" and then the warning; with no number, only the title
    // line.
    q.texte = compte.intitule +
              (compte.numeroCompte.isEmpty() ? QString() : u" — "_s + compte.numeroCompte) +
              u"\n\nCette action est irréversible."_s;
    q.oui = u"Supprimer"_s;
    q.ton = DialogConfirmation::Ton::Danger;
    QPointer<ComptesBancairesTab> moi(this);
    if (!_interactions.confirmer(q) || !moi)
        return;
    const Resultat r = _op.onSupprimerCompte(compte.id);
    if (!moi)
        return;
    // Only a success reloads; a failure leaves the list unchanged and shows the error.
    if (r.success)
        _chargerBanques();
    message(r.success,
            r.success ? u"Compte supprimé"_s : E::echec(r, u"Erreur lors de la suppression"_s));
}
