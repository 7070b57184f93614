#pragma once

#include <QFont>
#include <QString>

// The two faces every PDF of the program is written with: Arial where the system has
// it, else Liberation Sans, which has the same metrics, so documents keep their layout
// from one workstation to the next. Loaded from the font files once; safe to call from
// any thread, the background PDF worker included.
QFont loadPdfFont(bool bold = false);

// The font file loadPdfFont(bold) took, empty when it fell back to the system's sans-serif.
QString pdfFontFile(bool bold = false);
