#pragma once

#include "models/base/row_reader.h"
#include "models/comptes/client_emballage.h"

#include <QList>
#include <QString>

// An account customer (table clients).
struct Client {
    int id = 0;
    QString nom;
    QString prenom;
    QString telephone;
    QString adresse;
    // Price type: "standard", "ps1", "ps2", "ps3" or "affinite".
    QString typeClient = QStringLiteral("standard");
    // What the customer owes the shop.
    double solde = 0.0;
    // Deposit money held for the customer's packaging.
    double consigne = 0.0;
    bool actif = true;
    QList<ClientEmballage> emballages;

    // Throws RecordReadError when id is unreadable. The listing's extra columns
    // (purchases, amount spent, ...) are not kept.
    static Client fromJson(const Row &row, const QList<ClientEmballage> &emballages = {});

    QString nomComplet() const;
    QString initiales() const;
    QString labelType() const;

    // Initials shown in the account avatars: two letters of a single word, else the
    // first letters of the first two words; upper-cased.
    static QString initialesDe(const QString &nom);
};
