#pragma once

// Window properties and atoms shared by the X11 parts: a bounded read of a property,
// which may be another client's and so is untrusted (its type, format and item count are
// the caller's to check before any of it is used), and atoms interned in one round trip.
// Main thread (the one that pumps the display).

#include <X11/Xlib.h>

#include <initializer_list>
#include <utility>

// One XGetWindowProperty, its data freed with the object. Run it under an error trap
// where the window may be gone.
class NX11WindowProperty
{
public:
    // At most maxLongs 32-bit units of the property, of the type asked (AnyPropertyType:
    // whichever it has); remove deletes it once all of it was read.
    NX11WindowProperty(Display* display, Window window, Atom property, long maxLongs, Atom type = AnyPropertyType,
                       bool remove = false);
    ~NX11WindowProperty();
    NX11WindowProperty(NX11WindowProperty const&) = delete;
    NX11WindowProperty& operator=(NX11WindowProperty const&) = delete;

    // False when the request failed; the rest is then empty.
    bool Ok() const noexcept { return ok; }
    // None when there is no such property; the actual type when it is not the one asked.
    Atom Type() const noexcept { return type; }
    int Format() const noexcept { return format; }
    unsigned long Items() const noexcept { return items; }
    // Bytes left beyond what was read.
    unsigned long BytesAfter() const noexcept { return after; }
    // The 8-bit items; null unless the format is 8.
    char const* Bytes() const noexcept;
    // The 32-bit items of the type, one long each as Xlib hands them; null unless the
    // format is 32, the type is that one and at least minItems were read.
    long const* Longs(Atom wanted, unsigned long minItems = 0) const noexcept;

private:
    bool ok = false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
};

// Interns each name into its atom, creating the ones the server does not know yet, with
// one round trip for up to 16 names.
void NX11InternAtoms(Display* display, std::initializer_list<std::pair<char const*, Atom*>> atoms);
