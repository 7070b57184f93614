/*
 * Edits the database server address. It shows a status box that follows the live connection, an
 * address field, a test whose result appears beside the Tester button, and Cancel and Save
 * buttons. Test and save both go through lancerAppelBloquant, so each call waits until its busy
 * button has painted, and its answer is dropped if the dialog is already gone. _testEnCours and
 * _enregistrement stop a second request while one runs. _majResultat and _majBoutons redraw the
 * result line and the buttons' enabled state from that state.
 */
#include "dialog_config_serveur.h"

#include "appel_bloquant.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icons.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/fermeture_au_clic_exterieur.h"
#include "services/base/reglage_serveur.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

// The dialog is shown without blocking the caller. The returned pointer is valid only until the
// dialog closes, since it then deletes itself.
DialogConfigServeur *DialogConfigServeur::ouvrir(ReglageServeur &serveur, QWidget *parent) {
    auto *dialogue = new DialogConfigServeur(serveur, parent);
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    dialogue->show();
    return dialogue;
}

DialogConfigServeur::DialogConfigServeur(ReglageServeur &serveur, QWidget *parent)
    : DialogCadre(parent), _serveur(serveur) {
    const AppTheme &t = AppTheme::current();
    setWindowTitle(QStringLiteral("Configuration serveur"));
    setFixedWidth(380);
    setFermeAuClicExterieur(true);

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(24, 20, 24, 20);
    col->setSpacing(10);

    col->addLayout(
        DialogCadre::enTete(QStringLiteral("Configuration serveur"), QStringLiteral("settings")));
    col->addSpacing(4);

    _statut = new QFrame;
    _statut->setObjectName(QStringLiteral("statut"));
    auto *ligneStatut = new QHBoxLayout(_statut);
    ligneStatut->setContentsMargins(12, 10, 12, 10);
    _iconeStatut = new QLabel;
    _texteStatut = new QLabel;
    _texteStatut->setObjectName(QStringLiteral("texteStatut"));
    _texteStatut->setWordWrap(true);
    ligneStatut->addWidget(_iconeStatut);
    ligneStatut->addWidget(_texteStatut, 1);
    col->addWidget(_statut);
    col->addSpacing(4);

    auto *libelle = new QLabel(QStringLiteral("Adresse IP du serveur"));
    libelle->setProperty("role", "fieldLabel");
    col->addWidget(libelle);
    // Starts on the stored host, so Save is enabled at once whenever that host is not blank.
    _ctrl = new QLineEdit(_serveur.hote());
    _ctrl->setObjectName(QStringLiteral("adresse"));
    _ctrl->setPlaceholderText(QStringLiteral("192.168.1.100"));
    _ctrl->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhNoAutoUppercase |
                               Qt::ImhNoPredictiveText);
    _ctrl->addAction(MaterialIcons::icone(QStringLiteral("dns"), t.textMuted, 20),
                     QLineEdit::LeadingPosition);
    col->addWidget(_ctrl);

    auto *ligneTest = new QHBoxLayout;
    ligneTest->setSpacing(8);
    _boutonTester = new BusyButton(
        QStringLiteral("Tester"),
        MaterialIcons::icone(QStringLiteral("lan"), MaterialIcons::Teinte::Accent, 18));
    _boutonTester->setObjectName(QStringLiteral("tester"));
    _boutonTester->setProperty("variant", "outlined");
    _boutonTester->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _iconeResultat = new QLabel;
    _texteResultat = new QLabel;
    _texteResultat->setObjectName(QStringLiteral("resultatTest"));
    _texteResultat->setWordWrap(true);
    ligneTest->addWidget(_boutonTester);
    ligneTest->addWidget(_iconeResultat);
    ligneTest->addWidget(_texteResultat, 1);
    ligneTest->addStretch();
    col->addLayout(ligneTest);

    // The port comes from the settings and cannot be edited here.
    auto *note = new QLabel(QStringLiteral("Port %1 utilisé automatiquement").arg(_serveur.port()));
    note->setObjectName(QStringLiteral("notePort"));
    note->setStyleSheet(QStringLiteral("color: %1; font-size: 8.5pt;").arg(t.textMuted.name()));
    col->addWidget(note);
    col->addSpacing(8);

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    _boutonAnnuler = new QPushButton(QStringLiteral("Annuler"));
    _boutonAnnuler->setObjectName(QStringLiteral("annuler"));
    _boutonAnnuler->setProperty("variant", "text");
    _boutonEnregistrer =
        new BusyButton(QStringLiteral("Enregistrer"),
                       MaterialIcons::icone(QStringLiteral("save"), t.onPrimary, 18));
    _boutonEnregistrer->setObjectName(QStringLiteral("enregistrer"));
    actions->addWidget(_boutonAnnuler);
    actions->addWidget(_boutonEnregistrer);
    col->addLayout(actions);

    // Enter belongs to the address field (it runs a test), never to a default button.
    for (QPushButton *b : {static_cast<QPushButton *>(_boutonTester), _boutonAnnuler,
                           static_cast<QPushButton *>(_boutonEnregistrer)})
        b->setAutoDefault(false);

    // A test result speaks only for the address it was run on, so any edit clears it and rechecks
    // whether Save may be enabled.
    connect(_ctrl, &QLineEdit::textChanged, this, [this] {
        _resultatTest.reset();
        _majResultat();
        _majBoutons();
    });
    // A second Enter delivered while a test runs meets this guard and starts nothing.
    connect(_ctrl, &QLineEdit::returnPressed, this, [this] {
        if (!_testEnCours)
            _tester();
    });
    connect(_boutonTester, &QPushButton::clicked, this, &DialogConfigServeur::_tester);
    connect(_boutonAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(_boutonEnregistrer, &QPushButton::clicked, this, &DialogConfigServeur::_enregistrer);
    connect(&_serveur, &ReglageServeur::changed, this, &DialogConfigServeur::_majStatut);

    _majStatut();
    _majResultat();
    _majBoutons();
}

void DialogConfigServeur::_majStatut() {
    const AppTheme &t = AppTheme::current();
    const bool connecte = _serveur.connecte();
    // The style sheet picks the box's colours from this property. A property change reaches the
    // widget only once it is unpolished and polished again.
    _statut->setProperty("tone", connecte ? "success" : "error");
    _statut->style()->unpolish(_statut);
    _statut->style()->polish(_statut);
    _iconeStatut->setPixmap(
        MaterialIcons::pixmap(connecte ? QStringLiteral("check_circle") : QStringLiteral("cancel"),
                              connecte ? t.success : t.error, 20));
    _texteStatut->setText(connecte ? QStringLiteral("Connecté à ") + _serveur.hote()
                                   : QStringLiteral("Non connecté — hôte : ") + _serveur.hote());
    // The tone's colours reach the label only once it is polished again too.
    _texteStatut->style()->unpolish(_texteStatut);
    _texteStatut->style()->polish(_texteStatut);
}

void DialogConfigServeur::_majResultat() {
    const AppTheme &t = AppTheme::current();
    const bool visible = _resultatTest.has_value();
    _iconeResultat->setVisible(visible);
    _texteResultat->setVisible(visible);
    if (!visible)
        return;
    // True means the service returned no error text.
    const bool ok = *_resultatTest;
    _iconeResultat->setPixmap(
        MaterialIcons::pixmap(ok ? QStringLiteral("check_circle") : QStringLiteral("error"),
                              ok ? t.success : t.error, 18));
    _texteResultat->setText(_messageTest);
    _texteResultat->setStyleSheet(
        QStringLiteral("color: %1;").arg((ok ? t.success : t.error).name()));
}

void DialogConfigServeur::_majBoutons() {
    _boutonAnnuler->setEnabled(!_enregistrement);
    // While Save is busy, its enabled state is left to the busy button. Otherwise Save needs a
    // non-blank address and no save running.
    if (!_boutonEnregistrer->isBusy())
        _boutonEnregistrer->setEnabled(!_enregistrement && !_ctrl->text().trimmed().isEmpty());
}

void DialogConfigServeur::_tester() {
    const QString adresse = _ctrl->text().trimmed();
    if (adresse.isEmpty() || _testEnCours)
        return;
    _testEnCours = true;
    // The previous result is hidden before the call, so it cannot be read as this test's answer.
    _resultatTest.reset();
    _messageTest.clear();
    _majResultat();
    _boutonTester->setBusy(true);
    // The trimmed address is copied into the call. The answer is an error text, or none for a
    // success.
    lancerAppelBloquant(
        this, [&serveur = _serveur, adresse] { return serveur.testerConnexion(adresse); },
        [this](std::optional<QString> erreur) {
            _testEnCours = false;
            _boutonTester->setBusy(false);
            _resultatTest = !erreur.has_value();
            // With no error the message becomes "Connexion réussie". Otherwise the service's own
            // text is shown in the error colour.
            _messageTest = erreur.value_or(QStringLiteral("Connexion réussie"));
            _majResultat();
        });
}

void DialogConfigServeur::_enregistrer() {
    const QString adresse = _ctrl->text().trimmed();
    if (adresse.isEmpty() || _enregistrement)
        return;
    // Not cleared again here: the save ends in accept. Meanwhile _majBoutons keeps Cancel
    // disabled.
    _enregistrement = true;
    _boutonEnregistrer->setBusy(true);
    _majBoutons();
    lancerAppelBloquant(
        this,
        [&serveur = _serveur, adresse] {
            // configurerHote gives no answer to pass on, so the call returns true only to give the
            // follow-up a value.
            serveur.configurerHote(adresse);
            return true;
        },
        [this](bool) { accept(); });
}
