/*
 * Declares explicit specialisations of Make for three creator templates nested in
 * NControlXmlLoader: Layout and Control, whose makers take the parent control, and Value, whose
 * makers take no argument. The forward declarations come first because the specialisations use
 * those names as template arguments and result types. The header includes nothing itself, so
 * NControl must be declared and NControlXmlLoader defined, with its templates, before this point.
 */
#pragma once

// How the vocabulary builds the classes that need more than the plain constructor. Declared
// here, beside the creator templates, so that no other file can instantiate a second, plain
// maker for one of these classes: every creator of such a class builds it the one way.

class NButton;
// An incomplete type is enough for these names, since the makers only return pointers to them; a
// source that defines a maker needs the full class.
class NCheckBox;
class NColorEditor;
class NColorSelectButton;
class NComboEdit;
class NDirectoryTreeControl;
class NEdit;
class NEditMultiLine;
class NEnvelopeEditorControlEnabled;
class NFileListBox;
class NFileSelector;
class NKnob;
class NLabel;
class NLayoutGrid;
class NLayoutOccupyBorder;
class NMenuBar;
class NPanel;
class NRepeaterButton;
class NRotator;
class NScrollBar;
class NSelector;
class NSplitter;
class NStatic;
class NStaticMultiLine;
class NSwitcher;
class NTabSet;
class NTracker;
class NValueButton;
class NVector2DEditor;
// Used twice below, as a value type of its own and as the argument of NValueScaleLogT.
class NValueFrequencyLinear;
class NValueFrequencyLog;
class NValuePanorama;
class NValuePercents;
class NValuePitch;
class NValueSignalGeneratorShape;
class NValueStepDouble;
class NValueTimeMS;
class NValueVolume;
// Has to agree with the template's definition in the kind and order of its parameters, two types
// and then two ints; the parameter names are free to differ.
template <class T, class S, int I, int R>
class NValueNumber;
template <class V>
class NValueScaleLogT;

// Layouts and controls (gui/loader/NLayoutVocabulary.cpp).
template <>
NLayoutGrid* NControlXmlLoader::Layout<NLayoutGrid>::Make(NControl& parent);
// A specialisation must be declared before the first use that would instantiate the general Make,
// in every translation unit with such a use. Otherwise the program is ill-formed and the compiler
// need not report it.
template <>
NLayoutOccupyBorder* NControlXmlLoader::Layout<NLayoutOccupyBorder>::Make(NControl& parent);
// A specialisation keeps the signature the template gives for its argument, so the result is a
// pointer to the class itself and not to a common base.
template <>
NPanel* NControlXmlLoader::Control<NPanel>::Make(NControl& parent);
template <>
NStatic* NControlXmlLoader::Control<NStatic>::Make(NControl& parent);
template <>
NLabel* NControlXmlLoader::Control<NLabel>::Make(NControl& parent);
template <>
NStaticMultiLine* NControlXmlLoader::Control<NStaticMultiLine>::Make(NControl& parent);
template <>
NButton* NControlXmlLoader::Control<NButton>::Make(NControl& parent);
// Specialisations are picked by exact type: a maker for one class does not serve classes derived
// from it, which need an entry of their own to be built specially.
template <>
NRepeaterButton* NControlXmlLoader::Control<NRepeaterButton>::Make(NControl& parent);
template <>
NCheckBox* NControlXmlLoader::Control<NCheckBox>::Make(NControl& parent);
template <>
NComboEdit* NControlXmlLoader::Control<NComboEdit>::Make(NControl& parent);
template <>
NEdit* NControlXmlLoader::Control<NEdit>::Make(NControl& parent);
template <>
NEditMultiLine* NControlXmlLoader::Control<NEditMultiLine>::Make(NControl& parent);
template <>
NTabSet* NControlXmlLoader::Control<NTabSet>::Make(NControl& parent);
template <>
NMenuBar* NControlXmlLoader::Control<NMenuBar>::Make(NControl& parent);
// A full specialisation is not implicitly inline. A body placed in this header would be defined
// again in each source that includes it and clash at link time.
template <>
NScrollBar* NControlXmlLoader::Control<NScrollBar>::Make(NControl& parent);
template <>
NTracker* NControlXmlLoader::Control<NTracker>::Make(NControl& parent);
template <>
NRotator* NControlXmlLoader::Control<NRotator>::Make(NControl& parent);
template <>
NKnob* NControlXmlLoader::Control<NKnob>::Make(NControl& parent);
template <>
NValueButton* NControlXmlLoader::Control<NValueButton>::Make(NControl& parent);
template <>
NSplitter* NControlXmlLoader::Control<NSplitter>::Make(NControl& parent);
template <>
NSwitcher* NControlXmlLoader::Control<NSwitcher>::Make(NControl& parent);
template <>
NSelector* NControlXmlLoader::Control<NSelector>::Make(NControl& parent);
template <>
NDirectoryTreeControl* NControlXmlLoader::Control<NDirectoryTreeControl>::Make(NControl& parent);
template <>
NColorEditor* NControlXmlLoader::Control<NColorEditor>::Make(NControl& parent);
template <>
NColorSelectButton* NControlXmlLoader::Control<NColorSelectButton>::Make(NControl& parent);
template <>
NFileListBox* NControlXmlLoader::Control<NFileListBox>::Make(NControl& parent);
template <>
NFileSelector* NControlXmlLoader::Control<NFileSelector>::Make(NControl& parent);
template <>
NEnvelopeEditorControlEnabled* NControlXmlLoader::Control<NEnvelopeEditorControlEnabled>::Make(NControl& parent);
// A further special control needs a forward declaration above, an entry in this group and one body
// in the source. With the entry but no body, a use compiles and then fails to link.
template <>
NVector2DEditor* NControlXmlLoader::Control<NVector2DEditor>::Make(NControl& parent);

// Number value types (gui/loader/NNumberValueTypes.cpp).
template <>
NValueNumber<int, int, 1, 0>* NControlXmlLoader::Value<NValueNumber<int, int, 1, 0>>::Make();
template <>
NValueNumber<long long, long long, 1, 0>* NControlXmlLoader::Value<NValueNumber<long long, long long, 1, 0>>::Make();
// The four arguments together name the type, so this class is unrelated to the int, int one above
// and needs its own maker.
template <>
NValueNumber<short, int, 1, 0>* NControlXmlLoader::Value<NValueNumber<short, int, 1, 0>>::Make();
template <>
NValueNumber<float, double, 0, 0>* NControlXmlLoader::Value<NValueNumber<float, double, 0, 0>>::Make();
template <>
NValueNumber<double, double, 0, 0>* NControlXmlLoader::Value<NValueNumber<double, double, 0, 0>>::Make();
template <>
NValueStepDouble* NControlXmlLoader::Value<NValueStepDouble>::Make();
template <>
NValuePercents* NControlXmlLoader::Value<NValuePercents>::Make();
template <>
NValueSignalGeneratorShape* NControlXmlLoader::Value<NValueSignalGeneratorShape>::Make();
// The frequency piano panel's tuning has this same type, but the panel constructs it directly with
// its own default and range, so a change to this maker does not reach it.
template <>
NValueScaleLogT<NValueFrequencyLinear>* NControlXmlLoader::Value<NValueScaleLogT<NValueFrequencyLinear>>::Make();
template <>
NValueFrequencyLog* NControlXmlLoader::Value<NValueFrequencyLog>::Make();
template <>
NValueFrequencyLinear* NControlXmlLoader::Value<NValueFrequencyLinear>::Make();
template <>
NValueVolume* NControlXmlLoader::Value<NValueVolume>::Make();
template <>
NValuePanorama* NControlXmlLoader::Value<NValuePanorama>::Make();
template <>
NValuePitch* NControlXmlLoader::Value<NValuePitch>::Make();
template <>
NValueTimeMS* NControlXmlLoader::Value<NValueTimeMS>::Make();
