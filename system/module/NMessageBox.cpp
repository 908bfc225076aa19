#include "system/module/NMessageBox.h"

#include <atomic>
#include <cstdio>

#include "base/core/NBuffer.h"

namespace
{
std::atomic<NMessageBoxPresenter> gPresenter{nullptr};
} // namespace

void NShowMessageBox(NStringT<60> const& text)
{
    if (NMessageBoxPresenter presenter = gPresenter.load())
    {
        presenter(text);
        return;
    }
    NBuffer const bytes = text.GetUTF8(1);
    std::fprintf(stderr, "%s\n", bytes.data != nullptr ? reinterpret_cast<char const*>(bytes.data) : "");
}

void NSetMessageBoxPresenter(NMessageBoxPresenter presenter) noexcept { gPresenter.store(presenter); }
