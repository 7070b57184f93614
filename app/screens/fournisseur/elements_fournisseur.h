#pragma once

#include "core/theme/app_theme.h"

#include <QColor>
#include <QString>

#include "models/fournisseurs/fournisseur.h"
#include "models/fournisseurs/fournisseur_emballage.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

class QComboBox;
class QDialog;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QWidget;

// The small display parts the supplier screens share, and the colours that carry meaning
// there: red for what the depot owes, green for what is settled or paid, deep orange for
// packaging still out.
namespace ElementsFournisseur {

inline const QColor kRouge{0xE5, 0x39, 0x35};
inline const QColor kVert{0x2E, 0x7D, 0x32};
inline const QColor kOrangeProfond{0xE6, 0x4A, 0x19};

// A balance above 0 is owed (red); any other is settled (green).
QColor couleurSolde(double solde);
// Text in small bold letters of `couleur` on a rounded tint of it.
QLabel *pastille(const QString &texte, const CouleurTheme &couleur);
// A round badge with the first character of the name in capitals ("?" for no name).
QLabel *avatar(const QString &nom, const CouleurTheme &couleur, int diametre);
// An icon and a bold title in `couleur`.
QWidget *enteteSection(const QString &titre, const QString &icone, const CouleurTheme &couleur);
// A small icon followed by the text.
QWidget *puceInfo(const QString &icone, const QString &texte, const CouleurTheme &couleur);

// The title line of a read-only dialog: its icon, the bold title and a close button.
QHBoxLayout *titreDialogue(QDialog *dialogue, const QString &icone, const QString &titre);

// A table of packaging balances under the four `titres` (name, received, returned, still
// out), one line per row with a thin rule between them: returned counts in green, the
// count still out in bold in the colour `couleurEnCours` gives it.
QGridLayout *tableEmballages(const QList<FournisseurEmballage> &emballages,
                             const QStringList &titres,
                             const std::function<QColor(int enCours)> &couleurEnCours);

// Fills a supplier filter, its signals held: `tous` first, then `fournisseurs`, showing
// `choisi`. Answers whether `choisi` is listed; when it is not, `tous` is shown.
bool listerFournisseurs(QComboBox *choix, const QString &tous,
                        const QList<Fournisseur> &fournisseurs, std::optional<int> choisi);

// The text shown for a failed action: its service's reason when it has one (a refusal),
// else the screen's own message.
QString messageEchec(const std::function<QString()> &raison, const QString &parDefaut);

} // namespace ElementsFournisseur
