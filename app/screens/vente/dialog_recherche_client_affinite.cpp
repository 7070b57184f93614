/*
 * Lets the user pick an existing affinity customer by typing part of a name or phone number. Each
 * keystroke runs the static filtrer over the full list given at construction. actualiser rebuilds
 * the list model from that result, and the empty-result message takes the list's place. Clicking
 * or activating a row stores that customer in _choisi and accepts the dialog; Annuler rejects it.
 */
#include "screens/vente/dialog_recherche_client_affinite.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/utils/formatters.h"
#include "core/utils/lecture.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

DialogRechercheClientAffinite::DialogRechercheClientAffinite(const QList<ClientAffinite> &clients,
                                                             const QString &echec, QWidget *parent)
    : QDialog(parent), _clients(clients), _echec(echec) {
    setWindowTitle(QStringLiteral("Client affinité existant"));
    auto *v = new QVBoxLayout(this);
    auto *titre = new QLabel(QStringLiteral("Client affinité existant"));
    titre->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    auto *h = new QHBoxLayout;
    auto *ic = new QLabel;
    ic->setPixmap(MaterialIcons::icone(QStringLiteral("person_search"), AppTheme::current().primary)
                      .pixmap(22, 22));
    h->addWidget(ic);
    h->addWidget(titre, 1);
    v->addLayout(h);
    _champ = new QLineEdit;
    _champ->setPlaceholderText(QStringLiteral("Rechercher par nom ou téléphone..."));
    _champ->addAction(MaterialIcons::icone(QStringLiteral("search"), AppTheme::current().textMuted),
                      QLineEdit::LeadingPosition);
    v->addWidget(_champ);
    _liste = new QListView;
    _model = new QStandardItemModel(_liste);
    _liste->setModel(_model);
    _liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _liste->setUniformItemSizes(true);
    v->addWidget(_liste, 1);
    _aucun = new QLabel;
    _aucun->setAlignment(Qt::AlignCenter);
    _aucun->setProperty("role", "muted");
    // This label and the list share the stretch; actualiser shows exactly one of them.
    v->addWidget(_aucun, 1);
    auto *annuler = new QPushButton(QStringLiteral("Annuler"));
    annuler->setProperty("variant", "text");
    v->addWidget(annuler, 0, Qt::AlignRight);
    setFixedSize(420, 520);
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(_champ, &QLineEdit::textChanged, this, &DialogRechercheClientAffinite::actualiser);
    // _visibles is rebuilt together with the model, so a row number maps straight to its customer;
    // the bound check skips any index beyond it.
    const auto choisir = [this](const QModelIndex &i) {
        if (i.row() < _visibles.size()) {
            _choisi = _visibles.at(i.row());
            accept();
        }
    };
    // Both signals are wired so that a single click, and the platform's activation key or double
    // click, each choose the row.
    connect(_liste, &QListView::clicked, this, choisir);
    connect(_liste, &QListView::activated, this, choisir);
    // Filling once with empty text lists every customer before anything is typed.
    actualiser();
    _champ->setFocus();
}

QList<ClientAffinite> DialogRechercheClientAffinite::filtrer(const QList<ClientAffinite> &clients,
                                                             const QString &texte) {
    const QString q = texte.trimmed().toLower();
    if (q.isEmpty())
        return clients;
    QList<ClientAffinite> r;
    for (const ClientAffinite &c : clients)
        if (c.nom.toLower().contains(q) || c.telephone.contains(q))
            r.append(c);
    return r;
}

void DialogRechercheClientAffinite::actualiser() {
    const AppTheme &t = AppTheme::current();
    _visibles = filtrer(_clients, _champ->text());
    _model->clear();
    for (const ClientAffinite &c : std::as_const(_visibles)) {
        QString solde;
        // A balance of -1500 is shown as "- " followed by the formatted 1500 in the accent colour,
        // a positive balance as "+ " in the error colour, and zero with no amount at all.
        if (c.solde < 0)
            solde = "   - " + Formatters::montant(-c.solde);
        else if (c.solde > 0)
            solde = "   + " + Formatters::montant(c.solde);
        // Each row carries two lines: the name with its balance, then the phone number.
        auto *item = new QStandardItem(c.nom + solde + "\n" + c.telephone);
        if (c.solde != 0)
            item->setForeground(c.solde < 0 ? t.accent : t.error);
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
        _model->appendRow(item);
    }
    _liste->setVisible(!_visibles.isEmpty());
    _aucun->setVisible(_visibles.isEmpty());
    _aucun->setText(Lecture::vide(_echec, QStringLiteral("Aucun résultat")));
}
