#pragma once

#include "core/utils/pdf/format_pdf.h"
#include "models/ventes/recu_vente_data.h"

#include <QByteArray>
#include <QString>

class QWidget;

// The sale receipt: A5 when the shop's invoice format is exactly "A5", else A4. Lines that
// do not fit go on to further pages under a repeated header; the totals and the signature
// close the last page.
QByteArray genererRecuPdf(const RecuVenteData &data);
FormatPdf formatRecu(const RecuVenteData &data);

// "Recu_Vente_<id>", the receipt's job and file name (without ".pdf").
QString nomRecuVente(const RecuVenteData &data);

// The preview, in the receipt's own format, with print and save.
void apercuRecuVente(QWidget *parent, const RecuVenteData &data);
// Straight to the default printer; a failure goes to the log only.
void imprimerRecuVente(QWidget *parent, const RecuVenteData &data);
