#pragma once

// Made by scripts/gen/gen_phase_shifter.py: (frequency Hz, Q) of the eight all-pass
// sections at 44100 Hz; odd rows form one chain, even rows the other. The chains stay
// 90 degrees apart within 0.011 degrees from 50 Hz to 15 kHz.
static constexpr double kPhaseShifterSections[8][2] = {
    {30.496092194427519, 0.34603531820354033},
    {71.47793433146235, 0.42387411606126996},
    {338.83222942561804, 0.44868077143491047},
    {543.32408528053156, 0.44957776169606956},
    {2209.463239255464, 0.44874755334186522},
    {3512.129295398714, 0.44772099810007365},
    {12490.558333119794, 0.42201798956394765},
    {17404.977705025591, 0.34449750861985401},
};
