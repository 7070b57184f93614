#pragma once

#include "core/widgets/dialog_cadre.h"
#include <QString>

// A yes-or-no question: title, text, a "no" button and a "yes" button that may be shown in
// red for destructive actions. Closing it any other way answers no.
class DialogConfirmation : public DialogCadre {
    Q_OBJECT
public:
    enum class Ton { Normal, Danger, Succes };
    struct Question {
        QString titre;
        QString texte;
        QString non = QStringLiteral("Annuler");
        QString oui;
        Ton ton = Ton::Normal;
    };

    explicit DialogConfirmation(const Question &question, QWidget *parent = nullptr);

    // Shows the question modally over `parent` and answers the choice.
    static bool demander(QWidget *parent, const Question &question);
};
