// The static file filters and their masks. One unit, so each mask is built
// before the filter that reads it.

#include "base/core/NFileFilter.h"
#include "system/files/NFile.h"

namespace {

NFileFilter MakeFilter(char const* description, NStringT<60> const& mask)
{
    NFileFilter filter;
    filter.Add(NStringT<60>(description), mask);
    return filter;
}

} // namespace

NStringT<60> const NFile::AudioFileMask("wav;rf64;naf;aif;aiff;mp3;flac;aifc;m4a;aac;ac3;caf;mp4;snd;au;sd2");
NStringT<60> const NFile::ImageFileMask("png;jpg;jpeg;tga;nimg");
NStringT<60> const NFile::TextFileMask("txt;rtf;doc;pdf");

NFileFilter const NFileFilter::Audio = MakeFilter("Audio files", NFile::AudioFileMask);
NFileFilter const NFileFilter::Images = MakeFilter("Image files", NFile::ImageFileMask);
NFileFilter const NFileFilter::Text = MakeFilter("Text files", NFile::TextFileMask);
