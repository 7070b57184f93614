#pragma once

#include <QPushButton>
#include <functional>

class QBoxLayout;

// A rounded choice chip: tinted, with a dark-blue border and semi-bold text while chosen.
class ChoixIntervalle : public QPushButton {
    Q_OBJECT
public:
    ChoixIntervalle(const QString &label, bool selectionne, QWidget *parent = nullptr);
    bool selectionne() const { return _selectionne; }
    void setSelectionne(bool selectionne);

    // The backup intervals (key, label), in the order of the choice.
    static const QList<std::pair<QString, QString>> &intervalles();
    // One chip per interval, six to a row (readable at 900 px), added to `cible`: named
    // `prefixe` + key, carrying the key in the property "cle", the `courant` one chosen; a click
    // hands its key to `choisir`.
    static void grille(QBoxLayout *cible, const QString &courant, const QString &prefixe,
                       QWidget *parent, const std::function<void(const QString &)> &choisir);

private:
    bool _selectionne;
};
