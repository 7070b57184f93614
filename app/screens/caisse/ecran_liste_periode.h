#pragma once

#include "core/theme/material_icons.h"

#include <QDate>
#include <QWidget>
#include <functional>
#include <optional>

class ActionDocument;
class DispositionBarre;
class QLabel;
class QPushButton;
class QStackedWidget;
class TableListe;
struct ConfigCave;
struct DocumentImprimable;

// The frame the till's lists over a period share: the title band, the filter bar opened by
// the two date chips, a busy / empty / table page, the delete question and the printed list.
class EcranListePeriode : public QWidget {
    Q_OBJECT
public:
    // Reloads the rows with the filters as chosen.
    virtual void _charger() = 0;
    virtual void _imprimerListe() = 0;
    // The period fields: they change the filters and the printout at once, the rows at the
    // next reload.
    void setPeriode(const QDate &du, const QDate &au);

    TableListe *table() const { return _table; }
    QPushButton *boutonImprimer() const { return _imprimer; }
    ActionDocument *document() const { return _document; }

    // The date picker and the yes-or-no question; replaceable so the page can be driven
    // without them.
    std::function<std::optional<QDate>(const QDate &initial)> choisirDate;
    std::function<bool(const QString &texte)> confirmer;

protected:
    explicit EcranListePeriode(QWidget *parent);

    static QPushButton *bouton(const QString &texte, const QString &icone, const QString &nom,
                               MaterialIcons::Teinte teinte, bool contour);
    static QLabel *libelle(const QString &texte);

    // Stacks the band titled `titre`, the filters, the pages (`vide` when nothing is listed,
    // the load failure's text when the server could not be reached) and the footer, then
    // shows the period.
    void construire(const QString &titre, QWidget *filtres, const QString &vide, TableListe *table,
                    QWidget *pied);
    // The layout of a new bar named `nom`, opened by "Du" and "Au" with their chips.
    DispositionBarre *barreFiltres(const QString &nom);
    // "Imprimer liste" at the left of the bar.
    void ajouterImprimer(DispositionBarre *barre);
    // The page for the state: busy, nothing listed, or the table; `echec` is the failure of
    // the list's read, shown in place of its empty text (empty when it answered).
    void afficher(bool vide, const QString &echec);
    // What follows a change of period on the page.
    virtual void periodeChangee() = 0;
    void majPuces();
    // True when the user said yes and the page is still there.
    bool demanderSuppression(const QString &texte);
    // Previews or prints `doc`, named `prefixe` and the period; the question tells how many
    // `unite`(s) it lists.
    void imprimerPeriode(DocumentImprimable &doc, const ConfigCave &config, const QString &prefixe,
                         const QString &unite, qsizetype nombre);

    QDate _du;
    QDate _au;
    bool _loading = false;
    QPushButton *_puceDu = nullptr;
    QPushButton *_puceAu = nullptr;
    QPushButton *_imprimer = nullptr;
    QStackedWidget *_pile = nullptr;
    TableListe *_table = nullptr;
    ActionDocument *_document;

private:
    QString _vide;
    QLabel *_texteVide = nullptr;
};
