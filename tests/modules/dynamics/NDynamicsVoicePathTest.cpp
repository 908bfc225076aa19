// The limiter's voice path against its block path: several voices at once,
// each on its own input, keep their own envelopes and give what the block path
// gives on that input.
#include <gtest/gtest.h>

#include "tests/support/NVoiceChecks.h"

TEST(NDynamicsVoicePath, EachVoiceFollowsTheBlockLaw)
{
    zntest::VoiceLaw law{"Limiter", {{"threshold1", "-12 dB"}, {"release", "20 ms"}, {"attack", "1 ms"}}, "",
                         {0.0, 0.0, 0.0}};
    zntest::ExpectVoicePathFollowsBlockLaw(law);
}
