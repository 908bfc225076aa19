#pragma once

// While it lives, the window manager's forced cursor (the wait cursor) is suspended so
// the pointer shows normally over a window the user must work in; it comes back when the
// guard goes. Main thread; allocates nothing.

class NControl;

class NNormalCursor
{
public:
    // For the control that shows the message or dialog.
    explicit NNormalCursor(NControl& forControl);
    // Callers with no control at hand; the guard works the same.
    NNormalCursor();
    // Never throws.
    ~NNormalCursor();
    NNormalCursor(NNormalCursor const&) = delete;
    NNormalCursor& operator=(NNormalCursor const&) = delete;

    // Null when made without one.
    NControl* const control;
    // The forced cursor in effect before; -1 for none.
    int const savedCursor;
};
