#pragma once

#include "models/comptes/compte_emballage.h"
#include "models/comptes/compte_emballage_croise.h"

#include <QWidget>
#include <functional>

class ActionDocument;
class ParametresService;
class QGridLayout;
class QLabel;
class QVBoxLayout;

// The "Compte Emballage" tab: the returnable packaging counted per type in the shop, in
// the drinks in stock, with customers and with partners, the pallets and the plastic crate
// apart, and the two global figures. It runs no query; "Inventaire" opens the packaging
// inventory page through `onInventaire`, and the stock screen reloads afterwards.
class CompteEmballageTab : public QWidget {
    Q_OBJECT
public:
    CompteEmballageTab(ParametresService &parametres, std::function<void()> onRefresh,
                       std::function<void()> onInventaire, QWidget *parent = nullptr);

    // `echec`: the failure of its read, empty when it answered.
    void setCompte(const CompteEmballage &compte, const QString &echec);
    const CompteEmballageCroise &croise() const { return _croise; }
    void _imprimerListe();
    ActionDocument *document() const { return _document; }
    QWidget *table() const { return _table; }

private:
    void construire();
    void redessiner();

    ParametresService &_parametres;
    std::function<void()> _onRefresh;
    std::function<void()> _onInventaire;
    CompteEmballageCroise _croise;
    QString _echec;
    ActionDocument *_document;
    QWidget *_table = nullptr;
    QVBoxLayout *_contenu = nullptr;
};
