#pragma once

#include <utility>
#include <vector>

#include "params/values/NContent.h"
#include "params/values/NValueList.h"

// A list whose entries have stored names (the list's texts) and show as
// content items (text, icon or bitmap). Entries without a content item show
// an empty text. Content items are added on the main thread; reading them
// never allocates beyond copying the shared content.
template <class L>
class NValueContentAndStringListT : public L
{
public:
    using L::L;
    ~NValueContentAndStringListT() override = default;

    // Main thread; allocates.
    void AddContent(NContent item) { contents.push_back(std::move(item)); }

    NContent GetContent() const override { return ContentAt(int(*this->value)); }
    bool ShowsPlainText() const override { return false; }
    NContent GetRatioContent(double ratio) const override { return ContentAt(this->IndexOfRatio(ratio)); }
    NStringT<60> GetRatioText(double ratio) const override { return GetRatioContent(ratio).GetText(); }
    NContent GetAvailableValueContent(int index) const override { return ContentAt(index); }

private:
    NContent ContentAt(int index) const
    {
        if (index < 0 || index >= int(contents.size()))
            return NContent(NStringT<60>(), NSet<char>(24));
        return contents[size_t(index)];
    }

    std::vector<NContent> contents;
};
