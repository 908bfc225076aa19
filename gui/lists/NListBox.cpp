#include "gui/lists/NListBox.h"

NListBox::NListBox(NControl& parent_, NStringT<60> const& id_) : NControl(parent_, id_)
{
}
