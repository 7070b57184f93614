#pragma once

#include <QLineEdit>
#include <QWidget>
#include <optional>

class QLabel;

// A compact number field for table rows and forms: any text may be typed, the value is
// read when the form is saved, and an unreadable text is answered by a short message
// under the field.
class ChampNombre : public QWidget {
    Q_OBJECT
public:
    explicit ChampNombre(const QString &indication, QWidget *parent = nullptr);

    QLineEdit *edit() const { return _edit; }
    QString texte() const { return _edit->text(); }
    void setTexte(const QString &texte) { _edit->setText(texte); }
    // The typed value (empty is 0); none, with the message shown, when unreadable.
    std::optional<double> lire();
    QString erreur() const;
    // The reading of the product forms: blank is 0, unreadable is none.
    static std::optional<double> lireOuZero(const QString &texte);

signals:
    void texteModifie(const QString &texte);

private:
    void setErreur(const QString &message);

    QLineEdit *_edit;
    QLabel *_erreur;
};
