// CSV exchange of the context window: every point of the envelope out as "x;y" lines, and
// points in from any text file of two numbers a line.

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

#include "base/core/NException.h"
#include "base/core/NFileFilter.h"
#include "base/core/NLockerT.h"
#include "base/streams/NFileStream.h"
#include "base/streams/NMemoryStream.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NLayout.h"
#include "gui/graphs/envelopes/NEnvelopeGraph.h"
#include "gui/graphs/envelopes/NEnvelopeGraphMenu.h"
#include "gui/lists/NFileDialog.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/widgets/NCheckBox.h"

namespace
{
// A line longer than this cannot be two numbers anyone wrote; it is skipped unread.
constexpr size_t kMaxLineBytes = 4096;

// Appends to the text and adds no separator. The result does not depend on the locale, so the
// decimal sign stays a point.
void AppendNumber(std::string& out, double value)
{
    // Below a millionth the text is 0, so -0.0000004 does not come out as "-0.000000".
    if (std::fabs(value) < 1e-6)
        value = 0.0;
    // Fixed notation, six decimals, correctly rounded as C's "%.6f" gives it.
    char text[400];
    // The longest finite double has 309 digits before the point; with sign, point and six decimals
    // that is 317 characters, so the buffer holds every finite value.
    std::to_chars_result const r = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, 6);
    if (r.ec == std::errc())
        out.append(text, size_t(r.ptr - text));
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The whole field as one finite number; false for anything else (empty, trailing text).
bool ParseField(char const* first, char const* last, double& value)
{
    while (first < last && IsBlank(*first))
        ++first;
    while (last > first && IsBlank(last[-1]))
        --last;
    // from_chars refuses a leading plus, so one is dropped here: "+0.5" reads as 0.5, while "++1"
    // still begins with a plus afterwards and is turned down below.
    if (first < last && *first == '+' && last - first > 1 && last[-1] != '+')
        ++first;
    if (first == last || *first == '+')
        return false;
    std::from_chars_result const r = std::from_chars(first, last, value, std::chars_format::general);
    // Three checks: a number was read and fits a double, nothing follows it ("12abc" fails), and
    // it is finite, since from_chars also accepts "inf" and "nan".
    return r.ec == std::errc() && r.ptr == last && std::isfinite(value);
}

// One line (without its end) into a point; false when it holds none.
bool ParseLine(std::string const& line, double& x, double& y)
{
    // The separators are tried by rank, not by position: a semicolon wins over a comma, a comma
    // over a tab. "0.5,1" gives (0.5, 1). "0,5;1" is split at the semicolon, and its first field
    // then fails because a decimal comma is no part of a number.
    size_t at = line.find(';');
    if (at == std::string::npos)
        at = line.find(',');
    if (at == std::string::npos)
        at = line.find('\t');
    if (at == std::string::npos)
        return false;
    char const* const text = line.data();
    // The second field is everything after the first separator, so "1;2;3" fails on "2;3", and a
    // header such as "x;y" fails on its first field. x may already be set when the result is
    // false; use the two values only on true.
    return ParseField(text, text + at, x) && ParseField(text + at + 1, text + line.size(), y);
}

std::string SystemName(NStringT<60> const& path)
{
    // The name as UTF-8 bytes for rename and unlink, copied into a string so that c_str() ends it
    // with a zero.
    NBuffer const bytes = path.GetUTF8(0);
    return std::string(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size));
}

[[noreturn]] void ThrowNotCreated(NStringT<60> const& path)
{
    NStringT<60> message("File \"");
    message << path
            << NStringT<60>("\" could not be created. Make sure there is no write-protected file already existing.");
    throw NException(NStringT<60>(), message, 257);
}

// The bytes go to a temporary file beside the target, which replaces the target only when
// complete: a failed export leaves the old file as it was.
void WriteReplacing(NStringT<60> const& path, std::string const& bytes)
{
    // The process number keeps two running programs apart and the counter two exports of one
    // program: "a.csv" may be written as "a.csv.4711-1.tmp". The suffix is added to the full path,
    // so both names lie in one directory and rename can swap them in one step.
    static std::atomic<unsigned> sequence{0};
    char suffix[48];
    std::snprintf(suffix, sizeof(suffix), ".%ld-%u.tmp", static_cast<long>(::getpid()), ++sequence);
    NStringT<60> temporary(path);
    temporary << NStringT<60>(suffix);
    std::string const temporaryName = SystemName(temporary);
    try
    {
        // The stream lives inside the try block, so it is destroyed before the handler below
        // removes the temporary file.
        NFileStream stream;
        try
        {
            stream.Open(temporary, NSet<unsigned char>(NFileStream::ModeWrite | NFileStream::ModeCreate));
        }
        catch (NException const&)
        {
            // The message names the file the user chose, not the temporary one.
            ThrowNotCreated(path);
        }
        // An envelope without points still yields a file, an empty one.
        if (!bytes.empty())
            stream.Write(bytes.data(), (long long)bytes.size());
        stream.Flush();
        // Flushed and closed before the rename, so that a failure in either leaves the target
        // alone.
        stream.Close();
        if (::rename(temporaryName.c_str(), SystemName(path).c_str()) != 0)
            ThrowNotCreated(path);
    }
    catch (...)
    {
        ::unlink(temporaryName.c_str());
        throw;
    }
}

NFileFilter CsvFilter(char const* extensions)
{
    NFileFilter filter;
    filter.Add(NStringT<60>("CSV files"), NStringT<60>(extensions));
    return filter;
}
} // namespace

void NEnvelopeCsvWrite(NEnvelope& envelope, NStream& stream)
{
    // The text is built under the lock and written after it, so a slow stream does not hold up
    // other users of the envelope.
    std::string bytes;
    {
        NLockerT<0> const hold(envelope.synchronizer, true, 0);
        // A usual line such as "0.500000;0.250000" takes 19 bytes with its line end; longer
        // numbers just make the string grow.
        bytes.reserve(size_t(envelope.GetCount()) * 20);
        for (int i = 0; i < envelope.GetCount(); ++i)
        {
            NEnvelopeItem const& item = envelope.Point(i);
            AppendNumber(bytes, item.x);
            bytes += ';';
            AppendNumber(bytes, item.y);
            bytes += "\r\n";
        }
    }
    if (!bytes.empty())
        stream.Write(bytes.data(), (long long)bytes.size());
}

// Adds at most limit points to parsed, in file order, and returns how many. The envelope only
// supplies the range and is not changed. Lines that hold no point are passed over without an
// error.
int NEnvelopeCsvParse(NEnvelope const& range, NStream& stream, int limit, NList<NEnvelopeItem, 8>& parsed)
{
    int count = 0;
    std::string line;
    bool overlong = false;
    bool firstLine = true;
    auto finishLine = [&] {
        // A UTF-8 byte-order mark is no part of the first number.
        if (firstLine && line.size() >= 3 && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        firstLine = false;
        double x = 0.0, y = 0.0;
        if (!overlong && ParseLine(line, x, y))
        {
            // Values outside the range are moved to its edge, not dropped: with both ranges 0..1,
            // "1.5;-2" becomes (1, 0).
            x = std::max(std::min(x, range.MaxX), range.MinX);
            y = std::max(std::min(y, range.MaxY), range.MinY);
            // The pointer is given up only after Add has returned, so an Add that throws does not
            // leak the item.
            std::unique_ptr<NEnvelopeItem> item(new NEnvelopeItem(x, y, 0.0));
            parsed.Add(item.get());
            item.release();
            ++count;
        }
        line.clear();
        overlong = false;
    };
    char chunk[65536];
    // A line may run over the end of a chunk: its text stays in line until the next read brings
    // the rest.
    while (count < limit)
    {
        long long const got = stream.Read(chunk, sizeof(chunk));
        if (got <= 0)
            break;
        for (long long i = 0; i < got && count < limit; ++i)
        {
            char const c = chunk[i];
            if (c == '\r')
                continue;
            if (c == '\n' || c == 0)
            {
                finishLine();
                continue;
            }
            // The rest of the line is dropped and the whole line refused, because a number cut off
            // in the middle could still parse as a different one.
            if (line.size() >= kMaxLineBytes)
                overlong = true;
            else
                line += c;
        }
    }
    // The last line may lack a line end.
    if (count < limit && (!line.empty() || overlong))
        finishLine();
    return count;
}

int NEnvelopeCsvImport(NEnvelope& envelope, NStream& stream, char replace, int maxPoints)
{
    // With replace the whole allowance is open, otherwise only what is left: 90 points present and
    // a maximum of 100 leave room for 10.
    int const limit = replace != 0 ? maxPoints : maxPoints - envelope.GetCount();
    NList<NEnvelopeItem, 8> parsed;
    int const count = limit > 0 ? NEnvelopeCsvParse(envelope, stream, limit, parsed) : 0;
    // A file without any usable line leaves the envelope as it is, even with replace set.
    if (count == 0)
        return 0;
    // Made room for outside the lock, so that taking the old points out cannot fail.
    NList<NEnvelopeItem, 8> old;
    if (replace != 0)
        old.AllocateUp(envelope.GetCount());
    {
        // Parsing is finished by now, so the lock covers only the exchange of the points. If
        // adding the new ones throws, the old ones go back before the exception travels on.
        NLockerT<1> const hold(envelope.synchronizer, true, 1);
        if (replace != 0)
            envelope.points.MoveTo(old);
        try
        {
            parsed.MoveTo(envelope.points);
        }
        catch (...)
        {
            old.MoveTo(envelope.points);
            throw;
        }
        // The file's lines may be in any order, and appended points land behind the present ones,
        // so sorting comes before the repair.
        envelope.Sort();
        envelope.RepairFull();
    }
    // The old points are freed here, after the lock.
    return count;
}

void NEnvelopeGraphMenu::OnExportCSV(NOnNotifyParams&)
{
    if (envelope == nullptr)
        return;
    try
    {
        NFileFilter const filter = CsvFilter("csv");
        NStringT<60> path;
        {
            NFileDialog dialog(*this, NStringT<60>("ImportCSV"), 1, NStringT<60>("Export a CSV file"), filter,
                               NStringT<60>("/"), NSet<short>(short(62)));
            if (dialog.DoModal() != NModalValue::kOk)
                return;
            path = dialog.GetChosenPath();
        }
        // The text is completed in memory first; the disk is touched only once the envelope has
        // been read.
        NMemoryStream text;
        NEnvelopeCsvWrite(*envelope, text);
        WriteReplacing(path, std::string(reinterpret_cast<char const*>(text.GetData()), size_t(text.GetSize())));
    }
    catch (NException const& e)
    {
        NShowError(*this, NContent(e.message, NSet<char>()), NStringT<60>());
    }
}

void NEnvelopeGraphMenu::OnImportCSV(NOnNotifyParams&)
{
    if (envelope == nullptr)
        return;
    try
    {
        NFileFilter const filter = CsvFilter("csv;txt");
        NStringT<60> path;
        // Declared outside the dialog's block because the check box works on this variable through
        // its address and the import reads it after the dialog is gone. It starts as 1, so
        // replacing is the default.
        char replace = 1;
        {
            NFileDialog dialog(*this, NStringT<60>("ImportCSV"), 0, NStringT<60>("Import a CSV file"), filter,
                               NStringT<60>("/"), NSet<short>(short(62)));
            auto* const box = new NCheckBox(*dialog.customPanel, NStringT<60>("Replace"),
                                            NContent("Replace existing points", NSet<char>(char(24))),
                                            NTypeStorage<char, char>(&replace));
            box->SetHelpMessage(NStringT<60>(
                "<name>Replace existing points</name> option makes the import replace the existing points. If you "
                "switch this off, the new points will be added to the current set of points."));
            (new NLayoutTop(*dialog.customPanel))->Add(*box);
            if (dialog.DoModal() != NModalValue::kOk)
                return;
            path = dialog.GetChosenPath();
        }
        int count = 0;
        {
            // The inner block closes the file before any window opens.
            NFileStream stream(path, NSet<unsigned char>(NFileStream::ModeRead));
            count = NEnvelopeCsvImport(*envelope, stream, replace, graph->maxPoints);
        }
        // With no points taken the envelope is unchanged and nothing is announced, but the message
        // still reports the 0.
        if (count > 0)
            AnnounceChange();
        NShowInfo(
            *this,
            NContent(NStringT<60>(
                         NStringT<60>::Format(NStringT<60>("{0} points have been imported.")).arg((long long)count)),
                     NSet<char>()),
            NStringT<60>());
    }
    catch (NException const& e)
    {
        NShowError(*this, NContent(e.message, NSet<char>()), NStringT<60>());
    }
}
