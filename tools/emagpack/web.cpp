/*
 * Builds a folder that a static web host can serve from one issue. RunWebCommand gets the issue's
 * bytes, packing a manifest in a temporary folder first, checks them with ListArticlesFile and
 * finds the browser build. PublishWebPage then vets whatever already stands at the target with
 * IsEarlierPage, has FillFolder write every file into a new folder beside it, and moves that
 * folder into place, by exchange when an earlier page is there. IssueTitle reads the NEWS record's
 * body to title the page. Errors travel back as strings naming the path, and only RunWebCommand
 * prints them.
 */
#include "web.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "articles/format.h"
#include "cp437.h"
#include "files.h"
#include "pack.h"

namespace fs = std::filesystem;

// The page template (src/platform/web/index.html.in), embedded at build time.
extern const char WebPageTemplate[];

// IsEarlierPage accepts a folder only if each entry's name is one of these five.
const char* const WebPageFiles[5] = {"index.html", "emag-web.js", "emag-web.wasm", "FONT-LICENSE", "ARTICLES.DAT"};

namespace {

// Marks a page as written by emagpack: a folder whose index.html lacks it is not replaced.
constexpr std::string_view GeneratorMark = "<meta name=\"generator\" content=\"emag\">";

// Each &, <, > and " becomes its entity; every other byte, including those above 0x7F, passes
// through unchanged.
std::string EscapeHtml(std::string_view text)
{
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string Replace(std::string text, std::string_view placeholder, std::string_view value)
{
    // Only the first occurrence is replaced; a template without the placeholder comes back
    // unchanged.
    const size_t at = text.find(placeholder);
    if (at != std::string::npos)
        text.replace(at, placeholder.size(), value);
    return text;
}

// An issue of 255 records with bodies of 64 KiB, the program and the page all fit well inside.
constexpr uint64_t LargestPageFileBytes = 32u << 20;

// A file over LargestPageFileBytes (32 << 20 = 33,554,432 bytes) is refused. Only the PackError's
// reason is kept, and the file's identity is discarded.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason)
{
    FileIdentity identity;
    PackError error;
    if (ReadInput(path, LargestPageFileBytes, bytes, identity, error))
        return true;
    reason = error.Reason;
    return false;
}

std::string Reason(const std::string& path, const std::error_code& code) { return path + ": " + code.message(); }

// True when folder holds nothing but the files of a page emagpack wrote (or nothing at all).
bool IsEarlierPage(const fs::path& folder, std::string& error)
{
    std::error_code code;
    bool hasPage = false;
    bool empty = true;
    // When the folder cannot be opened, the loop does not run and code is set, which is checked
    // after the loop.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, code)) {
        empty = false;
        const std::string name = entry.path().filename().string();
        const bool known = std::any_of(std::begin(WebPageFiles), std::end(WebPageFiles),
                                       [&](const char* file) { return name == file; });
        // A known name that is a folder, or any other non-regular entry, is refused too.
        if (!known || !entry.is_regular_file()) {
            error =
                folder.string() + ": holds " + name + ", so it is not a page emagpack wrote; refusing to replace it";
            return false;
        }
        if (name == "index.html") {
            std::vector<uint8_t> page;
            std::string reason;
            if (!ReadWholeFile(entry.path().string(), page, reason)) {
                error = entry.path().string() + ": " + reason;
                return false;
            }
            // The mark may appear anywhere in the page. A folder with no index.html leaves hasPage
            // false.
            hasPage = std::string_view(reinterpret_cast<const char*>(page.data()), page.size()).find(GeneratorMark) !=
                      std::string_view::npos;
        }
    }
    if (code) {
        error = Reason(folder.string(), code);
        return false;
    }
    // An empty folder is accepted; any other folder needs an index.html carrying the mark.
    if (!empty && !hasPage) {
        error = folder.string() + ": its index.html was not written by emagpack; refusing to replace it";
        return false;
    }
    return true;
}

bool WriteNewFile(const fs::path& path, std::span<const uint8_t> bytes, std::string& error)
{
    // The x in the mode makes fopen fail when the file already exists, so nothing in the staging
    // folder is overwritten.
    FILE* file = std::fopen(path.c_str(), "wbx");
    bool written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose runs whenever the file opened, even after a short write. The message uses errno as
    // the failing call left it.
    written = file != nullptr && std::fclose(file) == 0 && written;
    if (!written)
        error = path.string() + ": cannot write: " + std::strerror(errno);
    return written;
}

bool CopyProgramFile(const fs::path& from, const fs::path& to, std::string& error)
{
    // Copies through memory, so each program file is also bound by the 32 MiB limit, and the copy
    // is created in the same exclusive mode.
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!ReadWholeFile(from.string(), bytes, reason)) {
        error = from.string() + ": " + reason;
        return false;
    }
    return WriteNewFile(to, bytes, error);
}

// Fills the new folder with every file of the page.
bool FillFolder(const fs::path& folder, std::span<const uint8_t> issue, const fs::path& program, std::string& error)
{
    // The title comes from the issue's own bytes, so it is escaped before it replaces the
    // placeholder.
    std::string page = Replace(WebPageTemplate, "@EMAG_PAGE_TITLE@", EscapeHtml(IssueTitle(issue)));
    page = Replace(page, "@EMAG_PROGRAM_SCRIPT@", "<script src=\"emag-web.js\"></script>");
    const auto* pageBytes = reinterpret_cast<const uint8_t*>(page.data());
    // Steps run in order and stop at the first failure, which has already set error. A missing
    // emag-web.js or FONT-LICENSE shows up here, since FindWebProgram only looks for the wasm
    // file.
    return WriteNewFile(folder / "index.html", {pageBytes, page.size()}, error) &&
           CopyProgramFile(program / "emag-web.js", folder / "emag-web.js", error) &&
           CopyProgramFile(program / "emag-web.wasm", folder / "emag-web.wasm", error) &&
           CopyProgramFile(program / "FONT-LICENSE", folder / "FONT-LICENSE", error) &&
           WriteNewFile(folder / "ARTICLES.DAT", issue, error);
}

}  // namespace

std::string IssueTitle(std::span<const uint8_t> file)
{
    // Only the index region is scanned: the whole file when it is smaller than IndexRegionBytes.
    const IndexScan scan = ScanIndex(file.data(), std::min<uint64_t>(file.size(), IndexRegionBytes), file.size());
    const String wanted = UpperString(String("NEWS"));
    for (int i = 0; i < scan.Count; ++i) {
        ArticleRecord record = RecordAt(file.data() + size_t(i) * RecordBytes);
        MendRecord(record);
        // Titles are compared in upper case, so News or news also match, and only the first match
        // is used.
        if (!(UpperString(record.Title) == wanted))
            continue;
        // A NEWS record that fails CheckRecord gives "emag" without its body being read.
        if (CheckRecord(record, file.size()) != RecordFault::None)
            break;
        // Reads whole rows only, so a trailing part row is skipped. Each cell is two bytes, and
        // only the first, the character, is taken.
        for (uint32_t row = 0; row < record.BodySize / BodyRowBytes; ++row) {
            std::string text;
            for (uint32_t cell = 0; cell < BodyRowBytes / 2; ++cell)
                text += char(file[record.BodyOffset + row * BodyRowBytes + cell * 2]);
            const size_t letter = text.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
            if (letter == std::string::npos)
                continue;
            // The run of plain text around it, without the art or frame beside it.
            auto plain = [](char c) { return c >= 0x20 && c < 0x7F; };
            // Take a row reading ║ Weekly News, issue 3 ║, with ║ as byte 0xBA. The first letter
            // is W. Going left stops after 0xBA, which is not plain whether char is signed or not.
            // Going right stops at the comma, and trimming leaves Weekly News.
            size_t first = letter;
            while (first > 0 && plain(text[first - 1]))
                --first;
            size_t last = letter;
            while (last < text.size() && plain(text[last]) &&
                   std::string_view(".,;:!?").find(text[last]) == std::string_view::npos)
                ++last;
            text = text.substr(first, last - first);
            // The run holds a letter, so neither search can come back empty here.
            text.erase(0, text.find_first_not_of(' '));
            text.erase(text.find_last_not_of(' ') + 1);
            // The run is printable ASCII, and the conversion gives the page its UTF-8 text.
            return Cp437ToUtf8(text);
        }
        // The NEWS record had no row with a letter, and no later record is looked at.
        break;
    }
    return "emag";
}

std::string FindWebProgram(std::string& error)
{
    // A set, non-empty EMAGPACK_WEB_PROGRAM is final. Without emag-web.wasm it is an error, and
    // the built-in places are not tried.
    if (const char* chosen = std::getenv("EMAGPACK_WEB_PROGRAM"); chosen != nullptr && *chosen != '\0') {
        if (fs::exists(fs::path(chosen) / "emag-web.wasm"))
            return chosen;
        error = std::string(chosen) + " (EMAGPACK_WEB_PROGRAM) holds no emag-web.wasm";
        return "";
    }
    error = "the browser build is in none of";
    // The installed place is tried before the build folder. Each place missed is added to the
    // message, which ends in the hint about make web.
    for (const char* place : {EMAG_WEB_PROGRAM_INSTALLED, EMAG_WEB_PROGRAM_BUILT}) {
        if (fs::exists(fs::path(place) / "emag-web.wasm"))
            return place;
        error += std::string(" ") + place;
    }
    error += " (make web builds it)";
    return "";
}

bool PublishWebPage(const std::string& outputFolder, std::span<const uint8_t> issue, const std::string& programFolder,
                    std::string& error)
{
    // A trailing slash leaves an empty filename after normalising, so out/ is treated as out.
    const fs::path output = fs::path(outputFolder).lexically_normal();
    const fs::path target = output.has_filename() ? output : output.parent_path();
    std::error_code code;
    // symlink_status does not follow a link, so a link at the target is not a folder here and is
    // refused below.
    const fs::file_status status = fs::symlink_status(target, code);
    const bool replacing = fs::exists(status);
    if (replacing && !fs::is_directory(status)) {
        error = target.string() + ": is not a folder; refusing to replace it";
        return false;
    }
    if (replacing && !IsEarlierPage(target, error))
        return false;

    const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // The staging folder sits beside the target so that the final rename stays on the same file
    // system; mkdtemp fills in the XXXXXX.
    std::string staging = (parent / (target.filename().string() + ".new-XXXXXX")).string();
    if (mkdtemp(staging.data()) == nullptr) {
        error = staging + ": cannot create the new folder: " + std::strerror(errno);
        return false;
    }
    // mkdtemp makes the folder private; a published page is for everyone to read.
    const mode_t mask = umask(0);
    // umask can only be read by setting it: setting 0 returns the old mask, which is put back at
    // once. With a mask of 022 the folder gets 0755, and with 077 it gets 0700.
    umask(mask);
    chmod(staging.c_str(), 0755 & ~mask);
    // On any failure the half-filled staging folder is removed below and the target is left as it
    // was.
    bool done = FillFolder(staging, issue, programFolder, error);
    if (done && replacing) {
        // The two folders swap places in one step; the earlier page then goes with the new folder's name.
        done = renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0;
        if (!done)
            error = target.string() + ": cannot replace it: " + std::strerror(errno);
    } else if (done) {
        // Nothing stood at the target, so a plain rename moves the new folder there.
        done = std::rename(staging.c_str(), target.c_str()) == 0;
        if (!done)
            error = target.string() + ": cannot create it: " + std::strerror(errno);
    }
    // After an exchange, staging holds the earlier page; after a rename it no longer exists; after
    // a failure it holds the partial new one. Errors from the removal are ignored.
    fs::remove_all(staging, code);
    return done;
}

int RunWebCommand(const std::string& outputFolder, const std::string& source)
{
    std::vector<uint8_t> issue;
    std::string error;
    // Any other name is read as a packed ARTICLES.DAT.
    if (source.ends_with(".manifest")) {
        // Packed into a folder of its own first, so that nothing is left beside the manifest.
        std::string scratch = (fs::temp_directory_path() / "emagpack-XXXXXX").string();
        if (mkdtemp(scratch.data()) == nullptr) {
            std::fprintf(stderr, "emagpack: %s: cannot create a temporary folder: %s\n", scratch.c_str(),
                         std::strerror(errno));
            return 1;
        }
        std::string notes;
        const std::string packed = scratch + "/ARTICLES.DAT";
        PackError packError;
        bool ok = PackIssue(source, packed, packError, notes);
        if (!ok)
            error = Describe(packError);
        else
            ok = ReadWholeFile(packed, issue, error);
        std::error_code code;
        fs::remove_all(scratch, code);
        // The packer's notes are printed whether or not packing succeeded, and after the scratch
        // folder is gone.
        std::fputs(notes.c_str(), stderr);
        if (!ok) {
            std::fprintf(stderr, "emagpack: %s\n", error.c_str());
            return 1;
        }
    } else if (!ReadWholeFile(source, issue, error)) {
        std::fprintf(stderr, "emagpack: %s: %s\n", source.c_str(), error.c_str());
        return 1;
    }
    std::string table;
    std::string problems;
    // Uses the same index-region bound as IssueTitle; the full size is passed so record bodies can
    // be checked against it.
    const std::span<const uint8_t> region(issue.data(), std::min<size_t>(issue.size(), IndexRegionBytes));
    if (!ListArticlesFile(region, issue.size(), table, problems)) {
        std::fprintf(stderr, "emagpack: %s breaks the reader's rules; not published:\n%s", source.c_str(),
                     problems.c_str());
        return 1;
    }
    const std::string program = FindWebProgram(error);
    // A failed search leaves program empty and error set, so publishing is not tried.
    if (program.empty() || !PublishWebPage(outputFolder, issue, program, error)) {
        std::fprintf(stderr, "emagpack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
