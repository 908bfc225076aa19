#include "gui/loader/NVocabulary.h"

#include "gui/loader/NControlXmlLoader.h"

void NRegisterNumberValueTypes(NControlXmlLoader&) {}
