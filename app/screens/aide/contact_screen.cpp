/*
 * Builds the contact help page from the installation's contact settings. canaux turns those
 * settings into four channel descriptions in a fixed order, and the constructor makes one
 * ContactTile per channel and routes each tile's click to _lancer with that channel's address and
 * label. A channel whose setting gives nothing to open gets an empty address, so its tile is
 * disabled and drawn in muted colours. _lancer parses the address strictly, opens it through the
 * UrlLauncher and shows an error snack bar whenever that cannot be done.
 */
#include "contact_screen.h"

#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/theme/suivi_theme.h"
#include "core/utils/installation_settings.h"
#include "core/widgets/snack_bar.h"
#include "platform/url_launcher.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Keeps only the digit characters, in order: "+225 07-08" gives "2250708"; text without digits
// gives an empty string, which canaux reads as no channel.
QString chiffres(const QString &numero) {
    QString sortie;
    for (const QChar c : numero)
        if (c.isDigit())
            sortie += c;
    return sortie;
}

// Returns a copy of the colour with its alpha replaced, from 0 for transparent to 255 for opaque.
QColor teinte(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

// One tappable channel row: icon in a tinted square, title, value, subtitle, arrow.
class ContactTile : public QAbstractButton {
public:
    ContactTile(const ContactScreen::Canal &canal, QWidget *parent)
        : QAbstractButton(parent), _couleur(canal.couleur) {
        setObjectName(canal.nom);
        setText(canal.titre);
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        // Enabled means the channel has an address; couleur(), paintEvent and the arrow all follow
        // this one state.
        setEnabled(!canal.adresse.isEmpty());
        auto *ligne = new QHBoxLayout(this);
        ligne->setContentsMargins(16, 12, 16, 12);
        ligne->setSpacing(14);
        auto *carre = new QLabel(this);
        carre->setFixedSize(44, 44);
        carre->setAlignment(Qt::AlignCenter);
        // Icon and square ground both come from couleur(t): the channel colour when enabled,
        // textMuted when not; the ground takes that colour at alpha 55 on a dark theme and 30 on a
        // light one.
        SuiviTheme::image(carre, [this, icone = canal.icone](const AppTheme &t) {
            return MaterialIcons::pixmap(icone, couleur(t), 24);
        });
        SuiviTheme::feuille(carre, [this](const AppTheme &t) {
            return QStringLiteral("background: %1; border-radius: 10px;")
                .arg(teinte(couleur(t), t.isDark ? 55 : 30).name(QColor::HexArgb));
        });
        ligne->addWidget(carre);
        auto *textes = new QVBoxLayout;
        textes->setSpacing(1);
        auto *titre = new QLabel(canal.titre, this);
        titre->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 11pt;"));
        auto *valeur = new QLabel(
            canal.valeur.isEmpty() ? QStringLiteral("Non renseigné") : canal.valeur, this);
        valeur->setObjectName(QStringLiteral("valeur"));
        // Plain text, so the setting is shown literally and never read as rich text.
        valeur->setTextFormat(Qt::PlainText);
        auto *sous = new QLabel(canal.sousTitre, this);
        sous->setProperty("role", "muted");
        sous->setStyleSheet(QStringLiteral("font-size: 9pt;"));
        textes->addWidget(titre);
        textes->addWidget(valeur);
        textes->addWidget(sous);
        ligne->addLayout(textes, 1);
        auto *fleche = new QLabel(this);
        SuiviTheme::image(fleche, [=](const AppTheme &t) {
            return MaterialIcons::pixmap(QStringLiteral("arrow_forward_ios"), t.textMuted, 16);
        });
        ligne->addWidget(fleche);
        // Every label lets the mouse through, so presses and hover land on the tile itself, which
        // is the button.
        for (QLabel *l : findChildren<QLabel *>())
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A channel the installation does not give reads as unavailable: its text in the
        // palette's disabled shade and its icon in grey, both still readable on the card,
        // rather than the whole tile faded to a grey that no longer reads on the dark theme.
        if (!isEnabled())
            fleche->hide();
    }
    // The hint is the layout's, so the tile is as tall as its icon square and three lines of text
    // need.
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override {
        const AppTheme &t = AppTheme::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The highlight needs the tile enabled and either under the mouse or holding focus; a
        // disabled tile always draws plain.
        const bool survol = isEnabled() && (underMouse() || hasFocus());
        // Highlighted, the border is the channel colour at alpha 140 and the fill at alpha 40 on a
        // dark theme or 14 on a light one; otherwise the theme's border and surface.
        p.setPen(QPen(survol ? teinte(_couleur(t), 140) : t.border, 1));
        p.setBrush(survol ? teinte(_couleur(t), t.isDark ? 40 : 14) : t.surface);
        // The half-pixel inset puts the 1-pixel pen on pixel centres inside the widget, so the
        // rounded border is not clipped at the edges.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }

private:
    QColor couleur(const AppTheme &t) const { return isEnabled() ? _couleur(t) : t.textMuted; }

    CouleurTheme _couleur;
};

} // namespace

ContactScreen::ContactScreen(const InstallationSettings &installation, UrlLauncher *launcher,
                             QWidget *parent)
    : EcranAide(QStringLiteral("contactScreen"), QStringLiteral("support_agent"),
                QStringLiteral("Nous contacter"), parent),
      _launcher(launcher) {
    // A column at most 600 wide with a 24-pixel top margin.
    QVBoxLayout *liste = ajouterColonneCentree(600, 24);
    liste->setSpacing(12);
    QWidget *colonne = liste->parentWidget();
    auto *intro = new QLabel(QStringLiteral("Une question, un problème technique ?"), colonne);
    intro->setObjectName(QStringLiteral("intro"));
    intro->setStyleSheet(QStringLiteral("font-size: 12pt; font-weight: 600;"));
    liste->addWidget(intro);
    liste->addSpacing(4);
    for (const Canal &canal : canaux(installation)) {
        auto *tuile = new ContactTile(canal, colonne);
        connect(tuile, &QAbstractButton::clicked, this,
                [this, canal] { _lancer(canal.adresse, canal.libelle); });
        liste->addWidget(tuile);
    }
    liste->addStretch();
}

QList<ContactScreen::Canal> ContactScreen::canaux(const InstallationSettings &installation) {
    const QString whatsapp = chiffres(installation.contactWhatsapp);
    const QString telephone = chiffres(installation.contactTelephone);
    const QString &email = installation.contactEmail;
    const QString &site = installation.contactSiteWeb;
    // Gives the address only when the setting yields something to open, and an empty string
    // otherwise.
    const auto si = [](bool donne, const QString &adresse) { return donne ? adresse : QString(); };
    // The shown value is the raw setting, while WhatsApp and telephone addresses use only its
    // digits: a telephone "+225 01 02" shows as typed and opens "tel:+2250102". Email and site are
    // put after their scheme as given.
    return {
        {QStringLiteral("whatsapp"), QStringLiteral("chat"), QStringLiteral("WhatsApp"),
         installation.contactWhatsapp, QStringLiteral("Messagerie instantanée"), QColor(0x25D366),
         si(!whatsapp.isEmpty(), QStringLiteral("https://wa.me/") + whatsapp),
         QStringLiteral("WhatsApp")},
        {QStringLiteral("email"), QStringLiteral("email"), QStringLiteral("Email"), email,
         QStringLiteral("Réponse sous 24h"),
         [](const AppTheme &t) { return t.isDark ? t.primary.lighter(150) : t.primary; },
         si(!email.isEmpty(), QStringLiteral("mailto:") + email), QStringLiteral("Email")},
        {QStringLiteral("telephone"), QStringLiteral("phone"), QStringLiteral("Appel direct"),
         installation.contactTelephone, QStringLiteral("Lun – Sam · 8h – 18h"), &AppTheme::success,
         si(!telephone.isEmpty(), QStringLiteral("tel:+") + telephone),
         QStringLiteral("téléphone")},
        {QStringLiteral("siteWeb"), QStringLiteral("language"), QStringLiteral("Site web"), site,
         QStringLiteral("Documentation & ressources"), QColor(0x8E44AD),
         si(!site.isEmpty(), QStringLiteral("https://") + site), QStringLiteral("Site web")},
    };
}

void ContactScreen::_lancer(const QString &adresse, const QString &libelle) {
    // Strict parsing rejects an address with characters a URL may not hold; a null launcher, such
    // an address or a refused open all end in the same error naming the channel.
    const QUrl url(adresse, QUrl::StrictMode);
    if (!_launcher || !url.isValid() || !_launcher->openUrl(url))
        SnackBar::erreur(this, QStringLiteral("Impossible d'ouvrir ") + libelle);
}
