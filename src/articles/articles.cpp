// The article library: reads the index of ARTICLES.DAT once at start-up and one body per display.
// The file is opened read-only for each operation and closed again before it returns.
#include "articles/articles.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/console.h"
#include "runtime/runtime.h"

ArticleRecord* ArticleIndex;
uint8_t ArticleCount;
uint8_t* ArticleBody;
bool ArticlesFileMissing;

namespace {

// A hardware fault is a DOS critical error, reported as 150 plus its code; the reader only ever
// reads, so the host's I/O error is the read fault, code 0Bh.
constexpr uint8_t CriticalErrorBase = 150;
constexpr uint8_t ReadFaultCode = 0x0B;

// The run-time error number for a failed file operation, from the host's errno.
uint8_t DosErrorNumber(int error)
{
    switch (error) {
    case ENOENT: return 2;  // file not found
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return 3;  // path not found
    case EMFILE:
    case ENFILE: return 4;  // too many open files
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return 5;                                // access denied
    case EBADF: return 6;                                // invalid handle
    case ENOMEM: return 8;                               // insufficient memory
    case EIO: return CriticalErrorBase + ReadFaultCode;  // 161, device read fault
    default: return 31;                                  // general failure
    }
}

[[noreturn]] void FailFileOperation(int error) { FatalError(DosErrorNumber(error)); }

// Linux releases the descriptor even when close() is interrupted, so EINTR is no failure here and
// closing again could close a descriptor opened since.
bool CloseFile(int file) { return close(file) == 0 || errno == EINTR; }

// Closes a file whose operation has already failed; the first failure is the one reported.
[[noreturn]] void CloseAndFail(int file, int error)
{
    CloseFile(file);
    FailFileOperation(error);
}

void CloseOrFail(int file)
{
    if (!CloseFile(file))
        FailFileOperation(errno);
}

// Reads up to count bytes at offset, going on after an interrupted or short read (a network file
// system may give less than asked): the bytes read, fewer only at the end of the file; -1 with
// errno on failure.
ssize_t ReadAt(int file, uint8_t* into, size_t count, off_t offset)
{
    size_t got = 0;
    while (got < count) {
        const ssize_t part = pread(file, into + got, count - got, offset + off_t(got));
        if (part < 0 && errno == EINTR)
            continue;
        if (part < 0)
            return -1;
        if (part == 0)
            break;
        got += size_t(part);
    }
    return ssize_t(got);
}

// Opens without waiting (a FIFO would block until a writer came) and keeps only a regular file:
// DOS would not have opened a folder or a device of that name. -1 with errno on failure.
int OpenRegularFile(const char* name)
{
    int file;
    do
        file = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (file < 0 && errno == EINTR);
    if (file < 0)
        return -1;
    struct stat status;
    if (fstat(file, &status) != 0) {
        const int error = errno;
        CloseFile(file);
        errno = error;
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        CloseFile(file);
        errno = S_ISDIR(status.st_mode) ? EISDIR : EACCES;
        return -1;
    }
    return file;
}

// Opens the articles file read-only: the exact name first, then, on a file system with
// case-sensitive names, the smallest (in byte order) of the other spellings, so the choice does
// not depend on the order of the directory. -1 with errno on failure, also for a file that is not
// a regular one.
int OpenArticlesFile()
{
    const int file = OpenRegularFile(ArticlesFileName);
    if (file >= 0 || errno != ENOENT)
        return file;

    DIR* directory = opendir(".");
    if (directory == nullptr) {
        errno = ENOENT;
        return -1;
    }
    char chosen[sizeof ArticlesFileName] = "";
    while (const dirent* entry = readdir(directory)) {
        if (strcasecmp(entry->d_name, ArticlesFileName) == 0 &&
            (chosen[0] == '\0' || std::strcmp(entry->d_name, chosen) < 0))
            std::memcpy(chosen, entry->d_name, sizeof chosen);
    }
    closedir(directory);
    if (chosen[0] == '\0') {
        errno = ENOENT;
        return -1;
    }
    return OpenRegularFile(chosen);
}

[[noreturn]] void EndForMissingFile()
{
    static constexpr char Message[] = "error, articles.dat not found.\r\n";
    ResetTextMode();
    ShowCursor();
    WriteStandardOutput(Message, sizeof Message - 1);
    ArticlesFileMissing = true;
    EndProgram(0);
}

// Reads the start of the file into region (IndexRegionBytes) and counts the valid
// records there. Takes the missing-file path when the file cannot be opened or is not a regular
// file.
uint8_t CountArticles(uint8_t* region)
{
    const int file = OpenArticlesFile();
    if (file < 0)
        EndForMissingFile();
    struct stat status;
    if (fstat(file, &status) != 0)
        CloseAndFail(file, errno);

    const uint64_t fileBytes = uint64_t(status.st_size);
    const size_t wanted = fileBytes < IndexRegionBytes ? size_t(fileBytes) : IndexRegionBytes;
    const ssize_t got = ReadAt(file, region, wanted, 0);
    if (got < 0)
        CloseAndFail(file, errno);

    const IndexScan scan = ScanIndex(region, uint64_t(got), fileBytes);
    if (scan.End == IndexEnd::ShortRecord) {
        CloseFile(file);
        FatalError(RuntimeError::ReadPastEnd);
    }
    CloseOrFail(file);
    return scan.Count;
}

}  // namespace

void InitArticles()
{
    ArticleIndex = nullptr;
    ArticleCount = 0;
    ArticleBody = nullptr;
    ArticlesFileMissing = false;
}

void LoadIndex()
{
    uint8_t region[IndexRegionBytes];
    const uint8_t count = CountArticles(region);
    if (count == 0)
        return;
    const uint32_t bytes = uint32_t(count) * RecordBytes;
    ArticleIndex = static_cast<ArticleRecord*>(HeapTake(bytes));
    std::memcpy(ArticleIndex, region, bytes);
    for (int i = 0; i < count; ++i)
        MendRecord(ArticleIndex[i]);
    ArticleCount = count;
}

void FreeIndex()
{
    if (ArticleCount == 0)
        return;
    HeapRelease(ArticleIndex, uint32_t(ArticleCount) * RecordBytes);
    ArticleIndex = nullptr;
    ArticleCount = 0;
}

int16_t FindArticle(const String& name)
{
    if (ArticleCount == 0)
        return -1;
    const String wanted = UpperString(name);
    for (int i = 0; i < ArticleCount; ++i) {
        if (UpperString(String(ArticleIndex[i].Title)) == wanted)
            return int16_t(i);
    }
    return -1;
}

void LoadBody(uint8_t record)
{
    const ArticleRecord& entry = ArticleIndex[record];
    if (entry.BodySize > MaxBodyBytes)
        FatalError(BodyTooLargeError);

    // The block is taken before the file is opened, so that a failing heap leaves no file open.
    ArticleBody = static_cast<uint8_t*>(HeapTake(entry.BodySize));
    const int file = OpenArticlesFile();
    if (file < 0)
        FailFileOperation(errno);
    if (entry.BodySize > 0) {
        const ssize_t got = ReadAt(file, ArticleBody, entry.BodySize, off_t(entry.BodyOffset));
        if (got < 0)
            CloseAndFail(file, errno);
        if (uint32_t(got) < entry.BodySize) {
            CloseFile(file);
            FatalError(RuntimeError::ReadPastEnd);
        }
    }
    CloseOrFail(file);
}

void FreeBody(uint8_t record)
{
    HeapRelease(ArticleBody, ArticleIndex[record].BodySize);
    ArticleBody = nullptr;
}
