#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

// What the cash-closing screens and dialogs draw alike: the figure colours, an amount line,
// a gap's text and colour, and the ENTREES / SORTIES summary.
namespace ElementsCaisse {
inline const QColor kVert{0x2E, 0x7D, 0x32};
inline const QColor kVertFonce{0x1B, 0x5E, 0x20};
inline const QColor kRouge{0xD3, 0x2F, 0x2F};
inline const QColor kTeal{0x00, 0x69, 0x5C};
inline const QColor kMobile{0x6A, 0x1B, 0x9A};
inline const QColor kCarte{0x15, 0x65, 0xC0};
inline const QColor kVirement{0x28, 0x35, 0x93};
inline const QColor kCheque{0x6D, 0x4C, 0x41};

// "+0 FCFA" for a gap of 0 or more, the minus sign of the number otherwise.
QString ecart(double valeur);
QColor couleurEcart(double valeur);

// The label at the left, the amount at the right; bolder with `gras`, in `couleur` when valid.
QWidget *ligneMontant(const QString &libelle, double montant, bool gras = false,
                      const QColor &couleur = QColor());

// The figures of a period as the closing shows them side by side.
struct Resume {
    double ventes = 0, versements = 0, consignation = 0, paiementEmballage = 0;
    double venteEmballage = 0, versCompte = 0;
    double consigneRendue = 0, avoirAffinite = 0, retours = 0, depenses = 0;
    QString libelleRetours;
    QString libelleDepenses;
    QString libellePmtEmballage;
};
// Two columns "ENTREES" and "SORTIES", each closed by its bold total.
QWidget *resume(const Resume &r);
} // namespace ElementsCaisse
