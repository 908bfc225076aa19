// CSV exchange of the envelope graph's context window: the exact bytes written, files that
// Python's csv module reads and writes, which lines become points, the window's dialogs
// and messages, and an import that fails part-way leaving the envelope as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/core/NRandT.h"

#include "base/streams/NFileStream.h"
#include "base/streams/NMemoryStream.h"
#include "system/files/NFilePlaces.h"
#include "gui/widgets/NCheckBox.h"
#include "tests/gui/graphs/envelopes/NEnvelopeGraphMenuTestDesk.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using envelopemenutest::Desk;
using envelopemenutest::Point;
using Points = std::vector<std::pair<double, double>>;

// Runs the export into memory. The string takes its length from the stream's size, not from a
// terminator, so the tests compare every byte written, line ends included.
std::string Written(NEnvelope& envelope)
{
    NMemoryStream stream;
    NEnvelopeCsvWrite(envelope, stream);
    return std::string(reinterpret_cast<char const*>(stream.GetData()), size_t(stream.GetSize()));
}

// Puts the points in directly, in the order given and without the import's parsing, so a test can
// set up values that a file could not bring in unchanged.
void Fill(NEnvelope& envelope, Points const& points)
{
    envelope.DeleteAllPoints();
    for (auto const& p : points)
        envelope.points.Add(new NEnvelopeItem(p.first, p.second, 0.0));
}

// Copies the points in their stored order, so comparing two results with == checks order and exact
// values at once.
Points PointsOf(NEnvelope const& envelope)
{
    Points out;
    for (int i = 0; i < envelope.GetCount(); ++i)
        out.emplace_back(envelope.Point(i).x, envelope.Point(i).y);
    return out;
}

// Imports from memory. The string is taken by value, which gives the stream a writable buffer that
// lives until the import returns. A nonzero replace drops the old points, and the default limit is
// the largest int, so in practice there is none.
int Import(NEnvelope& envelope, std::string bytes, char replace, int maxPoints = 2147483647)
{
    NMemoryStream stream;
    stream.Attach(bytes.data(), (long long)bytes.size());
    return NEnvelopeCsvImport(envelope, stream, replace, maxPoints);
}

// Delivers its bytes in chunks of at most the given size; at the end it either ends or
// raises as a failing disk would.
class ChunkedStream : public NStream
{
public:
    ChunkedStream(std::string text, size_t chunkSize, bool fails)
        : bytes(std::move(text)), chunk(chunkSize), failsAtEnd(fails)
    {
    }
    long long Read(void* data, long long count) override
    {
        if (position >= bytes.size())
        {
            // The error comes only after every byte has been handed out, so the importer has
            // already seen complete, valid lines when it strikes.
            if (failsAtEnd)
                throw NException(NStringT<60>(), NStringT<60>("Read error."), 0);
            return 0;
        }
        // The smallest of what was asked for, the chunk size and what is left: a short read is
        // normal here and does not mean the end, which only 0 does.
        size_t const n = std::min<size_t>({size_t(count), chunk, bytes.size() - position});
        std::memcpy(data, bytes.data() + position, n);
        position += n;
        return (long long)n;
    }

private:
    std::string bytes;
    size_t chunk;
    bool failsAtEnd;
    size_t position = 0;
};

// A folder under the dialogs' root "/", as the dialog takes it.
NStringT<60> FromRoot(std::string const& folder)
{
    return Text(folder);
}

// The dialogs' root lists the places of the file system, among them the home folder as
// the process first saw it: the files of a test live in a fresh folder there.
std::string Home()
{
    std::string const home = Utf8(NFilePlaces::GetSystem().homeFolder);
    // An earlier desk's home, seen first and removed since, is made again to hold ours.
    std::filesystem::create_directories(home);
    return home;
}

// Python's csv module reading a file with a separator: one "x y" line per row.
Points PythonReads(std::string const& path, char const* separator)
{
    // newline='' leaves the line ends to the csv module, and repr prints enough digits to give the
    // same double back, so the values pass through the text unchanged.
    tooltest::ToolResult const r = tooltest::RunPython(R"(import csv, sys
with open(sys.argv[1], newline='') as f:
    for row in csv.reader(f, delimiter=sys.argv[2]):
        print(repr(float(row[0])), repr(float(row[1])))
)",
                                                       {path, separator});
    // An ASSERT needs a void function, so a failure is only noted here and the points read so far
    // are returned; the callers check their number.
    EXPECT_EQ(r.status, 0) << r.output;
    Points out;
    std::istringstream lines(r.output);
    double x = 0, y = 0;
    while (lines >> x >> y)
        out.emplace_back(x, y);
    return out;
}
} // namespace

TEST(EnvelopeCsv, ExportWritesSixDecimalsAndCrLfAfterEveryLine)
{
    struct Case
    {
        char const* name;
        Points points;
        char const* bytes;
    };
    // A plain %.6f would print -0.0000004 as -0.000000; the export must drop that sign, while
    // -0.25 keeps its own. Rounding may carry into the whole part: 0.9999996 becomes 1.000000.
    Case const cases[] = {
        {"two points", {{0, 0.2}, {1, 1}}, "0.000000;0.200000\r\n1.000000;1.000000\r\n"},
        {"below a millionth", {{0.5, 0.0000004}}, "0.500000;0.000000\r\n"},
        {"negative below a millionth", {{0.5, -0.0000004}}, "0.500000;0.000000\r\n"},
        {"negative", {{0.25, -0.25}}, "0.250000;-0.250000\r\n"},
        {"rounded at the sixth decimal", {{0.1234567, 0.9999996}}, "0.123457;1.000000\r\n"},
        {"no points", {}, ""},
    };
    for (Case const& c : cases)
    {
        NEnvelope envelope;
        envelope.MinY = -1.0;
        Fill(envelope, c.points);
        EXPECT_EQ(Written(envelope), c.bytes) << c.name;
    }
}

TEST(EnvelopeCsv, ExportHoldsTheLockSharedAndChangesNothing)
{
    envelopemenutest::RecordingLock lock;
    NEnvelope envelope;
    envelope.synchronizer = &lock;
    Fill(envelope, {{0, 0.2}, {1, 1}});
    // Read after Fill, so that only a change made by the export itself would show.
    int const stamp = envelope.changeStamp;
    Written(envelope);
    EXPECT_EQ(lock.shared, 1);
    EXPECT_EQ(lock.exclusive, 0);
    EXPECT_EQ(lock.held, 0);
    EXPECT_EQ(envelope.changeStamp, stamp);
    envelope.synchronizer = nullptr;
}

// The import used to turn a header "x;y" or any other text into a point at (0, 0), to
// spoil the first x after a byte-order mark and to hand "2;3" to the number parser.
TEST(EnvelopeCsv, ImportTakesOnlyLinesOfTwoCompleteFiniteNumbers)
{
    struct Case
    {
        char const* name;
        // A std::string and not a char pointer, because one case holds a NUL in its middle: its
        // length of 15 is 7 characters, the NUL and 7 more.
        std::string bytes;
        Points expected;
    };
    // Two literals are split because an escape would otherwise swallow the digits after it: \xBF
    // followed by 0 would read on as hexadecimal, \0 followed by 0 as octal. 1e400 is refused
    // since it overflows a double. In the clamped case x 2 becomes 1, and -1;-3 becomes 0;0, which
    // sorting then puts first.
    Case const cases[] = {
        {"three separators", "0.275;0.2\r\n0.438,0.5\r\n0.775\t0.67\r\n", {{0.275, 0.2}, {0.438, 0.5}, {0.775, 0.67}}},
        {"no line end at the end", "0.1;0.2\n0.3;0.4", {{0.1, 0.2}, {0.3, 0.4}}},
        {"a lone number and an empty line", "0.5\r\n\r\n0.3;0.4\r\n", {{0.3, 0.4}}},
        {"a header", "x;y\r\n0.3;0.4\r\n", {{0.3, 0.4}}},
        {"a third field", "1;2;3\r\n0.3;0.4\r\n", {{0.3, 0.4}}},
        {"a byte-order mark",
         "\xEF\xBB\xBF"
         "0.25;0.5\r\n",
         {{0.25, 0.5}}},
        {"trailing text", "0.25;0.5abc\r\n0.3x;0.4\r\n", {}},
        {"not finite", "nan;0.5\r\ninf;0.5\r\n0.5;-inf\r\n1e400;0.5\r\n", {}},
        {"hexadecimal", "0x1p-2;0.5\r\n", {}},
        {"blanks around the fields", " 0.3 ; 0.4 \r\n", {{0.3, 0.4}}},
        {"signs and exponents", "+0.5;2.5e-1\r\n", {{0.5, 0.25}}},
        {"a NUL ends a line",
         std::string("0.1;0.2\0"
                     "0.3;0.4",
                     15),
         {{0.1, 0.2}, {0.3, 0.4}}},
        {"an overlong line", std::string(5000, '1') + ";0.5\r\n0.3;0.4\r\n", {{0.3, 0.4}}},
        {"clamped into the range", "2;0.5\r\n-1;-3\r\n", {{0, 0}, {1, 0.5}}},
        {"sorted by x", "0.9;0.1\r\n0.2;0.3\r\n", {{0.2, 0.3}, {0.9, 0.1}}},
    };
    for (Case const& c : cases)
    {
        NEnvelope envelope;
        Fill(envelope, {{0.5, 0.5}});
        int const count = Import(envelope, c.bytes, 1);
        EXPECT_EQ(count, int(c.expected.size())) << c.name;
        // No point at all leaves the old ones.
        Points const kept = {{0.5, 0.5}};
        EXPECT_EQ(PointsOf(envelope), c.expected.empty() ? kept : c.expected) << c.name;
        // The same bytes a byte at a time: no rule depends on where a read ends.
        NEnvelope slow;
        Fill(slow, {{0.5, 0.5}});
        // One byte per read parts CR from LF, cuts through the byte-order mark and splits every
        // number, so the importer has to carry its state from one read to the next.
        ChunkedStream bytewise(c.bytes, 1, false);
        EXPECT_EQ(NEnvelopeCsvImport(slow, bytewise, 1, 2147483647), count) << c.name;
        EXPECT_EQ(PointsOf(slow), PointsOf(envelope)) << c.name;
    }
}

TEST(EnvelopeCsv, ImportAddsOrReplacesAndStopsAtMaxPoints)
{
    struct Case
    {
        char const* name;
        char replace;
        int maxPoints;
        int count;
        Points expected;
    };
    std::string const file = "0.6;0.1\r\n0.1;0.2\r\n0.3;0.3\r\n";
    // When adding, the limit counts the old points too: with 3 present and 4 allowed, only the
    // file's first line, 0.6;0.1, gets in. When replacing, they do not count. Lines are taken in
    // file order and sorted afterwards, so a limit of 2 keeps 0.6 and 0.1 and drops 0.3, although
    // 0.3 is smaller than 0.6.
    Case const cases[] = {
        {"replace", 1, 100, 3, {{0.1, 0.2}, {0.3, 0.3}, {0.6, 0.1}}},
        {"add, re-sorted", 0, 100, 3, {{0, 0.9}, {0.1, 0.2}, {0.3, 0.3}, {0.5, 0.5}, {0.6, 0.1}, {1, 0.9}}},
        {"replace, two allowed", 1, 2, 2, {{0.1, 0.2}, {0.6, 0.1}}},
        {"add, one more allowed", 0, 4, 1, {{0, 0.9}, {0.5, 0.5}, {0.6, 0.1}, {1, 0.9}}},
        {"add, full", 0, 3, 0, {{0, 0.9}, {0.5, 0.5}, {1, 0.9}}},
    };
    for (Case const& c : cases)
    {
        envelopemenutest::RecordingLock lock;
        NEnvelope envelope;
        envelope.synchronizer = &lock;
        Fill(envelope, {{0, 0.9}, {0.5, 0.5}, {1, 0.9}});
        EXPECT_EQ(Import(envelope, file, c.replace, c.maxPoints), c.count) << c.name;
        EXPECT_EQ(PointsOf(envelope), c.expected) << c.name;
        // One short hold for the swap, none when nothing was taken.
        EXPECT_EQ(lock.exclusive, c.count > 0 ? 1 : 0) << c.name;
        EXPECT_EQ(lock.held, 0) << c.name;
        envelope.synchronizer = nullptr;
    }
}

// The import used to delete the old points first and keep half a file after an error.
TEST(EnvelopeCsv, AnImportThatFailsPartWayLeavesTheEnvelopeUntouched)
{
    // Both modes are tried, since adding must not leave some of the new points behind any more
    // than replacing may lose the old ones.
    for (char replace : {char(1), char(0)})
    {
        envelopemenutest::RecordingLock lock;
        NEnvelope envelope;
        envelope.synchronizer = &lock;
        Fill(envelope, {{0, 0.9}, {1, 0.9}});
        int const stamp = envelope.changeStamp;
        // The 27 bytes come in reads of at most 7, which cut lines in the middle, and the next
        // read throws. By then all three lines were complete, yet none of them may reach the
        // envelope.
        ChunkedStream stream("0.1;0.2\r\n0.3;0.4\r\n0.5;0.6\r\n", 7, true);
        EXPECT_THROW(NEnvelopeCsvImport(envelope, stream, replace, 100), NException);
        EXPECT_EQ(PointsOf(envelope), (Points{{0, 0.9}, {1, 0.9}})) << int(replace);
        EXPECT_EQ(envelope.changeStamp, stamp);
        // No exclusive hold at all: the file is read to its end before the lock is taken for the
        // swap.
        EXPECT_EQ(lock.exclusive, 0);
        envelope.synchronizer = nullptr;
    }
}

TEST(EnvelopeCsv, PythonsCsvModuleReadsOurFileAndItsFilesImportToTheSamePoints)
{
    tooltest::TempFolder folder("zn_envelope_csv");
    NEnvelope envelope;
    envelope.MinY = -1.0;
    // Two values need more than six decimals: 0.1234564 is written as 0.123456 and 0.0000004 as
    // 0.000000. Both are off by 4e-7, within the 5e-7 that rounding at the sixth decimal may cost.
    Points const points = {{0, -0.25}, {0.1234564, 0.5}, {0.5, 0.0000004}, {1, 1}};
    Fill(envelope, points);
    std::string const ours = folder.path + "/ours.csv";
    tooltest::WriteText(ours, Written(envelope));
    Points const read = PythonReads(ours, ";");
    ASSERT_EQ(read.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_NEAR(read[i].first, points[i].first, 5e-7) << i;
        EXPECT_NEAR(read[i].second, points[i].second, 5e-7) << i;
    }
    // Our file back in: the six-decimal values Python read.
    NEnvelope back;
    // With the default lower bound of 0 the import would clamp -0.25 to 0.
    back.MinY = -1.0;
    NFileStream ourStream(Text(ours), NSet<unsigned char>(NFileStream::ModeRead));
    EXPECT_EQ(NEnvelopeCsvImport(back, ourStream, 1, 100), 4);
    // Exact equality holds because both sides parse the same decimal text.
    EXPECT_EQ(PointsOf(back), read);

    // Files Python writes with each separator (its default line end is CR LF).
    for (char const* separator : {";", ",", "\t"})
    {
        std::string const path = folder.path + "/python.csv";
        tooltest::ToolResult const w = tooltest::RunPython(R"(import csv, sys
rows = [(0.275, 0.2), (0.438, 0.5), (0.775, 0.67), (0.9, 1.5), (1e-3, -2.5e-2)]
with open(sys.argv[1], 'w', newline='') as f:
    csv.writer(f, delimiter=sys.argv[2]).writerows(rows)
)",
                                                           {path, separator});
        ASSERT_EQ(w.status, 0) << w.output;
        // The expectation starts from Python's own reading and then applies the import's rules: y
        // 1.5 is clamped to 1 and -0.025 to 0, and the last row, x 0.001, moves to the front when
        // sorted.
        Points expected = PythonReads(path, separator);
        ASSERT_EQ(expected.size(), 5u);
        for (auto& p : expected)
            p.second = std::min(std::max(p.second, 0.0), 1.0);
        std::sort(expected.begin(), expected.end());
        NEnvelope imported;
        NFileStream stream(Text(path), NSet<unsigned char>(NFileStream::ModeRead));
        EXPECT_EQ(NEnvelopeCsvImport(imported, stream, 1, 100), 5) << separator;
        EXPECT_EQ(PointsOf(imported), expected) << "separator " << int(*separator);
    }
}

TEST(EnvelopeCsv, TheExportDialogWritesEveryPointWhateverTheSelection)
{
    Desk desk;
    desk.SetPoints({{0, 0.2}, {0.5, 0.7}, {1, 1}});
    // Only the middle point is listed, yet all three must be in the file.
    desk.List({1});
    NEnvelopeGraphMenu& menu = desk.Open();
    tooltest::TempFolder folder("zn_envelope_csv_export", Home());
    std::string caption, id;
    // Starts at -1, so a dialog that never ran is told apart from one in open mode.
    int saveMode = -1;
    // The script has to be in place before the menu call below, which runs the dialog and returns
    // only when it has ended. It fills the locals by reference for the checks that follow.
    desk.Script([&](NFileDialog& d) {
        caption = Utf8(d.GetCaptionText());
        id = Utf8(d.id);
        saveMode = d.IsSaveMode() ? 1 : 0;
        d.SetSubPath(FromRoot(folder.path), 1);
        // Typed without an extension; the file is read back as shape.csv, so the export adds it.
        d.fileNameEdit->SetText(Text("shape"));
        d.EndModal(NModalValue::kOk);
    });
    NOnNotifyParams p;
    menu.OnExportCSV(p);
    EXPECT_EQ(caption, "Export a CSV file");
    EXPECT_EQ(saveMode, 1);
    tooltest::Bytes const bytes = tooltest::ReadFile(folder.path + "/shape.csv");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "0.000000;0.200000\r\n0.500000;0.700000\r\n1.000000;1.000000\r\n");
    // Nothing but the file is left in the folder, and the envelope is as it was.
    int files = 0;
    for (auto const& entry : std::filesystem::directory_iterator(folder.path))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
    EXPECT_EQ(desk.listener.count, 0);
    EXPECT_TRUE(desk.messages.empty());
}

TEST(EnvelopeCsv, TheImportDialogReportsTheCountAndAnnouncesOnce)
{
    struct Case
    {
        char const* name;
        bool replace;
        Points expected;
    };
    Case const cases[] = {
        {"replace", true, {{0.275, 0.2}, {0.438, 0.5}, {0.775, 0.67}}},
        {"add", false, {{0, 0.9}, {0.275, 0.2}, {0.438, 0.5}, {0.775, 0.67}, {1, 0.9}}},
    };
    for (Case const& c : cases)
    {
        Desk desk;
        desk.SetPoints({{0, 0.9}, {1, 0.9}});
        desk.ListAll();
        NEnvelopeGraphMenu& menu = desk.Open();
        tooltest::TempFolder folder("zn_envelope_csv_import", Home());
        std::string const path = folder.path + "/points.txt";
        tooltest::WriteText(path, "0.275;0.2\r\n0.438,0.5\r\n0.775\t0.67\r\n");
        std::string caption, boxText;
        desk.Script([&](NFileDialog& d) {
            caption = Utf8(d.GetCaptionText());
            auto* const box = dynamic_cast<NCheckBox*>(envelopemenutest::Find(*d.customPanel, "Replace"));
            // This leaves only the lambda, not the test, and it does so before the dialog is given
            // its result.
            ASSERT_NE(box, nullptr);
            boxText = Utf8(box->content.GetText());
            // Replacing is the default, so the add case has to clear the box itself.
            EXPECT_EQ(box->GetCheck(), 1) << c.name;
            if (!c.replace)
                box->SetCheck(NTypeStorage<char, char>(char(0)));
            d.SetSubPath(FromRoot(std::filesystem::path(path).parent_path().string()), 1);
            d.SetFileName(Text("points.txt"), 1);
            d.EndModal(NModalValue::kOk);
        });
        NOnNotifyParams p;
        menu.OnImportCSV(p);
        EXPECT_EQ(caption, "Import a CSV file") << c.name;
        EXPECT_EQ(boxText, "Replace existing points") << c.name;
        EXPECT_EQ(desk.Points(), c.expected) << c.name;
        // Stops the test here if no message came, since the lines below index the first one.
        ASSERT_EQ(desk.messages.size(), 1u) << c.name;
        EXPECT_EQ(desk.messages[0].text, "3 points have been imported.") << c.name;
        EXPECT_EQ(desk.messages[0].kind, int(NMessageWindow::kInfo)) << c.name;
        // Three points make one notification, with item index -1 in place of a point's index, and
        // it is raised after the lock has been released.
        EXPECT_EQ(desk.listener.count, 1) << c.name;
        EXPECT_EQ(desk.listener.lastItem, -1) << c.name;
        EXPECT_EQ(desk.listener.raisedUnderLock, 0) << c.name;
        EXPECT_EQ(desk.lock.exclusive, 1) << c.name;
    }
}

TEST(EnvelopeCsv, CancellingEitherDialogChangesNothingAndShowsNothing)
{
    Desk desk;
    desk.SetPoints({{0, 0.9}, {1, 0.9}});
    desk.ListAll();
    NEnvelopeGraphMenu& menu = desk.Open();
    // Round 0 cancels the export and round 1 the import, on the same desk, so the checks after the
    // loop cover both.
    for (int round = 0; round < 2; ++round)
    {
        desk.Script([&](NFileDialog& d) { d.EndModal(NModalValue::kCancel); });
        NOnNotifyParams p;
        if (round == 0)
            menu.OnExportCSV(p);
        else
            menu.OnImportCSV(p);
    }
    EXPECT_EQ(desk.Points(), (Points{{0, 0.9}, {1, 0.9}}));
    EXPECT_TRUE(desk.messages.empty());
    EXPECT_EQ(desk.listener.count, 0);
}

TEST(EnvelopeCsv, AFileThatCannotBeOpenedIsShownAsAnErrorAndChangesNothing)
{
    Desk desk;
    desk.SetPoints({{0, 0.9}, {1, 0.9}});
    desk.ListAll();
    NEnvelopeGraphMenu& menu = desk.Open();
    tooltest::TempFolder folder("zn_envelope_csv_gone", Home());
    std::string const path = folder.path + "/points.csv";
    tooltest::WriteText(path, "0.5;0.5\r\n");
    // The file still exists while the dialog accepts its name and is removed before the script
    // returns, so the failure falls on the import's own opening of it.
    desk.Script([&](NFileDialog& d) {
        d.SetSubPath(FromRoot(std::filesystem::path(path).parent_path().string()), 1);
        d.SetFileName(Text("points.csv"), 1);
        d.EndModal(NModalValue::kOk);
        // Gone between the choice and the reading.
        std::filesystem::remove(path);
    });
    NOnNotifyParams p;
    menu.OnImportCSV(p);
    // The box was left at its default, replace, and still the old points stay, because nothing was
    // read to take their place.
    EXPECT_EQ(desk.Points(), (Points{{0, 0.9}, {1, 0.9}}));
    ASSERT_EQ(desk.messages.size(), 1u);
    EXPECT_EQ(desk.messages[0].kind, int(NMessageWindow::kError));
    EXPECT_NE(desk.messages[0].text.find("could not be opened"), std::string::npos) << desk.messages[0].text;
    EXPECT_EQ(desk.listener.count, 0);
}

TEST(EnvelopeCsv, ExportedNumbersEqualPythonsSixDecimalFormatting)
{
    // Values near the rounding edges of the sixth decimal, and large and tiny ones.
    NEnvelope envelope;
    envelope.MinX = -1000.0;
    envelope.MaxX = 1000.0;
    envelope.MinY = -1.0;
    std::vector<double> values;
    // A fixed seed, so every run formats the same numbers.
    NRandBase generator(77);
    for (int i = 0; i < 300; ++i)
    {
        // Dividing by 2 to the power of 32 brings the 32 random bits into the range from 0 up to
        // but not including 1.
        double const u = double(generator.NextBits32()) / 4294967296.0;
        // Three kinds by turns: a value within 1000 of zero, a six-decimal number plus half a
        // millionth, which lies next to a rounding tie, and a value below 0.00001, where some fall
        // under the millionth that is written as zero.
        values.push_back(i % 3 == 0 ? (u - 0.5) * 2000.0 : i % 3 == 1 ? std::round(u * 1e6) / 1e6 + 5e-7 : u * 1e-5);
    }
    envelope.DeleteAllPoints();
    for (size_t i = 0; i + 1 < values.size(); i += 2)
        envelope.points.Add(new NEnvelopeItem(values[i], values[i + 1], 0.0));
    tooltest::TempFolder folder("zn_envelope_csv_format");
    std::string const numbers = folder.path + "/numbers.txt";
    std::string text;
    char hex[64];
    // Taken from the envelope and not from the generated list, so Python formats the stored values
    // in their stored order.
    for (int i = 0; i < envelope.GetCount(); ++i)
        for (double v : {envelope.Point(i).x, envelope.Point(i).y})
        {
            // %a writes the double's exact bits in hexadecimal and float.fromhex reads them back,
            // so a difference in the result can come only from the formatting.
            std::snprintf(hex, sizeof(hex), "%a\n", v);
            text += hex;
        }
    tooltest::WriteText(numbers, text);
    // The rule the export must match: a magnitude below 1e-6 is set to zero before formatting. So
    // 0.0000007 gives 0.000000, where %.6f alone would round it up to 0.000001.
    tooltest::ToolResult const r = tooltest::RunPython(R"(import sys
vals = [float.fromhex(l) for l in open(sys.argv[1]).read().split()]
f = lambda v: '%.6f' % (0.0 if abs(v) < 1e-6 else v)
out = ''.join('%s;%s\r\n' % (f(vals[i]), f(vals[i + 1])) for i in range(0, len(vals), 2))
sys.stdout.write(out)
)",
                                                       {numbers});
    ASSERT_EQ(r.status, 0) << r.output;
    // 300 values taken in pairs make 150 points; this guards against comparing two short or empty
    // texts.
    EXPECT_EQ(envelope.GetCount(), 150);
    EXPECT_EQ(Written(envelope), r.output);
}
