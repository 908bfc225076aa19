#include "gui/widgets/NEditPassword.h"

#include "base/core/NSet.h"
#include "gui/basics/NButton.h"
#include "gui/core/NLayout.h"
#include "params/values/NContent.h"

NEditPassword::NEditPassword(NControl& parent_, NStringT<60> const& id_, NStringT<60> const& text_,
                             char keyboardButton_)
    : NEdit(parent_, id_, text_, keyboardButton_)
{
    maskCharacter = NChar(kMask);
    showButton = new NButton(*this, NStringT<60>("Show"), NContent("Show", NSet<char>(char(24))), &showPassword);
    (new NLayoutRight(*this))->Add(*showButton);
    showButton->OnClick.Add(this, &NEditPassword::OnChangeShowPassword);
}

NEditPassword::~NEditPassword() = default;

void NEditPassword::OnChangeShowPassword(NOnClickParams&)
{
    maskCharacter = NChar(showPassword != 0 ? uint16_t(0) : kMask);
}
