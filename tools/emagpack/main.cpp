// emagpack: builds an issue's ARTICLES.DAT from a manifest, or lists and checks one.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "articles/format.h"
#include "converters.h"
#include "files.h"
#include "pack.h"
#include "picture.h"
#include "web.h"

namespace {

const char Usage[] =
    "usage: emagpack MANIFEST -o ARTICLES.DAT   build the file from a manifest\n"
    "       emagpack --list ARTICLES.DAT        print its index and check it\n"
    "       emagpack --png OUT.png ARTICLES.DAT TITLE [ROWS]   draw a record's body (its first ROWS rows)\n"
    "       emagpack --png OUT.png --image NAME         draw a built-in image (MainMenuImage, ...)\n";

int Fail(const PackError& error)
{
    std::fprintf(stderr, "emagpack: %s\n", Describe(error).c_str());
    return 1;
}

// Reads only the index's region and the file's size: the bodies are checked against the size.
int List(const std::string& path)
{
    InputFile file;
    PackError error;
    std::vector<uint8_t> region;
    if (!OpenInput(path, file, error))
        return Fail(error);
    const bool read = ReadInputAt(file, 0, size_t(std::min<uint64_t>(file.Bytes, IndexRegionBytes)), region, error);
    CloseInput(file);
    if (!read)
        return Fail(error);
    std::string table;
    std::string problems;
    const bool valid = ListArticlesFile(region, file.Bytes, table, problems);
    std::fputs(table.c_str(), stdout);
    if (valid)
        return 0;
    std::fprintf(stderr, "emagpack: %s breaks the reader's rules:\n%s", path.c_str(), problems.c_str());
    return 1;
}

int Pack(const std::string& manifest, const std::string& output)
{
    PackError error;
    std::string notes;
    const bool packed = PackIssue(manifest, output, error, notes);
    if (!notes.empty())
        std::fprintf(stderr, "%s", notes.c_str());
    return packed ? 0 : Fail(error);
}

// A row count from the command line: 1 to 409, or 0 when it is not one.
int RowCount(const std::string& text)
{
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const int rows = std::stoi(text);
    return rows <= MaxBodyRows ? rows : 0;
}

int Draw(const std::string& output, const std::string& source, const std::string& name, int maxRows)
{
    PackError error;
    const bool drawn =
        source == "--image" ? DrawImagePng(name, output, error) : DrawRecordPng(source, name, maxRows, output, error);
    return drawn ? 0 : Fail(error);
}

}  // namespace

int main(int argc, char** argv)
{
    // Past a file size limit a write fails with EFBIG instead: the temporary file is removed and
    // the run ends with a message rather than being killed half-way.
    signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--list")
        return List(args[1]);
    if (args.size() == 4 && args[0] == "--png")
        return Draw(args[1], args[2], args[3], MaxBodyRows);
    if (args.size() == 5 && args[0] == "--png" && args[2] != "--image" && RowCount(args[4]) > 0)
        return Draw(args[1], args[2], args[3], RowCount(args[4]));
    if (args.size() == 3 && args[0] == "--web")
        return RunWebCommand(args[1], args[2]);
    if (args.size() == 3 && args[1] == "-o" && !args[0].starts_with("-"))
        return Pack(args[0], args[2]);
    std::fputs(Usage, stderr);
    return 2;
}
