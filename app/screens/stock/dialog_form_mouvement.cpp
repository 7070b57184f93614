/*
 * Builds the dialog that takes one product out of stock and checks its input before handing it to
 * the save callback. The constructor lays out a warning header, a card with the product's name and
 * current stock, a quantity field with its message bubble, a two-line reason box and the
 * Annuler/Enregistrer buttons. Only Enregistrer leads to soumettre, which reads the quantity
 * through the shared number bounds and needs a quantity above 0 and a non-blank reason. It then
 * calls the callback while the button shows busy, accepting the dialog on true and showing an
 * error snack bar on false.
 */
#include "screens/stock/dialog_form_mouvement.h"

#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/bornes_nombre.h"
#include "core/widgets/bouton_plein.h"
#include "core/widgets/bulle_message.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/snack_bar.h"
#include "screens/stock/format_quantite.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// One orange serves twice: the header icon, inked through Contraste::encre for the current theme,
// and the tint of the save button.
const QColor orange(0xF3, 0x9C, 0x12);
}

DialogFormMouvement::DialogFormMouvement(const StockProduit &produit, Enregistrement onSave,
                                         const QString &titre, QWidget *parent)
    : DialogCadre(parent), _onSave(std::move(onSave)) {
    setWindowTitle(titre);
    setFixedWidth(340);
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(20, 20, 20, 16);
    racine->setSpacing(12);

    auto *entete = new QHBoxLayout;
    auto *icone = new QLabel;
    SuiviTheme::image(icone, [](const AppTheme &t) {
        return MaterialIcons::pixmap(QStringLiteral("warning"),
                                     Contraste::encre(t, orange, Contraste::kIcone), 24);
    });
    auto *libelle = DialogCadre::titre(titre);
    entete->addWidget(icone);
    entete->addWidget(libelle, 1);
    racine->addLayout(entete);

    auto *cadre = new QFrame;
    cadre->setProperty("card", true);
    auto *ligne = new QHBoxLayout(cadre);
    ligne->setContentsMargins(12, 10, 12, 10);
    auto *nom = new QLabel(produit.nom);
    QFont fn = nom->font();
    fn.setWeight(QFont::DemiBold);
    nom->setFont(fn);
    nom->setWordWrap(true);
    // Trimmed so an empty unit leaves no trailing space after the quantity.
    auto *stock = new QLabel(QStringLiteral("Stock : %1 %2")
                                 .arg(FormatQuantite::texte(produit.stockActuel), produit.unite)
                                 .trimmed());
    stock->setProperty("role", "muted");
    ligne->addWidget(nom, 1);
    ligne->addWidget(stock);
    racine->addWidget(cadre);

    QString indice = QStringLiteral("Quantité");
    if (!produit.unite.isEmpty())
        indice += QStringLiteral(" (%1)").arg(produit.unite);
    _qte = new QLineEdit;
    _qte->setObjectName(QStringLiteral("quantite"));
    // The placeholder carries the unit when there is one, e.g. "Quantité (kg) *"; the " *" marks
    // the field as required.
    _qte->setPlaceholderText(indice + QStringLiteral(" *"));
    _qte->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    _bulle = new BulleMessage(_qte);
    // Any edit replaces the bubble's text with an empty message, so a notice from the last submit
    // does not stay while the value is corrected.
    connect(_qte, &QLineEdit::textEdited, _bulle, [this] { _bulle->afficher(QString()); });
    racine->addWidget(_qte);

    _motif = new QPlainTextEdit;
    _motif->setObjectName(QStringLiteral("motif"));
    _motif->setPlaceholderText(QStringLiteral("Motif / raison *"));
    _motif->setTabChangesFocus(true);
    const int ligneH = QFontMetrics(_motif->font()).lineSpacing();
    // Two text lines plus 24 px of frame and padding, e.g. 2 × 17 + 24 = 58 px with a 17 px line
    // spacing.
    _motif->setFixedHeight(ligneH * 2 + 24);
    racine->addWidget(_motif);

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    auto *annuler = new QPushButton(QStringLiteral("Annuler"));
    annuler->setProperty("variant", "text");
    annuler->setAutoDefault(false);
    _enregistrer = new BusyButton(QStringLiteral("Enregistrer"));
    // Dark text on the light orange.
    BoutonPlein::teinter(_enregistrer, orange);
    // Neither button is auto-default, so Return in a field does not press one; saving needs a
    // click on Enregistrer.
    _enregistrer->setAutoDefault(false);
    boutons->addWidget(annuler);
    boutons->addWidget(_enregistrer);
    racine->addLayout(boutons);

    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(_enregistrer, &QPushButton::clicked, this, &DialogFormMouvement::soumettre);
}

void DialogFormMouvement::soumettre() {
    // A click while the button is still busy is ignored.
    if (_enregistrer->isBusy())
        return;
    const BornesNombre::Lecture lue = BornesNombre::quantite().lire(_qte->text());
    // What the journal's column cannot hold is said under the field; the rest, as before,
    // is left to the marks of the required fields.
    _bulle->afficher(lue.horsColonne() ? lue.erreur : QString());
    // A missing or unreadable quantity counts as 0 and so stops at the check below.
    const double quantite = lue.valeur.value_or(0.0);
    const QString motif = _motif->toPlainText().trimmed();
    // Nothing to say: the hints already mark both fields as required.
    if (quantite <= 0 || motif.isEmpty())
        return;
    _enregistrer->setBusy(true, QStringLiteral(""));
    // The callback runs synchronously; the button stays busy until it returns.
    const bool ok = _onSave(quantite, motif);
    _enregistrer->setBusy(false);
    // On false the dialog stays open with the typed quantity and reason, so the user can try
    // again.
    if (ok)
        accept();
    else
        SnackBar::erreur(this, QStringLiteral("Erreur"));
}
