/*
 * Publishes the embedded expression help, decoded from UTF-8, in the global documentation under a
 * fixed key.
 */
#include "gui/graphs/NEnvelopeToolsDocumentation.h"

#include "NDocumentationExpressions.h"
#include "base/core/NBuffer.h"
#include "base/strings/NString.h"
#include "system/module/NGlobals.h"

void NRegisterEnvelopeToolsDocumentation()
{
    NGlobals& globals = NGetGlobals();
    NStringT<60> const key("F_Expressions");
    // Makes repeated calls harmless: the text is decoded and added only while the key is absent.
    if (globals.documentation.Get(key) != nullptr)
        return;
    NBuffer bytes;
    // Attach takes a mutable pointer, hence the cast; the array is constant and must not be
    // written through the buffer.
    bytes.Attach(const_cast<unsigned char*>(NDocumentationExpressions), NDocumentationExpressionsSize);
    NStringT<60> text;
    text.SetUTF8(bytes);
    globals.documentation.Add(key, &text);
}
