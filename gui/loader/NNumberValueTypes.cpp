/*
 * Builds the number values that a layout document asks for by type name, and registers those
 * names. When an element is read, the creator calls the Make of its class here, runs
 * LoadDefinition on the result and hands it to the caller, so the numbers below are what a value
 * holds before its element is read. Each Make passes its new object through Created as the last
 * step. The aliases name distinct template instantiations, which is what lets each have a Make of
 * its own.
 */
#include "gui/loader/NVocabulary.h"

#include "gui/loader/NControlXmlLoader.h"
#include "params/values/NValueNumber.h"
#include "params/values/NValuePercents.h"
#include "params/values/NValueScaleT.h"
#include "params/values/NValueSignalGeneratorShape.h"
#include "params/values/NValueStepDouble.h"
#include "params/values/NValueStereo.h"
#include "params/values/NValueTime.h"

// Each creator builds its class over the value's own storage cell with the creator's
// defaults; the element is read afterwards by the creator template. These specialisations
// are the only instantiations of the creators of these classes.

namespace
{
using NValueInt32 = NValueNumber<int, int, 1, 0>;
using NValueInt64 = NValueNumber<long long, long long, 1, 0>;
using NValueInt16 = NValueNumber<short, int, 1, 0>;
using NValueFloat = NValueNumber<float, double, 0, 0>;
using NValueDouble = NValueNumber<double, double, 0, 0>;
using NValueFrequency = NValueScaleLogT<NValueFrequencyLinear>;

NTypeStorage<double, double> OwnCell(double number)
{
    return NTypeStorage<double, double>(number);
}

// Every created value starts marked as set.
template <class T>
T* Created(T* value)
{
    // Set by hand after construction, so the mark does not depend on which constructor a class
    // uses; LoadDefinition runs later and sees it already set.
    value->changed = true;
    return value;
}
} // namespace

template <>
NValueInt32* NControlXmlLoader::Value<NValueInt32>::Make()
{
    return Created(new NValueInt32(NTypeStorage<int, int>(0), 0, 1));
}

template <>
NValueInt64* NControlXmlLoader::Value<NValueInt64>::Make()
{
    return Created(new NValueInt64(NTypeStorage<long long, long long>(0LL), 0, 1));
}

template <>
NValueInt16* NControlXmlLoader::Value<NValueInt16>::Make()
{
    // The cell is a short but is read and written as int, matching the first two template
    // arguments of NValueInt16; the two pairs must be kept alike. The float value below pairs
    // float with double in the same way.
    return Created(new NValueInt16(NTypeStorage<short, int>(0), 0, 1));
}

template <>
NValueFloat* NControlXmlLoader::Value<NValueFloat>::Make()
{
    return Created(new NValueFloat(NTypeStorage<float, double>(0.0), 0.0, 1.0));
}

template <>
NValueDouble* NControlXmlLoader::Value<NValueDouble>::Make()
{
    return Created(new NValueDouble(OwnCell(0.0), 0.0, 1.0));
}

template <>
NValueStepDouble* NControlXmlLoader::Value<NValueStepDouble>::Make()
{
    // The one number more than the plain double takes, 0.01, is the step.
    return Created(new NValueStepDouble(OwnCell(0.0), 0.0, 1.0, 0.01));
}

template <>
NValuePercents* NControlXmlLoader::Value<NValuePercents>::Make()
{
    return Created(new NValuePercents(OwnCell(0.0), 0.0, 1.0));
}

template <>
NValueSignalGeneratorShape* NControlXmlLoader::Value<NValueSignalGeneratorShape>::Make()
{
    // Only the cell is passed, so the range is left to the class.
    return Created(new NValueSignalGeneratorShape(OwnCell(5.0)));
}

template <>
NValueFrequency* NControlXmlLoader::Value<NValueFrequency>::Make()
{
    // The own cell starts empty: the number is the range's lower end, and so is the
    // default, so that a fresh value is at its default.
    auto* const v = new NValueFrequency(NTypeStorage<double, double>(), 20.0, 20000.0);
    // Copied from the cell after construction, when it already holds the lower end: number and
    // default are both 20 here.
    v->defaultValue = *v->value;
    return Created(v);
}

template <>
NValueFrequencyLog* NControlXmlLoader::Value<NValueFrequencyLog>::Make()
{
    return Created(new NValueFrequencyLog());
}

template <>
NValueFrequencyLinear* NControlXmlLoader::Value<NValueFrequencyLinear>::Make()
{
    auto* const value = new NValueFrequencyLinear(OwnCell(1000.0), 20.0, 20000.0);
    // The increments are fields, not constructor arguments, so they are set before the value is
    // handed on and its element read.
    value->increment = 1.0;
    value->largeIncrement = 100.0;
    return Created(value);
}

template <>
NValueVolume* NControlXmlLoader::Value<NValueVolume>::Make()
{
    // Starts at 1.0, the upper of the two bounds, where the percents above start at the lower one.
    return Created(new NValueVolume(OwnCell(1.0), 0.0, 1.0));
}

template <>
NValuePanorama* NControlXmlLoader::Value<NValuePanorama>::Make()
{
    // -1..1 with the origin at the centre.
    return Created(new NValuePanorama(OwnCell(0.0)));
}

template <>
NValuePitch* NControlXmlLoader::Value<NValuePitch>::Make()
{
    return Created(new NValuePitch());
}

template <>
NValueTimeMS* NControlXmlLoader::Value<NValueTimeMS>::Make()
{
    return Created(new NValueTimeMS(OwnCell(1.0), 0.0, 1.0));
}

void NRegisterNumberValueTypes(NControlXmlLoader& loader)
{
    // "int" and "int32" build the same class through two separate creators, one for each name,
    // because a creator carries a single name.
    loader.RegisterValue<NValueInt32>(NStringT<60>("int"));
    loader.RegisterValue<NValueInt32>(NStringT<60>("int32"));
    loader.RegisterValue<NValueInt64>(NStringT<60>("int64"));
    loader.RegisterValue<NValueInt16>(NStringT<60>("int16"));
    loader.RegisterValue<NValueFloat>(NStringT<60>("float"));
    loader.RegisterValue<NValueDouble>(NStringT<60>("double"));
    loader.RegisterValue<NValueStepDouble>(NStringT<60>("stepdouble"));
    loader.RegisterValue<NValuePercents>(NStringT<60>("percents"));
    loader.RegisterValue<NValueSignalGeneratorShape>(NStringT<60>("signalgeneratorshape"));
    loader.RegisterValue<NValueFrequency>(NStringT<60>("frequency"));
    loader.RegisterValue<NValueFrequencyLog>(NStringT<60>("frequencylog"));
    loader.RegisterValue<NValueFrequencyLinear>(NStringT<60>("frequencylinear"));
    loader.RegisterValue<NValueVolume>(NStringT<60>("volume"));
    loader.RegisterValue<NValuePanorama>(NStringT<60>("panorama"));
    loader.RegisterValue<NValuePitch>(NStringT<60>("pitch"));
    // The sixteenth name, with registration 15. The value table counts apart from the control
    // table, and the enumeration types registered next go on from 16.
    loader.RegisterValue<NValueTimeMS>(NStringT<60>("timems"));
}
