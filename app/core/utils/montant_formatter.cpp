#include "montant_formatter.h"

#include "formatters.h"

#include <QLineEdit>
#include <QObject>

namespace {

QString chiffresAscii(const QString &text) {
    QString out;
    out.reserve(text.size());
    // QChar::isDigit would also keep other scripts' digits, which the number
    // conversions below do not read.
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            out.append(c);
    }
    return out;
}

const char *const kNomLiaison = "montantFormatterLiaison";

// Keeps the field's previous value, which textEdited does not report.
class LiaisonChamp : public QObject {
public:
    explicit LiaisonChamp(QLineEdit *edit) : QObject(edit), _edit(edit) {
        setObjectName(QLatin1String(kNomLiaison));
        _precedent = {edit->text(), edit->cursorPosition()};

        QObject::connect(edit, &QLineEdit::textEdited, this,
                         [this](const QString &text) { surEdition(text); });
        // Programmatic setText (a form reset, a value loaded) becomes the new base.
        // The widget is read rather than the signal's argument: after a user edit,
        // QLineEdit emits textChanged with the raw text even when the textEdited
        // handler has already replaced it.
        QObject::connect(edit, &QLineEdit::textChanged, this, [this] {
            if (!_enCours)
                _precedent = {_edit->text(), _edit->cursorPosition()};
        });
        // Caret moves without an edit; during an edit the text already differs from
        // the stored one, so the old caret is kept for a possible refusal.
        QObject::connect(edit, &QLineEdit::cursorPositionChanged, this, [this](int, int pos) {
            if (!_enCours && _edit->text() == _precedent.text)
                _precedent.caret = pos;
        });
    }

private:
    void surEdition(const QString &text) {
        if (_enCours)
            return;
        _enCours = true;
        const MontantFormatter::EditValue resultat =
            _formatter.formatEditUpdate(_precedent, {text, _edit->cursorPosition()});
        // setText does not emit textEdited, and _enCours covers the rest.
        // The text stays the user's: setText would mark it as the program's.
        if (_edit->text() != resultat.text) {
            _edit->setText(resultat.text);
            _edit->setModified(true);
        }
        _edit->setCursorPosition(resultat.caret);
        _precedent = resultat;
        _enCours = false;
    }

    QLineEdit *_edit;
    MontantFormatter _formatter;
    MontantFormatter::EditValue _precedent;
    bool _enCours = false;
};

} // namespace

MontantFormatter::EditValue MontantFormatter::formatEditUpdate(const EditValue &oldValue,
                                                               const EditValue &newValue) const {
    const QString chiffres = chiffresAscii(newValue.text);
    if (chiffres.isEmpty())
        return {QString(), 0};

    bool ok = false;
    const qint64 valeur = chiffres.toLongLong(&ok);
    if (!ok)
        return oldValue;

    // Grouping the canonical number drops leading zeros; fields use ordinary blanks,
    // not the narrow no-break space of display amounts.
    const QString texte = Formatters::grouperChiffres(QString::number(valeur), u' ');
    return {texte, int(texte.size())};
}

double MontantFormatter::parse(const QString &text) {
    const QString chiffres = chiffresAscii(text);
    if (chiffres.isEmpty())
        return 0;
    return chiffres.toDouble();
}

void MontantFormatter::attach(QLineEdit *edit) {
    if (!edit || edit->findChild<QObject *>(QLatin1String(kNomLiaison), Qt::FindDirectChildrenOnly))
        return;
    new LiaisonChamp(edit);
}
