#include "system/module/NGlobals.h"

#include "base/core/NBuffer.h"
#include "base/core/NLockerT.h"
#include "base/encodings/NEncoding.h"
#include "base/strings/NTextPool.h"
#include "base/xml/NXmlItem.h"
#include "system/module/NModule.h"
#include "system/resource_libraries/NResourceLibrary.h"
#include "base/streams/NMemoryStream.h"
#include "system/threads/NThreadPool.h"

unsigned char const* NModuleResourceBuffer = nullptr;
int32_t NModuleResourceBufferSize = 0;
unsigned char const* NModuleTranslationBuffer = nullptr;
int32_t NModuleTranslationBufferSize = 0;
char const* const* NModuleDocumentation = nullptr;
std::atomic<int32_t> NGlobalCounter{0};

namespace
{

// Runs while the library loads, before any host call: the globals first,
// then the module registry, so that the registry is destroyed before them.
// It lives here because this unit is always linked.
struct CoreSetUp
{
    CoreSetUp()
    {
        NGetGlobals();
        ModuleInstances();
    }
};

CoreSetUp const coreSetUp;

} // namespace

void NGlobalRemovalProtection() noexcept
{
    NGlobalCounter.fetch_add(1, std::memory_order_relaxed);
}

NGlobals::NGlobals()
    : baseGlobals(NGetBaseGlobals()),
      bufferPool(baseGlobals.bufferPool),
      eventLock(baseGlobals.eventLock),
      threadPool(*new NThreadPool()),
      secondThreadPool(*new NThreadPool()),
      namedXmlItems(*new NamedXmlItemMap()),
      resourceLibrary(*new NResourceLibrary()),
      translationStream(*new NMemoryStream())
{
}

NGlobals::~NGlobals()
{
    // The codec registry is a static of its own, already gone at unload.
    DestroyContents(false);
    delete &translationStream;
    delete &resourceLibrary;
    delete &namedXmlItems;
    delete &secondThreadPool;
    delete &threadPool;
    delete bitmapRepository;
    bitmapRepository = nullptr;
}

void NGlobals::Initialize()
{
    if (NGlobalsInitialized.load(std::memory_order_acquire) != 0)
        return;

    if (NModuleResourceBuffer != nullptr && NModuleResourceBufferSize >= 1)
    {
        // Read in place: the embedded bytes live as long as the library.
        NMemoryStream embedded;
        embedded.Attach(const_cast<unsigned char*>(NModuleResourceBuffer), NModuleResourceBufferSize);
        resourceLibrary.Load(embedded);
    }
    if (NModuleTranslationBuffer != nullptr && NModuleTranslationBufferSize >= 1)
        translationStream.Attach(const_cast<unsigned char*>(NModuleTranslationBuffer), NModuleTranslationBufferSize);
    if (NModuleDocumentation != nullptr)
    {
        for (char const* const* pair = NModuleDocumentation; pair[0] != nullptr; pair += 2)
        {
            NStringT<60> text(pair[1]);
            documentation.Add(NStringT<60>(pair[0]), &text);
        }
    }
    for (int i = 0; i < secondThreadPool.workers.count; ++i)
        secondThreadPool.workers.data[i]->CreateSystemThread();

    NGlobalsInitialized.store(1, std::memory_order_release);
}

void NGlobals::Destroy()
{
    DestroyContents(true);
}

void NGlobals::DestroyContents(bool clearsCodecs)
{
    NGlobalsInitialized.store(0, std::memory_order_release);

    for (NThreadPool* pool : {&threadPool, &secondThreadPool})
    {
        if (pool->GetWorkerCount() > 0)
            pool->DestroyThreads();
        // Dropped tasks become idle and cancelled, so their waiters end.
        pool->DropQueuedTasks();
    }

    DestroyMWindows();
    DestroyMWindowsAfterModules();

    delete controlXmlLoader;
    controlXmlLoader = nullptr;

    {
        NLockerT<1> lock(fontProcessorLock, true, 1);
        fontProcessors.Clear(0, 1);
    }

    texturesToRelease.Clear(0, 1);
    liveTextures.Clear(0, 1);
    namedXmlItems.Clear(0);
    resourceLibrary.Clear();
    translationStream.Clear();
    if (clearsCodecs)
        NEncoding::Clear();
    documentation.Clear(0);
    // Pooled texts nobody holds any more go with the library; held ones go
    // with their last holder.
    NTextPool::Purge();
}

bool NGlobals::AddWindowReleaseHook(ReleaseHook hook, bool afterModules) noexcept
{
    if (hook == nullptr)
        return false;
    auto& list = releaseHooks[afterModules ? 1 : 0];
    for (auto& slot : list)
        if (slot.load() == hook)
            return true;
    for (auto& slot : list)
    {
        ReleaseHook expected = nullptr;
        if (slot.compare_exchange_strong(expected, hook))
            return true;
    }
    return false;
}

bool NGlobals::RemoveWindowReleaseHook(ReleaseHook hook) noexcept
{
    bool found = false;
    for (auto& list : releaseHooks)
        for (auto& slot : list)
        {
            ReleaseHook expected = hook;
            found = slot.compare_exchange_strong(expected, nullptr) || found;
        }
    return found;
}

void NGlobals::RunReleaseHooks(int list) noexcept
{
    for (auto& slot : releaseHooks[list])
        if (ReleaseHook const hook = slot.load())
        {
            try
            {
                hook();
            }
            catch (...)
            {
            }
        }
}

void NGlobals::CreateControlXmlLoader()
{
    // Two hosts may open editors from two threads: the loader is made once, under the
    // lock that also orders it with Destroy.
    NLockerT<1> lock(moduleRegistryLock, true, 1);
    if (controlXmlLoader == nullptr && controlXmlLoaderFactory != nullptr)
        controlXmlLoader = controlXmlLoaderFactory();
}

void NGlobals::AddDocumentationText(char const* key, unsigned char const* utf8, long long size)
{
    NStringT<60> const name(key);
    if (documentation.Get(name) != nullptr)
        return;
    NBuffer bytes;
    bytes.Attach(const_cast<unsigned char*>(utf8), size);
    NStringT<60> text;
    text.SetUTF8(bytes);
    documentation.Add(name, &text);
}

NStringT<60> NGlobals::LoadDocumentation(NStringT<60> key) const
{
    return LoadDocumentation(key, 0);
}

NStringT<60> NGlobals::LoadDocumentation(NStringT<60> const& key, int depth) const
{
    NStringT<60> const* found = documentation.Get(key);
    if (found == nullptr)
        return NStringT<60>();
    NStringT<60> result(*found);
    // A text naming itself, directly or through others, would expand without
    // end: below the depth limit placeholders are removed instead.
    bool const mayExpand = depth < kDocumentationDepth;
    static NStringT<60> const opening("{{{");
    static NStringT<60> const closing("}}}");
    int position = 0;
    for (;;)
    {
        int const start = result.SearchT(opening, position);
        if (start < 0)
            return result;
        int const end = result.SearchT(closing, start + 3);
        if (end < 0)
            return result;
        NStringT<60> inserted;
        if (mayExpand)
            inserted = LoadDocumentation(result.GetSubString(start + 3, end - start - 3), depth + 1);
        NStringT<60> expanded = result.GetSubString(0, start);
        expanded << inserted << result.GetSubString(end + 3, result.GetLength() - end - 3);
        result = expanded;
        position = start;
    }
}
