#pragma once

class QLabel;
class QString;
class QWidget;

// A read's failure said where what it would have offered stands (the packaging types of a
// form): its words, wrapped, in the theme's error colour.
namespace LibelleEchec {
QLabel *creer(const QString &texte, QWidget *parent = nullptr);
} // namespace LibelleEchec
