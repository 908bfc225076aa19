#include "gui/graphs/NGraphEditor.h"

#include "base/strings/NLocale.h"
#include "base/strings/NUnitText.h"

NStringT<60> NGraphEditor::NumberUnitNameCallback(double number)
{
    NStringT<60> text;
    text.InitializeFloat(number, 2);
    return text;
}

NStringT<60> NGraphEditor::VolumeUnitNameCallback(double number)
{
    return NVOLUMETOSTRING(number * number);
}

NStringT<60> NGraphEditor::PercentsUnitNameCallback(double number)
{
    return Locale.PercentsToString(number);
}
