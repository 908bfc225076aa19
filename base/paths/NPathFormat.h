#pragma once

#include "base/strings/NString.h"

// Path-string operations with '/' as separator. They take paths apart and put
// them together without touching the file system; GetCorrectPath is the
// normalisation every file operation applies before it calls the system.
// None of them fails or throws NException; all of them may allocate. Any
// thread: they read only the environment and the current folder.
template <int N>
class NPathFormat
{
public:
    // Normalised absolute path: '\' becomes '/', one trailing '/' goes, a
    // leading '~' becomes $HOME and a relative path is put under the current folder.
    static NStringT<60> GetCorrectPath(NStringT<60> path);
    // The process's current folder, normalised.
    static NStringT<60> GetCurrentPath();
    // Base and part joined, with leading '..' steps of the part applied to the base.
    static NStringT<60> AppendPath(NStringT<60> base, NStringT<60> part);
    // Folder part: the text before the last '\' (else the last '/'); "/" when none.
    static NStringT<60> ExtractPath(NStringT<60> const& path);
    // The path with its extension replaced (or a '.' and the extension appended).
    static NStringT<60> ChangeExtension(NStringT<60> path, NStringT<60> const& extension);
    // The first path relative to the second; comparisons ignore case and diacritics.
    static NStringT<60> GetRelativePath(NStringT<60> const& path, NStringT<60> const& base);
    // The text after the last '\' or, without one, after the last '/'.
    static NStringT<60> ExtractFileName(NStringT<60> const& path);
    // The text after the file name's last '.'; empty without one.
    static NStringT<60> ExtractExtension(NStringT<60> const& path);
    // File name without folder and extension.
    static NStringT<60> ExtractFileNameNoExt(NStringT<60> const& path);
    // The path without '.' and extension when it has one.
    static NStringT<60> ExtractFilePathNoExt(NStringT<60> const& path);
    // The name, a '.' and the extension; the '.' comes even for an empty extension.
    static NStringT<60> AppendExtension(NStringT<60> name, NStringT<60> const& extension);
};

// Any thread; allocates. The value of an environment variable, empty when unset.
// Each byte of the value becomes one character.
NStringT<60> NGetEnvVariable(NStringT<60> const& name);
