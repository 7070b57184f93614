#pragma once

#include <QPushButton>

// A rounded choice chip: tinted, with a dark-blue border and semi-bold text while chosen.
class ChoixIntervalle : public QPushButton {
    Q_OBJECT
public:
    ChoixIntervalle(const QString &label, bool selectionne, QWidget *parent = nullptr);
    bool selectionne() const { return _selectionne; }
    void setSelectionne(bool selectionne);

private:
    bool _selectionne;
};
