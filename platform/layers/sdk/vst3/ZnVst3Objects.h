/*
 * Declares the counted base object, the module's class factory and the editor view on which
 * plug-in classes are built. FObject and the factory each start with one reference, owned by their
 * creator, and delete themselves when it and all later ones are released. The view takes its
 * counting from FObject and adds the IPlugView side, with defaults that decline input and
 * resizing. Derived views react to the window through two hooks instead of replacing attached and
 * removed.
 */
#pragma once

#include <atomic>
#include <vector>

#include "platform/layers/sdk/vst3/ZnVst3Controller.h"

// Implementation base classes of the VST3 binary interface: the reference
// counted object, the plug-in factory and the editor view.
namespace Steinberg
{

using FClassID = char const*;

// A reference-counted object: FUnknown plus run-time type names. Deletes
// itself when the last reference goes. Any thread.
class FObject : public IDependent
{
public:
    FObject() = default;
    FObject(FObject const&) = delete;
    FObject& operator=(FObject const&) = delete;
    // Virtual because release deletes through FObject, and the destructors of derived classes must
    // run too.
    virtual ~FObject() = default;

    tresult queryInterface(TUID const _iid, void** obj) override;
    uint32 addRef() override;
    uint32 release() override;
    void update(FUnknown*, int32) override {}

    virtual FClassID isA() const { return "FObject"; }
    // Matches the exact class only, since it passes false for the base-class search. Classes that
    // override isA() hide this overload, so call it through an FObject reference.
    virtual bool isA(FClassID s) const { return isTypeOf(s, false); }
    virtual bool isTypeOf(FClassID s, bool askBaseClass = true) const;
    // Goes through IDependent, the same path queryInterface takes for FUnknown, and adds no
    // reference.
    virtual FUnknown* unknownCast() { return static_cast<IDependent*>(this); }

    // A snapshot: other threads may change the count at once, so ownership decisions belong on the
    // return value of release.
    uint32 getRefCount() const noexcept { return refCount.load(); }

    ZN_VST3_IID(0x5A4E4F62, 0x6A656374, 0x42617365, 0x436C6173);

private:
    // Starts at 1, so the code that creates an object already owns a reference and must not call
    // addRef for it.
    std::atomic<uint32> refCount{1};
};

// The factory of a module: its vendor information and registered classes.
class CPluginFactory : public IPluginFactory3
{
public:
    using CreateFunction = FUnknown* (*)(void* context);

    explicit CPluginFactory(PFactoryInfo const& info);
    // Virtual because release runs delete this, possibly on a derived factory.
    virtual ~CPluginFactory();

    // Adds a class; false for a null info or function. Main thread.
    bool registerClass(PClassInfo2 const* info, CreateFunction createFunc, void* context = nullptr);
    bool isClassRegistered(TUID const cid) const;

    tresult queryInterface(TUID const _iid, void** obj) override;
    uint32 addRef() override;
    uint32 release() override;
    tresult getFactoryInfo(PFactoryInfo* info) override;
    int32 countClasses() override;
    tresult getClassInfo(int32 index, PClassInfo* info) override;
    tresult createInstance(FIDString cid, FIDString _iid, void** obj) override;
    tresult getClassInfo2(int32 index, PClassInfo2* info) override;
    tresult getClassInfoUnicode(int32 index, PClassInfoW* info) override;
    tresult setHostContext(FUnknown* context) override;

    uint32 getRefCount() const noexcept { return refCount.load(); }

private:
    struct Entry
    {
        PClassInfo2 info;
        CreateFunction create;
        void* context;
    };
    std::atomic<uint32> refCount{1};
    PFactoryInfo factoryInfo;
    // The registration order is the index order the host sees; new classes go to the end, so
    // earlier indices keep their meaning.
    std::vector<Entry> classes;
    // Null or one counted reference, exchanged by setHostContext and released in the destructor.
    FUnknown* hostContext = nullptr;
};

// An editor view: keeps its rectangle, parent window and host frame.
class CPluginView : public FObject, public IPlugView
{
public:
    explicit CPluginView(ViewRect const* rect = nullptr);
    ~CPluginView() override;

    tresult queryInterface(TUID const _iid, void** obj) override;
    // Directs counting through an IPlugView pointer to FObject's counter, so both bases share one
    // lifetime.
    uint32 addRef() override { return FObject::addRef(); }
    uint32 release() override { return FObject::release(); }
    FClassID isA() const override { return "CPluginView"; }
    bool isTypeOf(FClassID s, bool askBaseClass = true) const override;

    tresult isPlatformTypeSupported(FIDString type) override;
    tresult attached(void* parent, FIDString type) override;
    tresult removed() override;
    // kResultFalse tells the host that the event was not used; the key and focus handlers do the
    // same.
    tresult onWheel(float) override { return kResultFalse; }
    tresult onKeyDown(char16, int16, int16) override { return kResultFalse; }
    tresult onKeyUp(char16, int16, int16) override { return kResultFalse; }
    tresult getSize(ViewRect* size) override;
    tresult onSize(ViewRect* newSize) override;
    tresult onFocus(TBool) override { return kResultFalse; }
    tresult setFrame(IPlugFrame* frame) override;
    // The view has a fixed size unless a derived class overrides this, together with
    // checkSizeConstraint if it limits sizes.
    tresult canResize() override { return kResultFalse; }
    tresult checkSizeConstraint(ViewRect*) override { return kResultFalse; }

    ViewRect const& getRect() const noexcept { return rect; }
    // Changes the stored rectangle only; the host frame is not told, so a resize wanted by the
    // plug-in has to be requested from the frame as well.
    void setRect(ViewRect const& r) noexcept { rect = r; }
    // Judged by the window pointer alone, so attached with a null parent still counts as not
    // attached.
    bool isAttached() const noexcept { return systemWindow != nullptr; }
    void* getSystemWindow() const noexcept { return systemWindow; }
    IPlugFrame* getFrame() const noexcept { return plugFrame; }

    virtual void attachedToParent() {}
    virtual void removedFromParent() {}

protected:
    ViewRect rect;
    void* systemWindow = nullptr;
    IPlugFrame* plugFrame = nullptr;
};

} // namespace Steinberg
