#pragma once

#include "models/comptes/client_affinite.h"

#include <QDialog>
#include <QList>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QStandardItemModel;

// "Client affinité existant": picks a partner account by name or telephone.
class DialogRechercheClientAffinite : public QDialog {
    Q_OBJECT
public:
    // `echec`: the failure of the accounts' read, empty when it answered.
    DialogRechercheClientAffinite(const QList<ClientAffinite> &clients, const QString &echec,
                                  QWidget *parent = nullptr);

    // The accounts shown for a query (lower-cased, trimmed), in list order.
    static QList<ClientAffinite> filtrer(const QList<ClientAffinite> &clients,
                                         const QString &texte);
    const std::optional<ClientAffinite> &choisi() const { return _choisi; }
    QLineEdit *champ() const { return _champ; }
    QListView *liste() const { return _liste; }

private:
    void actualiser();

    QList<ClientAffinite> _clients;
    QString _echec;
    QList<ClientAffinite> _visibles;
    std::optional<ClientAffinite> _choisi;
    QLineEdit *_champ;
    QListView *_liste;
    QStandardItemModel *_model;
    QLabel *_aucun;
};
