/*
 * Shows a document's signature warning at most once; the document itself holds the flag.
 */
#include "SignatureWarning.h"

#include "DisplayText.h"
#include "MessageBoxes.h"
#include "SignatureEntries.h"
#include "ThemeDocument.h"

namespace clusteredit {

void warnAboutSignatureOnce(QWidget *parent, ThemeDocument &document)
{
    if (document.signatureWarned())
        return;
    // Set before the lookup, so an unsigned file is not checked again.
    document.setSignatureWarned();
    if (const auto warning = Theme::signatureWarning(document.vbf().asciiHeader))
        showWarning(parent, fromUtf8(*warning));
}

}  // namespace clusteredit
