#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QWidget;

// A printer as the system lists it.
struct ImprimanteListee {
    QString nom;
    bool parDefaut = false;
};
using ListeurImprimantes = std::function<QList<ImprimanteListee>()>;

QList<ImprimanteListee> imprimantesSysteme();

// The first printer marked as the system default, else the first listed; empty when none.
QString choisirImprimante(const QList<ImprimanteListee> &imprimantes);

// Prints `pdf` at once on the default printer (else the first listed), without a dialog.
// With no printer, says "Aucune imprimante détectée." in a snack bar over `parent` and
// prints nothing. True when a job was handed to the printer.
bool imprimerDirect(QWidget *parent, const QByteArray &pdf,
                    const QString &nomTravail = QStringLiteral("Document"));
bool imprimerDirect(QWidget *parent, const QByteArray &pdf, const QString &nomTravail,
                    const ListeurImprimantes &listeur);
