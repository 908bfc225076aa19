/*
 * Implements reference counting and interface lookup for plug-in objects, the class factory and
 * the editor view. A host asks the factory for class descriptions by index, then calls
 * createInstance with a class id and an interface id; the factory runs the registered function and
 * hands out the requested interface. Each successful queryInterface adds a reference that the
 * caller must release, and the last release deletes the object. The view stores the parent window,
 * frame and rectangle it is given and calls hooks for derived classes.
 */
#include "platform/layers/sdk/vst3/ZnVst3Objects.h"

#include <cstring>

namespace Steinberg
{

tresult FObject::queryInterface(TUID const _iid, void** obj)
{
    // Checked first because the failure path below writes null through obj.
    if (!obj)
        return kInvalidArgument;
    // Both ids give the same IDependent pointer, so callers can compare FUnknown pointers to tell
    // whether two interfaces belong to one object.
    if (FUnknown::iid.Equals(_iid) || IDependent::iid.Equals(_iid))
    {
        addRef();
        *obj = static_cast<IDependent*>(this);
        return kResultOk;
    }
    // This id yields the class pointer itself, so the caller must cast the result back to FObject
    // and to no other base.
    if (FObject::iid.Equals(_iid))
    {
        addRef();
        *obj = this;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 FObject::addRef() { return ++refCount; }

uint32 FObject::release()
{
    // The result of the atomic decrement is kept in a local: just one thread can see 0, and the
    // member no longer exists after the delete.
    uint32 const left = --refCount;
    if (left == 0)
    {
        // Keep the count above 0 while the destructor runs so that a nested
        // addRef/release pair cannot delete twice.
        refCount = 1000;
        delete this;
    }
    return left;
}

// The base-class flag is ignored because the name chain ends here.
bool FObject::isTypeOf(FClassID s, bool) const { return s && std::strcmp(s, "FObject") == 0; }

// ---- factory ----

CPluginFactory::CPluginFactory(PFactoryInfo const& info) : factoryInfo(info) {}

CPluginFactory::~CPluginFactory()
{
    // Gives back the reference that setHostContext took.
    if (hostContext)
        hostContext->release();
}

bool CPluginFactory::registerClass(PClassInfo2 const* info, CreateFunction createFunc, void* context)
{
    if (!info || !createFunc)
        return false;
    // The description is copied, so the caller's struct may go away; the context is kept as a bare
    // pointer and must stay valid for later createInstance calls. Duplicate ids are accepted, and
    // the first one registered is then created.
    classes.push_back(Entry{*info, createFunc, context});
    return true;
}

bool CPluginFactory::isClassRegistered(TUID const cid) const
{
    for (auto const& e : classes)
        if (std::memcmp(e.info.cid, cid, 16) == 0)
            return true;
    return false;
}

tresult CPluginFactory::queryInterface(TUID const _iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    // One pointer serves all four ids because each factory interface extends the previous one.
    if (FUnknown::iid.Equals(_iid) || IPluginFactory::iid.Equals(_iid) || IPluginFactory2::iid.Equals(_iid) ||
        IPluginFactory3::iid.Equals(_iid))
    {
        addRef();
        *obj = static_cast<IPluginFactory3*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 CPluginFactory::addRef() { return ++refCount; }

uint32 CPluginFactory::release()
{
    uint32 const left = --refCount;
    if (left == 0)
        delete this;
    return left;
}

tresult CPluginFactory::getFactoryInfo(PFactoryInfo* info)
{
    if (!info)
        return kInvalidArgument;
    *info = factoryInfo;
    return kResultOk;
}

int32 CPluginFactory::countClasses() { return static_cast<int32>(classes.size()); }

tresult CPluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
    // The range test comes before the cast to size_t. With 2 classes, index 2 or -1 is an invalid
    // argument.
    if (!info || index < 0 || index >= countClasses())
        return kInvalidArgument;
    auto const& c = classes[static_cast<size_t>(index)].info;
    // Class ids are raw bytes that may contain zeros, so a string copy could stop early.
    std::memcpy(info->cid, c.cid, 16);
    info->cardinality = c.cardinality;
    ZnCopyString(info->category, PClassInfo::kCategorySize, c.category);
    ZnCopyString(info->name, PClassInfo::kNameSize, c.name);
    return kResultOk;
}

tresult CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
    if (!info || index < 0 || index >= countClasses())
        return kInvalidArgument;
    *info = classes[static_cast<size_t>(index)].info;
    return kResultOk;
}

tresult CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
    if (!info || index < 0 || index >= countClasses())
        return kInvalidArgument;
    auto const& c = classes[static_cast<size_t>(index)].info;
    std::memcpy(info->cid, c.cid, 16);
    info->cardinality = c.cardinality;
    ZnCopyString(info->category, PClassInfo::kCategorySize, c.category);
    // Widens each byte to one UTF-16 unit without decoding UTF-8: the bytes C3 A9 become two
    // units. Text should therefore be ASCII. Long text is cut to leave room for the terminator.
    ZnCopyAscii(info->name, PClassInfo::kNameSize, c.name);
    info->classFlags = c.classFlags;
    ZnCopyString(info->subCategories, PClassInfo2::kSubCategoriesSize, c.subCategories);
    ZnCopyAscii(info->vendor, PClassInfo2::kVendorSize, c.vendor);
    ZnCopyAscii(info->version, PClassInfo2::kVersionSize, c.version);
    ZnCopyAscii(info->sdkVersion, PClassInfo2::kVersionSize, c.sdkVersion);
    return kResultOk;
}

tresult CPluginFactory::createInstance(FIDString cid, FIDString _iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    *obj = nullptr;
    if (!cid || !_iid)
        return kInvalidArgument;
    for (auto const& e : classes)
    {
        // Despite its string type, cid is read as 16 raw bytes, so it must point at that many.
        if (std::memcmp(e.info.cid, cid, 16) != 0)
            continue;
        // The created object is expected to arrive with one reference. A successful query raises
        // the count to 2 and the release below returns it to 1, owned by the caller; after a
        // failed query the same release destroys the object.
        FUnknown* instance = e.create(e.context);
        if (!instance)
            return kOutOfMemory;
        tresult const result = instance->queryInterface(_iid, obj);
        instance->release();
        if (result != kResultOk)
            *obj = nullptr;
        // Whatever error the query gave, the host sees kNoInterface.
        return result == kResultOk ? kResultOk : kNoInterface;
    }
    return kNoInterface;
}

tresult CPluginFactory::setHostContext(FUnknown* context)
{
    // The new context is referenced before the old one is released; if both are the same object,
    // its count cannot fall to 0 in between.
    if (context)
        context->addRef();
    if (hostContext)
        hostContext->release();
    hostContext = context;
    return kResultOk;
}

// ---- view ----

CPluginView::CPluginView(ViewRect const* r)
{
    if (r)
        rect = *r;
}

CPluginView::~CPluginView() = default;

tresult CPluginView::queryInterface(TUID const _iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    if (IPlugView::iid.Equals(_iid))
    {
        addRef();
        *obj = static_cast<IPlugView*>(this);
        return kResultOk;
    }
    // FUnknown requests also end up here, so the view's identity pointer is the one FObject gives.
    return FObject::queryInterface(_iid, obj);
}

bool CPluginView::isTypeOf(FClassID s, bool askBaseClass) const
{
    if (s && std::strcmp(s, "CPluginView") == 0)
        return true;
    // With askBaseClass false only the exact name matches: a view is an FObject for isTypeOf by
    // default, but not for isA("FObject").
    return askBaseClass && FObject::isTypeOf(s, true);
}

tresult CPluginView::isPlatformTypeSupported(FIDString) { return kNotImplemented; }

tresult CPluginView::attached(void* parent, FIDString type)
{
    // Stored before the hook runs, so attachedToParent can already use getSystemWindow.
    systemWindow = parent;
    (void)type;
    attachedToParent();
    return kResultOk;
}

tresult CPluginView::removed()
{
    // Cleared before the hook runs: removedFromParent sees isAttached() false and no window, so a
    // derived class that needs the handle for cleanup must keep its own copy.
    systemWindow = nullptr;
    removedFromParent();
    return kResultOk;
}

tresult CPluginView::getSize(ViewRect* size)
{
    if (!size)
        return kInvalidArgument;
    *size = rect;
    return kResultOk;
}

tresult CPluginView::onSize(ViewRect* newSize)
{
    // A null size keeps the old rectangle and still reports success.
    if (newSize)
        rect = *newSize;
    return kResultTrue;
}

tresult CPluginView::setFrame(IPlugFrame* frame)
{
    // Stored without addRef, so the frame must outlive its use here or be replaced by a
    // setFrame(nullptr).
    plugFrame = frame;
    return kResultTrue;
}

} // namespace Steinberg
