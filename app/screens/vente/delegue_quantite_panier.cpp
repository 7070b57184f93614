#include "screens/vente/delegue_quantite_panier.h"

#include "core/widgets/largeur_champ.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <memory>

namespace {
// Room left between the field and the cell's edges.
constexpr int kMarge = 2;
} // namespace

QLineEdit *DelegueQuantitePanier::champ(QWidget *parent) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QStringLiteral("quantitePanier"));
    e->setAlignment(Qt::AlignCenter);
    e->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), e));
    QFont f = e->font();
    f.setBold(true);
    e->setFont(f);
    // A cell is narrow: the form fields' wide padding would push the digits out of sight.
    e->setStyleSheet(QStringLiteral("QLineEdit { padding: 2px 4px; }"));
    return e;
}

QWidget *DelegueQuantitePanier::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                             const QModelIndex &) const {
    return champ(parent);
}

void DelegueQuantitePanier::updateEditorGeometry(QWidget *editor,
                                                 const QStyleOptionViewItem &option,
                                                 const QModelIndex &) const {
    // Centred in the cell, at the field's own height rather than the row's.
    QRect r = option.rect.adjusted(kMarge, kMarge, -kMarge, -kMarge);
    const int h = std::min(r.height(), editor->sizeHint().height());
    r.setTop(option.rect.center().y() - h / 2);
    r.setHeight(h);
    editor->setGeometry(r);
}

int DelegueQuantitePanier::largeurRequise() {
    const std::unique_ptr<QLineEdit> sonde(champ(nullptr));
    return LargeurChamp::pour(sonde.get(), LargeurChamp::quantiteType()) + 2 * kMarge;
}
