/*
 * Builds the printable descriptions of cash closings. Each function fills a DocumentImprimable
 * with a preview title, a file name taken from a date, the page format from the shop's settings
 * and a construire callback that renders the PDF only when it is called. The two single-closing
 * documents go through unArret, which fixes them to portrait with the copy option set to save. The
 * history list fills its own landscape document with a wider preview. Every lambda captures its
 * arguments by value, so the document keeps its own copies after the call returns.
 */
#include "impression_arrets.h"

#include "arret_pdf.h"
#include "historique_arrets_pdf.h"

using namespace Qt::StringLiterals;

namespace {

// Only the exact value "A5" gives A5; any other setting, empty included, falls back to A4.
QString format(const ConfigCave &cave) {
    return cave.formatFacture == u"A5"_s ? u"A5"_s : u"A4"_s;
}

// A closing is one portrait page: A4 or A5, never landscape.
DocumentImprimable unArret(const QString &titre, const QString &nomFichier, const QString &fmt,
                           std::function<QByteArray(bool grand)> construire) {
    DocumentImprimable d;
    d.titre = titre;
    d.nomFichier = nomFichier;
    d.format = fmt;
    // The format the preview passes decides the layout: anything but "A5" builds the large one.
    // The second argument is ignored.
    d.construire = [construire](const QString &f, bool) { return construire(f != u"A5"_s); };
    d.apercu.choixOrientation = false;
    d.apercu.copie = OptionsApercu::Copie::Enregistrer;
    // The A5 preview is narrower, 560 by 720 against 700 by 720 for A4.
    d.apercu.taille = fmt == u"A5"_s ? QSize(560, 720) : QSize(700, 720);
    return d;
}

} // namespace

DocumentImprimable ImpressionArrets::arret(const ArretSnapshot &s, const ConfigCave &cave) {
    // The file name carries the closing's time only to the minute, so two closings stored in the
    // same minute get the same name.
    return unArret(u"Aperçu — Arrêt de Caisse"_s,
                   u"ArretCaisse_"_s + s.date.toString(u"dd-MM-yyyy_HHmm"_s), format(cave),
                   [s, cave](bool grand) { return ArretPdf::arret(s, cave, grand); });
}

DocumentImprimable ImpressionArrets::arretHistorique(const ArretHistorique &a,
                                                     const ConfigCave &cave) {
    // The title shows the stored closing's id and its creation day. The file name uses createdAt
    // to the minute, in the same pattern as a fresh closing.
    return unArret(u"Aperçu — Arrêt #"_s + QString::number(a.id) + u" du "_s +
                       a.createdAt.toString(u"dd/MM/yyyy"_s),
                   u"ArretCaisse_"_s + a.createdAt.toString(u"dd-MM-yyyy_HHmm"_s), format(cave),
                   [a, cave](bool grand) { return ArretPdf::arretHistorique(a, cave, grand); });
}

DocumentImprimable ImpressionArrets::liste(const QList<ArretHistorique> &arrets, const QDate &du,
                                           const QDate &au, const ConfigCave &cave) {
    DocumentImprimable d;
    d.titre = u"Aperçu — Historique Caisse"_s;
    d.nomFichier = u"HistoriqueCaisse_"_s + du.toString(u"dd-MM-yyyy"_s) + u"_"_s +
                   au.toString(u"dd-MM-yyyy"_s);
    d.format = format(cave);
    // This is the only landscape document here, and its 960-pixel preview is the widest.
    d.paysage = true;
    d.construire = [arrets, du, au, cave](const QString &f, bool) {
        // Same rule as unArret: any format other than "A5" builds the large layout.
        return HistoriqueArretsPdf::liste(arrets, du, au, cave, f != u"A5"_s);
    };
    d.apercu.choixOrientation = false;
    d.apercu.copie = OptionsApercu::Copie::Enregistrer;
    d.apercu.taille = QSize(960, 720);
    return d;
}
