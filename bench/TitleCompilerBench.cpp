// Benchmark of the title compiler (not a test): generates a title of N topic
// files (default 6,000) and a placeholder file in a fresh directory, then
// measures
//   - the compile (CompileTitle, in-process, the same work as PXCC14N.EXE),
//   - the floor: reading every input file and writing the same bytes into
//     one file beside them, synced once, as the compiler does,
// and prints both times and the size of the .P14.
//
//   titlec_bench [topics] [directory]
#include "tools/titlec/TitleCompiler.h"

#include "platform/WinPath.h"
#include "rtf/RtfWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The picks below pass a literal 24 to Next, the number of words here. Changing the list means
// changing those calls, since a larger number would index past the end.
const char* const kWords[] = {"kettle", "blanket", "enamel", "wool", "harbour", "blue", "copper", "linen",
                              "basket", "lantern", "oak", "pottery", "glaze", "tweed", "candle", "brass",
                              "garden", "willow", "cushion", "pewter", "stove", "quilt", "meadow", "slate"};

// A xorshift generator with a fixed seed, so repeated runs of one build draw the same sequence and
// get the same words and picture bytes. State must not be zero, because shifts and xors would keep
// it zero forever. An added or removed draw changes every value drawn after it.
struct Random {
    unsigned long long State = 88172645463325252ULL;
    // Steps State, then returns a value from 0 to n - 1. n must not be zero.
    unsigned Next(unsigned n)
    {
        State ^= State << 13;
        State ^= State >> 7;
        State ^= State << 17;
        return static_cast<unsigned>(State % n);
    }
};

RtfParagraph Paragraph(const std::string& text, bool keep = false)
{
    RtfParagraph p;
    p.AddRun(text, RtfCharFormat{});
    p.Format.KeepNext = keep;
    return p;
}

// Stores value as a footnote of doc and puts its anchor in notes. The footnote goes in first
// because the anchor holds its index: the third note added gets index 2. An empty value adds
// neither.
void AddNote(RtfDocument& doc, RtfParagraph& notes, const char* mark, const std::string& value)
{
    if (value.empty())
        return;
    RtfFootnote note;
    note.Mark = mark;
    note.Paragraphs.push_back(Paragraph(value));
    doc.Footnotes.push_back(note);
    notes.AddAnchor(static_cast<int>(doc.Footnotes.size() - 1), RtfCharFormat{});
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Takes the whole file into memory; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const int topics = argc > 1 ? std::atoi(argv[1]) : 6000;
    std::string dir = argc > 2 ? argv[2] : "";
    if (dir.empty()) {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/titlec-bench-XXXXXX";
        if (!::mkdtemp(pattern))
            return 1;
        dir = pattern;
    }
    ::mkdir(dir.c_str(), 0755);
    // Maps B: to the benchmark directory, so the compiler finds the project as B:\BENCH.PXP. This
    // must come before CompileTitle.
    SetDriveTable({{'Z', "/"}, {'B', dir}});

    Random random;
    std::vector<std::string> inputs;
    // The project text grows along with the files: each name is appended under [FILES] as it is
    // written, and the later sections follow once that list is complete.
    std::string pxp = "\r\n[WARNIGNORE]\r\n4686\r\n\r\n[OPTIONS]\r\nROOT=.\r\nBATCH=TRUE\r\nTitle=BENCH\r\n"
                      "WARNING=3\r\nMAKE=FULL\r\nCONTENTS=P0\r\n\r\n[FILES]\r\n";
    const int pages = topics / 2;
    for (int t = 0; t < topics; ++t) {
        // Even topics are page topics P<n>, odd ones their second panes S<n>.
        const int page = t / 2;
        const bool isPage = t % 2 == 0;
        RtfDocument doc;
        doc.DefaultFontFamily = "Arial";
        RtfParagraph notes;
        // Topic 6 becomes P3 and topic 7 becomes S3, the two panes of page 3.
        const std::string context = (isPage ? "P" : "S") + std::to_string(page);
        AddNote(doc, notes, "#", context);
        AddNote(doc, notes, "$", "Item " + std::to_string(page));
        if (isPage) {
            AddNote(doc, notes, "K", std::string("K:") + kWords[random.Next(24)] + ";" + kWords[random.Next(24)]
                                         + ";|A:" + kWords[random.Next(24)] + ";");
            // Adding 100000 and dropping the first digit pads the number to five digits: page 12
            // gives 100060, then 00060. This works up to page 19999.
            AddNote(doc, notes, "+", "_1:" + std::to_string(100000 + page * 5).substr(1) + ";2;");
            // The pane topics named here must match the context strings generated elsewhere: S<n>
            // from the odd topics, __<n>_1 from the placeholder file.
            AddNote(doc, notes, "!", "MasterPane(1);PaneWindow(1,0,0,60,55);PaneWindow(2,0,55,60,45);"
                                     "PaneColors(1,&HC0FFFF,&HFFFFFF);PaneTopic(2,S" + std::to_string(page)
                                         + ");PaneTopic(3,__" + std::to_string(page) + "_1)");
        } else {
            AddNote(doc, notes, "+", ";2;");
            AddNote(doc, notes, "!", "@P" + std::to_string(page));
        }
        notes.Format.KeepNext = true;
        // push_back copies notes, so every AddNote for this topic has to come before it.
        doc.Paragraphs.push_back(notes);
        doc.Paragraphs.push_back(Paragraph("Item " + std::to_string(page) + " " + kWords[random.Next(24)], true));
        for (int p = 0; p < 4; ++p) {
            std::string text;
            for (int w = 0; w < 40; ++w)
                text += std::string(w ? " " : "") + kWords[random.Next(24)];
            doc.Paragraphs.push_back(Paragraph(text + "."));
        }
        RtfParagraph jump = Paragraph("See also ");
        RtfCharFormat hot;
        hot.Underline = RtfUnderline::Double;
        RtfCharFormat hidden;
        hidden.Hidden = true;
        jump.AddRun("the next item", hot);
        // The hidden run after the double-underlined one carries the jump's target. The modulo
        // sends the last page back to P0.
        jump.AddRun("P" + std::to_string((page + 1) % pages), hidden);
        doc.Paragraphs.push_back(jump);
        const std::string name = "T" + std::to_string(t) + ".RTF";
        WriteFile(dir + "/" + name, WriteRtf(doc));
        inputs.push_back(dir + "/" + name);
        pxp += name + "\r\n";
    }
    // One media placeholder per page.
    {
        RtfDocument doc;
        doc.DefaultFontFamily = "Arial";
        for (int page = 0; page < pages; ++page) {
            RtfParagraph notes;
            AddNote(doc, notes, "#", "__" + std::to_string(page) + "_1");
            // Pages share 50 pictures, so page 57 shows PICT7.BMP. The 50 must agree with the loop
            // that writes them.
            AddNote(doc, notes, "@", "{ewl PXIMG,PXIMAGE, !PICT" + std::to_string(page % 50) + ".BMP}");
            doc.Paragraphs.push_back(notes);
            doc.Paragraphs.push_back(Paragraph("{ewl PXIMG,PXIMAGE, !PICT.BMP}", true));
            // Separates the placeholder topics within the one file; the last has no successor and
            // gets no break.
            doc.Paragraphs.back().EndsPage = page + 1 < pages;
        }
        WriteFile(dir + "/__Pages.RTF", WriteRtf(doc));
        inputs.push_back(dir + "/__Pages.RTF");
        pxp += "__Pages.RTF\r\n";
    }
    pxp += "\r\n[KEYINDEX]\r\nkeyword=K, \"Keywords\"\r\nkeyword=A, \"Also\"\r\n\r\n[GROUPS]\r\n"
           "group=_1, \"Catalog\"\r\ngroup=2, \"Items\"\r\n\r\n[BAGGAGE]\r\n";
    for (int b = 0; b < 50; ++b) {
        const std::string name = "PICT" + std::to_string(b) + ".BMP";
        std::string bytes(20000, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random.Next(256));
        WriteFile(dir + "/" + name, bytes);
        inputs.push_back(dir + "/" + name);
        pxp += name + "\r\n";
    }
    // Written last, when its text is complete, and counted among the floor's inputs too.
    WriteFile(dir + "/BENCH.PXP", pxp);
    inputs.push_back(dir + "/BENCH.PXP");
    ::sync();

    // The floor: read every input, write the same bytes once, sync.
    auto start = std::chrono::steady_clock::now();
    std::size_t inputBytes = 0;
    {
        // Truncated on opening, so a rerun in the same directory does not keep old bytes.
        const int fd = ::open((dir + "/FLOOR.BIN").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (const std::string& path : inputs) {
            const std::string bytes = ReadFile(path);
            inputBytes += bytes.size();
            if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
                return 1;
        }
        ::fsync(fd);
        ::close(fd);
    }
    // Taken after fsync and close, so the floor includes the cost of the sync.
    const double floor = Seconds(start);

    start = std::chrono::steady_clock::now();
    const CompileResult result = CompileTitle("B:\\BENCH.PXP");
    const double compile = Seconds(start);
    // Zeroed so that the size prints as 0 when there is no .P14 to stat.
    struct stat st{};
    ::stat((dir + "/BENCH.P14").c_str(), &st);

    std::printf("topics %d (+%d placeholders), input %zu files, %.1f MB\n", topics, pages, inputs.size(),
                inputBytes / 1e6);
    std::printf("compile %.3f s (exit %d, %zu findings)\n", compile, result.ExitCode, result.Findings.size());
    std::printf("floor   %.3f s (read the inputs, write the same bytes)\n", floor);
    std::printf("P14     %.1f MB (%lld bytes)\n", st.st_size / 1e6, static_cast<long long>(st.st_size));
    std::printf("directory %s\n", dir.c_str());
    return result.ExitCode;
}
