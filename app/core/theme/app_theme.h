#pragma once

#include <QColor>
#include <QString>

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

    static AppTheme light();
    static AppTheme dark();
    static AppTheme of(bool isDark) { return isDark ? dark() : light(); }
    // The theme last applied to the application.
    static const AppTheme &current();

    QString styleSheet() const;
    // Applies the theme to the whole application (palette and style sheet).
    void apply() const;
};
