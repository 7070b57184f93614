#pragma once

#include "interactions_parametres.h"
#include "models/stock/emballage.h"
#include "services/base/resultat.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class QTabBar;
class QStackedWidget;
class QVBoxLayout;
class BadgeCompteur;

// The settings tab "Emballages": the returnable packaging types on one sub-tab and the
// pallets on the other, each created and edited in a dialog, deleted after a question;
// packaging can be marked deliverable to customers straight from its card.
class EmballagesTab : public QWidget {
    Q_OBJECT
public:
    EmballagesTab(const QList<Emballage> &emballages,
                  std::function<Resultat(const Emballage &, const Emballage &)> onSave,
                  std::function<Resultat(int)> onSupprimer, InteractionsParametres &interactions,
                  QWidget *parent = nullptr);

    // The page's current list; both lists are drawn again.
    void setEmballages(const QList<Emballage> &emballages);

    // `type` "emballage" or "palette"; no type: a new one.
    void _ouvrirFormulaire(const QString &type,
                           const std::optional<Emballage> &emballage = std::nullopt);
    void _confirmerSuppression(const Emballage &emballage);
    void _toggleLivrable(const Emballage &emballage);

    // The types of one kind, in list order.
    QList<Emballage> duType(const QString &type) const;
    QTabBar *sousOnglets() const { return _tabBar; }

private:
    void redessiner();
    void remplir(QVBoxLayout *liste, const QString &type);
    QWidget *carte(const Emballage &e);

    QList<Emballage> _emballages;
    std::function<Resultat(const Emballage &, const Emballage &)> _onSave;
    std::function<Resultat(int)> _onSupprimer;
    InteractionsParametres &_interactions;
    QTabBar *_tabBar = nullptr;
    QStackedWidget *_pile;
    BadgeCompteur *_badges[2];
    QVBoxLayout *_listes[2];
};
