// emagpack: builds an issue's ARTICLES.DAT from a manifest, or lists and checks one.
#include <cstdio>
#include <string>
#include <vector>

#include "converters.h"
#include "pack.h"
#include "picture.h"
#include "web.h"

namespace {

const char Usage[] =
    "usage: emagpack MANIFEST -o ARTICLES.DAT   build the file from a manifest\n"
    "       emagpack --list ARTICLES.DAT        print its index and check it\n"
    "       emagpack --png OUT.png ARTICLES.DAT TITLE [ROWS]   draw a record's body (its first ROWS rows)\n"
    "       emagpack --png OUT.png --image NAME         draw a built-in image (MainMenuImage, ...)\n";

int List(const std::string& path)
{
    std::vector<uint8_t> file;
    std::string error;
    if (!ReadWholeFile(path, file, error)) {
        std::fprintf(stderr, "emagpack: %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    std::string table;
    std::string problems;
    const bool valid = ListArticlesFile(file, table, problems);
    std::fputs(table.c_str(), stdout);
    if (valid)
        return 0;
    std::fprintf(stderr, "emagpack: %s breaks the reader's rules:\n%s", path.c_str(), problems.c_str());
    return 1;
}

int Pack(const std::string& manifest, const std::string& output)
{
    std::string error;
    std::string notes;
    const bool packed = PackIssue(manifest, output, error, notes);
    if (!notes.empty())
        std::fprintf(stderr, "%s", notes.c_str());
    if (packed)
        return 0;
    std::fprintf(stderr, "emagpack: %s\n", error.c_str());
    return 1;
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
    std::string error;
    bool drawn;
    if (source == "--image") {
        drawn = DrawImagePng(name, output, error);
    } else {
        std::vector<uint8_t> file;
        drawn = ReadWholeFile(source, file, error) && DrawRecordPng(file, name, maxRows, output, error);
    }
    if (drawn)
        return 0;
    std::fprintf(stderr, "emagpack: %s: %s\n", source == "--image" ? output.c_str() : source.c_str(), error.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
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
