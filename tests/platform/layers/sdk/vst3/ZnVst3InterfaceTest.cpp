/*
 * Checks the VST 3 layer at the level where a host compiled elsewhere meets it: interface id
 * bytes, record layouts, vtable slots and reference counts. Objects are made with new and start
 * with one reference; each successful queryInterface adds another, so a test pairs every query
 * with a release and ends with the one for its own reference. Later tests cover the controller's
 * life from initialize to terminate, the factory that lists and creates classes, bus lists and the
 * plug-in view. The ids and offsets are fixed by the binary interface, so a failure there means
 * the headers no longer fit the hosts.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "platform/layers/sdk/vst3/ZnVst3Bus.h"
#include "platform/layers/sdk/vst3/ZnVst3EditController.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

// Writes two upper-case digits per byte in storage order, so a difference in byte order shows up
// in the text.
std::string Hex(ZnIID const& id)
{
    static char const digits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : id.bytes)
    {
        // char may be signed: without the cast a byte such as C0 would be negative and index
        // before the start of digits. As unsigned it splits into 12 and 0, giving "C0".
        auto const b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

} // namespace

// Interface ids as hosts compare them: four words, each most significant byte first.
TEST(Vst3Interface, IdsAreTheHostsBytes)
{
    struct Case
    {
        char const* name;
        ZnIID id;
        char const* hex;
    };
    // Each text is the four words of the id run together. For FUnknown they are 00000000,
    // 00000000, C0000000 and 00000046.
    Case const cases[] = {
        {"FUnknown", FUnknown::iid, "0000000000000000C000000000000046"},
        {"IPluginBase", IPluginBase::iid, "22888DDB156E45AE8358B34808190625"},
        {"IPluginFactory", IPluginFactory::iid, "7A4D811C52114A1FAED9D2EE0B43BF9F"},
        {"IPluginFactory2", IPluginFactory2::iid, "0007B650F24B4C0BA464EDB9F00B2ABB"},
        {"IPluginFactory3", IPluginFactory3::iid, "4555A2ABC1234E579B12291036878931"},
        {"IBStream", IBStream::iid, "C3BF6EA2309947529B6BF9901EE33E9B"},
        {"IComponent", IComponent::iid, "E831FF31F2D54301928EBBEE25697802"},
        {"IAudioProcessor", IAudioProcessor::iid, "42043F99B7DA453CA569E79D9AAEC33D"},
        {"IEditController", IEditController::iid, "DCD7BBE37742448DA874AACC979C759E"},
        {"IEditController2", IEditController2::iid, "7F4EFE59F3204967AC27A3AEAFB63038"},
        {"IUnitInfo", IUnitInfo::iid, "3D4BD6B5913A4FD2A886E768A5EB92C1"},
        {"IConnectionPoint", IConnectionPoint::iid, "70A4156F6E6E4026989148BFAA60D8D1"},
        {"IMidiMapping", IMidiMapping::iid, "DF0FF9F749B74669B63AB7327ADBF5E5"},
        {"IInfoListener", ChannelContext::IInfoListener::iid, "0F1947818D984ADABBA0C1EFC011D8D0"},
        {"IComponentHandler", IComponentHandler::iid, "93A0BEA30BD045DB8E890B0CC1E46AC6"},
        {"IComponentHandler2", IComponentHandler2::iid, "F040B4B3A36045ECABCDC045B4D5A2CC"},
        {"IHostApplication", IHostApplication::iid, "58E595CCDB2D49698B6AAF8C36A664E5"},
        {"IPlugView", IPlugView::iid, "5BC32507D06049EAA6151B522B755B29"},
        {"IPlugFrame", IPlugFrame::iid, "367FAF01AFA946938D4DA2A0ED0882A3"},
        {"IParameterChanges", IParameterChanges::iid, "A47796630BB64A56B44384A8466FEB9D"},
        {"IParamValueQueue", IParamValueQueue::iid, "01263A18ED074F6F98C9D3564686F9BA"},
        {"IEventList", IEventList::iid, "3A2C4214346349FEB2C4F397B9695A44"},
        {"IAttributeList", IAttributeList::iid, "1E5F0AEBCC7F4533A254401138AD5EE4"},
        {"IMessage", IMessage::iid, "936F033BC6C047DBBB0882F813C1E613"},
        {"IContextMenu", IContextMenu::iid, "2E93C8630C9C458897DBECF5AD17817D"},
        {"IContextMenuTarget", IContextMenuTarget::iid, "3CDF2E7585D34144BF86D36BD7C4894D"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(Hex(c.id), c.hex) << c.name;
    // The class id of our one class reads as text in the same byte order.
    ZnIID const cls = ZnIID::Make(0x5473796E, 0x6170726F, 0x5A656E74, 0x5A656E74);
    // 0x5473796E stored highest byte first is 54 73 79 6E, the letters Tsyn. The comparison takes
    // exactly 16 bytes because an id has no terminating zero.
    EXPECT_EQ(std::memcmp(cls.bytes, "TsynaproZentZent", 16), 0);
}

// Records whose layout the binary interface fixes (x86-64 Linux).
TEST(Vst3Interface, RecordLayouts)
{
    // flags starts at 448 and the record ends at 452, so the four bytes of flags come last with no
    // padding behind them.
    EXPECT_EQ(sizeof(PFactoryInfo), 452u);
    EXPECT_EQ(offsetof(PFactoryInfo, flags), 448u);
    EXPECT_EQ(sizeof(PClassInfo), 116u);
    EXPECT_EQ(sizeof(PClassInfo2), 440u);
    // classFlags begins exactly where the older PClassInfo ends, at 116, so the newer record
    // extends the old one without a gap.
    EXPECT_EQ(offsetof(PClassInfo2, classFlags), 116u);
    EXPECT_EQ(offsetof(PClassInfo2, sdkVersion), 376u);
    EXPECT_EQ(sizeof(PClassInfoW), 696u);
    // The 64-character name takes two bytes per character here, 64 bytes more than before, which
    // moves classFlags from 116 to 180.
    EXPECT_EQ(offsetof(PClassInfoW, classFlags), 180u);
    EXPECT_EQ(sizeof(BusInfo), 276u);
    EXPECT_EQ(offsetof(BusInfo, busType), 268u);
    EXPECT_EQ(sizeof(RoutingInfo), 12u);
    EXPECT_EQ(sizeof(ParameterInfo), 792u);
    EXPECT_EQ(offsetof(ParameterInfo, stepCount), 772u);
    // stepCount ends at 776, which is a multiple of eight, so the double follows it directly.
    EXPECT_EQ(offsetof(ParameterInfo, defaultNormalizedValue), 776u);
    EXPECT_EQ(offsetof(ParameterInfo, flags), 788u);
    EXPECT_EQ(sizeof(UnitInfo), 268u);
    EXPECT_EQ(sizeof(ProgramListInfo), 264u);
    EXPECT_EQ(sizeof(ProcessSetup), 24u);
    EXPECT_EQ(offsetof(ProcessSetup, sampleRate), 16u);
    EXPECT_EQ(sizeof(AudioBusBuffers), 24u);
    EXPECT_EQ(offsetof(AudioBusBuffers, channelBuffers32), 16u);
    EXPECT_EQ(sizeof(ProcessData), 80u);
    EXPECT_EQ(offsetof(ProcessData, inputs), 24u);
    EXPECT_EQ(offsetof(ProcessData, processContext), 72u);
    EXPECT_EQ(sizeof(ProcessContext), 112u);
    EXPECT_EQ(offsetof(ProcessContext, barPositionMusic), 48u);
    EXPECT_EQ(offsetof(ProcessContext, tempo), 72u);
    EXPECT_EQ(offsetof(ProcessContext, timeSigNumerator), 80u);
    EXPECT_EQ(offsetof(ProcessContext, samplesToNextClock), 104u);
    EXPECT_EQ(sizeof(Event), 48u);
    EXPECT_EQ(offsetof(Event, type), 18u);
    // type is two bytes at 18 and ends at 20, yet the payload starts at 24: the payloads share one
    // union, and DataEvent holds a pointer that needs eight-byte alignment.
    EXPECT_EQ(offsetof(Event, noteOn), 24u);
    EXPECT_EQ(sizeof(NoteOnEvent), 20u);
    EXPECT_EQ(offsetof(NoteOnEvent, velocity), 8u);
    EXPECT_EQ(offsetof(NoteOffEvent, velocity), 4u);
    EXPECT_EQ(offsetof(DataEvent, bytes), 8u);
    EXPECT_EQ(sizeof(LegacyMIDICCOutEvent), 4u);
    EXPECT_EQ(sizeof(ViewRect), 16u);
    EXPECT_EQ(sizeof(IContextMenuItem), 264u);
    EXPECT_EQ(SpeakerArr::getChannelCount(SpeakerArr::kStereo), 2);
    EXPECT_EQ(SpeakerArr::getChannelCount(SpeakerArr::kMono), 1);
}

namespace
{

// A controller whose component face counts the calls that arrive.
class Probe : public EditControllerEx1
{
public:
    // The container lives in the base; the count slot must see it.
    void AddParameterInfo(ParameterInfo const& info) { parameters.addParameter(info); }
    int initializeCalls = 0;
    tresult initialize(FUnknown* context) override
    {
        // Counted before the base class runs, so a call that the base refuses would count as well.
        ++initializeCalls;
        return EditControllerEx1::initialize(context);
    }
};

// Reads the function pointer straight from the object's vtable, whose address is the first word of
// the face. This works with the Linux C++ ABI, where a virtual method takes its object as an
// ordinary first argument. The face must be the pointer queryInterface returned: an object with
// several interfaces has several vtables, and another base's pointer would lead to the wrong one.
template <class Fn>
Fn Slot(void* face, int index)
{
    return reinterpret_cast<Fn>((*static_cast<void***>(face))[index]);
}

} // namespace

// Calls through raw vtable slots, as a host compiled elsewhere does.
TEST(Vst3Interface, VtableSlotsReachTheRightOperations)
{
    // One reference from new; the two queries below raise the count to three.
    auto* probe = new Probe;
    void* obj = nullptr;
    ASSERT_EQ(probe->queryInterface(IEditController::iid.bytes, &obj), kResultOk);
    // FUnknown 0..2, IPluginBase 3..4, IEditController from 5: getParameterCount is 8.
    using Init = tresult (*)(void*, FUnknown*);
    using Count = int32 (*)(void*);
    using Release = uint32 (*)(void*);
    // Slot 3 is reached through the interface face, but the call must land in Probe's override
    // with the object pointer adjusted, which the counter proves. A null host context is accepted.
    EXPECT_EQ(Slot<Init>(obj, 3)(obj, nullptr), kResultOk);
    EXPECT_EQ(probe->initializeCalls, 1);
    ParameterInfo info{};
    // The id is 7 while the parameter's index is 0, so the slot 14 call below can succeed only if
    // it looks up by id.
    info.id = 7;
    info.defaultNormalizedValue = 0.25;
    probe->AddParameterInfo(info);
    EXPECT_EQ(Slot<Count>(obj, 8)(obj), 1);
    // getParamNormalized is slot 14.
    using GetNorm = ParamValue (*)(void*, ParamID);
    // Nobody has set a value, so the parameter answers with its default of 0.25.
    EXPECT_DOUBLE_EQ(Slot<GetNorm>(obj, 14)(obj, 7), 0.25);

    void* units = nullptr;
    ASSERT_EQ(probe->queryInterface(IUnitInfo::iid.bytes, &units), kResultOk);
    // The same number as initialize above, but on another face: here slot 3 is the first method
    // after the three of FUnknown and counts units.
    EXPECT_EQ(Slot<Count>(units, 3)(units), 1); // the root unit
    // All faces share one count. It goes from three to two here and to one on the next line,
    // whichever face is used; the release at the end drops the last reference.
    EXPECT_EQ(Slot<Release>(units, 2)(units), 2u);
    EXPECT_EQ(Slot<Release>(obj, 2)(obj), 1u);
    probe->release();
}

TEST(Vst3Interface, QueryAnswersEachFaceAndRefusesUnknownIds)
{
    auto* controller = new EditControllerEx1;
    struct Case
    {
        ZnIID id;
        tresult result;
    };
    ZnIID const unknown = ZnIID::Make(1, 2, 3, 4);
    Case const cases[] = {{FUnknown::iid, kResultOk},         {IPluginBase::iid, kResultOk},
                          {IEditController::iid, kResultOk},  {IEditController2::iid, kResultOk},
                          {IUnitInfo::iid, kResultOk},        {IConnectionPoint::iid, kResultOk},
                          {IComponent::iid, kNoInterface},     {unknown, kNoInterface}};
    for (auto const& c : cases)
    {
        // Starts as a value other than null, so the check after a refusal proves that the call
        // itself cleared it.
        void* obj = reinterpret_cast<void*>(1);
        EXPECT_EQ(controller->queryInterface(c.id.bytes, &obj), c.result) << Hex(c.id);
        // A granted query has added a reference. Giving each one back is what lets the count be
        // exactly one after the loop.
        if (c.result == kResultOk)
            static_cast<FUnknown*>(obj)->release();
        else
            EXPECT_EQ(obj, nullptr);
    }
    EXPECT_EQ(controller->getRefCount(), 1u);
    EXPECT_TRUE(controller->isTypeOf("EditController"));
    EXPECT_TRUE(controller->isTypeOf("FObject"));
    // With false the base classes are left out, so only the object's own class name would match.
    EXPECT_FALSE(controller->isTypeOf("FObject", false));
    EXPECT_FALSE(controller->isTypeOf(nullptr));
    controller->release();
}

TEST(Vst3Interface, SecondInitializeAnswersFalseAndTerminateDropsParameters)
{
    // Lives on the stack and starts with the test's own reference, so release only counts and must
    // not delete. refs then shows what the controller keeps.
    struct Host final : FUnknown
    {
        int refs = 1;
        tresult queryInterface(TUID const, void** obj) override
        {
            *obj = nullptr;
            return kNoInterface;
        }
        uint32 addRef() override { return static_cast<uint32>(++refs); }
        uint32 release() override { return static_cast<uint32>(--refs); }
    } host;
    auto* controller = new EditControllerEx1;
    EXPECT_EQ(controller->initialize(&host), kResultOk);
    EXPECT_EQ(host.refs, 2);
    // The refused call must not take a second reference. If it did, terminate would leave refs at
    // 2, not 1.
    EXPECT_EQ(controller->initialize(&host), kResultFalse);
    EXPECT_EQ(controller->terminate(), kResultOk);
    EXPECT_EQ(host.refs, 1);
    EXPECT_EQ(controller->getParameterCount(), 0);
    controller->release();
}

namespace
{

// The controller inherits FUnknown along several paths, so a direct conversion would be ambiguous;
// the cast picks one path. The new object carries one reference, which the factory has to give up
// once it has queried the wanted interface.
FUnknown* CreateController(void*) { return static_cast<IEditController*>(new EditControllerEx1); }

} // namespace

TEST(Vst3Interface, FactoryListsAndCreatesItsClass)
{
    PFactoryInfo fi{};
    ZnCopyString(fi.vendor, 64, "Tessaryn");
    fi.flags = PFactoryInfo::kUnicode;
    auto* factory = new CPluginFactory(fi);
    PClassInfo2 ci{};
    // The id fills all 16 bytes with no room for a terminator, so it is copied as raw memory and
    // not as a string.
    std::memcpy(ci.cid, "TsynaproZentZent", 16);
    ci.cardinality = PClassInfo::kManyInstances;
    ZnCopyString(ci.category, 32, "Audio Module Class");
    ZnCopyString(ci.name, 64, "Zentrave");
    ZnCopyString(ci.subCategories, 128, "Fx");
    ZnCopyString(ci.version, 64, "1.8");
    ZnCopyString(ci.sdkVersion, 64, "VST 3.6.5");
    // An entry without a create function is refused and not stored, which is why the count below
    // is 1 and not 2.
    EXPECT_FALSE(factory->registerClass(&ci, nullptr));
    ASSERT_TRUE(factory->registerClass(&ci, CreateController));
    EXPECT_EQ(factory->countClasses(), 1);

    PClassInfoW w{};
    // The class was registered with narrow strings; the factory widens them to UTF-16 when a host
    // asks for this record.
    ASSERT_EQ(factory->getClassInfoUnicode(0, &w), kResultOk);
    EXPECT_EQ(std::u16string(w.name), u"Zentrave");
    EXPECT_EQ(std::u16string(w.sdkVersion), u"VST 3.6.5");
    // With one class the only valid index is 0. This call is wrong in its index and its pointer,
    // while the -1 below tests the lower bound with a usable record.
    EXPECT_EQ(factory->getClassInfo(1, nullptr), kInvalidArgument);
    PClassInfo old{};
    EXPECT_EQ(factory->getClassInfo(-1, &old), kInvalidArgument);

    void* obj = nullptr;
    ASSERT_EQ(factory->createInstance("TsynaproZentZent", IUnitInfo::iid.bytes, &obj), kResultOk);
    static_cast<IUnitInfo*>(obj)->release(); // the only reference left
    // The class exists but lacks this interface. obj still holds the address from the call before,
    // so the null check shows that a failure overwrites it.
    EXPECT_EQ(factory->createInstance("TsynaproZentZent", IComponent::iid.bytes, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    // An unknown class id gets the same status as a missing interface, so a caller cannot tell the
    // two apart by the result.
    EXPECT_EQ(factory->createInstance("XXXXXXXXXXXXXXXX", FUnknown::iid.bytes, &obj), kNoInterface);

    void* f3 = nullptr;
    ASSERT_EQ(factory->queryInterface(IPluginFactory3::iid.bytes, &f3), kResultOk);
    EXPECT_EQ(f3, static_cast<IPluginFactory3*>(factory));
    // Two releases on purpose: one for the query above and one for the reference from new.
    factory->release();
    factory->release();
}

TEST(Vst3Interface, BusListsDescribeTheirBuses)
{
    // Media type and direction belong to the list, so the buses appended to it do not name them.
    BusList audio(kAudio, kInput);
    audio.append(new AudioBus(u"Input", kMain, BusInfo::kDefaultActive, SpeakerArr::kStereo));
    audio.append(new AudioBus(u"Side Chain", kAux, 0, SpeakerArr::kMono));
    BusList events(kEvent, kOutput);
    events.append(new EventBus(u"Midi Out", kMain, BusInfo::kDefaultActive, 16));
    BusInfo info{};
    ASSERT_TRUE(audio.at(1)->getInfo(info));
    // Derived from the speaker arrangement: mono gives 1. The event bus below is given its 16
    // channels directly.
    EXPECT_EQ(info.channelCount, 1);
    EXPECT_EQ(info.busType, kAux);
    // Nothing has activated a bus yet, so the state comes from the flags: 0 starts inactive,
    // kDefaultActive starts active.
    EXPECT_FALSE(audio.at(1)->isActive());
    EXPECT_TRUE(audio.at(0)->isActive());
    EXPECT_EQ(std::u16string(info.name), u"Side Chain");
    // The same info record is reused, so its fields now describe the event bus.
    ASSERT_TRUE(events.at(0)->getInfo(info));
    EXPECT_EQ(info.channelCount, 16);
    EXPECT_TRUE(audio.at(0)->isTypeOf("Vst::AudioBus"));
    EXPECT_FALSE(events.at(0)->isTypeOf("Vst::AudioBus"));
    // Two buses make 0 and 1 the valid indexes; one past the end and a negative index both answer
    // null.
    EXPECT_EQ(audio.at(2), nullptr);
    EXPECT_EQ(audio.at(-1), nullptr);
}

TEST(Vst3Interface, ViewKeepsRectParentAndFrame)
{
    // The view is built from a rectangle given by edges, so the width is right minus left, 800 -
    // 0.
    ViewRect r{0, 0, 800, 600};
    auto* view = new CPluginView(&r);
    ViewRect got{};
    EXPECT_EQ(view->getSize(&got), kResultOk);
    EXPECT_EQ(got.getWidth(), 800);
    EXPECT_EQ(view->getSize(nullptr), kInvalidArgument);
    // Its address serves as a parent handle that is not null; no window is opened.
    int parent = 0;
    view->attached(&parent, kPlatformTypeX11EmbedWindowID);
    EXPECT_TRUE(view->isAttached());
    // Detaching has to undo what attached did, or the view would go on reporting a parent that the
    // host may already have destroyed.
    view->removed();
    EXPECT_FALSE(view->isAttached());
    ViewRect n{0, 0, 400, 300};
    // The new rectangle replaces the one from construction: the height is now 300 - 0 where it was
    // 600.
    view->onSize(&n);
    EXPECT_EQ(view->getRect().getHeight(), 300);
    void* face = nullptr;
    ASSERT_EQ(view->queryInterface(IPlugView::iid.bytes, &face), kResultOk);
    // Returns the reference the query added, so that the release below is the last one.
    static_cast<IPlugView*>(face)->release();
    view->release();
}
