#include "system/files/NCoreStaticTables.h"

namespace {

NFileFilter MakeFilter(char const* description, NStringT<60> const& mask)
{
    NFileFilter filter;
    filter.Add(NStringT<60>(description), mask);
    return filter;
}

} // namespace

NStringT<60> const NCoreStaticTables::AudioFileMask("wav;rf64;naf;aif;aiff;mp3;flac;aifc;m4a;aac;ac3;caf;mp4;snd;au;sd2");
NStringT<60> const NCoreStaticTables::ImageFileMask("png;jpg;jpeg;tga;nimg");
NStringT<60> const NCoreStaticTables::TextFileMask("txt;rtf;doc;pdf");

NFileFilter const NCoreStaticTables::Audio = MakeFilter("Audio files", NCoreStaticTables::AudioFileMask);
NFileFilter const NCoreStaticTables::Images = MakeFilter("Image files", NCoreStaticTables::ImageFileMask);
NFileFilter const NCoreStaticTables::Text = MakeFilter("Text files", NCoreStaticTables::TextFileMask);
