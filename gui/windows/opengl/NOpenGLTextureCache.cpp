#include "gui/windows/opengl/NOpenGLTextureCache.h"

#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"

NOpenGLTextureRecord::NOpenGLTextureRecord()
{
}
NOpenGLTextureRecord::~NOpenGLTextureRecord()
{
}

NOpenGLTextureRecord* NOpenGLTextureRecord::Get(NBitmap&, NDrawerOpenGL&, char)
{
    return nullptr;
}

NOpenGLTextureRecord* NOpenGLTextureRecord::Get(NBitmap&, NRectT<int>&, NDrawerOpenGL&, char)
{
    return nullptr;
}

NOpenGLTextureRecord* NOpenGLTextureRecord::Get(NAlphaMask&, NDrawerOpenGL&)
{
    return nullptr;
}

int NOpenGLTextureRecord::CreateDescriptor(NBaseBitmap&, NDrawerOpenGL&, NOpenGLTextureRecord** descriptor)
{
    *descriptor = nullptr;
    return 0;
}

void NOpenGLTextureRecord::Create(NBitmap&, char)
{
}
void NOpenGLTextureRecord::Create(NAlphaMask&)
{
}
void NOpenGLTextureRecord::CreateFinish(char)
{
}
