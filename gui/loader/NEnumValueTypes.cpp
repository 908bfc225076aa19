#include "gui/loader/NVocabulary.h"

#include "base/keywords/NControlKeywords.h"
#include "base/keywords/NStyleKeywords.h"
#include "base/strings/NLocale.h"
#include "gui/loader/NControlXmlLoader.h"
#include "params/values/NValueEnumT.h"
#include "system/threads/NThread.h"

// Each enumeration's value is built by the creator's plain T(): its own cell at
// member 0 with default 0, ID "value", changed and value-set marks set; the
// definition's "default" and "value" then choose the members.
void NRegisterEnumValueTypes(NControlXmlLoader& loader)
{
    loader.RegisterValue<NValueEnumT<NStdIcon>>(NStringT<60>("stdicon"));
    loader.RegisterValue<NValueEnumT<NStdBitmap>>(NStringT<60>("stdbitmap"));
    loader.RegisterValue<NValueEnumT<NStdCursor>>(NStringT<60>("stdcursor"));
    loader.RegisterValue<NValueEnumT<NStdFont>>(NStringT<60>("stdfont"));
    loader.RegisterValue<NValueEnumT<NStdColor>>(NStringT<60>("stdcolor"));
    loader.RegisterValue<NValueEnumT<NHorizontalObjectLayout>>(NStringT<60>("horizontalobjectlayout"));
    loader.RegisterValue<NValueEnumT<NVerticalObjectLayout>>(NStringT<60>("verticalobjectlayout"));
    loader.RegisterValue<NValueEnumT<NLocale::Language>>(NStringT<60>("language"));
    loader.RegisterValue<NValueEnumT<NLocale::Country>>(NStringT<60>("country"));
    loader.RegisterValue<NValueEnumT<NThread::Priority>>(NStringT<60>("threadpriority"));
    loader.RegisterValue<NValueEnumT<NControlType>>(NStringT<60>("controltype"));
    loader.RegisterValue<NValueEnumT<NCaptionType>>(NStringT<60>("captiontype"));
    loader.RegisterValue<NValueEnumT<NModalValue>>(NStringT<60>("modalvalue"));
    loader.RegisterValue<NValueEnumT<NCheckBoxState>>(NStringT<60>("checkboxstate"));
}
