#include "core/utils/lecture_nombre.h"

#include <cmath>

std::optional<double> LectureNombre::lire(const QString &texte) {
    QString t = texte.trimmed();
    t.remove(QLatin1Char(' ')).remove(QChar(0x00A0)).remove(QChar(0x202F));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}
