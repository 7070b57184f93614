#pragma once

#include <QString>

class QLineEdit;

// Input filter of the money fields: while the user types, only digits stay and
// they are regrouped by thousands with ordinary blanks ("1 250 000"). Amounts are
// whole; no decimal is shown or accepted.
class MontantFormatter {
public:
    struct EditValue {
        QString text;
        int caret = 0;

        bool operator==(const EditValue &) const = default;
    };

    // One filter step, called with the field's value before and after an edit;
    // returns what the field shows. An edit whose digits exceed the 64-bit range is
    // refused: the old value comes back unchanged.
    EditValue formatEditUpdate(const EditValue &oldValue, const EditValue &newValue) const;

    // Reads a field's text back: every non-digit is dropped (separators, currency
    // sign, and decimal separators too), an empty rest reads as 0.
    static double parse(const QString &text);

    // Runs the filter on every user edit of the field. The filter's state lives in
    // a child of the field, so it goes away with it; attaching twice is harmless.
    static void attach(QLineEdit *edit);
};
