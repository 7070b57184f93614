#pragma once

#include "services/base/modification_ligne.h"

#include <memory>
#include <optional>

// ModificationLigne for a record read from its row by T::fromJson: a field is named by its
// column and member, counts as changed when the form's value differs from the loaded one, and
// is still the loaded one when the stored row, read as the form reads it, holds that value.
// A stored row that already holds the form's value takes it again: nothing is undone then
// (a save tried again after its first part was stored, or the same change made elsewhere).
// The same pieces check a row that is deleted as its list loaded it (inchange()).
template <typename T> class ModificationFiche {
public:
    ModificationFiche(const QString &table, int id, const QString &sujet, const T &chargee,
                      const T &saisie)
        : _ligne(table, {{QStringLiteral("id"), id}}, sujet), _chargee(chargee), _saisie(saisie) {}

    template <typename V> ModificationFiche &champ(const QString &colonne, V T::*membre) {
        return champ(colonne, membre, [](const V &v) { return valeurSql(v); });
    }

    // `versSql` gives the value to store for the member's value.
    template <typename V, typename F>
    ModificationFiche &champ(const QString &colonne, V T::*membre, F versSql) {
        if (_chargee.*membre == _saisie.*membre)
            return *this;
        _ligne.champ(colonne, versSql(_saisie.*membre),
                     [charge = _chargee.*membre, voulu = _saisie.*membre, membre,
                      absente = _absente](const Row *stocke) {
                         if (!stocke)
                             return absente && (*absente).*membre == charge;
                         const V stockee = T::fromJson(*stocke).*membre;
                         return stockee == charge || stockee == voulu;
                     });
        return *this;
    }

    // A field the user saw but does not write (a row deleted as its list loaded it): the stored
    // row, read as the form reads it, must still hold the loaded value.
    template <typename V> ModificationFiche &inchange(V T::*membre) {
        _ligne.condition([charge = _chargee.*membre, membre](const Row *stocke) {
            return stocke && T::fromJson(*stocke).*membre == charge;
        });
        return *this;
    }

    // The refusal of a deletion checked with inchange() (ModificationLigne::avantSuppression).
    ModificationFiche &avantSuppression() {
        _ligne.avantSuppression();
        return *this;
    }

    // A missing row reads as `modele` and is created by the save (declare before the fields).
    ModificationFiche &siAbsente(const T &modele) {
        _absente = std::make_shared<const T>(modele);
        _ligne.creerSiAbsente();
        return *this;
    }

    ModificationLigne &ligne() { return _ligne; }
    Row appliquer(Connexion &cx) const { return _ligne.appliquer(cx); }

private:
    static QVariant valeurSql(const QString &v) { return v; }
    static QVariant valeurSql(bool v) { return v ? 1 : 0; }
    static QVariant valeurSql(int v) { return v; }
    static QVariant valeurSql(double v) { return v; }
    static QVariant valeurSql(const std::optional<int> &v) { return v ? QVariant(*v) : QVariant(); }

    ModificationLigne _ligne;
    T _chargee;
    T _saisie;
    std::shared_ptr<const T> _absente;
};
