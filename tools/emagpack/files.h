// emagpack's inputs and outputs. Inputs are regular files only, opened without waiting (a FIFO
// would block until a writer came) and checked for size before they are read; an output may not
// be anything but a regular file, nor one of the run's own inputs.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pack_error.h"

// A file as the system knows it, whatever name it was reached by.
struct FileIdentity {
    dev_t Device;
    ino_t Inode;
    std::string Role;  // what the run reads it as, for messages: "the manifest", ...
};

struct InputFile {
    std::string Path;
    int Descriptor = -1;
    uint64_t Bytes = 0;
    FileIdentity Identity{};
};

bool OpenInput(const std::string& path, InputFile& file, PackError& error);
// count bytes from offset, fewer only where the file ends.
bool ReadInputAt(const InputFile& file, uint64_t offset, size_t count, std::vector<uint8_t>& bytes, PackError& error);
void CloseInput(InputFile& file);

// A whole input of at most maxBytes; a larger one is refused before anything is read.
bool ReadInput(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes, FileIdentity& identity,
               PackError& error);

// Refuses an output that exists and is not a regular file, or that is one of the inputs.
bool CheckOutput(const std::string& path, std::span<const FileIdentity> inputs, PackError& error);
