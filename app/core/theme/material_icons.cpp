#include "material_icons.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>

namespace MaterialIcons {

namespace {
QString &famille() {
    static QString f;
    return f;
}
} // namespace

bool charger() {
    static const bool ok = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(
            "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"));
        if (id >= 0) {
            const QStringList familles = QFontDatabase::applicationFontFamilies(id);
            if (!familles.isEmpty())
                famille() = familles.first();
        }
        if (famille().isEmpty() && QFontDatabase::hasFamily(QStringLiteral("Material Icons")))
            famille() = QStringLiteral("Material Icons");
        return !famille().isEmpty();
    }();
    return ok;
}

QFont police(int pixels) {
    charger();
    QFont f(famille());
    f.setPixelSize(pixels);
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QPixmap pixmap(const QString &nom, const QColor &couleur, int pixels) {
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pm(QSize(pixels, pixels) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    if (!charger())
        return pm;
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(police(pixels));
    p.setPen(couleur);
    // The font maps each icon name to its glyph by a ligature.
    p.drawText(QRect(0, 0, pixels, pixels), Qt::AlignCenter, nom);
    return pm;
}

QIcon icone(const QString &nom, const QColor &couleur, int pixels) {
    QIcon icon(pixmap(nom, couleur, pixels));
    return icon;
}

} // namespace MaterialIcons
