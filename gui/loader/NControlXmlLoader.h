#pragma once

// The registry of the layout language: element names of controls and layouts in one
// table, value type names in another, each name mapped to the creator that builds its
// class. One loader per process, kept by the globals; used on the main thread only.

#include <cstdint>
#include <memory>

#include "base/core/NListT.h"
#include "base/strings/NString.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NControl.h"
#include "gui/core/NControlBuilder.h"
#include "gui/core/NLayout.h"
#include "params/values/NValue.h"

class NControlXmlLoader : public NControlBuilder
{
public:
    // Builds what one element name stands for. Holds nothing but the name, so one creator
    // serves every element of its name.
    class Creator
    {
    public:
        explicit Creator(NStringT<60> const& name_) : name(name_) {}
        Creator(Creator const&) = delete;
        Creator& operator=(Creator const&) = delete;
        virtual ~Creator() = default;
        // Main thread; allocates. Builds the element under parent; insideLayout says
        // whether the element stands inside a layout element of parent's.
        virtual void Create(NControl& parent, NXmlItem& item, char insideLayout) = 0;

        NStringT<60> name;
        // The table's count when the loader took it: the registration order, which the
        // name-sorted buckets do not keep. -1 until registered.
        int32_t registration = -1;
    };

    class ValueCreator
    {
    public:
        explicit ValueCreator(NStringT<60> const& name_) : name(name_) {}
        ValueCreator(ValueCreator const&) = delete;
        ValueCreator& operator=(ValueCreator const&) = delete;
        virtual ~ValueCreator() = default;
        // Main thread; allocates. A new value read from the element; the caller owns it.
        virtual NValue* Create(NXmlItem& item) = 0;

        NStringT<60> name;
        // As Creator::registration.
        int32_t registration = -1;
    };

    // A layout class T, built as T(parent). The vocabulary specialises Make where a class
    // takes more.
    template <class T>
    class Layout : public Creator
    {
    public:
        using Creator::Creator;
        static T* Make(NControl& parent) { return new T(parent); }
        void Create(NControl& parent, NXmlItem& item, char insideLayout) override;
    };

    // A control class T, built as T(parent, empty ID).
    template <class T>
    class Control : public Creator
    {
    public:
        using Creator::Creator;
        static T* Make(NControl& parent) { return new T(parent, NStringT<60>()); }
        void Create(NControl& parent, NXmlItem& item, char insideLayout) override;
    };

    // A value class T, built as T().
    template <class T>
    class Value : public ValueCreator
    {
    public:
        using ValueCreator::ValueCreator;
        static T* Make() { return new T(); }
        NValue* Create(NXmlItem& item) override;
    };

    using CreatorBucket = NListT<Creator, NItemType::Owned, 0, 0>;
    using ValueCreatorBucket = NListT<ValueCreator, NItemType::Owned, 0, 0>;
    static constexpr int kControlBuckets = 32;
    static constexpr int kValueBuckets = 8;
    // Definitions nest no deeper than documents do (NXmlItem::kMaxNBXDepth).
    static constexpr int kMaxDepth = 256;

    // Main thread; allocates. Registers the vocabulary: the layouts and controls, then the
    // number value types, then the enumeration value types.
    NControlXmlLoader();
    // Deletes the creators (DeleteCreators).
    ~NControlXmlLoader() override;
    // Main thread. Deletes the value table's creators bucket by bucket, then the control
    // table's; both counts become 0.
    void DeleteCreators() noexcept;

    // Main thread; allocate. Registration keeps each bucket sorted by name; a name equal
    // (by CompareNames) to one in the same table is refused and false returned.
    template <class T>
    bool RegisterLayout(NStringT<60> const& name)
    {
        return AddCreator(std::make_unique<Layout<T>>(name));
    }
    template <class T>
    bool RegisterControl(NStringT<60> const& name)
    {
        return AddCreator(std::make_unique<Control<T>>(name));
    }
    template <class T>
    bool RegisterValue(NStringT<60> const& name)
    {
        return AddValueCreator(std::make_unique<Value<T>>(name));
    }
    bool AddCreator(std::unique_ptr<Creator> creator);
    bool AddValueCreator(std::unique_ptr<ValueCreator> creator);

    // Main thread; no allocation. The creator of the element's name, or null.
    Creator* GetCreator(NXmlItem& item) const;
    Creator* FindCreator(NStringT<60> const& name) const;
    ValueCreator* FindValueCreator(NStringT<60> const& name) const;

    bool BuildChild(NControl& parent, NXmlItem& item, char insideLayout) override;
    NValue* CreateValue(NXmlItem& item) override;

    // Any thread. The one-at-a-time hash of the name, ASCII letters folded to lower case,
    // without its final step; its low bits pick the bucket.
    static uint32_t HashName(NStringT<60> const& name) noexcept;
    // Any thread. The framework's comparison: case and diacritics do not count.
    static int CompareNames(NStringT<60> const& a, NStringT<60> const& b);

    CreatorBucket controlTable[kControlBuckets];
    int32_t controlCount = 0;
    ValueCreatorBucket valueTable[kValueBuckets];
    int32_t valueCount = 0;

private:
    // Nesting of BuildChild calls on the main thread, for the depth cap.
    static inline int depth = 0;
};

template <class T>
void NControlXmlLoader::Layout<T>::Create(NControl& parent, NXmlItem& item, char)
{
    // The constructor appends the layout to parent's layouts, which own it.
    T* const layout = Make(parent);
    layout->LoadDefinition(item);
    NControlBuilder* const builder = NGetControlBuilder();
    if (builder == nullptr)
        return;
    for (NXmlItem* child = item.children.first; child != nullptr; child = child->next)
        builder->BuildChild(parent, *child, 1);
}

template <class T>
void NControlXmlLoader::Control<T>::Create(NControl& parent, NXmlItem& item, char insideLayout)
{
    // The constructor appends the control to parent's sub-controls, which own it.
    T* const control = Make(parent);
    control->LoadDefinition(item);
    if (insideLayout == 0 || parent.clientLayoutChild == control)
        return;
    int const n = parent.layouts.GetCount();
    if (n == 0)
        return;
    NLayout* const layout = parent.layouts[n - 1];
    layout->Add(*control);
    layout->LoadControlDefinition(*control, item);
}

template <class T>
NValue* NControlXmlLoader::Value<T>::Create(NXmlItem& item)
{
    std::unique_ptr<T> value(Make());
    value->LoadDefinition(item);
    return value.release();
}

// Main thread, before the first editor: lets NGlobals::CreateControlXmlLoader make the
// loader.
void NRegisterControlXmlLoader(NGlobals& globals);

#include "gui/loader/NVocabularyMakers.h"
