/*
 * Builds account customers from listing rows and derives what is shown for them: the full name,
 * the avatar initials and a French label for the price type. initialesDe is shared with partner
 * accounts.
 */
#include "client.h"

#include <QRegularExpression>

Client Client::fromJson(const Row &row, const QList<ClientEmballage> &emballages) {
    Client c;
    c.id = static_cast<int>(RowReader::requiredInt(row, QStringLiteral("id")));
    c.nom = RowReader::text(row, QStringLiteral("nom"));
    c.prenom = RowReader::text(row, QStringLiteral("prenom"));
    c.telephone = RowReader::text(row, QStringLiteral("telephone"));
    c.adresse = RowReader::text(row, QStringLiteral("adresse"));
    c.typeClient = RowReader::text(row, QStringLiteral("type_client"), QStringLiteral("standard"));
    c.solde = RowReader::real(row, QStringLiteral("solde"));
    c.consigne = RowReader::real(row, QStringLiteral("consigne"));
    c.actif = RowReader::flagNullOn(row, QStringLiteral("actif"));
    // The packaging list is taken as given by the caller; the row itself is not read for it.
    c.emballages = emballages;
    return c;
}

QString Client::nomComplet() const {
    // With a first name the two parts are joined by a space and the result is trimmed, so an empty
    // nom with prenom "Awa" gives "Awa" rather than "Awa ".
    const QString complet = prenom.isEmpty() ? nom : prenom + QLatin1Char(' ') + nom;
    return complet.trimmed();
}

QString Client::initiales() const {
    return initialesDe(nomComplet());
}

QString Client::labelType() const {
    if (typeClient == QLatin1String("standard"))
        return QStringLiteral("Standard");
    if (typeClient == QLatin1String("ps1"))
        return QStringLiteral("Prix Spécial 1");
    if (typeClient == QLatin1String("ps2"))
        return QStringLiteral("Prix Spécial 2");
    if (typeClient == QLatin1String("ps3"))
        return QStringLiteral("Prix Spécial 3");
    if (typeClient == QLatin1String("affinite"))
        return QStringLiteral("Affinité");
    // An unknown type code is shown as the raw code.
    return typeClient;
}

namespace {

// The first n characters counted as code points, so a letter outside the BMP is never cut
// in half.
QString premiers(const QString &mot, qsizetype n) {
    // toUcs4 folds surrogate pairs into one value, and qMin keeps a word shorter than n whole.
    const QList<uint> points = mot.toUcs4();
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()),
                             qMin(n, points.size()));
}

} // namespace

QString Client::initialesDe(const QString &nom) {
    static const QRegularExpression blancs(QStringLiteral("\\s+"));
    // Splitting on runs of whitespace with empty parts skipped means leading, trailing or doubled
    // blanks yield no empty words. A blank name gives an empty string.
    const QStringList mots = nom.trimmed().split(blancs, Qt::SkipEmptyParts);
    if (mots.isEmpty())
        return QString();
    if (mots.size() == 1)
        return premiers(mots.first(), 2).toUpper();
    return (premiers(mots.at(0), 1) + premiers(mots.at(1), 1)).toUpper();
}
