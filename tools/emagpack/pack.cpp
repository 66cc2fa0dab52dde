/*
 * Builds ARTICLES.DAT and reads one back as a table. PackIssue reads the manifest, then reads each
 * source and converts it through ConvertSource. Along the way it collects the identity of every
 * input so that CheckOutput can refuse to overwrite one. BuildArticlesFile lays out the index, the
 * end block and the bodies, and WriteFileAtomically puts the result in place through a temporary
 * file. ListArticlesFile scans an index region and reports the table together with every record's
 * faults.
 */
#include "pack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "articles/format.h"
#include "converters.h"
#include "cp437.h"
#include "files.h"
#include "manifest.h"
#include "platform/vga.h"

namespace {

// Lowest byte first, whatever the host's byte order: 0x12345678 is stored as 78 56 34 12.
void PutLittleEndian(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

bool ConvertSource(const std::string& path, std::span<const uint8_t> source, std::vector<uint8_t>& body,
                   PackError& error, std::string& notes)
{
    switch (SourceKindOf(path)) {
    case SourceKind::Bin: return ConvertBin(source, body, error);
    case SourceKind::Text: return ConvertText(source, body, error);
    case SourceKind::Ansi: {
        bool ice = false;
        if (!ConvertAnsi(source, body, ice, error))
            return false;
        bool brightBackground = false;
        // Cells are character then attribute, so the odd bytes are the attributes; the note is
        // raised only when SAUCE asks for iCE colours and at least one attribute would blink.
        for (size_t i = 1; i < body.size(); i += 2)
            brightBackground = brightBackground || AttributeBlinks(body[i]);
        if (ice && brightBackground)
            notes += path + ": iCE colours: the reader shows its bright backgrounds blinking\n";
        return true;
    }
    case SourceKind::Unknown: break;
    }
    // Unknown falls out of the switch to this reason; the caller adds the file's name.
    error.Reason = "unknown kind of source (the name must end in .bin, .ans or .txt)";
    return false;
}

}  // namespace

std::vector<uint8_t> BuildArticlesFile(const std::vector<PackedArticle>& articles)
{
    // The bodies are summed first so that the end block is added only when some body has bytes,
    // and so that the whole file can be reserved at once.
    size_t bodyBytes = 0;
    for (const PackedArticle& article : articles)
        bodyBytes += article.Body.size();
    const size_t indexBytes = articles.size() * RecordBytes;
    const size_t endBlock = bodyBytes > 0 ? RecordBytes : 0;

    // Zero fill pads the unused ends of the title and author fields and forms the end block.
    std::vector<uint8_t> file(indexBytes + endBlock, 0);
    file.reserve(file.size() + bodyBytes);
    for (size_t i = 0; i < articles.size(); ++i) {
        const PackedArticle& article = articles[i];
        uint8_t* record = file.data() + i * RecordBytes;
        std::memcpy(record + offsetof(ArticleRecord, Signature), Signature, SignatureBytes);
        record[offsetof(ArticleRecord, Title)] = uint8_t(article.Title.size());
        std::memcpy(record + offsetof(ArticleRecord, Title) + 1, article.Title.data(), article.Title.size());
        record[offsetof(ArticleRecord, Author)] = uint8_t(article.Author.size());
        std::memcpy(record + offsetof(ArticleRecord, Author) + 1, article.Author.data(), article.Author.size());
        record[offsetof(ArticleRecord, Category)] = article.Category;
        // file.size() is where this body is about to be appended. Example: two 84-byte records, an
        // end block and a 160-byte first body give offsets 252 and 412.
        PutLittleEndian(record + offsetof(ArticleRecord, BodyOffset), uint32_t(file.size()));
        PutLittleEndian(record + offsetof(ArticleRecord, BodySize), uint32_t(article.Body.size()));
        file.insert(file.end(), article.Body.begin(), article.Body.end());
    }
    return file;
}

bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, PackError& error)
{
    // The temporary file sits beside path, so the rename stays within one file system; mkstemp
    // replaces the Xs.
    std::string temporary = path + ".XXXXXX";
    const int file = mkstemp(temporary.data());
    if (file < 0) {
        error = {path, 0, SystemReason("cannot create a temporary file")};
        return false;
    }
    // umask can only be read by setting it, so it is restored at once; the file then gets the mode
    // a plain create would give, not mkstemp's 0600.
    const mode_t mask = umask(0);
    umask(mask);
    bool written = fchmod(file, 0666 & ~mask) == 0;
    for (size_t done = 0; written && done < bytes.size();) {
        const ssize_t n = write(file, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as a failure, so the loop cannot spin.
        written = n > 0;
        if (written)
            done += size_t(n);
    }
    written = written && fsync(file) == 0;
    // Saved because close may overwrite errno; it is restored below when the write or fsync
    // failed.
    const int writeError = errno;
    written = (close(file) == 0 || errno == EINTR) && written;  // EINTR: closed all the same
    if (written && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    errno = written ? errno : writeError;
    error = {path, 0, SystemReason(written ? "cannot rename the temporary file" : "cannot write")};
    // Reached on every failure after mkstemp, so any earlier file at path is left as it was.
    unlink(temporary.c_str());
    return false;
}

bool PackIssue(const std::string& manifestPath, const std::string& outputPath, PackError& error, std::string& notes)
{
    // inputs[0] is the manifest; each source appends its own identity, and CheckOutput sees them
    // all.
    std::vector<FileIdentity> inputs(1);
    std::vector<uint8_t> text;
    if (!ReadInput(manifestPath, MaxSourceBytes, text, inputs[0], error))
        return false;
    inputs[0].Role = "the manifest";
    std::vector<ManifestEntry> entries;
    // ParseManifest fills only the line and the reason, so the manifest's path is added here.
    if (!ParseManifest({reinterpret_cast<const char*>(text.data()), text.size()}, entries, error)) {
        error.File = manifestPath;
        return false;
    }

    const std::filesystem::path folder = std::filesystem::path(manifestPath).parent_path();
    std::vector<PackedArticle> articles;
    std::map<std::string, int> titleLines;
    for (const ManifestEntry& entry : entries) {
        // A manifest given as a bare name has an empty folder, and the source path is then used as
        // written.
        const std::string sourcePath = (folder / entry.Source).string();
        std::vector<uint8_t> source;
        PackedArticle article{entry.Category, entry.Title, entry.Author, {}};
        inputs.push_back({});
        if (!ReadInput(sourcePath, MaxSourceBytes, source, inputs.back(), error) ||
            !ConvertSource(entry.Source, source, article.Body, error, notes)) {
            error.File = sourcePath;
            error.Reason += " (the source on line " + std::to_string(entry.Line) + " of " + manifestPath + ")";
            return false;
        }
        inputs.back().Role = "the source on line " + std::to_string(entry.Line) + " of the manifest";
        // Only ASCII a to z are folded; a repeated title is a note rather than a failure, and
        // titleLines keeps the first line.
        std::string upper = entry.Title;
        for (char& c : upper)
            c = char(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
        const auto [earlier, fresh] = titleLines.emplace(upper, entry.Line);
        if (!fresh) {
            notes += manifestPath + ":" + std::to_string(entry.Line) + ": the title is also on line " +
                     std::to_string(earlier->second) + "; the reader finds only the first\n";
        }
        articles.push_back(std::move(article));
    }
    // The output is checked only after every input has been read, so all identities are known
    // before anything is written.
    return CheckOutput(outputPath, inputs, error) &&
           WriteFileAtomically(outputPath, BuildArticlesFile(articles), error);
}

bool ListArticlesFile(std::span<const uint8_t> region, uint64_t fileBytes, std::string& table, std::string& problems)
{
    // ScanIndex gives the record count and how the index ended; each counted record is checked
    // against the whole file's size.
    const IndexScan scan = ScanIndex(region.data(), region.size(), fileBytes);
    char line[256];
    std::snprintf(line, sizeof line, "%3s  %-30s  %-34s  %3s  %8s  %5s  %4s\n", "#", "title", "author", "cat", "offset",
                  "size", "rows");
    table = line;
    problems.clear();
    for (int i = 0; i < scan.Count; ++i) {
        const ArticleRecord record = RecordAt(region.data() + size_t(i) * RecordBytes);
        const RecordFault fault = CheckRecord(record, fileBytes);
        // Faults come from the record as stored; the mended copy only supplies the printed title
        // and author.
        ArticleRecord shown = record;
        MendRecord(shown);
        auto padded = [](const auto& name, int width) {
            std::string text = Cp437ToUtf8(name.View());
            // Pads by the count of code page 437 characters, not UTF-8 bytes, so multi-byte glyphs
            // still line up.
            return text + std::string(size_t(width - name.Length), ' ');
        };
        std::snprintf(line, sizeof line, "%3d  %s  %s  %3u  %8u  %5u  %4u\n", i, padded(shown.Title, TitleMax).c_str(),
                      padded(shown.Author, AuthorMax).c_str(), unsigned(record.Category), unsigned(record.BodyOffset),
                      unsigned(record.BodySize), unsigned(record.BodySize / BodyRowBytes));
        table += line;
        if (fault != RecordFault::None)
            problems += "record " + std::to_string(i) + ": " + DescribeFault(fault) + "\n";
    }
    const size_t indexEnd = size_t(scan.Count) * RecordBytes;
    // Example: a 200-byte file holding two 84-byte records leaves 32 bytes, too few for a third.
    if (scan.End == IndexEnd::ShortRecord) {
        problems += std::to_string(fileBytes - indexEnd) + " bytes after record " + std::to_string(scan.Count - 1) +
                    " are too few for a record and end the file: the reader stops with error 100\n";
    } else if (scan.End == IndexEnd::TooManyRecords) {
        problems += "more than 255 records: the reader keeps only the first 255\n";
    }
    if (scan.Count == 0)
        table += "     (no records)\n";
    // The table is filled even for a broken file; the result only tells whether any problem was
    // found.
    return problems.empty();
}
