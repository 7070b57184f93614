#pragma once

#include "core/utils/pdf/format_pdf.h"
#include "models/parametres/config_cave.h"
#include "models/transferts/transfert.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The printed documents of the transfers: the note that travels with the goods (or records
// what came in), and the list of a period's sent or received notes. Both read nothing from
// the database and may be built on any thread.
class TransfertPdf {
public:
    // The note, in `format` when given, else in the shop's format (A5 only for "A5").
    static QByteArray genererBon(const Transfert &transfert, const ConfigCave &cave,
                                 const std::optional<FormatPdf> &format = std::nullopt);
    // The list of `transferts` in the order given, laid out as a sent list unless its first
    // note is a reception.
    static QByteArray genererListe(const ConfigCave &cave, const FormatPdf &format,
                                   const QString &periode, const QString &titre,
                                   const QList<Transfert> &transferts);

    // The note's page: the given format, else A5 for the exact setting "A5", else A4; always
    // 20 pt margins.
    static FormatPdf _format(const ConfigCave &cave, const std::optional<FormatPdf> &format);
};
