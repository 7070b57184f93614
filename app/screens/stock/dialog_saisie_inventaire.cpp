/*
 * Builds the count entry dialog of an inventory around a SaisieInventaireModel table and saves one
 * line's count at a time. The count column uses a delegate whose line editor commits every change
 * to the model, so saisirLigne reads the text as typed. A click on a line's Saisir cell, or on a
 * button made by boutonSaisir, calls saisirLigne. It reads the text, shows an out-of-range message
 * under the cell, calls StockService::majLigneInventaire while the row is marked as saving, and on
 * success marks the row, copies it into the kept inventory and emits ligneSaisie.
 */
#include "screens/stock/dialog_saisie_inventaire.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/utils/bornes_nombre.h"
#include "core/widgets/bulle_message.h"
#include "core/widgets/snack_bar.h"
#include "screens/stock/saisie_inventaire_model.h"
#include "services/stock/stock_service.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The count cell drawn as a small field, edited with digits, points and commas only.
class DelegueCompte : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override {
        auto *e = new QLineEdit(parent);
        e->setAlignment(Qt::AlignCenter);
        e->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        e->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), e));
        e->setStyleSheet(QStringLiteral("padding: 2px 4px;"));
        // The line follows its cell as it is typed in, so a save never reads stale text.
        connect(e, &QLineEdit::textChanged, this,
                [this, e] { emit const_cast<DelegueCompte *>(this)->commitData(e); });
        return e;
    }
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &) const override {
        // The same 4 px inset as the frame drawn in paint, so the editor sits inside that frame.
        editor->setGeometry(option.rect.adjusted(4, 4, -4, -4));
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        QStyledItemDelegate::paint(p, option, index);
        const AppTheme &theme = AppTheme::current();
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(theme.border, 1));
        p->setBrush(Qt::NoBrush);
        // The half-pixel inset puts the 1 px antialiased border on pixel centres, so it is drawn
        // sharp instead of spread over two pixels.
        p->drawRoundedRect(
            QRectF(option.rect.adjusted(4, 4, -4, -4)).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p->restore();
    }
};

} // namespace

DialogSaisieInventaire::DialogSaisieInventaire(const StockInventaire &inventaire,
                                               StockService &service, QWidget *parent)
    : DialogCadre(parent), _inventaire(inventaire), _service(service) {
    setWindowTitle(QStringLiteral("Saisie inventaire"));
    resize(600, 640);
    const AppTheme &theme = AppTheme::current();
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(16, 12, 16, 12);
    racine->setSpacing(8);

    auto *entete = new QHBoxLayout;
    auto *titre = DialogCadre::titre(QStringLiteral("Saisie inventaire"));
    auto *fermer = new QToolButton;
    fermer->setIcon(MaterialIcons::icone(QStringLiteral("close"), theme.text));
    fermer->setToolTip(QStringLiteral("Fermer"));
    entete->addWidget(titre, 1);
    entete->addWidget(fermer);
    racine->addLayout(entete);

    // The model is built from the dialog's own copy of the lines, so the caller's inventory is not
    // touched.
    _modele = new SaisieInventaireModel(_inventaire.lignes, this);
    _table = new QTableView;
    _table->setModel(_modele);
    _table->setItemDelegateForColumn(SaisieInventaireModel::Compte, new DelegueCompte(_table));
    _table->verticalHeader()->hide();
    _table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _table->verticalHeader()->setDefaultSectionSize(40);
    _table->setShowGrid(false);
    _table->setSelectionMode(QAbstractItemView::SingleSelection);
    // With every edit trigger, a click or a keystroke on a count cell opens its editor at once.
    _table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    _table->setWordWrap(false);
    QHeaderView *h = _table->horizontalHeader();
    h->setSectionResizeMode(SaisieInventaireModel::Produit, QHeaderView::Stretch);
    h->setHighlightSections(false);
    _table->setColumnWidth(SaisieInventaireModel::StockSysteme, 90);
    _table->setColumnWidth(SaisieInventaireModel::Compte, 100);
    _table->setColumnWidth(SaisieInventaireModel::Saisir, 36);
    _table->setColumnWidth(SaisieInventaireModel::Ecart, 70);
    _table->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    racine->addWidget(_table, 1);

    auto *pied = new QHBoxLayout;
    pied->addStretch();
    auto *boutonFermer = new QPushButton(QStringLiteral("Fermer"));
    boutonFermer->setAutoDefault(false);
    pied->addWidget(boutonFermer);
    racine->addLayout(pied);

    // Clicks on the other columns do nothing here.
    connect(_table, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (i.column() == SaisieInventaireModel::Saisir)
            saisirLigne(i.row());
    });
    // Both close controls accept the dialog; counts typed but not saved are not written.
    connect(fermer, &QToolButton::clicked, this, &QDialog::accept);
    connect(boutonFermer, &QPushButton::clicked, this, &QDialog::accept);
}

QLineEdit *DialogSaisieInventaire::champ(int ligneId) {
    // rangee answers a negative row for an unknown line id, and then no widget is made.
    const int r = _modele->rangee(ligneId);
    if (r < 0)
        return nullptr;
    const QModelIndex i = _modele->index(r, SaisieInventaireModel::Compte);
    // The persistent editor makes the delegate's QLineEdit exist as the cell's index widget, which
    // is what is returned.
    _table->openPersistentEditor(i);
    return qobject_cast<QLineEdit *>(_table->indexWidget(i));
}

QToolButton *DialogSaisieInventaire::boutonSaisir(int ligneId) {
    const int r = _modele->rangee(ligneId);
    if (r < 0)
        return nullptr;
    const QModelIndex i = _modele->index(r, SaisieInventaireModel::Saisir);
    // An existing button is reused, so repeated calls give one button with one connection.
    if (auto *b = qobject_cast<QToolButton *>(_table->indexWidget(i)))
        return b;
    auto *b = new QToolButton;
    // The button takes its icon and tooltip from the model's roles, so it looks like the drawn
    // cell.
    b->setIcon(i.data(Qt::DecorationRole).value<QIcon>());
    b->setToolTip(i.data(Qt::ToolTipRole).toString());
    // The row is captured by value: the button saves the row it was made for.
    connect(b, &QToolButton::clicked, this, [this, r] { saisirLigne(r); });
    _table->setIndexWidget(i, b);
    return b;
}

void DialogSaisieInventaire::saisirLigne(int rangee) {
    // A row whose save is still running is skipped.
    if (_modele->isSaving(rangee))
        return;
    const BornesNombre::Lecture lue =
        BornesNombre::quantite().lire(_modele->texte(rangee), std::nullopt);
    // The bubble is made once per cell and cleared by the next edit; later errors reuse it.
    if (lue.horsColonne()) {
        // Said under the cell: the count's column cannot hold it.
        if (QLineEdit *cellule = champ(_modele->lignes()[rangee].id)) {
            auto *bulle = cellule->findChild<BulleMessage *>();
            if (!bulle) {
                bulle = new BulleMessage(cellule);
                connect(cellule, &QLineEdit::textEdited, bulle,
                        [bulle] { bulle->afficher(QString()); });
            }
            bulle->afficher(lue.erreur);
        }
        return;
    }
    const std::optional<double> compte = lue.valeur;
    // Without a value and without a range error, nothing is saved and nothing is shown.
    if (!compte)
        return;
    const int ligneId = _modele->lignes()[rangee].id;
    // Written synchronously: the line is locked only while its save runs.
    _modele->setSaving(rangee, true);
    const std::optional<double> reponse = _service.majLigneInventaire(ligneId, *compte);
    _modele->setSaving(rangee, false);
    if (!reponse) {
        // A count can be entered again safely: the last one stands.
        const QString &pourquoi = _service.dernierEchec().message;
        SnackBar::erreur(this, pourquoi.isEmpty() ? QStringLiteral("Erreur") : pourquoi);
        return;
    }
    // The model records the count together with the value the service answered.
    _modele->marquerCompte(rangee, *compte, *reponse);
    // The same row index is used in both lists, so inventaire() returns the saved count.
    _inventaire.lignes[rangee] = _modele->lignes()[rangee];
    emit ligneSaisie(ligneId, *compte);
}
