#pragma once

#include "core/widgets/dialog_cadre.h"

#include <QDate>
#include <functional>
#include <optional>

class BusyButton;
class QLabel;
class QPushButton;
class QVBoxLayout;

// What the till's entry forms share: the frame's settings, the date button with its picker,
// and the "Annuler" / "Enregistrer" row.
class DialogSaisieCaisse : public DialogCadre {
    Q_OBJECT
public:
    QPushButton *enregistrer() const;
    void setDate(const QDate &d);

    // The date picker; replaceable so the form can be driven without it.
    std::function<std::optional<QDate>(const QDate &initial)> choisirDate;

protected:
    DialogSaisieCaisse(int largeur, QWidget *parent);

    // A field with its label above it and, when given, its check message under it.
    static QWidget *champ(const QString &libelle, QWidget *contenu, QLabel *erreur = nullptr);
    // The form's column, headed by `titre` and its icon.
    QVBoxLayout *construireRacine(const QString &titre, const QString &icone);
    void construireBoutonDate();
    // "Annuler" and "Enregistrer" at the right; the latter runs `sauvegarder`.
    void ajouterBoutons(QVBoxLayout *racine, const std::function<void()> &sauvegarder);

    QDate _date;
    bool _saving = false;
    QPushButton *_boutonDate = nullptr;
    QPushButton *_annuler = nullptr;
    BusyButton *_enregistrer = nullptr;
};
