/*
 * Turns a failed read of the shop settings into one log line and an on-screen error, so that a
 * printout stops rather than being printed with blank settings.
 */
#include "config_impression.h"

#include "core/utils/diagnostic.h"
#include "core/widgets/snack_bar.h"

#include <QWidget>

namespace ConfigImpression {

QString message(const QString &raison) {
    QString pourquoi = raison.trimmed();
    // Trailing dots are dropped so the reason fits inside the parentheses before the sentence's
    // own full stop. For example, "Délai dépassé." becomes "(Délai dépassé)".
    while (pourquoi.endsWith(u'.'))
        pourquoi.chop(1);
    return QStringLiteral("Impression impossible : les paramètres de la boutique n'ont pas pu "
                          "être lus") +
           (pourquoi.isEmpty() ? QString() : QStringLiteral(" (") + pourquoi + u')') +
           QStringLiteral(". Rien n'a été imprimé.");
}

std::optional<ConfigCave> lue(QWidget *ecran, const Reponse<ConfigCave> &lecture) {
    if (lecture.ok())
        return lecture.valeur;
    const QString texte = message(lecture.message);
    Diagnostic::ligne(lcImpression, QStringLiteral("[Impression] ") + texte);
    // Without a screen the failure is only logged.
    if (ecran)
        SnackBar::erreur(ecran, texte, 8000);
    return std::nullopt;
}

} // namespace ConfigImpression
