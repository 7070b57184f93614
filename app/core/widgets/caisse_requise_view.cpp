/*
 * A NoticeView with a fixed icon, title and message saying that no cash register is assigned to
 * the account.
 */
#include "caisse_requise_view.h"

CaisseRequiseView::CaisseRequiseView(QWidget *parent)
    : NoticeView(QStringLiteral("point_of_sale"), QStringLiteral("Aucune caisse assignée"),
                 QStringLiteral("Votre compte n'est rattaché à aucune caisse.\nContactez un "
                                "administrateur pour vous en assigner une."),
                 parent) {}
