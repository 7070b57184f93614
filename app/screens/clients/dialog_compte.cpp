/*
 * Builds and runs the form that creates or edits one account, for customers through ClientsService
 * or for partners through AffiniteService; the constructor that was called sets one of the two
 * service pointers and leaves the other null. construire lays out the widgets, then remplir copies
 * an edited account's values into them and keeps each one as loaded. When the dialog is first
 * shown, chargerEmballages reads the held quantities, and only after that can the confirm button
 * be used. sauvegarder asks saisie for the changes against the loaded values, hands them to the
 * chosen service, and closes the dialog only if the service accepts them.
 */
#include "dialog_compte.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/utils/lecture_nombre.h"
#include "core/widgets/snack_bar.h"
#include "screens/clients/comptes_table_model.h"
#include "services/base/resultat.h"
#include "services/comptes/affinite_service.h"
#include "services/comptes/clients_service.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Each field gets an object name so it can be found by name later; the packaging fields use "emb_"
// followed by their packaging id.
QLineEdit *champ(QWidget *parent, const QString &nom) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(nom);
    return e;
}

// Puts a small caption above the field inside a wrapper with no margins, so the grid can place
// caption and field as one cell.
QWidget *libelle(const QString &texte, QWidget *champ, QWidget *parent) {
    auto *w = new QWidget(parent);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    auto *t = new QLabel(texte, w);
    t->setStyleSheet(u"font-size: 9pt;"_s);
    l->addWidget(t);
    l->addWidget(champ);
    return w;
}

// The four price type keys the combo offers, in this order; their labels come from
// ComptesTableModel::labelType.
const QStringList kTypes{u"standard"_s, u"ps1"_s, u"ps2"_s, u"ps3"_s};

} // namespace

DialogCompte::DialogCompte(ClientsService &service, const QList<Emballage> &emballages,
                           const std::optional<Client> &client, QWidget *parent)
    : DialogCadre(parent), _clients(&service), _emballages(emballages) {
    // construire must run before remplir, because remplir writes into the fields that construire
    // creates. _id is still empty at this point, so the button starts as "Créer", and remplir
    // renames it for an edit.
    construire(client ? u"Modifier le client"_s : u"Nouveau client"_s, true);
    if (client) {
        _id = client->id;
        remplir(client->nomComplet(), client->telephone, client->adresse, client->solde,
                client->consigne);
        // findData looks up the stored key among the combo's item data, not among the visible
        // labels.
        int i = _type->findData(client->typeClient);
        if (i < 0) {
            // A type none of the four: kept unless the user picks one of them.
            _type->addItem(ComptesTableModel::labelType(client->typeClient), client->typeClient);
            i = _type->count() - 1;
        }
        _type->setCurrentIndex(i);
        // Keeping the loaded key means saisie sends no type_client when the combo still shows it.
        _typeCharge = client->typeClient;
    }
}

DialogCompte::DialogCompte(AffiniteService &service, const QList<Emballage> &emballages,
                           const std::optional<ClientAffinite> &compte, QWidget *parent)
    : DialogCadre(parent), _affinite(&service), _emballages(emballages) {
    // No type combo is built for a partner, so _type stays null and saisie never sends a
    // type_client.
    construire(compte ? u"Modifier le client"_s : u"Nouveau client affinité"_s, false);
    if (compte) {
        _id = compte->id;
        remplir(compte->nomComplet(), compte->telephone, compte->adresse, compte->solde,
                compte->consigne);
    }
}

void DialogCompte::construire(const QString &titre, bool avecType) {
    const AppTheme &theme = AppTheme::current();
    setWindowTitle(titre);
    setMinimumWidth(520);
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(DialogCadre::kMarges);
    racine->setSpacing(10);

    QHBoxLayout *tete = DialogCadre::enTete(titre, u"person"_s);
    auto *fermer =
        new QPushButton(MaterialIcons::icone(u"close"_s, theme.textMuted, 20), QString(), this);
    fermer->setObjectName(u"fermer"_s);
    fermer->setProperty("variant", "text");
    connect(fermer, &QPushButton::clicked, this, &QDialog::reject);
    tete->addWidget(fermer, 0, Qt::AlignTop);
    racine->addLayout(tete);

    _nom = champ(this, u"nom"_s);
    _telephone = champ(this, u"telephone"_s);
    _telephone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    _adresse = champ(this, u"adresse"_s);
    _solde = champ(this, u"solde"_s);
    _consigne = champ(this, u"consigne"_s);
    // The pattern only limits which characters can be typed, for example "-1 250,5". Turning the
    // text into a number is left to lire, which gives 0 for anything it cannot read.
    auto *montant = new QRegularExpressionValidator(QRegularExpression(u"-?[0-9 ,.]*"_s), this);
    _solde->setValidator(montant);
    _consigne->setValidator(montant);

    auto *grille = new QGridLayout;
    grille->setHorizontalSpacing(12);
    grille->addWidget(libelle(u"Client *"_s, _nom, this), 0, 0, 1, 2);
    grille->addWidget(libelle(u"Téléphone"_s, _telephone, this), 1, 0);
    grille->addWidget(libelle(u"Adresse / Secteur"_s, _adresse, this), 1, 1);
    grille->addWidget(libelle(u"Créance (FCFA)"_s, _solde, this), 2, 0);
    grille->addWidget(libelle(u"Consigné (FCFA)"_s, _consigne, this), 2, 1);
    if (avecType) {
        _type = new QComboBox(this);
        _type->setObjectName(u"type"_s);
        for (const QString &cle : kTypes)
            _type->addItem(ComptesTableModel::labelType(cle), cle);
        grille->addWidget(libelle(u"Type de client"_s, _type, this), 3, 0, 1, 2);
    }
    racine->addLayout(grille);

    if (!_emballages.isEmpty()) {
        auto *titreEmb = new QLabel(u"Emballages détenus"_s, this);
        titreEmb->setStyleSheet(u"font-weight: 600; margin-top: 6px;"_s);
        racine->addWidget(titreEmb);
        _progresEmb = new QProgressBar(this);
        // A range of 0 to 0 makes the bar a busy indicator with no percentage. It stays hidden
        // until showEvent starts a load.
        _progresEmb->setRange(0, 0);
        _progresEmb->setMaximumHeight(6);
        _progresEmb->setTextVisible(false);
        _progresEmb->hide();
        racine->addWidget(_progresEmb);
        _zoneEmb = new QWidget(this);
        auto *g = new QGridLayout(_zoneEmb);
        g->setContentsMargins(0, 0, 0, 0);
        auto *quantite =
            new QRegularExpressionValidator(QRegularExpression(u"[0-9.,\\-]*"_s), this);
        // Four fields to a row. Index i goes to row i / 4 and column i % 4, so with six
        // packagings, indexes 4 and 5 land on row 1, columns 0 and 1.
        for (int i = 0; i < _emballages.size(); ++i) {
            QLineEdit *e = champ(_zoneEmb, u"emb_%1"_s.arg(_emballages[i].id));
            e->setValidator(quantite);
            auto *suffixe = new QLabel(u"unité(s)"_s, e);
            suffixe->setStyleSheet(u"color: %1; font-size: 8pt;"_s.arg(theme.textMuted.name()));
            // The 52 px right text margin keeps typed digits from running under the "unité(s)"
            // label, which the inner layout places at the edit's right edge.
            e->setTextMargins(0, 0, 52, 0);
            // Four to a row share the form's width: their own wide hint would push the dialog
            // past a 900 px window.
            e->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            auto *l = new QHBoxLayout(e);
            l->setContentsMargins(0, 0, 6, 0);
            l->addStretch();
            l->addWidget(suffixe);
            g->addWidget(libelle(_emballages[i].nom, e, _zoneEmb), i / 4, i % 4);
            // The edits are keyed by packaging id. This is the map that chargerEmballages fills
            // and that saisie compares.
            _embCtrl.insert(_emballages[i].id, e);
        }
        racine->addWidget(_zoneEmb);
    }

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    auto *annuler = new QPushButton(u"Annuler"_s, this);
    annuler->setObjectName(u"annuler"_s);
    annuler->setProperty("variant", "text");
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    // For a new account _id is empty, so the button reads "Créer".
    _confirmer = new QPushButton(_id ? u"Enregistrer"_s : u"Créer"_s, this);
    _confirmer->setObjectName(u"confirmer"_s);
    _confirmer->setDefault(true);
    connect(_confirmer, &QPushButton::clicked, this, &DialogCompte::sauvegarder);
    boutons->addWidget(annuler);
    boutons->addWidget(_confirmer);
    racine->addLayout(boutons);
}

void DialogCompte::remplir(const QString &nom, const QString &telephone, const QString &adresse,
                           double solde, double consigne) {
    _nom->setText(nom);
    _telephone->setText(telephone);
    _adresse->setText(adresse);
    // These copies are the baseline that saisie compares against. The amounts are kept both as
    // numbers and as the exact text shown, because the check is made on the text.
    _nomCharge = nom;
    _telephoneCharge = telephone;
    _adresseCharge = adresse;
    _soldeCharge = solde;
    _consigneCharge = consigne;
    _texteSoldeCharge = texteMontant(solde);
    _texteConsigneCharge = texteMontant(consigne);
    _solde->setText(_texteSoldeCharge);
    _consigne->setText(_texteConsigneCharge);
    _confirmer->setText(u"Enregistrer"_s);
    // Until the holdings are in, a save would write empty fields over them.
    _confirmer->setEnabled(_emballages.isEmpty());
    // A new account never calls remplir, so _embCharges keeps its default of true and the button
    // stays enabled. An edit with packagings waits for chargerEmballages.
    _embCharges = _emballages.isEmpty();
}

void DialogCompte::showEvent(QShowEvent *event) {
    DialogCadre::showEvent(event);
    // Loads only for an edit whose holdings are not in yet and whose load is not already queued,
    // so showing the dialog again does not start a second load.
    if (_id && !_embCharges && !_chargementEmb) {
        _chargementEmb = true;
        if (_progresEmb)
            _progresEmb->show();
        QPointer<DialogCompte> garde(this);
        // A zero-delay timer lets the dialog appear before the read runs. The QPointer is checked
        // so that nothing runs on a dialog that has already been destroyed.
        QTimer::singleShot(0, this, [this, garde] {
            if (garde)
                chargerEmballages();
        });
    }
}

void DialogCompte::chargerEmballages() {
    // A new account has nothing stored, and holdings already read are not read again, so calling
    // this twice is harmless.
    if (!_id || _embCharges)
        return;
    _chargementEmb = true;
    const Reponse<QMap<int, double>> lu =
        _clients ? _clients->getClientEmballages(*_id) : _affinite->getClientEmballages(*_id);
    // After a failure _embCharges stays false and the confirm button stays disabled. Because
    // _chargementEmb is cleared, the next showEvent tries the load again.
    if (!lu) {
        // Holdings that could not be read are not shown as none: a save would blank them.
        _chargementEmb = false;
        if (_progresEmb)
            _progresEmb->hide();
        SnackBar::erreur(this, lu.message, 4000);
        return;
    }
    for (auto it = _embCtrl.begin(); it != _embCtrl.end(); ++it) {
        // value() gives 0 for a packaging the service did not return, and 0 is shown as an empty
        // field. Both the number and its text are kept so that saisie can tell an untouched field
        // from an edited one.
        _quantitesChargees.insert(it.key(), lu->value(it.key()));
        _textesEmbCharges.insert(it.key(), texteQuantite(lu->value(it.key())));
        it.value()->setText(_textesEmbCharges.value(it.key()));
    }
    _chargementEmb = false;
    _embCharges = true;
    if (_progresEmb)
        _progresEmb->hide();
    // If a save is already under way, the button stays disabled until sauvegarder re-enables it.
    _confirmer->setEnabled(!_enregistrement);
}

QString DialogCompte::texteMontant(double valeur) {
    // Rounds to a whole amount: 1250.6 shows as "1251", and 0 shows as an empty field rather than
    // "0".
    return valeur == 0 ? QString() : QString::number(std::round(valeur), 'f', 0);
}

QString DialogCompte::texteQuantite(double valeur) {
    if (valeur == 0)
        return QString();
    // A whole value prints without decimals, so 3.0 gives "3". Otherwise up to 15 significant
    // digits are used with a comma as the decimal mark, so 2.5 gives "2,5".
    if (valeur == std::trunc(valeur))
        return QString::number(valeur, 'f', 0);
    return QString::number(valeur, 'g', 15).replace(u'.', u',');
}

double DialogCompte::lire(const QString &texte) {
    return LectureNombre::lire(texte).value_or(0.0);
}

SaisieCompte DialogCompte::saisie() const {
    SaisieCompte s;
    // A field left as loaded is not sent: another workstation may have changed it since.
    const auto texte = [&](const QString &colonne, const QString &charge, const QString &tape) {
        // A new account sends every identity field with no previous value. An edit sends only the
        // fields whose text differs from the loaded one, each paired with its loaded value.
        if (!_id)
            s.identite.insert(colonne, {std::nullopt, tape});
        else if (tape != charge)
            s.identite.insert(colonne, {charge, tape});
    };
    texte(u"nom"_s, _nomCharge, _nom->text());
    texte(u"telephone"_s, _telephoneCharge, _telephone->text());
    texte(u"adresse"_s, _adresseCharge, _adresse->text());
    if (_type)
        texte(u"type_client"_s, _typeCharge, _type->currentData().toString());
    // An amount left as shown is not written either: the stored value may have decimals the
    // field rounds.
    const auto montant = [this](QLineEdit *e, const QString &charge,
                                double valeur) -> std::optional<MontantModifie> {
        // The check is on the text, not the number. A stored 1250.6 shows as "1251", so leaving it
        // alone sends nothing, while typing "1300" sends {1250.6, 1300}. For a new account the
        // previous value is 0.
        if (e->text() == charge)
            return std::nullopt;
        return MontantModifie{_id ? valeur : 0.0, lire(e->text())};
    };
    s.solde = montant(_solde, _texteSoldeCharge, _soldeCharge);
    s.consigne = montant(_consigne, _texteConsigneCharge, _consigneCharge);
    // The previous quantity comes from _quantitesChargees, which is 0 for a packaging that was
    // never loaded. A field cleared to empty is read by lire as 0.
    for (auto it = _embCtrl.cbegin(); it != _embCtrl.cend(); ++it)
        if (it.value()->text() != _textesEmbCharges.value(it.key()))
            s.emballages.insert(it.key(),
                                {_quantitesChargees.value(it.key()), lire(it.value()->text())});
    return s;
}

void DialogCompte::sauvegarder() {
    // The click is ignored, with no message, when the name is blank, when a save is already
    // running, or when the holdings have not loaded yet.
    if (_nom->text().trimmed().isEmpty() || _enregistrement || !_embCharges)
        return;
    _enregistrement = true;
    // Disabling the button first stops a second click from starting another save while the service
    // call runs.
    _confirmer->setEnabled(false);
    const SaisieCompte s = saisie();
    QString erreur;
    bool ok = false;
    // The two services return the same kind of result: the save worked when valeur holds a value,
    // and message carries the reason when it did not.
    if (_clients) {
        const auto r = _clients->saveClient(_id, s);
        ok = r.valeur.has_value();
        erreur = r.message;
    } else {
        const auto r = _affinite->saveClient(_id, s);
        ok = r.valeur.has_value();
        erreur = r.message;
    }
    _enregistrement = false;
    _confirmer->setEnabled(true);
    // Refused, nothing was written: the form stays open as typed.
    if (!ok) {
        // If the service gave no reason, a generic message is shown in its place.
        SnackBar::erreur(this, erreur.isEmpty() ? u"Erreur lors de l'enregistrement"_s : erreur,
                         4000);
        return;
    }
    accept();
}
