#pragma once

#include "core/utils/bornes_nombre.h"

#include <QLineEdit>
#include <QWidget>
#include <optional>

class BulleMessage;
class QLabel;

// A number field for a column of the database. Any text may be typed; it is read when the
// form is saved, against what the column holds (digits, decimals, sign): a refused value
// shows its French reason under the field and reads as none, so nothing is sent.
// A form field has its label above and a line kept for its message below, so that a
// message never moves the form; a compact field (a table cell) shows it in a bubble.
class ChampNombre : public QWidget {
    Q_OBJECT
public:
    // Compact: the indication inside the field, the message in a bubble.
    ChampNombre(const QString &indication, const BornesNombre &bornes, QWidget *parent = nullptr);
    // A form field under its label.
    static ChampNombre *avecLibelle(const QString &libelle, const BornesNombre &bornes,
                                    QWidget *parent = nullptr);

    QLineEdit *edit() const { return _edit; }
    QString texte() const { return _edit->text(); }
    void setTexte(const QString &texte) { _edit->setText(texte); }
    const BornesNombre &bornes() const { return _bornes; }

    // The typed value (blank is 0); none, with the reason shown, when it is refused.
    std::optional<double> lire();
    QString erreur() const { return _message; }
    void setErreur(const QString &message);

signals:
    void texteModifie(const QString &texte);

private:
    QLineEdit *_edit;
    BornesNombre _bornes;
    QLabel *_ligneMessage = nullptr;
    BulleMessage *_bulle = nullptr;
    QString _message;
};
