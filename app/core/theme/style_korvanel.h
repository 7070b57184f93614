#pragma once

#include <QProxyStyle>

// The platform's style with the program's conventions, applied to every widget as it is
// polished: a button takes the focus from the keyboard only (a click leaves no focus ring
// on it), a drop-down list draws its items through the style sheet (item height, padding),
// so no list is cramped, and opens as a list of up to its visible count of rows right under
// (or over) its field; check boxes and radio buttons are drawn in the theme's colours, plain to see
// on the dark theme as on the light one; and a cell whose text colour (a state's or a category's
// hue, given by its screen) would not read on its row is drawn in a shade of that hue that does, in
// either theme.
class StyleKorvanel : public QProxyStyle {
    Q_OBJECT
public:
    StyleKorvanel();

    void polish(QWidget *widget) override;
    using QProxyStyle::polish;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};
