/*
 * Shows the time from a replaceable source in a label, after a clock icon. A single-shot precise
 * timer re-arms itself on each tick so that every tick lands on the next whole second. Showing the
 * widget ticks at once and starts that chain, and hiding it stops the timer, so no tick runs while
 * it is off screen. The seven-segment family is looked up once for the whole process. When that
 * family is absent, the label falls back to the monospace families that follow it in the list.
 */
#include "horloge.h"

#include "core/theme/material_icons.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>

namespace {

const QColor kBleuClair(0x81D4FA);
const QString kFichierPolice =
    QStringLiteral("/usr/share/fonts/truetype/dseg/DSEG7Classic-Regular.ttf");

} // namespace

QString Horloge::familleSeptSegments() {
    // The lambda runs only on the first call, so the font file is registered at most once. Every
    // later call returns the cached result, including an empty family when none was found.
    static const QString famille = [] {
        const int id = QFontDatabase::addApplicationFont(kFichierPolice);
        // addApplicationFont returns -1 when the file cannot be loaded; the code then looks the
        // family up by name among the installed fonts.
        if (id >= 0) {
            const QStringList familles = QFontDatabase::applicationFontFamilies(id);
            if (!familles.isEmpty())
                return familles.first();
        }
        // Installed elsewhere, fontconfig may still know it.
        const QString systeme = QStringLiteral("DSEG7 Classic");
        return QFontDatabase::hasFamily(systeme) ? systeme : QString();
    }();
    return famille;
}

Horloge::Horloge(QWidget *parent)
    : QWidget(parent), _source([] { return QDateTime::currentDateTime(); }),
      _texte(new QLabel(this)) {
    setObjectName(QStringLiteral("horloge"));
    auto *ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(6, 0, 6, 0);
    ligne->setSpacing(6);
    auto *icone = new QLabel(this);
    icone->setPixmap(MaterialIcons::pixmap(QStringLiteral("schedule"), kBleuClair, 18));
    ligne->addWidget(icone);

    _texte->setObjectName(QStringLiteral("texteHorloge"));
    QFont police;
    QStringList familles{QStringLiteral("Consolas"), QStringLiteral("monospace")};
    // Put first in the list, the seven-segment family is used when present; otherwise Qt tries the
    // following families in order.
    if (!familleSeptSegments().isEmpty())
        familles.prepend(familleSeptSegments());
    police.setFamilies(familles);
    _texte->setFont(police);
    // The size goes through the style sheet, which otherwise imposes the common one.
    _texte->setStyleSheet(QStringLiteral("font-size: 20px; color: %1;").arg(kBleuClair.name()));
    ligne->addWidget(_texte);

    // Single-shot because each tick computes its own delay; a repeating one-second timer would not
    // stay on the second boundaries.
    _timer.setSingleShot(true);
    _timer.setTimerType(Qt::PreciseTimer);
    connect(&_timer, &QTimer::timeout, this, &Horloge::_tic);
    // Read here so that texte() and maintenant() hold a time before the first show and before any
    // tick.
    _maintenant = _source();
    _texte->setText(texte());
}

void Horloge::setSource(Source source) {
    // The new source is read at once, so the label reflects it without waiting for a tick; a
    // running timer is left as it is.
    _source = std::move(source);
    _maintenant = _source();
    _texte->setText(texte());
}

QString Horloge::texte() const {
    return _maintenant.toString(QStringLiteral("HH:mm:ss"));
}

void Horloge::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Refreshes right away instead of up to a second later, and restarts the timer chain that
    // hideEvent stopped.
    _tic();
}

void Horloge::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    _timer.stop();
}

// Example: a time read at 10:15:07.250 arms the timer for 750 ms, so the next tick lands at about
// 10:15:08.000. A reading at exactly .000 waits a full 1000 ms.
void Horloge::_tic() {
    _maintenant = _source();
    _texte->setText(texte());
    // The next tick lands just after the next whole second, so the seconds turn over
    // together with the system clock's.
    _timer.start(1000 - _maintenant.time().msec());
}
