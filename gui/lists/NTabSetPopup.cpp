// The tab set's pop-out pages and the tabs' containers of extra buttons. Main thread.
#include <algorithm>

#include "base/core/NException.h"
#include "gui/basics/NButton.h"
#include "gui/core/NLayout.h"
#include "gui/core/NStyle.h"
#include "gui/lists/NTabSet.h"

namespace
{
// The page's tag that names its tab's display position while popped out.
constexpr int32_t kPageTag = 0x54425047;
// The spacer between two buttons of a container, in standard units.
constexpr int kSpacerSize = 6;

} // namespace

NTabSet::Button::~Button()
{
    // The page belongs to the client: it goes back where it came from.
    popup.Hide();
}

// ---- pop-out ----

bool NTabSet::ShowTabPopup(int p)
{
    if (!HasFlag(kAllowPopups))
        return false;
    Button* const b = GetButton(p);
    if (b == nullptr || b->page == nullptr)
        return false;
    NControl& page = *b->page;
    if (b->IsPoppedOut())
    {
        page.Show();
        page.Activate();
        return true;
    }
    page.tags.SetValue(kPageTag, p);
    if (page.OnClose.FindTarget<NTabSet>(&NTabSet::OnPopupCloseHandler) != this)
        page.OnClose.Add(this, &NTabSet::OnPopupCloseHandler);
    b->popup.Show(page, *this, b->content.GetText());
    return b->IsPoppedOut();
}

void NTabSet::CloseTabPopup(int p)
{
    Button* const b = GetButton(p);
    if (b == nullptr || !b->IsPoppedOut())
        return;
    b->popup.Hide();
    Actualise();
}

void NTabSet::OnPopupCloseHandler(NOnNotifyParams& params)
{
    NControl* const page = params.GetControl();
    if (page == nullptr)
        return;
    // The recorded position first; a reordered display is searched.
    int at = int(page->tags.GetValue(kPageTag, -1));
    Button* b = GetButton(at);
    if (b == nullptr || b->page != page)
    {
        b = nullptr;
        for (int p = 0; p < GetCount() && b == nullptr; ++p)
            if (GetButton(p)->page == page)
            {
                b = GetButton(p);
                at = p;
            }
    }
    if (b != nullptr && b->IsPoppedOut())
        CloseTabPopup(at);
}

void NTabSet::BeforeDestruction()
{
    // Called by the parent's destructor while it walks its children: a page that came
    // from that parent cannot rejoin its list, and would go with it anyway, so it goes
    // now with its window. Pages from elsewhere go back.
    NControl* const going = GetParent();
    for (auto const& b : buttons)
    {
        if (!b->IsPoppedOut())
            continue;
        if (going == nullptr || b->popup.firstParent != going)
        {
            b->popup.Hide();
            continue;
        }
        NControl* const page = b->page;
        page->OnClose.Delete(this);
        b->popup.control = nullptr;
        b->page = nullptr;
        delete page;
    }
}

// ---- containers ----

int NTabSet::ContainerGap()
{
    NStyle* const tabStyle = GetWindowStyle();
    return tabStyle != nullptr ? tabStyle->ConvertStandardX(kContainerGap) : kContainerGap;
}

NControl& NTabSet::CreateTabContainer(Button& tab)
{
    if (tab.container != nullptr)
        return *tab.container;
    auto* const container = new NControl(*this, NStringT<60>("TabContainer"));
    container->controlType = NControlType::kEmpty;
    container->layoutRatio = NVector2DT<int>(0, 0);
    tab.containerLayout = new NLayoutHorizontal(*container);
    tab.container = container;
    return *container;
}

void NTabSet::AddTabContainerButton(Button& tab, NButton& button, char spaced)
{
    NControl& container = CreateTabContainer(tab);
    if (spaced != 0 && !tab.extraButtons.empty())
    {
        auto* const spacer = new NSpacer(container, NStringT<60>());
        spacer->minimalClientSize = NVector2DT<int>(kSpacerSize, kSpacerSize);
        spacer->layoutRatio = NVector2DT<int>(0, 0);
        tab.containerLayout->Add(*spacer);
    }
    if (button.GetParent() != &container)
        button.SetParent(&container);
    button.controlType = NControlType::kNobackground;
    button.layoutRatio = NVector2DT<int>(0, 0);
    tab.containerLayout->Add(button);
    tab.extraButtons.push_back(&button);
    container.minimalSize = NVector2DT<int>();
}

void NTabSet::PlaceContainers()
{
    NStyle* const tabStyle = GetWindowStyle();
    int const R = tabStyle != nullptr ? tabStyle->GetMetrics(NStyleMetrics::kTabSetRightSize) : 0;
    bool const initialized = topLevel != nullptr && topLevel->HasA(kFirstInitialized);
    for (int p = 0; p < GetCount(); ++p)
    {
        Button& b = *GetButton(p);
        if (b.container == nullptr)
            continue;
        NControl& container = *b.container;
        if (container.minimalSize.x <= 0)
            container.DetectMinimalSize();
        int const minW = ContainerWidth(b);
        NRectT<int> const r = GetButtonRect(p);
        // Positions of children outside the layouts count from the client corner.
        container.position = NVector2DT<int>(r.right - (R + minW) - clientRect.left, r.top - clientRect.top);
        container.size = NVector2DT<int>(minW + 1, r.bottom - r.top + 1);
        if (initialized && container.IsVisible())
            container.InitializeAllControls();
        else
            container.ExecuteLayout();
    }
}
