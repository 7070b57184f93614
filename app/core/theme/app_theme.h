#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <type_traits>

// The two looks of the program: navy and gold, flat cards with rounded corners.
// One application style sheet is built from the colours of the theme in force.
struct AppTheme {
    bool isDark = false;
    QColor primary;
    QColor secondary;  // gold
    QColor surface;    // cards, dialogs, fields
    QColor background; // pages
    QColor border;     // card borders and dividers
    QColor text;       // titles and body
    QColor textMuted;  // secondary text
    QColor titleBar;   // page title bars
    QColor titleBarText;
    QColor onPrimary;
    QColor success;
    QColor warning;
    QColor error;
    QColor accent;      // the primary colour as text, icons and outlines on the surface
    QColor focus;       // the keyboard focus ring, seen on the surface and on filled buttons
    QColor neutral;     // a dark tone that reads on the surface (e.g. "out of stock")
    QColor olive;       // amounts to pay and picked items, lighter on the dark theme
    QColor surfaceAlt;  // every other table row
    QColor headerBg;    // table headers
    QColor frameBorder; // the border of dialogs and pop-ups

    // Text sizes in points: the application's, and that of the messages under fields.
    static constexpr qreal kTaillePolice = 10;
    static constexpr qreal kTailleMessage = 9;

    static AppTheme light();
    static AppTheme dark();
    static AppTheme of(bool isDark) { return isDark ? dark() : light(); }
    // The theme last applied to the application.
    static const AppTheme &current();

    QString styleSheet() const;
    // Applies the theme to the whole application (palette and style sheet), with the
    // keyboard conventions that go with the look (see ClavierApplication).
    void apply() const;
};

// A colour taken from the theme (`&AppTheme::primary`, or made from it by a function), or a
// fixed hue: what a widget that follows a switch of theme keeps in place of the colour itself.
class CouleurTheme {
public:
    CouleurTheme(const QColor &fixe) : _faire([fixe](const AppTheme &) { return fixe; }) {}
    template <typename F>
    requires std::is_invocable_r_v<QColor, F, const AppTheme &> CouleurTheme(F faire)
        : _faire(std::move(faire)) {}

    QColor operator()(const AppTheme &t) const { return _faire(t); }

private:
    std::function<QColor(const AppTheme &)> _faire;
};
