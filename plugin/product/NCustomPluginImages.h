#pragma once

// The product's 55 embedded images in the order they are registered, each as
// ZN_PRODUCT_IMAGE(name); the bytes are NProductImage_<name> and
// NProductImage_<name>Size (resources/images/<name>.nimg).
#define ZN_PRODUCT_IMAGES(ZN_PRODUCT_IMAGE)                                                                          \
    ZN_PRODUCT_IMAGE(A)                                                                                              \
    ZN_PRODUCT_IMAGE(Activate)                                                                                       \
    ZN_PRODUCT_IMAGE(ArrowLeft)                                                                                      \
    ZN_PRODUCT_IMAGE(ArrowRight)                                                                                     \
    ZN_PRODUCT_IMAGE(ArrowsBlue)                                                                                     \
    ZN_PRODUCT_IMAGE(ArrowsGreen)                                                                                    \
    ZN_PRODUCT_IMAGE(ArrowsOrange)                                                                                   \
    ZN_PRODUCT_IMAGE(ArrowsPink)                                                                                     \
    ZN_PRODUCT_IMAGE(B)                                                                                              \
    ZN_PRODUCT_IMAGE(Bypass)                                                                                         \
    ZN_PRODUCT_IMAGE(Copy)                                                                                           \
    ZN_PRODUCT_IMAGE(DiceFive)                                                                                       \
    ZN_PRODUCT_IMAGE(DiceOne)                                                                                        \
    ZN_PRODUCT_IMAGE(DiceThree)                                                                                      \
    ZN_PRODUCT_IMAGE(KnobArcBlue)                                                                                    \
    ZN_PRODUCT_IMAGE(KnobArcGreen)                                                                                   \
    ZN_PRODUCT_IMAGE(KnobArcOrange)                                                                                  \
    ZN_PRODUCT_IMAGE(KnobArcPink)                                                                                    \
    ZN_PRODUCT_IMAGE(KnobBack)                                                                                       \
    ZN_PRODUCT_IMAGE(KnobRotBlue)                                                                                    \
    ZN_PRODUCT_IMAGE(KnobRotGreen)                                                                                   \
    ZN_PRODUCT_IMAGE(KnobRotOrange)                                                                                  \
    ZN_PRODUCT_IMAGE(KnobRotPink)                                                                                    \
    ZN_PRODUCT_IMAGE(HandleBlue)                                                                                     \
    ZN_PRODUCT_IMAGE(HandleGreen)                                                                                    \
    ZN_PRODUCT_IMAGE(HandleOrange)                                                                                   \
    ZN_PRODUCT_IMAGE(HandlePink)                                                                                     \
    ZN_PRODUCT_IMAGE(HandleWhite)                                                                                    \
    ZN_PRODUCT_IMAGE(Link)                                                                                           \
    ZN_PRODUCT_IMAGE(Lock)                                                                                           \
    ZN_PRODUCT_IMAGE(NodeBlue)                                                                                       \
    ZN_PRODUCT_IMAGE(NodeGreen)                                                                                      \
    ZN_PRODUCT_IMAGE(NodeOrange)                                                                                     \
    ZN_PRODUCT_IMAGE(NodePink)                                                                                       \
    ZN_PRODUCT_IMAGE(NodeWhite)                                                                                      \
    ZN_PRODUCT_IMAGE(plugin)                                                                                         \
    ZN_PRODUCT_IMAGE(Redo)                                                                                           \
    ZN_PRODUCT_IMAGE(Reset)                                                                                          \
    ZN_PRODUCT_IMAGE(SliderBackground)                                                                               \
    ZN_PRODUCT_IMAGE(SliderHandleBlue)                                                                               \
    ZN_PRODUCT_IMAGE(SliderHandleGreen)                                                                              \
    ZN_PRODUCT_IMAGE(SliderHandleOrange)                                                                             \
    ZN_PRODUCT_IMAGE(SliderHandlePink)                                                                               \
    ZN_PRODUCT_IMAGE(SliderHandleWhite)                                                                              \
    ZN_PRODUCT_IMAGE(SliderHighlightBlue)                                                                            \
    ZN_PRODUCT_IMAGE(SliderHighlightGreen)                                                                           \
    ZN_PRODUCT_IMAGE(SliderHighlightOrange)                                                                          \
    ZN_PRODUCT_IMAGE(SliderHighlightPink)                                                                            \
    ZN_PRODUCT_IMAGE(SmallKnobBack)                                                                                  \
    ZN_PRODUCT_IMAGE(SmallKnobRot)                                                                                   \
    ZN_PRODUCT_IMAGE(SoloBlue)                                                                                       \
    ZN_PRODUCT_IMAGE(SoloGreen)                                                                                      \
    ZN_PRODUCT_IMAGE(SoloOrange)                                                                                     \
    ZN_PRODUCT_IMAGE(SoloPink)                                                                                       \
    ZN_PRODUCT_IMAGE(Undo)

// One embedded image.
struct NProductImage
{
    char const* name;
    unsigned char const* data;
    long long size;
};

// The 55 images in registration order. Any thread; the table lives as long as
// the library.
NProductImage const* NGetProductImages() noexcept;
constexpr int kProductImageCount = 55;
