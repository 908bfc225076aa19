#pragma once

#include <atomic>
#include <cstdint>

#include "base/core/NBaseGlobals.h"
#include "base/core/NHashMapBaseT.h"
#include "base/core/NListT.h"
#include "base/locks/NLock.h"
#include "system/module/NGlobalsOwned.h"

class NAttribute;
class NXmlItem;
class NThreadPool;
class NResourceLibrary;
class NMemoryStream;
class NOpenGLTexture;

// Process-wide globals: one object for the whole process, built on first use
// and destroyed when the library is unloaded. Initialize and Destroy fill and
// empty it as the first module comes and the last one goes; the locks, the
// bitmap repository and the object pools stay until unload.
//
// The heavy members (pools of threads, resource library, translation stream,
// named items) live behind references so that this header stays light: the
// event code includes it.
class NGlobals
{
public:
    using DocumentationMap =
        NHashMapBaseT<NHashMapItemT<NStaticListItemC<NStringT<60>>, NStaticListItemC<NStringT<60>>, 0>>;
    using NamedXmlItemMap = NHashMapStringT<NXmlItem, NItemType::Owned>;

    // The base types' pools and event lock, built before and destroyed after
    // these globals, so they outlive every member that returns objects to them.
    NBaseGlobals& baseGlobals;
    NMemoryPoolT<NBuffer, (char)1, 4096>& bufferPool;
    // Recursive; taken by NEventSynchronizer while the globals are initialised.
    NLock& eventLock;

    // Any thread, once (NGetGlobals); allocates.
    NGlobals();
    NGlobals(NGlobals const&) = delete;
    NGlobals& operator=(NGlobals const&) = delete;
    // Library unload: Destroy, then everything is freed.
    ~NGlobals();

    // Under the module registry lock. Once per process life cycle: loads the
    // embedded resources, translation and documentation. Nothing happens when
    // the globals are already initialised.
    void Initialize();
    // Thread releasing the last module, or unload. Stops the workers of both
    // pools (queued tasks become idle and cancelled, never run) and empties
    // what Initialize and the users filled.
    void Destroy();
    // Any thread while no module comes or goes; allocates. The text of the key
    // with every "{{{name}}}" replaced by the text of name, expanded likewise.
    // Missing keys give the empty text; nesting stops at kDocumentationDepth.
    NStringT<60> LoadDocumentation(NStringT<60> key) const;
    // Main thread. Adds an embedded UTF-8 text under the key, unless the key
    // has one already (the first registration stays).
    void AddDocumentationText(char const* key, unsigned char const* utf8, long long size);

    // Any thread; waits for the module registry lock. Creates the control
    // layout loader when there is none, through the factory the editor layer
    // registers (nothing without one); later calls find it.
    void CreateControlXmlLoader();
    // Window-system hooks of Destroy, in this order: each runs the release functions the
    // window layers registered for it (this layer cannot name them), in the order they
    // came. A failing release is dropped and the others still run.
    void DestroyMWindows() noexcept { RunReleaseHooks(0); }
    void DestroyMWindowsAfterModules() noexcept { RunReleaseHooks(1); }
    using ReleaseHook = void (*)();
    static constexpr int kReleaseHookCount = 8;
    // Any thread. A hook given twice is kept once; false when the list is full. Hooks
    // stay registered for every later Destroy (the code they name stays loaded).
    bool AddWindowReleaseHook(ReleaseHook hook, bool afterModules) noexcept;
    bool RemoveWindowReleaseHook(ReleaseHook hook) noexcept;

    static constexpr int kDocumentationDepth = 16;

    // Objects of the graphics and editor layers, created by those layers and
    // deleted here: the bitmap repository (kept until unload), the font
    // processors and the control layout loader (both emptied by Destroy).
    NGlobalsOwned* bitmapRepository = nullptr;
    NLock moduleRegistryLock;
    NThreadPool& threadPool;
    // Nothing in the system adds workers or tasks to it.
    NThreadPool& secondThreadPool;
    NListT<NGlobalsOwned, NItemType::Owned, 0, 0> fontProcessors;
    NLock fontProcessorLock;
    NLock windowTimerLock;
    NLock windowSystemLock;
    NGlobalsOwned* controlXmlLoader = nullptr;
    NGlobalsOwned* (*controlXmlLoaderFactory)() = nullptr;
    // OpenGL names of destroyed texture records, deleted by the next frame; and every
    // live record. Both change under textureReleaseLock: images die on any thread.
    NStaticList<uint32_t, 0> texturesToRelease;
    NLock textureReleaseLock;
    NPointerList<NOpenGLTexture, 0> liveTextures;
    NamedXmlItemMap& namedXmlItems;
    NResourceLibrary& resourceLibrary;
    NMemoryStream& translationStream;
    DocumentationMap documentation;

private:
    NStringT<60> LoadDocumentation(NStringT<60> const& key, int depth) const;
    void RunReleaseHooks(int list) noexcept;
    std::atomic<ReleaseHook> releaseHooks[2][kReleaseHookCount] = {};
    void DestroyContents(bool clearsCodecs);
};

// Any thread. Built on first use, so pooled objects made during static
// initialisation find their pools.
inline NGlobals& NGetGlobals()
{
    static NGlobals globals;
    return globals;
}

// Set by the embedded resources before the first module: the module's
// resource library blob, a translation table and documentation pairs
// (key, text; ended by a null key). Null when the product has none.
extern unsigned char const* NModuleResourceBuffer;
extern int32_t NModuleResourceBufferSize;
extern unsigned char const* NModuleTranslationBuffer;
extern int32_t NModuleTranslationBufferSize;
extern char const* const* NModuleDocumentation;
// Counted by the embedded resources' set-up.
extern std::atomic<int32_t> NGlobalCounter;

// Any thread. Increments NGlobalCounter.
void NGlobalRemovalProtection() noexcept;
