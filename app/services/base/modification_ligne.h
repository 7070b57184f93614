#pragma once

#include "models/base/row_reader.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class Connexion;

// The save of an edit form on one row that other workstations may change meanwhile: only the
// fields the user changed are written, each only while its stored value is still the one the
// form loaded, read under the row's lock in the caller's transaction. Otherwise nothing is
// written and the save is refused, so that a form never undoes another workstation's change.
// Table and column names are the caller's fixed names, never user input.
class ModificationLigne {
public:
    // Whether the stored row (none when there is no row) still holds the value loaded.
    using Inchange = std::function<bool(const Row *stocke)>;

    // `cle` maps the key columns to their values; `sujet` names the row in the messages ("Cette
    // caisse a changé sur un autre poste pendant la modification. …", "… n'existe plus.").
    ModificationLigne(const QString &table, const QVariantMap &cle, const QString &sujet);

    // A field the user changed: written as `valeur` once `inchange` holds for the stored row.
    ModificationLigne &champ(const QString &colonne, const QVariant &valeur, Inchange inchange);
    // A check of the stored row that writes nothing: a value the user saw and acts upon (a row
    // deleted as its list showed it) must still be the one loaded.
    ModificationLigne &condition(Inchange inchange);
    // A missing row is inserted with its key and the changed fields instead of refused.
    ModificationLigne &creerSiAbsente();
    // The key is the table's primary key, named in the read and the write: a write planned on
    // another index that holds one of its columns would lock the other rows that index lists.
    ModificationLigne &parClePrimaire();
    // The refusal says that the row changed since its list was loaded and that nothing was
    // deleted, for a deletion that checks its row with condition() before it deletes it.
    ModificationLigne &avantSuppression();
    ModificationLigne &messageConflit(const QString &message);
    ModificationLigne &messageAbsente(const QString &message);

    // Locks the row until the transaction ends, checks every changed field and condition
    // against it and writes the fields. Throws Refus, nothing written, when a field moved or the
    // row is gone (unless it may be created). Answers the row as stored afterwards.
    Row appliquer(Connexion &cx) const;

private:
    // The stored row under lock, checked; none when it is missing.
    std::optional<Row> verrouiller(Connexion &cx) const;
    void ecrire(Connexion &cx, bool existe) const;

    struct Champ {
        QString colonne;
        QVariant valeur;
        Inchange inchange;
    };
    QString _table;
    QVariantMap _cle;
    QString _sujet;
    QList<Inchange> _conditions;
    QString _conflit;
    QString _absente;
    bool _creer = false;
    QString _index;
    QList<Champ> _champs;
};
