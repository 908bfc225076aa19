#include "dsp/filters/NPhaseShifter.h"

#include "dsp/filters/NPhaseShifterTable.h"

void NPhaseShifter::Initialize(NPhaseShifterCharacter::Enum)
{
    for (int i = 0; i < kSectionCount; ++i)
        sections[i].Initialize(NFilterType::AllPass, 0.0, kPhaseShifterSections[i][0], kDesignRate,
                               kPhaseShifterSections[i][1]);
}
