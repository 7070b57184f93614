/*
 * Builds a Utilisateur from a database row, reading permissions whether the driver hands them over
 * as a list or as JSON text, and derives the display name and initials from prenom and nom.
 */
#include "utilisateur.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The first character, kept whole when it is a surrogate pair.
QString firstCharacter(const QString &s) {
    if (s.isEmpty())
        return QString();
    // Takes two UTF-16 units only when they form a surrogate pair, so an initial outside the basic
    // plane is never split into half a character.
    return s.left(s.size() > 1 && s.at(0).isHighSurrogate() && s.at(1).isLowSurrogate() ? 2 : 1);
}

} // namespace

Utilisateur Utilisateur::fromJson(const Row &row) {
    Utilisateur u;
    u.id = static_cast<int>(RowReader::requiredInt(row, u"id"_s));
    u.nom = RowReader::text(row, u"nom"_s);
    u.prenom = RowReader::text(row, u"prenom"_s);
    u.login = RowReader::text(row, u"login"_s);
    // Accounts edited by hand sometimes carry "Gerant" or "Admin"; read them by their
    // meaning rather than dropping them to caissier.
    u.role = parseRoleUtilisateur(RowReader::text(row, u"role"_s).toLower());
    u.actif = RowReader::flag(row, u"actif"_s);
    u.derniereConnexion = RowReader::dateTimeOrNone(row, u"derniere_connexion"_s);
    u.permissions = _parsePermissions(row.value(u"permissions"_s));
    u.caisseId = RowReader::intOrNone(row, u"caisse_id"_s);
    return u;
}

QList<int> Utilisateur::_parsePermissions(const QVariant &value) {
    QVariantList elements;
    const int type = value.typeId();
    // A list is taken as it is; text or bytes are parsed as JSON and must hold an array, so "[101,
    // 2]" gives two elements while "{}" or invalid JSON gives an empty list.
    if (type == QMetaType::QVariantList || type == QMetaType::QStringList) {
        elements = value.toList();
    } else if (type == QMetaType::QString || type == QMetaType::QByteArray) {
        const QByteArray json = value.toByteArray();
        if (json.isEmpty())
            return {};
        const QJsonDocument doc = QJsonDocument::fromJson(json);
        if (!doc.isArray())
            return {};
        elements = doc.array().toVariantList();
    } else {
        return {};
    }

    QList<int> codes;
    codes.reserve(elements.size());
    for (const QVariant &e : elements) {
        // Through text, so 101 and "101" read alike and 1.5 is refused.
        const auto n = RowReader::integerOrNone(QVariant(e.toString()));
        // Negative codes and values beyond int range, such as 3000000000, are skipped rather than
        // wrapped by the cast.
        if (n && *n >= 0 && *n <= std::numeric_limits<int>::max())
            codes.append(static_cast<int>(*n));
    }
    return codes;
}

QString Utilisateur::nomComplet() const {
    return (prenom + u' ' + nom).trimmed();
}

QString Utilisateur::initiales() const {
    const QString letters = (firstCharacter(prenom) + firstCharacter(nom)).toUpper();
    return letters.isEmpty() ? u"?"_s : letters;
}
