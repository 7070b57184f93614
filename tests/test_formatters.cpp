/*
 * Checks the amount helpers with Qt's data-driven tests. Formatters::montant turns a double into
 * grouped digits followed by a currency suffix. MontantFormatter::formatEditUpdate rewrites a
 * field's text and caret after each edit. MontantFormatter::parse reads digits back into a double.
 * Each _data slot fills rows that its twin slot fetches by column name, and the last two slots
 * attach the formatter to a real QLineEdit so the rewrite is checked through key events and the
 * cursor the widget reports.
 */
#include "core/utils/formatters.h"
#include "core/utils/montant_formatter.h"

#include <QLineEdit>
#include <QtTest>

#include <cmath>
#include <limits>

using EditValue = MontantFormatter::EditValue;

// QTest::addColumn and QFETCH only accept types known to the meta-type system, so EditValue has to
// be declared here before it can be used as a column.
Q_DECLARE_METATYPE(EditValue)

namespace {
// Built from code points so the expectations do not depend on the locale data.
const QString G(QChar(0x202F));
const QString DEVISE = QString(QChar(0x00A0)) + QStringLiteral("FCFA");
} // namespace

class TestFormatters : public QObject {
    Q_OBJECT

private slots:
    void montant_data();
    void montant();
    void formatEditUpdate_data();
    void formatEditUpdate();
    void parse_data();
    void parse();
    void saisieDansUnChamp();
    void depassementDansUnChampGardeLeCurseur();
};

void TestFormatters::montant_data() {
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero") << 0.0 << "0" + DEVISE;
    QTest::newRow("negatif") << -1500.0 << "-1" + G + "500" + DEVISE;
    QTest::newRow("million") << 1250000.0 << "1" + G + "250" + G + "000" + DEVISE;
    // Halves round away from zero: 1250.5 gives 1 251 and -2.5 below gives -3. The value -0.4
    // rounds to zero and must come out without a minus sign.
    QTest::newRow("demi arrondi au-dessus") << 1250.5 << "1" + G + "251" + DEVISE;
    QTest::newRow("arrondi en dessous") << 999.4 << "999" + DEVISE;
    QTest::newRow("demi negatif loin de zero") << -2.5 << "-3" + DEVISE;
    QTest::newRow("negatif arrondi a zero sans signe") << -0.4 << "0" + DEVISE;
    // 0.49999999999999994 is the largest double below one half, and adding 0.5 to it yields 1.0 in
    // double arithmetic, so the expected 0 rules out rounding through that sum.
    QTest::newRow("juste sous un demi") << 0.49999999999999994 << "0" + DEVISE;
    QTest::newRow("trois chiffres sans groupe") << 100.0 << "100" + DEVISE;
    // 1e20 lies beyond the 64-bit integer range, so the grouping must hold for values no 64-bit
    // integer can carry: 21 digits in seven groups.
    QTest::newRow("au-dela de 64 bits")
        << 1e20
        << "100" + G + "000" + G + "000" + G + "000" + G + "000" + G + "000" + G + "000" + DEVISE;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << "NaN" + DEVISE;
    QTest::newRow("infini negatif")
        << -std::numeric_limits<double>::infinity() << "-" + QString(QChar(0x221E)) + DEVISE;
}

void TestFormatters::montant() {
    QFETCH(double, amount);
    QFETCH(QString, expected);
    QCOMPARE(Formatters::montant(amount), expected);
}

void TestFormatters::formatEditUpdate_data() {
    QTest::addColumn<EditValue>("oldValue");
    QTest::addColumn<EditValue>("newValue");
    QTest::addColumn<EditValue>("expected");

    // Each row holds the text and caret before the edit, the text and caret the widget proposes,
    // and the rewrite expected. The field groups with plain spaces, so 7 digits "1250000" become
    // "1 250 000" with the caret at the end, 9.
    QTest::newRow("sept chiffres regroupes")
        << EditValue{"125 000", 7} << EditValue{"125 0000", 8} << EditValue{"1 250 000", 9};
    QTest::newRow("lettres collees entre les chiffres")
        << EditValue{"", 0} << EditValue{"1a2b3c4", 7} << EditValue{"1 234", 5};
    QTest::newRow("lettres seules dans un champ vide")
        << EditValue{"", 0} << EditValue{"abc", 3} << EditValue{"", 0};
    QTest::newRow("dernier chiffre efface")
        << EditValue{"5", 1} << EditValue{"", 0} << EditValue{"", 0};
    // Sign, comma and point are dropped rather than read, so "-12,50." keeps only the digits 1250.
    QTest::newRow("signe virgule et point retires")
        << EditValue{"", 0} << EditValue{"-12,50.", 7} << EditValue{"1 250", 5};
    QTest::newRow("separateurs insecables retires")
        << EditValue{"", 0} << EditValue{"1" + G + "500" + DEVISE, 10} << EditValue{"1 500", 5};
    QTest::newRow("zeros en tete") << EditValue{"", 0} << EditValue{"007", 3} << EditValue{"7", 1};
    QTest::newRow("zeros seuls") << EditValue{"", 0} << EditValue{"000", 3} << EditValue{"0", 1};
    // Only ASCII digits survive: the Arabic-Indic three and the fullwidth five vanish, leaving
    // "4".
    QTest::newRow("chiffres d'autres ecritures ignores")
        << EditValue{"", 0} << EditValue{QString::fromUtf8("٣4５"), 3} << EditValue{"4", 1};
    QTest::newRow("curseur au milieu renvoye a la fin")
        << EditValue{"1 234", 2} << EditValue{"19 234", 2} << EditValue{"19 234", 6};
    // 9223372036854775807 is the largest signed 64-bit value. One more is refused by handing back
    // oldValue unchanged, caret included.
    QTest::newRow("plus grand entier 64 bits accepte")
        << EditValue{"", 0} << EditValue{"9223372036854775807", 19}
        << EditValue{"9 223 372 036 854 775 807", 25};
    QTest::newRow("un de plus refuse")
        << EditValue{"12", 1} << EditValue{"9223372036854775808", 19} << EditValue{"12", 1};
    QTest::newRow("vingt chiffres refuses")
        << EditValue{"1 234", 3} << EditValue{"12345678901234567890", 20} << EditValue{"1 234", 3};
    // The 19-digit limit is applied after the leading zeros go, so 25 characters reduce to "42"
    // instead of being refused.
    QTest::newRow("zeros en tete au-dela de 19 chiffres")
        << EditValue{"", 0} << EditValue{"0000000000000000000000042", 25} << EditValue{"42", 2};
}

void TestFormatters::formatEditUpdate() {
    QFETCH(EditValue, oldValue);
    QFETCH(EditValue, newValue);
    QFETCH(EditValue, expected);

    // Text and caret are compared one by one, so a failure names the field that differs.
    const EditValue actual = MontantFormatter().formatEditUpdate(oldValue, newValue);
    QCOMPARE(actual.text, expected.text);
    QCOMPARE(actual.caret, expected.caret);
}

void TestFormatters::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("vide") << "" << 0.0;
    QTest::newRow("lettres seules") << "FCFA" << 0.0;
    QTest::newRow("groupes de champ") << "1 250 000" << 1250000.0;
    // The displayed form, with narrow spaces and the FCFA suffix, has to parse back to the same
    // number.
    QTest::newRow("montant affiche") << Formatters::montant(1250000) << 1250000.0;
    // Unlike an edit, parse does not refuse the comma or sign; it simply drops them, so "12,50" is
    // 1250 and "-1500" is 1500.
    QTest::newRow("virgule decimale retiree") << "12,50" << 1250.0;
    QTest::newRow("signe retire") << "-1500" << 1500.0;
    // parse is not held to 64 bits the way edits are.
    QTest::newRow("au-dela de 64 bits") << "100000000000000000000" << 1e20;
}

void TestFormatters::parse() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(MontantFormatter::parse(text), expected);
}

void TestFormatters::saisieDansUnChamp() {
    QLineEdit edit;
    MontantFormatter::attach(&edit);
    MontantFormatter::attach(&edit); // a second filter must not run twice

    // Typed key by key, each keystroke goes through the filter; the final nine-character text
    // leaves the cursor at 9.
    QTest::keyClicks(&edit, "1250000");
    QCOMPARE(edit.text(), QStringLiteral("1 250 000"));
    QCOMPARE(edit.cursorPosition(), 9);
    QCOMPARE(MontantFormatter::parse(edit.text()), 1250000.0);

    QTest::keyClicks(&edit, "x,");
    QCOMPARE(edit.text(), QStringLiteral("1 250 000"));

    // Typing past the 64-bit range is refused keystroke by keystroke.
    edit.clear();
    // Only 18 nines stay, because 19 nines would exceed 9223372036854775807, and every later key
    // is refused as well.
    QTest::keyClicks(&edit, "99999999999999999999");
    QCOMPARE(edit.text(), QStringLiteral("999 999 999 999 999 999"));

    edit.setText(QStringLiteral("5"));
    edit.end(false);
    // Erasing the only digit leaves empty text rather than "0", with the cursor at 0.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QString());
    QCOMPARE(edit.cursorPosition(), 0);
}

void TestFormatters::depassementDansUnChampGardeLeCurseur() {
    QLineEdit edit;
    MontantFormatter::attach(&edit);
    // A value set by the program is the base a refused edit falls back to.
    edit.setText(QStringLiteral("922 337 203 685 477 580"));
    // Position 4 sits just after "922 ".
    edit.setCursorPosition(4);

    // Inserting 9 there would give 9229337203685477580, which is above the 64-bit maximum, so both
    // text and cursor are kept.
    QTest::keyClick(&edit, Qt::Key_9);
    QCOMPARE(edit.text(), QStringLiteral("922 337 203 685 477 580"));
    QCOMPARE(edit.cursorPosition(), 4);

    // An accepted edit in the middle sends the caret to the end.
    edit.setCursorPosition(0);
    // Removing the leading 9 leaves 18 digits regrouped into 22 characters.
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.text(), QStringLiteral("22 337 203 685 477 580"));
    QCOMPARE(edit.cursorPosition(), int(edit.text().size()));
}

QTEST_MAIN(TestFormatters)
#include "test_formatters.moc"
