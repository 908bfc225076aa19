#pragma once

// An object that a higher layer (graphics, the editor) keeps in the globals:
// that layer creates it, the globals delete it through this base.
class NGlobalsOwned
{
public:
    NGlobalsOwned() = default;
    NGlobalsOwned(NGlobalsOwned const&) = delete;
    NGlobalsOwned& operator=(NGlobalsOwned const&) = delete;
    virtual ~NGlobalsOwned() = default;
};
