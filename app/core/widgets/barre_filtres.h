#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <utility>

class DispositionBarre;
class QComboBox;
class QPushButton;

// The filter bar of the history screens: on the left the filters, each label kept with its
// control (period days, drop-downs, search field), on the right the actions. It wraps onto
// further lines on a narrow window, so nothing is cut or overlaps, and every control has
// one height.
class BarreFiltres : public QWidget {
    Q_OBJECT
public:
    explicit BarreFiltres(QWidget *parent = nullptr);

    // A day button ("dd/MM/yyyy" after a calendar icon, set by the screen) after `libelle`.
    QPushButton *ajouterDate(const QString &libelle, const QString &nom);
    // A drop-down of (label, key) entries after `libelle`.
    QComboBox *ajouterChoix(const QString &libelle, const QString &nom,
                            const QList<std::pair<QString, QString>> &entrees);
    // A filter of the left group, after `libelle` when there is one.
    void ajouterFiltre(QWidget *controle, const QString &libelle = QString());
    // An action button of the right group.
    QPushButton *ajouterBouton(const QString &icone, const QString &texte, const QString &nom);
    void ajouterAction(QWidget *controle);

private:
    DispositionBarre *_disposition = nullptr;
};
