#pragma once

// A style whose sizes follow "Resize" x the main DPI factor (or stay fixed), recording each
// configuration it is given, and a window whose minimal client size is 800 x 500 standard
// pixels: what the window module's fit to the screen works on. Main thread.

#include <cmath>
#include <string>
#include <vector>

#include "base/xml/NXmlItem.h"
#include "gui/core/NControl.h"
#include "gui/styles/NPlainStyle.h"
#include "gui/styles/NWindows.h"

namespace moduletest
{
inline NStringAndHashT<24> Key(char const* name)
{
    return NStringAndHashT<24>(NStringT<60>(name));
}

inline std::string Text(NStringT<60> const& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out += char(s.GetCharacter(i).value);
    return out;
}

class ScaledStyle : public NPlainStyle
{
public:
    // The configurations every copy of this style was given, in order: the "Resize" value,
    // or "Varnel" when the default style was asked for.
    static inline std::vector<std::string> tried;

    explicit ScaledStyle(bool scales_ = true) : scales(scales_) {}

    void LoadConfiguration(NXmlItem& item) override
    {
        resize = item.HasAttribute(Key("Resize")) ? item.GetAttribute().GetDouble() : 1.0;
        name = Text(item.GetAttribute(Key("Style"), NStringT<60>()));
        defaultColors = item.HasAttribute(Key("SetDefaultColors")) && item.GetAttribute().GetInt32() != 0;
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", resize);
        tried.push_back(name == "Varnel" && defaultColors ? "Varnel" : text);
    }
    void SaveConfiguration(NXmlItem& item) override
    {
        item.SetAttribute(Key("Resize"), NVariant(resize));
        if (!name.empty())
            item.SetAttribute(Key("Style"), NVariant(NStringT<60>(name.c_str())));
    }
    bool IsSameConfiguration(NXmlItem& item) override
    {
        double const r = item.HasAttribute(Key("Resize")) ? item.GetAttribute().GetDouble() : 1.0;
        return std::fabs(r - resize) < 1e-10;
    }
    NStyle* Duplicate() override
    {
        auto* copy = new ScaledStyle(scales);
        copy->resize = resize;
        copy->name = name;
        return copy;
    }
    int ConvertStandardX(int value) override { return Scale(value); }
    int ConvertStandardY(int value) override { return Scale(value); }
    double GetResizeFactor() override { return (scales ? resize : 1.0) * NWindows::GetMainDPIFactor(); }
    // No borders: the window's minimal size is its converted minimal client size.
    int GetSizeFromClientSize(NControl&, char, int size) override { return size; }
    int GetClientSizeFromSize(NControl&, char, int size) override { return size; }
    void SetupControlClientArea(NControl&, NRectT<int>& area, NRectT<int>& client) override { client = area; }
    NVector2DT<int> GetMinimalClientSize(NControl&) override { return NVector2DT<int>(0, 0); }
    NVector2DT<int> GetDefaultLayoutBorder(NControl&) override { return NVector2DT<int>(0, 0); }
    NVector2DT<int> ClientAreaSizeToSize(NControl&, NVector2DT<int> client, int) override { return client; }

    bool scales;
    double resize = 1.0;
    std::string name;
    bool defaultColors = false;

private:
    int Scale(int value) { return int(std::nearbyint(value * GetResizeFactor())); }
};

// Needs 800 x 500 standard pixels: 1600 x 1000 at "Resize" 1 on a screen of DPI factor 2.
class FitWindow : public NControl
{
public:
    explicit FitWindow(NControl& owner) : NControl(owner, NStringT<60>("Fit"))
    {
        minimalClientSize = NVector2DT<int>(800, 500);
    }
};
} // namespace moduletest
