#include "pdf_font.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMutex>
#include <QStandardPaths>
#include <QStringList>

#include <optional>

namespace {

struct PoliceChargee {
    QString famille;
    QString fichier;
};

QStringList dossiersPolices() {
    QStringList dossiers;
    const QString windir = qEnvironmentVariable("WINDIR");
    if (!windir.isEmpty())
        dossiers << windir + QStringLiteral("/Fonts");
    dossiers << QStringLiteral("C:/Windows/Fonts")
             << QStringLiteral("/usr/share/fonts/truetype/msttcorefonts")
             << QStringLiteral("/usr/share/fonts/truetype/liberation2")
             << QStringLiteral("/usr/share/fonts/truetype/liberation");
    for (const QString &d : QStandardPaths::standardLocations(QStandardPaths::FontsLocation))
        dossiers << d << d + QStringLiteral("/truetype/liberation2");
    return dossiers;
}

// Arial first under the names it has on Windows and in Debian's msttcorefonts.
QStringList nomsFichiers(bool bold) {
    if (bold)
        return {QStringLiteral("arialbd.ttf"), QStringLiteral("Arial_Bold.ttf"),
                QStringLiteral("LiberationSans-Bold.ttf")};
    return {QStringLiteral("arial.ttf"), QStringLiteral("Arial.ttf"),
            QStringLiteral("LiberationSans-Regular.ttf")};
}

PoliceChargee charger(bool bold) {
    const QStringList dossiers = dossiersPolices();
    for (const QString &nom : nomsFichiers(bold)) {
        for (const QString &dossier : dossiers) {
            const QString chemin = QDir(dossier).filePath(nom);
            if (!QFileInfo(chemin).isReadable())
                continue;
            const int id = QFontDatabase::addApplicationFont(chemin);
            const QStringList familles =
                id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
            if (!familles.isEmpty())
                return {familles.first(), chemin};
        }
    }
    // No file could be read: the system's sans-serif of the same weight.
    QFont systeme(QStringLiteral("Helvetica"));
    systeme.setStyleHint(QFont::SansSerif);
    return {systeme.family(), QString()};
}

const PoliceChargee &police(bool bold) {
    // The font database is shared by every thread; one lock keeps a face from being
    // registered twice when the UI and the worker ask at the same moment.
    static QMutex verrou;
    static std::optional<PoliceChargee> chargees[2];
    QMutexLocker garde(&verrou);
    std::optional<PoliceChargee> &p = chargees[bold ? 1 : 0];
    if (!p)
        p = charger(bold);
    return *p;
}

} // namespace

QFont loadPdfFont(bool bold) {
    QFont f(police(bold).famille);
    f.setStyleHint(QFont::SansSerif);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    // Unhinted outlines: widths measured for the layout are the widths drawn in the PDF.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QString pdfFontFile(bool bold) {
    return police(bold).fichier;
}
