#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// The documentation commands of the main window: the HTML documentation and
// the PDF instruction manual, each in the current language. Both build a
// stored (Windows-style) path and hand it, as a local file URL, to `open`.

// dirPrg + "Documentazione\XXX\sommario.htm", XXX by language (ITA, ENG, FRA,
// SPA, OLA; ITA for any code outside 1..4).
QString PaginaDocumentazione(const QString &dirPrg, int lingua);

// dirReport + "istruzioni_xxx.pdf", xxx the lower-case language tag.
QString ManualeIstruzioni(const QString &dirReport, int lingua);

// Opens a URL with the desktop's associated program (a browser for a page).
bool ApriConDesktop(const QUrl &url);

// Opens the documentation page on every use; whether the page exists is left
// to the browser, which shows its own error page. Throws when no program takes
// the page, for the error display to show.
void ApriDocumentazione(const QString &dirPrg, int lingua,
                        const std::function<bool(const QUrl &)> &open = ApriConDesktop);

// Opens the manual; throws, for the error display to show, when the file is
// missing or no program takes it.
void ApriIstruzioni(const QString &dirReport, int lingua,
                    const std::function<bool(const QUrl &)> &open = ApriConDesktop);
