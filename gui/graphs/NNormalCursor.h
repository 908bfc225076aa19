#pragma once

// While it lives, the window manager's forced cursor (the wait cursor) is suspended so
// the pointer shows normally over a window the user must work in; it comes back when the
// guard goes. Main thread; allocates nothing.
class NNormalCursor
{
public:
    NNormalCursor();
    ~NNormalCursor();
    NNormalCursor(NNormalCursor const&) = delete;
    NNormalCursor& operator=(NNormalCursor const&) = delete;

private:
    int saved = -1;
};
