/*
 * Makes a right-aligned QLineEdit with MontantFormatter attached and, unless the suffix is empty,
 * a Suffixe helper that keeps a small muted label at the field's right end. The helper is a child
 * of the field and lives and dies with it.
 */
#include "champ_montant.h"

#include "core/theme/suivi_theme.h"

#include "core/theme/app_theme.h"

#include "core/utils/montant_formatter.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// Keeps the suffix at the field's right end as the field is resized.
class Suffixe : public QObject {
public:
    Suffixe(QLineEdit *champ, const QString &texte) : QObject(champ), _champ(champ) {
        _label = new QLabel(texte, champ);
        SuiviTheme::feuille(_label, [](const AppTheme &t) {
            return QStringLiteral("color: %1; font-size: 10px; background: transparent;")
                .arg(t.textMuted.name());
        });
        _label->adjustSize();
        // A right text margin of the label's width plus 6 keeps typed digits from running under
        // the suffix.
        champ->setTextMargins(0, 0, _label->width() + 6, 0);
        champ->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        // On each Resize or Show the label is re-centred vertically, 6 pixels from the right edge;
        // returning false lets the field handle the event as usual.
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            _label->move(_champ->width() - _label->width() - 6,
                         (_champ->height() - _label->height()) / 2);
        return false;
    }

private:
    QLineEdit *_champ;
    QLabel *_label;
};

} // namespace

QLineEdit *ChampMontant::creer(const QString &suffixe, QWidget *parent) {
    auto *e = new QLineEdit(parent);
    e->setAlignment(Qt::AlignRight);
    e->setPlaceholderText(QStringLiteral("0"));
    MontantFormatter::attach(e);
    // No pointer is kept: the helper is owned by the field through its QObject parent.
    if (!suffixe.isEmpty())
        new Suffixe(e, suffixe);
    return e;
}
