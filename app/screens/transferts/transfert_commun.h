#pragma once

#include "core/utils/impression_pdf.h"
#include "models/transferts/transfert.h"

#include <QDate>
#include <QFrame>
#include <QString>
#include <functional>
#include <optional>

class ParametresService;
class QDialog;
class QLabel;

// The pieces every tab of the transfers page shares: the card that frames a tab, its title
// bar, the status badge of a note, the quantity format and the three ways a note reaches
// paper (the offer after saving, the preview, the direct print).

// A tab's card on the page background: centred, between `largeurMin` and `largeurMax`
// wide (scrolling sideways in a narrower window), filling the height inside a 24 px margin,
// or `hauteur` high centred both ways (less in a lower window, down to what its content
// needs).
class CarteTransfert : public QWidget {
    Q_OBJECT
public:
    CarteTransfert(QWidget *contenu, int largeurMin, int largeurMax,
                   std::optional<int> hauteur = std::nullopt, QWidget *parent = nullptr);

    QFrame *carte() const { return _carte; }

protected:
    bool eventFilter(QObject *cible, QEvent *event) override;

private:
    QFrame *_carte;
    int _largeurMin;
    std::optional<int> _hauteur;
};

// The tab's title strip: the title centred, a refresh button at the right.
QWidget *barreTitreTransfert(const QString &titre, std::function<void()> rafraichir);

// "Validé" in green or "Annulé" in red, on a light tint of the same colour.
QLabel *badgeStatutTransfert(bool annule);

// "Transfert de produits", "Réception d'emballages"…
QString _titreCourt(const Transfert &transfert);

// A day picked in a calendar from 1 January 2020 to today, opened on `courante`; none when
// the picker is dismissed.
std::optional<QDate> choisirJourTransfert(QWidget *parent, const QDate &courante);

// A progress indicator centred in its page, shown while a tab loads.
QWidget *pageChargementTransfert();

// Quantities on screen: French grouping, at most two decimals ("1 234,5", "12").
QString nfQTransfert(double quantite);

// What printing a note needs from the tab: the settings it is laid out with, and the way
// its dialogs run and printers are listed (replaced in tests).
struct ImpressionTransfert {
    ParametresService *parametres = nullptr;
    std::function<int(QDialog &)> executer;
    ListeurImprimantes imprimantes;
    // Hands a note's bytes to the printer; when empty, the default printer that
    // `imprimantes` lists takes them.
    std::function<void(QWidget *vue, const QByteArray &pdf, const QString &travail)> imprimer;

    // The real dialogs and the system's printers.
    static ImpressionTransfert systeme(ParametresService &parametres);
};

// After a note is saved: offers to print or preview it; runs the choice.
void proposerImpressionBon(QWidget *vue, const ImpressionTransfert &impression,
                           const Transfert &transfert);
// The note in a preview laid out in the shop's format (A5 or A4), printable and savable.
void apercuBonTransfert(QWidget *vue, const ImpressionTransfert &impression,
                        const Transfert &transfert);
// The note straight to the default printer, in the shop's format.
void imprimerBonTransfert(QWidget *vue, const ImpressionTransfert &impression,
                          const Transfert &transfert);
