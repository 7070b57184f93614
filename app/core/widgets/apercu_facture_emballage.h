#pragma once

#include "core/utils/facture_emballage_pdf.h"

#include <QString>
#include <functional>

class QWidget;

// The packaging-sale invoice in the preview (portrait, A4 or A5). A failure to build it is
// told to `erreur` with its text, and the preview stays empty.
void apercuFactureEmballage(QWidget *parent, const FactureEmballageData &facture,
                            const QString &format, const QString &titre,
                            const std::function<void(const QString &)> &erreur);
