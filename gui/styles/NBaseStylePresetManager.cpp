#include "gui/styles/NBaseStylePresetManager.h"

#include <algorithm>
#include <memory>

#include "base/strings/NCharFilter.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NBitmap.h"
#include "gui/core/NContentPainter.h"
#include "gui/styles/NBaseStyle.h"
#include "params/values/NContent.h"

namespace
{
char const* const MainColorKeys[NBaseStyle::MainColorCount] = {"MainColor0", "MainColor1", "MainColor2", "MainColor3",
                                                               "MainColor4"};

// Only the ASCII letters stay: the store name becomes part of a file name.
class LettersOnly final : public NCharFilter::Interface
{
public:
    bool IsGoodCharacter(NChar c) const override { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
    int GetCharacterMask() const override { return 1; }
};

// The low byte of an integer attribute as a flag, fallback when absent.
uint8_t FlagOr(NXmlItem& item, char const* key, uint8_t fallback)
{
    if (!item.HasAttribute(NStringT<60>(key)))
        return fallback;
    return uint8_t(item.GetAttribute().GetInt32()) != 0 ? 1 : 0;
}
} // namespace

bool NBaseStylePresetManagerBase::GetPresetContent(NXmlItem& preset, NContent& content, NControl&)
{
    int const cellWidth = std::max(previewCell.x, 0), cellHeight = std::max(previewCell.y, 0);
    auto preview = std::make_shared<NBitmap>(NVector2DT<int>(5 * cellWidth, cellHeight));
    NColor colors[NBaseStyle::MainColorCount];
    NBaseStyle::LoadMainColors(preset, colors);
    for (int i = 0; i < NBaseStyle::MainColorCount; ++i)
        for (int y = 0; y < cellHeight; ++y)
            for (int x = i * cellWidth; x < (i + 1) * cellWidth; ++x)
                preview->SetPixel(NVector2DT<int>(x, y), colors[i]);
    // Modify unshares the data (or creates it); the content keeps the preview alive.
    NContentData& data = content.Modify();
    data.Set(*preview);
    NContentPainter::SetOwnedImage(data, std::move(preview));
    return true;
}

bool NBaseStylePresetManagerBase::SavePreset(NXmlItem& preset, int, NControl&, char, NStringT<60> const&)
{
    if (style == nullptr)
        return false;
    for (int i = 0; i < NBaseStyle::MainColorCount; ++i)
        preset.SetAttribute(NStringT<60>(MainColorKeys[i]), NVariant(style->mainColors[i].GetString()));
    preset.SetAttribute(NStringT<60>("InvertColors"), NVariant(int8_t(style->invertColors != 0 ? 1 : 0)));
    preset.SetAttribute(NStringT<60>("EnableUpperCase"), NVariant(int8_t(style->enableUpperCase != 0 ? 1 : 0)));
    return true;
}

bool NBaseStylePresetManagerBase::LoadPreset(NXmlItem& preset, NControl*)
{
    if (style == nullptr)
        return false;
    NColor colors[NBaseStyle::MainColorCount];
    NBaseStyle::LoadMainColors(preset, colors);
    // No inversion here: the colour table follows only when the style is initialised again.
    for (int i = 0; i < NBaseStyle::MainColorCount; ++i)
    {
        style->mainColors[i] = colors[i];
        style->effectiveMainColors[i] = colors[i];
    }
    style->invertColors = FlagOr(preset, "InvertColors", 0);
    style->enableUpperCase = FlagOr(preset, "EnableUpperCase", 1);
    return true;
}

NBaseStylePresetManager::NBaseStylePresetManager()
{
    Initialize(static_cast<NBaseStylePresetManagerBase&>(*this), NStringT<60>("StyleSettings"), nullptr,
               NStringT<60>());
}

NBaseStylePresetManager::~NBaseStylePresetManager()
{
    // The preset part outlives the owner side: nothing of the store may reach the owner
    // once it is gone.
    if (NPresetStoreBackend* backend = GetStoreBackend())
        backend->DestroyWindow(*this);
    Owner = nullptr;
}

NStringT<60> NBaseStylePresetManager::StoreNameOf(NStringT<60> name)
{
    LettersOnly const letters;
    name.CutOffInsideT(NStringT<60>::CutOffClassificators::Filter(letters));
    NStringT<60> store("StyleSettings_");
    store << name;
    return store;
}

void NBaseStylePresetManager::SetStyleName(NStringT<60> name)
{
    Initialize(static_cast<NBaseStylePresetManagerBase&>(*this), StoreNameOf(std::move(name)), nullptr, NStringT<60>());
}
