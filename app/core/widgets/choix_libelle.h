#pragma once

class QLabel;
class QString;
class QWidget;

// A small label over a choice (a list, a switch…), like the labels of the text fields, with
// an optional check message under it, hidden until it is given a text.
QWidget *choixLibelle(const QString &libelle, QWidget *choix, QWidget *parent,
                      QLabel *erreur = nullptr);
