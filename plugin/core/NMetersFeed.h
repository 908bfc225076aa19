#pragma once

// The gain-reduction view of a module's meters, as the audio thread feeds
// it. The meters' owner implements it above this layer; the module only
// tries its lock and skips the block when it is busy.
class NMetersFeed
{
public:
    // Audio thread; never waits, never allocates. False when the meters' lock
    // was busy (nothing was taken).
    virtual bool TryFeedGainReduction(float** buffers, int channels, int n) = 0;
    // Channels the meters show.
    virtual int GetMeterChannels() const = 0;

protected:
    ~NMetersFeed() = default;
};
