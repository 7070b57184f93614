#pragma once

#include "models/base/exception_message.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

class Connexion;

// A number or a reference handed to a service that it cannot store as given: the
// operation stops before anything is kept and answers its failure, with this French text
// for the screen.
class SaisieRefusee : public ExceptionMessage {
public:
    explicit SaisieRefusee(const QString &message) : ExceptionMessage(message) {}
};

// The rules every service applies to the numbers it is given: finite, not negative unless
// the operation takes a signed value, rounded to its column's precision before anything is
// computed from it (so the answer is exactly what is stored), and within what the column
// holds. `libelle` names the value in the refusal ("Quantité", "Prix standard").
namespace ValeursSaisies {

// Quantities and stocks, DECIMAL(15,3).
double quantite(double valeur, const QString &libelle);
double quantiteSignee(double valeur, const QString &libelle);
// Prices and amounts, DECIMAL(15,2).
double montant(double valeur, const QString &libelle);
// A balance typed in a form, which may be below zero; DECIMAL(15,2).
double montantSigne(double valeur, const QString &libelle);
// Refuses a product id that no row of tarifs carries; inside the caller's transaction.
void produitConnu(Connexion &cx, int produitId);

// A text the operation cannot do without (a name, a login): trimmed, refused when blank
// ("Nom requis.", "Désignation requise." when `feminin`) or longer than its column.
QString texteRequis(const QString &valeur, const QString &libelle, int longueurMax,
                    bool feminin = false);
// An optional text: trimmed, refused only when longer than its column.
QString texte(const QString &valeur, const QString &libelle, int longueurMax);

// The date of an operation entered now: from 2000-01-01 to tomorrow ("Date hors limites.").
QDate dateOperation(const QDate &date, const QString &libelle = QStringLiteral("Date"));
// The same bounds for a date-time given as text ("yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss").
QString dateOperation(const QString &texte, const QString &libelle = QStringLiteral("Date"));

// One of the values the operation knows (a payment mode, a kind): refused otherwise.
QString valeurConnue(const QString &valeur, const QStringList &connues, const QString &libelle);

// The rows an operation refers to by id.
enum class Reference {
    Produit,
    Emballage,
    Client,
    Affinite,
    Fournisseur,
    Depot,
    Banque,
    CompteBancaire,
    Caisse,
    Utilisateur,
};
// Inside the caller's transaction: refuses an id that no row carries ("Client introuvable
// (n° 7)."), or, when `actif`, a row that was deactivated ("Client inactif (n° 7)."; partners
// have no such flag).
void reference(Connexion &cx, Reference ref, int id, bool actif = false);
// The same for an optional reference: none passes.
void reference(Connexion &cx, Reference ref, std::optional<int> id, bool actif = false);
// The same, read under a shared lock of the row held until the caller's transaction ends: the
// row's removal on another workstation waits for this transaction (which then stays named by
// what it stored), and a removal committed meanwhile is seen, whatever this transaction read
// before.
void referenceVerrouillee(Connexion &cx, Reference ref, int id, bool actif = false);

// The date of an operation whose form offers no day before `debut`: from `debut` to tomorrow
// ("Date hors limites.").
QDate dateOperationDepuis(const QDate &date, const QDate &debut,
                          const QString &libelle = QStringLiteral("Date"));

// A quantity that must be above 0 once rounded to its column (a line of a sale, a return):
// refused as quantite() does, and when it is 0.
double quantitePositive(double valeur, const QString &libelle);

// Many references at once, in one statement (the lines of a sale name many rows): refuses,
// as reference() does, the first id in the order given that no row carries.
void references(Connexion &cx, const QList<std::pair<Reference, int>> &ids);

} // namespace ValeursSaisies
