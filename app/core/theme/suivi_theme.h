#pragma once

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <functional>

class QAbstractButton;
class QLabel;
class QWidget;
struct AppTheme;

// Colours that a widget builds into its own style sheet or pictures are taken from the theme
// in force when it is made: such a widget follows a switch of theme through here, in its
// place, so that an open page changes theme at once and keeps what the user typed.
class SuiviTheme : public QObject {
    Q_OBJECT
public:
    static SuiviTheme &instance();

    // Calls `appliquer` with the theme in force now, and again after each switch of theme for
    // as long as `cible` lives.
    static void suivre(QObject *cible, std::function<void(const AppTheme &)> appliquer);

    // The style sheet, picture or icon of `cible`, made from the theme in force now and made
    // again after each switch of theme. A widget has one of each: a later call (its state
    // changed) replaces the earlier one.
    static void feuille(QWidget *cible, std::function<QString(const AppTheme &)> faire);
    static void image(QLabel *cible, std::function<QPixmap(const AppTheme &)> faire);
    static void icone(QAbstractButton *cible, std::function<QIcon(const AppTheme &)> faire);
    // The same for a label's rich text, whose colours come from the theme (TexteRiche).
    static void texte(QLabel *cible, std::function<QString(const AppTheme &)> faire);

    // Makes everything again in the theme now in force; AppTheme::apply calls it.
    void appliquer();

signals:
    // Another theme is in force (AppTheme::current() already answers it).
    void change();

private:
    enum class Genre { Feuille, Image, Icone, Texte };
    SuiviTheme() = default;
    void enregistrer(QObject *cible, Genre genre, std::function<void(const AppTheme &)> faire);

    QHash<QPair<QObject *, int>, std::function<void(const AppTheme &)>> _liens;
    QSet<QObject *> _surveilles;
};
