/*
 * Reads one window property into an object that owns Xlib's buffer, and interns lists of atoms in
 * batches. The constructor makes the request; the accessors then give out the buffer only when the
 * format they check fits, so a caller tests for null instead of casting raw data. The pointers
 * they return last no longer than the object.
 */
#include "gui/windows/x11/NX11Properties.h"

NX11WindowProperty::NX11WindowProperty(Display* display, Window window, Atom property, long maxLongs, Atom type_,
                                       bool remove)
{
    ok = XGetWindowProperty(display, window, property, 0, maxLongs, remove ? True : False, type_, &type, &format,
                            &items, &after, &data) == Success;
    // A failed request need not have set its results, and the destructor and accessors rely on
    // data being null then.
    if (!ok)
    {
        type = None;
        format = 0;
        items = after = 0;
        data = nullptr;
    }
}

NX11WindowProperty::~NX11WindowProperty()
{
    if (data != nullptr)
        XFree(data);
}

char const* NX11WindowProperty::Bytes() const noexcept
{
    return format == 8 && data != nullptr ? reinterpret_cast<char const*>(data) : nullptr;
}

long const* NX11WindowProperty::Longs(Atom wanted, unsigned long minItems) const noexcept
{
    if (format != 32 || type != wanted || data == nullptr || items < minItems)
        return nullptr;
    return reinterpret_cast<long const*>(data);
}

void NX11InternAtoms(Display* display, std::initializer_list<std::pair<char const*, Atom*>> atoms)
{
    constexpr int kBatch = 16;
    char* names[kBatch];
    Atom* into[kBatch];
    int count = 0;
    auto const intern = [&] {
        Atom got[kBatch] = {};
        XInternAtoms(display, names, count, False, got);
        for (int i = 0; i < count; ++i)
            *into[i] = got[i];
        count = 0;
    };
    for (auto const& [name, atom] : atoms)
    {
        // Xlib only reads the names.
        names[count] = const_cast<char*>(name);
        into[count] = atom;
        // A full batch goes out at once and resets count: 20 names go as 16 here and 4 after the
        // loop.
        if (++count == kBatch)
            intern();
    }
    if (count > 0)
        intern();
}
