/*
 * Builds the create-or-edit form for a supplier and turns its fields into a SaisieFournisseur. The
 * constructor lays out the identity and credit fields and one field per packaging type. When
 * editing, it fills them from the supplier and then snapshots the loaded texts in _creditCharge
 * and _embCharges. saisie() compares each field with that snapshot, so only changed packaging
 * counts and a changed credit are read back from the text. valider() refuses an empty name and
 * hands the result to onSave through executer().
 */
#include "screens/fournisseur/dialog_form_fournisseur.h"

#include "core/widgets/libelle_echec.h"
#include "screens/fournisseur/elements_fournisseur.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTextEdit>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Makes a named line edit. A non-empty filter becomes a regex validator owned by the field, so
// keystrokes outside the pattern are refused.
QLineEdit *champ(const QString &objet, const QString &filtre = QString()) {
    auto *e = new QLineEdit;
    e->setObjectName(objet);
    if (!filtre.isEmpty())
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(filtre), e));
    return e;
}

// Stacks a caption over a field in a container without margins, so the grid cells line up caption
// to caption.
QWidget *libelle(const QString &texte, QWidget *champ) {
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);
    v->addWidget(new QLabel(texte));
    v->addWidget(champ);
    return w;
}

// The packaging section's title, above its fields or the failure of their read.
QLabel *titreEmballages() {
    auto *titre = new QLabel(u"Emballages détenus"_s);
    titre->setStyleSheet(u"font-weight: bold; margin-top: 6px;"_s);
    return titre;
}

} // namespace

// The credit field's filter admits digits, points, commas and minus signs, which lireCredit later
// normalises. Packaging fields admit only digits and minus signs.
DialogFormFournisseur::DialogFormFournisseur(const std::optional<Fournisseur> &fournisseur,
                                             const QList<Emballage> &emballages,
                                             const QString &echecEmballages, Enregistrement onSave,
                                             QWidget *parent)
    : DialogAction(fournisseur ? u"Modifier le fournisseur"_s : u"Nouveau fournisseur"_s,
                   fournisseur ? u"edit"_s : u"add_business"_s, QColor(0x1A, 0x3A, 0x5C),
                   fournisseur ? u"Enregistrer"_s : u"Créer"_s, 560, parent),
      _fournisseur(fournisseur), _onSave(std::move(onSave)), _nom(champ(u"nom"_s)),
      _telephone(champ(u"telephone"_s)), _email(champ(u"email"_s)), _adresse(champ(u"adresse"_s)),
      _notes(new QTextEdit), _credit(champ(u"credit"_s, u"[0-9.,\\-]*"_s)) {
    _notes->setObjectName(u"notes"_s);
    _notes->setAcceptRichText(false);
    _notes->setFixedHeight(56);
    _telephone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    _email->setInputMethodHints(Qt::ImhEmailCharactersOnly);

    auto *grille = new QGridLayout;
    grille->setHorizontalSpacing(12);
    grille->setVerticalSpacing(8);
    grille->addWidget(libelle(u"Nom *"_s, _nom), 0, 0, 1, 2);
    grille->addWidget(libelle(u"Téléphone"_s, _telephone), 1, 0, 1, 2);
    grille->addWidget(libelle(u"Email"_s, _email), 2, 0);
    grille->addWidget(libelle(u"Adresse"_s, _adresse), 2, 1);
    grille->addWidget(libelle(u"Crédit (FCFA)"_s, _credit), 3, 0, Qt::AlignTop);
    grille->addWidget(libelle(u"Notes"_s, _notes), 3, 1);
    corps()->addLayout(grille);

    // Unread, the types get no field and none is handed: every balance stays as stored, and
    // the form says why they cannot be set.
    if (!echecEmballages.isEmpty()) {
        corps()->addWidget(titreEmballages());
        QLabel *echec = LibelleEchec::creer(u"Emballages non lus : "_s + echecEmballages);
        echec->setObjectName(u"emballagesIllisibles"_s);
        corps()->addWidget(echec);
    }
    // Every type gets a field; only deliverable packaging (no palettes) is shown, the
    // others keep what was loaded.
    QGridLayout *champsVisibles = nullptr;
    int n = 0;
    for (const Emballage &e : emballages) {
        QLineEdit *c = champ(u"emballage_%1"_s.arg(e.id), u"[0-9\\-]*"_s);
        // Hidden fields sit in no layout, so the dialog is made their parent here, which owns and
        // deletes them.
        c->setParent(this);
        _embCtrl.insert(e.id, c);
        if (!e.livrable || e.type == u"palette"_s) {
            c->hide();
            continue;
        }
        // The section title and its grid are created with the first visible field, so no empty
        // heading appears when every type is hidden.
        if (!champsVisibles) {
            corps()->addWidget(titreEmballages());
            champsVisibles = new QGridLayout;
            champsVisibles->setHorizontalSpacing(12);
            corps()->addLayout(champsVisibles);
        }
        auto *ligne = new QWidget;
        auto *h = new QHBoxLayout(ligne);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(c, 1);
        h->addWidget(new QLabel(u"unité(s)"_s));
        // Two columns: n=0 goes to cell (0,0), n=1 to (0,1), n=2 to (1,0).
        champsVisibles->addWidget(libelle(e.nom, ligne), n / 2, n % 2);
        ++n;
    }

    if (fournisseur) {
        _nom->setText(fournisseur->nom);
        _telephone->setText(fournisseur->telephone);
        _email->setText(fournisseur->email);
        _adresse->setText(fournisseur->adresse);
        _notes->setPlainText(fournisseur->notes);
        // The field shows the debt rounded to a whole unit, so 1234.56 gives "1235". A zero debt
        // leaves the field blank.
        if (fournisseur->soldeCredit != 0)
            _credit->setText(QString::number(std::llround(fournisseur->soldeCredit)));
        for (const FournisseurEmballage &fe : fournisseur->emballages) {
            // Units still held are those sent minus those returned: 10 sent and 4 returned shows
            // "6". A zero count, or a type with no field, gets no text.
            const int enCours = fe.qteEnvoyees - fe.qteRetournees;
            if (enCours != 0 && _embCtrl.contains(fe.emballageId))
                _embCtrl.value(fe.emballageId)->setText(QString::number(enCours));
        }
    }
    // The snapshot must come after the filling above, because saisie() treats a field equal to it
    // as untouched.
    _creditCharge = _credit->text();
    for (auto it = _embCtrl.cbegin(); it != _embCtrl.cend(); ++it)
        _embCharges.insert(it.key(), it.value()->text());
    _nom->setFocus();
}

// Example: " 1 234,5 " becomes "1234.5" and reads as 1234.5. An empty or unreadable text gives
// 0.0, and so does a non-finite value.
double DialogFormFournisseur::lireCredit(const QString &texte) {
    QString t = texte.trimmed();
    t.remove(QRegularExpression(u"\\s"_s));
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

SaisieFournisseur DialogFormFournisseur::saisie() const {
    SaisieFournisseur s;
    if (_fournisseur)
        s.id = _fournisseur->id;
    s.nom = _nom->text().trimmed();
    // The form has no contact field: an edit keeps the stored one.
    s.contact = _fournisseur ? _fournisseur->contact : QString();
    s.telephone = _telephone->text().trimmed();
    s.email = _email->text().trimmed();
    s.adresse = _adresse->text().trimmed();
    s.notes = _notes->toPlainText().trimmed();
    // As loaded: the service writes only the fields changed, while still as loaded.
    s.charge = _fournisseur;
    // The field shows the debt rounded: left as loaded, the stored cents stay.
    s.soldeCharge = _fournisseur ? _fournisseur->soldeCredit : 0.0;
    // The test groups as (unchanged and editing). An edited form whose credit field is untouched
    // keeps the stored value with its cents. A new form, or a changed field, is parsed, and an
    // untouched blank field on a new form gives 0.
    s.soldeSaisi = _credit->text() == _creditCharge && _fournisseur ? s.soldeCharge
                                                                    : lireCredit(_credit->text());
    // Only the types whose field was changed are handed: the others keep their balance,
    // and a field emptied sets that type's count to 0.
    for (auto it = _embCtrl.cbegin(); it != _embCtrl.cend(); ++it) {
        const QString texte = it.value()->text().trimmed();
        if (texte == _embCharges.value(it.key()).trimmed())
            continue;
        bool ok = false;
        // A changed field that does not read as a whole number, such as a blank or "-" alone,
        // counts as 0. Example: loaded "6" and typed "8" hands 8, with 6 as the loaded count.
        const int n = texte.toInt(&ok);
        s.emballages.insert(it.key(), ok ? n : 0);
        s.emballagesCharges.insert(it.key(), _embCharges.value(it.key()).trimmed().toInt());
    }
    return s;
}

void DialogFormFournisseur::valider() {
    const SaisieFournisseur s = saisie();
    // An empty name returns without a message and leaves the dialog open.
    if (s.nom.isEmpty())
        return;
    // Success is any id answered by onSave. An empty optional keeps the dialog open and shows the
    // failure reason.
    executer([&] { return _onSave(s).has_value(); },
             u"Erreur: impossible de créer le fournisseur"_s, 3000);
}
