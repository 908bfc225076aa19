#pragma once

// What the menu bar tests share: a style whose bar borders are 4 and 4 with an overlap of
// 2 and whose item backgrounds are plain fills it records, items of exact widths (images
// of 30, 40 and 50 pixels), and a handler that records the bar's notifications.

#include <memory>
#include <vector>

#include "base/events/NEventTarget.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawer.h"
#include "gui/menus/NMenuBar.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"

namespace liststest
{
class BarStyle : public widgettest::FontStyle
{
public:
    struct Painted
    {
        int left;
        char selected;
        char enabled;
    };
    int GetMetrics(NStyleMetrics::Enum m) override
    {
        switch (m)
        {
        case NStyleMetrics::kMenuBarLeftSize:
        case NStyleMetrics::kMenuBarRightSize: return 4;
        case NStyleMetrics::kMenuBarOverlapSize: return 2;
        default: return 0;
        }
    }
    void PaintMenuBarItem(NControl&, NDrawer& drawer, NRectT<int> r, char isSelected, char isEnabled) override
    {
        painted.push_back(Painted{r.left, isSelected, isEnabled});
        drawer.FillRectangle(r, isSelected != 0 ? selectedFill : fill, NColorOp::Copy);
    }
    NColor fill{200, 200, 200, 255};
    NColor selectedFill{250, 20, 20, 255};
    std::vector<Painted> painted;
};

// Pictures of the given widths, 10 to 12 pixels high: contents of exactly that width.
struct ItemImages
{
    explicit ItemImages(std::vector<int> const& widths)
    {
        int h = 10;
        for (int w : widths)
        {
            images.push_back(std::make_unique<NBitmap>(NVector2DT<int>(w, h)));
            images.back()->Fill(NColor(0, 0, 0, 255));
            h = h == 12 ? 8 : h + 2;
        }
    }
    NContent Content(size_t i)
    {
        NContent c(*images[i], NSet<unsigned char>());
        c.Modify().SetBorderSize(0, 0);
        return c;
    }
    std::vector<std::unique_ptr<NBitmap>> images;
};

struct BarLog : NEventTarget
{
    ~BarLog() override { Clear(); }
    void OnMenu(NOnMenuParams& p) { menus.push_back(p); }
    void OnClick(NOnNotifyParams& p) { clicks.push_back(p.sender); }
    void OnChange(NOnNotifyParams&) { ++changes; }
    std::vector<NOnMenuParams> menus;
    std::vector<void*> clicks;
    int changes = 0;
};
} // namespace liststest
