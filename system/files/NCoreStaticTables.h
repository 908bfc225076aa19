#pragma once

#include "base/core/NFileFilter.h"
#include "base/strings/NString.h"

// The load-time tables of the core: the static file-type filters with their
// extension masks. Built before any host call, never rebuilt; read-only
// afterwards, so any thread may read them.
// The code pages behind the table codecs are NEncoding::EncodingTables.
struct NCoreStaticTables
{
    // Extension masks of the three filters, ";"-separated.
    static NStringT<60> const AudioFileMask;
    static NStringT<60> const ImageFileMask;
    static NStringT<60> const TextFileMask;

    // One file type each: "Audio files", "Image files", "Text files".
    static NFileFilter const Audio;
    static NFileFilter const Images;
    static NFileFilter const Text;
};
