#pragma once

#include <QLineEdit>
#include <QWidget>

class QLabel;
class QAction;

// A labelled text field of the forms: leading icon, optional hidden text with an eye
// button, and the check message on a line kept for it under the field.
class ChampTexte : public QWidget {
    Q_OBJECT
public:
    ChampTexte(const QString &libelle, const QString &icone, QWidget *parent = nullptr);

    // Hidden text with a trailing eye button that shows or hides it.
    void setMotDePasse(bool motDePasse);
    bool texteVisible() const { return _visible; }
    void setTexteVisible(bool visible);

    void setPlaceholder(const QString &texte) { _edit->setPlaceholderText(texte); }
    QString texte() const { return _edit->text(); }
    void setTexte(const QString &texte) { _edit->setText(texte); }
    QLineEdit *edit() const { return _edit; }

    // Shows the check message under the field; an empty text clears it.
    void setErreur(const QString &message);
    QString erreur() const;

private:
    void majIconeOeil();

    QLabel *_libelle;
    QLineEdit *_edit;
    QLabel *_erreur;
    QAction *_oeil = nullptr;
    bool _visible = false;
};
