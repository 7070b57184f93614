#pragma once

#include "core/utils/pdf/format_pdf.h"
#include "models/comptes/performance_client.h"
#include "models/parametres/config_cave.h"
#include "models/stock/emballage.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

struct Client;
struct ClientAffinite;

// One account as the printed lists show it, for either kind of account.
struct LigneComptePdf {
    QString nom;
    QString adresse;
    QString telephone;
    QString type; // the price type's label; empty for a partner
    double solde = 0.0;
    double consigne = 0.0;
    // Packaging id -> quantity, from the first holding row of each type.
    QHash<int, double> detenus;
    // Holds a positive quantity of some packaging, listed as a column or not.
    bool detientEmballage = false;

    static LigneComptePdf depuis(const Client &client);
    static LigneComptePdf depuis(const ClientAffinite &compte);
};

// The documents of the account screens: the customer list, the credits and balances, the
// packaging and deposits, the partner list, and the performance ranking. Each is laid out
// for the page format it is given, with the large or the small sizes that this format calls
// for; tables whose fixed columns would pass the margins are narrowed to fit.
namespace ComptesPdf {

enum class Liste { Clients, Affinite };

// "Emballage" and "emballage" become "Emb".
QString enteteEmballage(const QString &nom);
// The fixed column widths as they are when they fit in `largeurUtile` with at least
// `minimumFlexible` left for the flexible column; otherwise all scaled down alike.
QList<qreal> ajusterLargeurs(const QList<qreal> &fixes, qreal largeurUtile, qreal minimumFlexible);
// The packaging document turns landscape when its columns pass the portrait budget.
bool paysageEmballages(int nbEmballages, bool a5);
// Width of its customer column: what the budget leaves, kept between 80 and 220.
qreal largeurClientEmballages(int nbEmballages, bool large, bool paysage);
// "A5" gives A5, anything else A4; margins on all four sides.
FormatPdf format(const QString &nom, bool paysage, qreal marges);

// The rows that the credits and the packaging documents keep of a list.
QList<LigneComptePdf> lignesCredits(const QList<LigneComptePdf> &lignes);
QList<LigneComptePdf> lignesEmballages(const QList<LigneComptePdf> &lignes);

QByteArray liste(Liste liste, const QList<LigneComptePdf> &lignes, const ConfigCave &config,
                 const QList<Emballage> &emballages, const FormatPdf &format, const QDate &jour);
QByteArray credits(const QList<LigneComptePdf> &lignes, const ConfigCave &config,
                   const FormatPdf &format, const QDate &jour);
QByteArray emballages(const QList<LigneComptePdf> &lignes, const ConfigCave &config,
                      const QList<Emballage> &emballages, const FormatPdf &format,
                      const QDate &jour);
QByteArray performance(const QList<PerformanceClient> &lignes, const ConfigCave &config,
                       const FormatPdf &format, const QDate &du, const QDate &au);

} // namespace ComptesPdf
