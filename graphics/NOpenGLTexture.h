#pragma once

// The texture record the presentation keeps per image in the image's descriptor
// field. Least form: the presentation derives its record from this class; the
// image deletes it through the virtual destructor when its storage is replaced.
class NOpenGLTexture
{
public:
    virtual ~NOpenGLTexture() = default;
};
