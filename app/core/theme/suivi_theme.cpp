/*
 * A single registry that runs theme-dependent setters again when the theme switches. suivre keeps
 * no state of its own: it calls the function at once and connects it to change, with the target as
 * the connection's context. feuille, image, icone and texte go through enregistrer, which runs the
 * setter at once and stores it under the key (target, kind). appliquer runs the stored setters
 * first and then emits change, so table entries are refreshed before the suivre callbacks run.
 */
#include "suivi_theme.h"

#include "app_theme.h"

#include <QAbstractButton>
#include <QLabel>

SuiviTheme &SuiviTheme::instance() {
    static SuiviTheme suivi;
    return suivi;
}

void SuiviTheme::suivre(QObject *cible, std::function<void(const AppTheme &)> appliquer) {
    appliquer(AppTheme::current());
    // The target as context: the link goes with it.
    connect(&instance(), &SuiviTheme::change, cible,
            [appliquer = std::move(appliquer)] { appliquer(AppTheme::current()); });
}

void SuiviTheme::enregistrer(QObject *cible, Genre genre,
                             std::function<void(const AppTheme &)> faire) {
    faire(AppTheme::current());
    // The key is (cible, genre), so insert overwrites the earlier setter of the same kind for the
    // same widget.
    _liens.insert({cible, int(genre)}, std::move(faire));
    // The destroyed connection is made once per object, however many kinds it registers;
    // _surveilles records which objects already have it.
    if (_surveilles.contains(cible))
        return;
    _surveilles.insert(cible);
    // On destruction, the entries for all four kinds are removed, so appliquer never runs a setter
    // whose captured widget is gone; cible is used here only as a key.
    connect(cible, &QObject::destroyed, this, [this, cible] {
        _surveilles.remove(cible);
        for (const Genre g : {Genre::Feuille, Genre::Image, Genre::Icone, Genre::Texte})
            _liens.remove({cible, int(g)});
    });
}

void SuiviTheme::feuille(QWidget *cible, std::function<QString(const AppTheme &)> faire) {
    instance().enregistrer(
        cible, Genre::Feuille,
        [cible, faire = std::move(faire)](const AppTheme &t) { cible->setStyleSheet(faire(t)); });
}

void SuiviTheme::image(QLabel *cible, std::function<QPixmap(const AppTheme &)> faire) {
    instance().enregistrer(
        cible, Genre::Image,
        [cible, faire = std::move(faire)](const AppTheme &t) { cible->setPixmap(faire(t)); });
}

void SuiviTheme::icone(QAbstractButton *cible, std::function<QIcon(const AppTheme &)> faire) {
    instance().enregistrer(
        cible, Genre::Icone,
        [cible, faire = std::move(faire)](const AppTheme &t) { cible->setIcon(faire(t)); });
}

void SuiviTheme::texte(QLabel *cible, std::function<QString(const AppTheme &)> faire) {
    instance().enregistrer(
        cible, Genre::Texte,
        [cible, faire = std::move(faire)](const AppTheme &t) { cible->setText(faire(t)); });
}

void SuiviTheme::appliquer() {
    const AppTheme &t = AppTheme::current();
    // A copy: making a style sheet may build or destroy widgets, and so change the links.
    const auto liens = _liens;
    // A copied link runs only if its key is still in _liens, so a link removed during the loop is
    // skipped; links added during the loop first run at the next switch.
    for (auto it = liens.cbegin(); it != liens.cend(); ++it)
        if (_liens.contains(it.key()))
            it.value()(t);
    emit change();
}
