/*
 * Builds the help page that shows the product's logo, name and installed version, and lets the
 * user check on demand whether a newer version is published. The constructor lays out the widgets
 * once and wires the button to _verifier and the MiseAJourService signals to handlers that store
 * the outcome in _etat and the optional fields. Every change of _etat or _version ends in majVue,
 * which redraws the version label, the button's busy look and the single status banner from those
 * fields. The installed version is read on the first show, not at construction, so until then the
 * label reads "Version …".
 */
#include "a_propos_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/widgets/busy_button.h"
#include "platform/url_launcher.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// Turns a colour into a style-sheet rgba() value, with `opacite` (0 to 1) scaled to a 0–255 alpha
// and rounded: 0.5 gives 128, 1.0 gives 255.
QString rgba(const QColor &c, double opacite) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(qRound(opacite * 255));
}

// A full-width banner tinted with its colour: its icon and its text.
class Bandeau : public QFrame {
public:
    Bandeau(const QColor &couleur, const QString &icone, const QString &texte, QWidget *parent)
        : QFrame(parent) {
        setObjectName(QStringLiteral("bandeau"));
        // The ground uses the colour at 0.10 opacity and the border at 0.30; the #bandeau selector
        // keeps them on this frame, so the child labels do not get their own box, while the QLabel
        // rule gives both labels the full colour as text.
        setStyleSheet(QStringLiteral("QFrame#bandeau { background: %1; border: 1px solid %2; "
                                     "border-radius: 10px; } QLabel { color: %3; }")
                          .arg(rgba(couleur, 0.10), rgba(couleur, 0.30), couleur.name()));
        auto *ligne = new QHBoxLayout(this);
        ligne->setContentsMargins(14, 12, 14, 12);
        ligne->setSpacing(10);
        auto *image = new QLabel(this);
        image->setPixmap(MaterialIcons::pixmap(icone, couleur, 22));
        // Top alignment keeps the icon level with the first line when the text wraps onto several.
        ligne->addWidget(image, 0, Qt::AlignTop);
        auto *label = new QLabel(texte, this);
        label->setObjectName(QStringLiteral("texte"));
        // Plain text, so the message is shown exactly as given and never read as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("font-weight: 600;"));
        // Stretch 1 gives the text all the width the icon leaves, which is where word wrap breaks
        // it.
        ligne->addWidget(label, 1);
    }
};

} // namespace

// The service is parented to the screen and goes with it; `launcher` may be null, which the
// download button checks on each click.
AProposScreen::AProposScreen(const QUrl &adresseVerification, UrlLauncher *launcher,
                             QWidget *parent, int delaiMs)
    : EcranAide(QStringLiteral("aProposScreen"), QStringLiteral("info_outline"),
                QStringLiteral("À propos"), parent),
      _service(new MiseAJourService(adresseVerification, delaiMs, this)), _launcher(launcher) {
    const AppTheme &t = AppTheme::current();
    // A column at most 480 wide with a 32-pixel top margin; its parent widget is the one every
    // widget below is created in.
    QVBoxLayout *pile = ajouterColonneCentree(480, 32);
    pile->setSpacing(6);
    QWidget *panneau = pile->parentWidget();

    auto *icone = new QLabel(panneau);
    icone->setPixmap(QIcon(QStringLiteral(":/images/korvanel_logo.png")).pixmap(96, 96));
    icone->setAlignment(Qt::AlignCenter);
    pile->addWidget(icone);
    pile->addSpacing(8);
    auto *nom = new QLabel(QStringLiteral("KORVANEL"), panneau);
    nom->setAlignment(Qt::AlignCenter);
    nom->setStyleSheet(QStringLiteral("font-size: 20pt; font-weight: 700; letter-spacing: 2px;"));
    pile->addWidget(nom);
    _libelleVersion = new QLabel(panneau);
    _libelleVersion->setObjectName(QStringLiteral("version"));
    _libelleVersion->setAlignment(Qt::AlignCenter);
    _libelleVersion->setStyleSheet(QStringLiteral("font-size: 11pt;"));
    pile->addWidget(_libelleVersion);
    auto *sortie = new QLabel(QStringLiteral("Sortie le 13 septembre 2026"), panneau);
    sortie->setAlignment(Qt::AlignCenter);
    sortie->setProperty("role", "muted");
    pile->addWidget(sortie);
    pile->addSpacing(20);

    _boutonVerifier =
        new BusyButton(QStringLiteral("Vérifier les mises à jour"),
                       MaterialIcons::icone(QStringLiteral("system_update"), t.onPrimary), panneau);
    _boutonVerifier->setObjectName(QStringLiteral("verifier"));
    _boutonVerifier->setCursor(Qt::PointingHandCursor);
    connect(_boutonVerifier, &QPushButton::clicked, this, &AProposScreen::_verifier);
    pile->addWidget(_boutonVerifier);
    pile->addSpacing(8);
    // A nested layout placed between the button and the closing stretch: majVue puts the status
    // banner here, so it always sits under the button.
    _zoneBandeau = new QVBoxLayout;
    _zoneBandeau->setSpacing(10);
    pile->addLayout(_zoneBandeau);
    pile->addStretch();

    // Keeps the announced version and download address, then chooses disponible only when
    // versionPlusRecente finds the announced version newer than the installed one; any other
    // answer counts as up to date.
    connect(_service, &MiseAJourService::termine, this, [this](const AnnonceVersion &annonce) {
        _versionDisponible = annonce.version;
        _urlTelechargement = annonce.urlTelechargement;
        _etat = MiseAJourService::versionPlusRecente(annonce.version, _version)
                    ? EtatVerif::disponible
                    : EtatVerif::ajour;
        majVue();
    });
    // Every failure gives the same fixed message, shown by the error banner.
    connect(_service, &MiseAJourService::echoue, this, [this] {
        _etat = EtatVerif::erreur;
        _messageErreur =
            QStringLiteral("Vérification impossible — contrôlez votre connexion internet.");
        majVue();
    });
    // First draw, in state inactif: the label shows the placeholder version and no banner is
    // built.
    majVue();
}

std::optional<QString> AProposScreen::versionInstallee() {
    const QString complete = QCoreApplication::applicationVersion();
    // Keeps the text before the first '+': "3.4.0+3" gives "3.4.0", and a version without '+'
    // comes back whole.
    const QString version = complete.section(u'+', 0, 0);
    // Empty text, or one that starts with '+', gives none; _chargerVersion then shows
    // "indisponible".
    if (version.isEmpty())
        return std::nullopt;
    return version;
}

void AProposScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The flag limits the read to the first show; later shows keep the version already read.
    if (!_versionLue) {
        _versionLue = true;
        _chargerVersion();
    }
}

void AProposScreen::_chargerVersion() {
    _version = versionInstallee().value_or(QStringLiteral("indisponible"));
    majVue();
}

void AProposScreen::_verifier() {
    // A click while a check is running is ignored, so the service is not asked again before it
    // answers.
    if (_etat == EtatVerif::enCours)
        return;
    // The state is set and the view redrawn before the request, so the button already shows busy
    // while the service works.
    _etat = EtatVerif::enCours;
    _messageErreur.reset();
    majVue();
    _service->verifier();
}

void AProposScreen::majVue() {
    const AppTheme &t = AppTheme::current();
    _libelleVersion->setText(QStringLiteral("Version ") + _version);
    const bool enCours = _etat == EtatVerif::enCours;
    // setBusy is called only when the busy state actually changes.
    if (enCours != _boutonVerifier->isBusy())
        _boutonVerifier->setBusy(enCours, QStringLiteral("Vérification…"));

    // The previous banner is destroyed on every redraw; deleting the widget also takes it out of
    // _zoneBandeau, and deleting null does nothing.
    delete _bandeau;
    _bandeau = nullptr;
    // No banner before the first check or while one is running.
    if (_etat == EtatVerif::inactif || enCours)
        return;
    // Created without a parent; adding it to _zoneBandeau at the end gives it one.
    _bandeau = new QWidget;
    _bandeau->setObjectName(QStringLiteral("zoneEtat"));
    auto *pile = new QVBoxLayout(_bandeau);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(10);
    if (_etat == EtatVerif::ajour) {
        pile->addWidget(new Bandeau(t.success, QStringLiteral("check_circle"),
                                    QStringLiteral("Vous êtes sur la dernière version ✓"),
                                    _bandeau));
    } else if (_etat == EtatVerif::disponible) {
        pile->addWidget(new Bandeau(t.warning, QStringLiteral("new_releases"),
                                    QStringLiteral("Nouvelle version disponible : ") +
                                        _versionDisponible.value_or(QString()),
                                    _bandeau));
        // The download button appears only when the announcement carries a download address.
        if (_urlTelechargement) {
            auto *telecharger =
                new QPushButton(MaterialIcons::icone(QStringLiteral("download"), t.onPrimary),
                                QStringLiteral("Télécharger"), _bandeau);
            telecharger->setObjectName(QStringLiteral("telecharger"));
            telecharger->setCursor(Qt::PointingHandCursor);
            // The address is copied into the handler, so a click opens the address of the
            // announcement this banner shows; with a null launcher the click does nothing.
            const QUrl url = *_urlTelechargement;
            connect(telecharger, &QPushButton::clicked, this, [this, url] {
                if (_launcher)
                    _launcher->openUrl(url);
            });
            pile->addWidget(telecharger);
        }
    } else {
        pile->addWidget(new Bandeau(t.error, QStringLiteral("error_outline"),
                                    _messageErreur.value_or(QStringLiteral("Erreur inconnue.")),
                                    _bandeau));
    }
    _zoneBandeau->addWidget(_bandeau);
}
