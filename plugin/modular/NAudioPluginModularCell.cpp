/*
 * Implements one cell of the grid: the wiring of its module to the lines, its note, controller and
 * pedal triggers, and its banks of settings. Initialize turns the stored line choices into the
 * input and output masks that the schedule compile reads, so it has to run again before masks are
 * used after a change. The triggers turn incoming events into notes for the cell's own module
 * through the replaceable hooks, with velocities and times per key kept in the grid. A bank change
 * goes through UpdateBanks, which keeps the index in range, and then loads the bank into the
 * module.
 */
#include <chrono>
#include <cmath>

#include "base/core/NRandT.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "plugin/modular/NAudioPluginModular.h"

namespace
{
void PerformInModule(NAudioPlugin& module, NMIDINoteParams const& note)
{
    NMIDINoteParams copy = note;
    module.ProcessNotePerformCore(copy, 0);
}
void ScheduleInModule(NAudioPlugin& module, int offset, uint8_t const* bytes)
{
    module.ScheduleMIDIEvent(offset, reinterpret_cast<char const*>(bytes));
}
// Only differences between two readings are used, and the steady clock keeps those right when the
// wall clock is adjusted.
int64_t SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

// The triggers below call these pointers without a check, so a replacement must not be null.
void (*NModularMIDIHooks::PerformNote)(NAudioPlugin&, NMIDINoteParams const&) = PerformInModule;
void (*NModularMIDIHooks::ScheduleMIDIEvent)(NAudioPlugin&, int, uint8_t const*) = ScheduleInModule;
int64_t (*NModularMIDIHooks::NowMilliseconds)() = SteadyMilliseconds;

// A negative default count marks a variable number of buses. Inputs then start at 2 until
// Initialize counts the mask, and outputs take the absolute value, so -4 gives 4. The active
// counts hold the raw defaults until a compile writes the real ones.
NAudioPluginModular::NModularSubPlugin::NModularSubPlugin(NAudioPluginModular& grid, NPluginDescriptor const& descriptor,
                                                          NStringT<60> const& fullName)
    : NSubPlugin(grid, descriptor.Name, fullName, descriptor.ID, descriptor.Factory, 1), Grid(&grid),
      Descriptor(&descriptor), InputCount(descriptor.DefaultInputCount < 0 ? 2 : descriptor.DefaultInputCount),
      ActiveInputCount(descriptor.DefaultInputCount),
      OutputCount(descriptor.DefaultOutputCount < 0 ? -descriptor.DefaultOutputCount : descriptor.DefaultOutputCount),
      ActiveOutputCount(descriptor.DefaultOutputCount), EnableMIDIInput(descriptor.DefaultMIDIInput)
{
    size_t const lines = size_t(grid.LineCount > 0 ? grid.LineCount : 1);
    InputIndex.assign(lines, -1);
    InputSteal.assign(lines, 0);
    OutputIndex.assign(lines, -1);
    EnabledParameter.SetB(nullptr, "Enabled", "~", "", 1, NParameterButtonType::Plain, 0);
    EnabledParameter.OnChange.Add(&grid, &NAudioPluginModular::OnProcessGridAndUpdate);
    EnabledParameter.OnChangeProcessing().Add(&grid, &NAudioPluginModular::OnCellEnabledProcessing);
    BankParameter.SetI(nullptr, "Bank", "~", "", 0);
    BankParameter.OnChange.Add(this, &NModularSubPlugin::OnChangeBankAndLoad);
    // With no input bus at all, the compile leaves the count in use at zero instead of raising it
    // to one.
    if (descriptor.DefaultInputCount == 0)
    {
        Plugin->inputBusCount = 0;
        Plugin->inputBusCountInUse = 0;
    }
    Plugin->OnLatencyChange.Add(&grid, &NAudioPluginModular::OnModuleLatencyChange);
    Plugin->filter = this;
    // Only a cell that takes MIDI queues note-offs into its module.
    Plugin->SetMIDIQueueInUse(EnableMIDIInput);
    grid.AddMIDIChild(*Plugin);
    UpdateBanks(true);
}

NAudioPluginModular::NModularSubPlugin::~NModularSubPlugin()
{
    if (Plugin != nullptr)
    {
        // The module holds a plain pointer to this cell as its filter, which must be gone before
        // the cell is.
        Plugin->filter = nullptr;
        Grid->RemoveMIDIChild(*Plugin);
    }
    Banks.clear();
}

void NAudioPluginModular::NModularSubPlugin::Initialize(int column)
{
    int const lines = Grid->LineCount;
    // The mask is built up by OR below, so bits from an earlier column would otherwise remain.
    MaskOut = 0;
    SustainState = false;
    ControllerState = false;
    // ScheduleFitsInBlock turns away cells with shorter arrays before it calls here, so a rebuild
    // in a block does not allocate at this point.
    if (int(InputIndex.size()) < lines)
    {
        InputIndex.resize(size_t(lines), -1);
        InputSteal.resize(size_t(lines), 0);
        OutputIndex.resize(size_t(lines), -1);
    }
    if (Descriptor->DefaultInputCount < 0)
    {
        InputCount = 0;
        for (int c = 0; c < lines; ++c)
            if ((MaskIn >> c) & 1u)
            {
                InputIndex[size_t(InputCount)] = c;
                InputSteal[size_t(InputCount)] = ((MaskInSteal >> c) & 1u) != 0 ? 1 : 0;
                ++InputCount;
            }
        Plugin->inputBusCount = InputCount;
        Plugin->inputBusCountInUse = InputCount;
    }
    else
    {
        // Fixed inputs work the other way round: the index list is the source and the masks are
        // derived. An unset index means the cell's own column.
        MaskIn = 0;
        MaskInSteal = 0;
        if (InputCount > lines)
            InputCount = lines;
        for (int i = 0; i < InputCount; ++i)
        {
            int c = InputIndex[size_t(i)];
            if (c < 0)
                c = column;
            // An unset second input of a two-input module follows the first one, so a single
            // choice feeds both.
            if (Descriptor->DefaultInputCount == 2 && i == 1 && InputIndex[1] == -1)
                c = InputIndex[0] < 0 ? column : InputIndex[0];
            if (c >= lines)
                c = column;
            MaskIn |= uint64_t(1) << c;
            if (InputSteal[size_t(i)] != 0)
                MaskInSteal |= uint64_t(1) << c;
        }
    }
    if (OutputCount > lines)
        OutputCount = lines;
    int c = column;
    for (int o = 0; o < OutputCount; ++o)
    {
        OutputIndex[size_t(o)] = c;
        MaskOut |= uint64_t(1) << c;
        if (++c >= lines)
            c = 0;
    }
    Plugin->outputBusCount = OutputCount;
}

void NAudioPluginModular::NModularSubPlugin::AddParameters(NAudioPluginWithFX& owner, NStringT<60> const& section)
{
    NSubPlugin::AddParameters(owner, section);
    owner.AddParameter(EnabledParameter, section);
    owner.AddParameter(BankParameter, section);
}

void NAudioPluginModular::NModularSubPlugin::OnRename()
{
    Renamed = true;
    Grid->InvalidateEditor();
    Grid->SetupGUI();
}

bool NAudioPluginModular::NModularSubPlugin::ProcessNote(NMIDINoteParams const& note, char)
{
    // A probability this close to 1 counts as certain and draws no number. Otherwise the factor,
    // about 2 to the power -32, brings the draw into 0 to 1; with a probability of 0.25 a draw of
    // 0.5 is rejected. Note-offs are drawn for as well.
    if (TProbability < 0.9999999999)
    {
        double const r = double(NRandT<NRandBase, unsigned int>::Global.Get()) * 2.3283064370807974e-10;
        if (r > TProbability)
            return false;
    }
    int const key = note.key & 127;
    if (note.noteOn)
    {
        // Kept per key for the note-off, which may take its velocity from the note-on or from the
        // time the key was held.
        Grid->NoteOnVelocity_[key] = float(note.velocity);
        Grid->NoteOnTime[key] = NModularMIDIHooks::NowMilliseconds();
        return TNoteOn;
    }
    if (!TNoteOff)
        return true;
    NMIDINoteParams trigger = note;
    trigger.noteOn = true;
    double v = note.velocity;
    // The note-off's own velocity is used unless it is overridden or practically zero.
    if (TVOOverride || v < 1e-5)
    {
        switch (TVOBy)
        {
        case Constant:
            v = 1.0;
            break;
        case Length:
            // The rate is per second and the time in milliseconds. A negative rate counts down
            // from 1: at -0.5 a key held for 600 ms gives -0.3, which becomes 0.7.
            v = TVOIncPerSec * 0.001 * double(NModularMIDIHooks::NowMilliseconds() - Grid->NoteOnTime[key]);
            if (v < 0.0)
                v += 1.0;
            break;
        default:
            v = Grid->NoteOnVelocity_[key];
            break;
        }
        v = v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
    }
    trigger.velocity = v;
    NModularMIDIHooks::PerformNote(*Plugin, trigger);
    // The trigger gets its own note-off, since the real one has already been spent on starting it.
    // Channel 3 gives status 0x83, and a velocity of 0.7 becomes 89. The offset equals the sample
    // rate, which is one second's worth of samples.
    uint8_t const bytes[4] = {uint8_t(0x80 | (note.channel & 15)), uint8_t(key), uint8_t(std::lrint(v * 127.0)), 1};
    NModularMIDIHooks::ScheduleMIDIEvent(*Plugin, int(std::lrint(Plugin->processingSampleRate)), bytes);
    return false;
}

// Plays key 60 at full velocity. The state of the controller or pedal goes into the flags only;
// asNoteOn alone decides between note-on and note-off.
bool NAudioPluginModular::NModularSubPlugin::PlayTrigger(int offset, double time, char channel, bool on,
                                                         bool asNoteOn)
{
    NMIDINoteParams note;
    note.offset = offset;
    note.time = time;
    note.channel = uint8_t(channel);
    note.key = 60;
    note.velocity = 1.0;
    note.heldNotes = 0;
    note.flags = on ? 1 : 0;
    note.noteOn = asNoteOn;
    NModularMIDIHooks::PerformNote(*Plugin, note);
    return true;
}

bool NAudioPluginModular::NModularSubPlugin::ProcessMIDIController(int offset, double time, char channel,
                                                                   char controller, double value)
{
    if (int(controller) != TCC)
        return true;
    // Only crossings of the middle act: of the values 0.2, 0.6, 0.8 and 0.4, starting from off,
    // just 0.6 and 0.4 trigger.
    bool const on = value >= 0.5;
    if (on == ControllerState)
        return true;
    ControllerState = on;
    if (TCCOn)
        PlayTrigger(offset, time, channel, on, on);
    // Here the sense is inverted, so the falling edge plays the note-on and the rising edge the
    // note-off.
    if (TCCOff)
        PlayTrigger(offset, time, channel, on, !on);
    return true;
}

bool NAudioPluginModular::NModularSubPlugin::ProcessSustain(int offset, double time, char channel, char pedal,
                                                            double)
{
    bool const on = pedal != 0;
    // Repeated pedal messages with the same state are ignored. Initialize resets the state to off.
    if (on == SustainState)
        return true;
    SustainState = on;
    if (TSustainOn)
        PlayTrigger(offset, time, channel, on, on);
    if (TSustainOff)
        PlayTrigger(offset, time, channel, on, !on);
    return true;
}

void NAudioPluginModular::NModularSubPlugin::UpdateBanks(bool trim)
{
    // The parameter keeps a range of at least 0 to 1, even with a single bank; 4 banks give a
    // maximum of 3.
    int const top = (BankCount > 2 ? BankCount : 2) - 1;
    BankParameter.value.maximum = top;
    if (BankCount < 1)
        BankCount = 1;
    if (CurrentBank > BankCount - 1)
        CurrentBank = BankCount - 1;
    if (CurrentBank < 0)
        CurrentBank = 0;
    while (int(Banks.size()) < BankCount)
    {
        auto bank = std::make_unique<NXmlItem>();
        bank->name = NStringT<60>("Bank");
        Banks.push_back(std::move(bank));
    }
    // Without trim, surplus banks keep their contents, so a count that is lowered and raised again
    // finds them still there.
    if (trim && int(Banks.size()) > BankCount)
        Banks.resize(size_t(BankCount));
}

void NAudioPluginModular::NModularSubPlugin::OnChangeBankAndLoad(NOnNotifyParams&)
{
    UpdateBanks(false);
    // With a single bank the parameter can still move to 1, which must not load anything.
    if (BankCount < 2 || BankParameter.GetInt() == CurrentBank)
        return;
    CurrentBank = BankParameter.GetInt();
    LoadBank();
}

void NAudioPluginModular::NModularSubPlugin::LoadBank()
{
    UpdateBanks(false);
    NXmlStore load(Banks[size_t(CurrentBank)].get(), 0);
    Plugin->StoreAndUpdateSubPlugin(load);
    if (BankUpdateMP.IsEmpty())
        return;
    // The macro controls whose targets the bank's settings just overwrote
    // are applied again, on the plug-in BankUpdateLevel levels up.
    NAudioPlugin* target = Grid;
    for (int level = 0; level < BankUpdateLevel && target->GetParent() != nullptr; ++level)
        target = target->GetParent();
    int const count = target->multiParameters.GetCount();
    int const length = BankUpdateMP.GetLength();
    // The loop includes the position at the very end, so the last entry needs no comma after it.
    // The list "3, 12x,5" applies controls 3 and 5 and skips the middle entry.
    for (int at = 0; at <= length;)
    {
        int end = at;
        while (end < length && BankUpdateMP[end] != ',')
            ++end;
        // One number between commas, blanks around it allowed; anything
        // else is skipped.
        int i = at;
        while (i < end && (BankUpdateMP[i] == ' ' || BankUpdateMP[i] == '\t'))
            ++i;
        int64_t number = 0;
        int digits = 0;
        // Ten digits at most keep the number well within 64 bits; a longer one leaves a digit
        // unread and is skipped by the test on i below.
        while (i < end && BankUpdateMP[i] >= '0' && BankUpdateMP[i] <= '9' && digits < 10)
        {
            number = number * 10 + int64_t(BankUpdateMP[i] - '0');
            ++i;
            ++digits;
        }
        while (i < end && (BankUpdateMP[i] == ' ' || BankUpdateMP[i] == '\t'))
            ++i;
        if (digits > 0 && i == end && number >= 1 && number <= count)
        {
            // Numbers in the list count from 1. Controls that drive other macro controls are left
            // out.
            NMultiParameter* const mp = target->multiParameters[int(number - 1)];
            if (mp != nullptr && !mp->ControlsMPs)
                mp->Process(true, true);
        }
        at = end + 1;
    }
}
