#pragma once

// The words of the layout language, registered by the loader's constructor in this order:
// layouts and controls, then number value types, then enumeration value types.

class NControlXmlLoader;

// Main thread, once per loader; allocates. The 10 layouts, then the 37 controls.
void NRegisterLayoutVocabulary(NControlXmlLoader& loader);
// Main thread, once per loader; allocates. The 16 number-like value types.
void NRegisterNumberValueTypes(NControlXmlLoader& loader);
// Main thread, once per loader; allocates. The 14 enumeration value types.
void NRegisterEnumValueTypes(NControlXmlLoader& loader);
