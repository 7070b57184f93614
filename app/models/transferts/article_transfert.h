#pragma once

#include "models/base/row_reader.h"

#include <QString>
#include <optional>

// A product or empty-packaging type offered by the transfer form (rows prepared by the
// transfer service under these column names).
struct ArticleTransfert {
    int id = 0;
    QString nom;
    QString reference;
    QString unite;
    // Units available.
    double stock = 0.0;
    std::optional<int> emballageId;
    QString emballageNom;

    static ArticleTransfert fromJson(const Row &row);
};
