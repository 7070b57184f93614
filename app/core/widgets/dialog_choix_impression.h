#pragma once

#include "core/widgets/dialog_cadre.h"
#include <QString>

// The question that starts the printing of a list: "Annuler", "Aperçu" or "Imprimer", under
// a text saying what will be printed. A click outside does not close it.
class DialogChoixImpression : public DialogCadre {
    Q_OBJECT
public:
    // `annuler` names the button that prints nothing ("Ignorer" after a closing).
    explicit DialogChoixImpression(const QString &texte, QWidget *parent = nullptr,
                                   const QString &titre = QStringLiteral("Impression"),
                                   const QString &annuler = QStringLiteral("Annuler"));

    // "apercu", "imprimer", or empty when cancelled.
    static QString demander(QWidget *parent, const QString &texte,
                            const QString &titre = QStringLiteral("Impression"),
                            const QString &annuler = QStringLiteral("Annuler"));
    const QString &choix() const { return _choix; }

private:
    QString _choix;
};
