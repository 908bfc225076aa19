#include "gui/graphs/NGraphEditor.h"

#include <cmath>

#include "base/strings/NLocale.h"
#include "base/strings/NStringFormatter.h"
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

NStringT<60> NGraphEditor::LogFrequencyUnitNameCallback(NGraphEditor*, double value)
{
    return NFREQUENCYTOSTRING(std::exp(value * 2.302585092994046));
}

NStringT<60> NGraphEditor::GainUnitNameCallback(NGraphEditor*, double value)
{
    NStringFormatter text(NStringT<60>("{+0.2} dB"));
    text.arg(value);
    return text.GetString();
}
