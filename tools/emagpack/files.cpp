/*
 * Opens, sizes and reads emagpack's inputs, and vets an output path before it is written.
 * OpenInput refuses anything but a regular file and records its size and its device and inode.
 * ReadInputAt then reads at explicit offsets with pread, so no file position is shared between
 * reads, and CloseInput releases the descriptor. ReadInput chains the three for a whole file.
 * CheckOutput compares the output's device and inode with the identities collected from the
 * inputs. Describe and SystemReason turn failures into messages.
 */
#include "files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Read in pieces of this size, so that a file that grows while it is read is caught at its bound.
constexpr size_t PieceBytes = 65536;

// Only called once S_ISREG has failed, so the last branch stands for any other file type.
const char* KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

// Linux releases the descriptor even when close() is interrupted: closing again could close a
// descriptor opened since.
void CloseDescriptor(int descriptor) { close(descriptor); }

}  // namespace

std::string Describe(const PackError& error)
{
    std::string text = error.File;
    if (error.Line > 0)
        text += (text.empty() ? "line " : ":") + std::to_string(error.Line);
    if (!text.empty())
        text += ": ";
    return text + error.Reason;
}

// Reads errno when it is called, so it has to run straight after the failing call, before anything
// else can change errno.
std::string SystemReason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool OpenInput(const std::string& path, InputFile& file, PackError& error)
{
    // Resets file first, so after a failed open Descriptor is -1 and CloseInput on it does
    // nothing.
    file = {path, -1, 0, {}};
    int descriptor;
    // Retried while a signal interrupts it; O_NONBLOCK keeps a FIFO from blocking before fstat can
    // reject it.
    do
        descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        error = {path, 0, SystemReason("cannot open")};
        return false;
    }
    struct stat status;
    if (fstat(descriptor, &status) != 0) {
        error = {path, 0, SystemReason("cannot read")};
        CloseDescriptor(descriptor);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = {path, 0,
                 std::string("is ") + KindOf(status.st_mode) + ", not a regular file: emagpack reads only files"};
        CloseDescriptor(descriptor);
        return false;
    }
    file.Descriptor = descriptor;
    file.Bytes = uint64_t(status.st_size);
    // Role stays empty; the caller names what the file is read as.
    file.Identity = {status.st_dev, status.st_ino, ""};
    return true;
}

bool ReadInputAt(const InputFile& file, uint64_t offset, size_t count, std::vector<uint8_t>& bytes, PackError& error)
{
    bytes.clear();
    size_t got = 0;
    // The buffer grows one piece at a time, so count may exceed the file (ReadInput passes
    // maxBytes + 1) without allocating all of it; a read of zero means end of file and stops with
    // fewer bytes.
    while (got < count) {
        bytes.resize(got + std::min(count - got, PieceBytes));
        const ssize_t part = pread(file.Descriptor, bytes.data() + got, bytes.size() - got, off_t(offset + got));
        if (part < 0 && errno == EINTR)
            continue;
        if (part < 0) {
            error = {file.Path, 0, SystemReason("cannot read")};
            return false;
        }
        if (part == 0)
            break;
        got += size_t(part);
    }
    bytes.resize(got);
    return true;
}

void CloseInput(InputFile& file)
{
    if (file.Descriptor >= 0)
        CloseDescriptor(file.Descriptor);
    file.Descriptor = -1;
}

bool ReadInput(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes, FileIdentity& identity,
               PackError& error)
{
    InputFile file;
    if (!OpenInput(path, file, error))
        return false;
    const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes, more than any source of an issue";
    if (file.Bytes > maxBytes) {
        error = {path, 0, "is " + std::to_string(file.Bytes) + " bytes: " + tooLarge};
        CloseInput(file);
        return false;
    }
    // One byte more than allowed: a file that grew since it was looked at is caught.
    const bool read = ReadInputAt(file, 0, size_t(maxBytes) + 1, bytes, error);
    identity = file.Identity;
    CloseInput(file);
    if (read && bytes.size() > maxBytes) {
        error = {path, 0, "grew while it was read: " + tooLarge};
        return false;
    }
    return read;
}

bool CheckOutput(const std::string& path, std::span<const FileIdentity> inputs, PackError& error)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return true;  // nothing there yet, or the write will say what is wrong
    if (!S_ISREG(status.st_mode)) {
        error = {path, 0,
                 std::string("is ") + KindOf(status.st_mode) +
                     ", not a regular file: emagpack writes only files and will not replace it"};
        return false;
    }
    // Device and inode together catch an input reached by another name or through a link.
    for (const FileIdentity& input : inputs) {
        if (input.Device == status.st_dev && input.Inode == status.st_ino) {
            error = {path, 0, "is " + input.Role + " of this run: emagpack will not write over its own input"};
            return false;
        }
    }
    return true;
}
