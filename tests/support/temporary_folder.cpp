/*
 * TemporaryFolder makes a uniquely named folder with mkdtemp, throwing with the system's reason if
 * that fails, and removes the folder recursively on destruction. InFolder records the current
 * directory before its folder is made, enters the folder, and goes back on destruction.
 */
#include "temporary_folder.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <stdlib.h>
#include <vector>

TemporaryFolder::TemporaryFolder(const std::string& tag)
{
    const std::string pattern = (std::filesystem::temp_directory_path() / ("emag-" + tag + "-XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr)
        throw std::runtime_error(pattern + ": cannot make a temporary folder: " + std::strerror(errno));
    Folder = name.data();
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    // The error code is taken so that the destructor never throws.
    std::filesystem::remove_all(Folder, ignored);
}

InFolder::InFolder(const std::string& tag) : Previous(std::filesystem::current_path()), Folder(tag)
{
    std::filesystem::current_path(Folder.Path());
}

InFolder::~InFolder()
{
    std::error_code ignored;
    std::filesystem::current_path(Previous, ignored);
}
