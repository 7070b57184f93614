/*
 * Maps a payment-mode key to the label, colour and icon the statistics show for it. Each accessor
 * looks the key up again in the same function, so all three always match for one key.
 */
#include "stat_mode_paiement.h"

namespace {

struct Apparence {
    const char *label; // UTF-8; null keeps the key itself
    QRgb couleur;
    const char *icone;
};

// Modes without an entry of their own look like cheques, under their own key.
constexpr Apparence kAutre{nullptr, 0xFF2E86AB, "attach_money"};

Apparence apparence(const QString &mode) {
    // Keys are compared exactly, so "Cash" or "espèces" fall through to the fallback look.
    if (mode == QLatin1String("cash") || mode == QLatin1String("especes"))
        return {"Espèces", 0xFF27AE60, "payments"};
    if (mode == QLatin1String("mobile"))
        return {"Mobile Money", 0xFF16A085, "phone_android"};
    if (mode == QLatin1String("carte"))
        return {"Carte bancaire", 0xFF1A3A5C, "credit_card"};
    if (mode == QLatin1String("virement"))
        return {"Virement", 0xFF9B59B6, "account_balance"};
    // Cheques borrow the fallback's colour and icon and differ from unknown modes only by their
    // label.
    if (mode == QLatin1String("cheque"))
        return {"Chèque", kAutre.couleur, kAutre.icone};
    if (mode == QLatin1String("credit"))
        return {"Crédit", 0xFFE74C3C, "pending"};
    return kAutre;
}

} // namespace

QString StatModePaiement::label() const {
    const Apparence a = apparence(mode);
    // The fallback's label is null, so an unknown key such as "bon" is shown as "bon" itself.
    return a.label ? QString::fromUtf8(a.label) : mode;
}

QColor StatModePaiement::couleur() const {
    // Every colour is stored with alpha FF, so each mode is drawn fully opaque.
    return QColor::fromRgba(apparence(mode).couleur);
}

QString StatModePaiement::icone() const {
    return QString::fromLatin1(apparence(mode).icone);
}
