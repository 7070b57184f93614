#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// Small pieces the data page's tabs share.
namespace ElementsDonnees {
// Bold text, `plus` points larger.
QLabel *gras(const QString &texte, QWidget *parent, qreal plus = 0);
// Muted text that wraps.
QLabel *muet(const QString &texte, QWidget *parent);
// A button in the error colour: filled, or outlined.
QPushButton *boutonRouge(const QString &texte, bool plein, QWidget *parent);
// Gives an existing button the filled error colour.
void styleRouge(QPushButton *bouton);
// A folder as this system writes it, ending with its separator ("/home/…/backups/").
QString dossierAffiche(const QString &dossier);
} // namespace ElementsDonnees
