/*
 * Registers the expression language's help text, passed with its size, under the key
 * F_Expressions.
 */
#include "gui/graphs/envelopes/NEnvelopeToolsDocumentation.h"

#include "NDocumentationExpressions.h"
#include "system/module/NGlobals.h"

void NRegisterEnvelopeToolsDocumentation()
{
    NGetGlobals().AddDocumentationText("F_Expressions", NDocumentationExpressions, NDocumentationExpressionsSize);
}
