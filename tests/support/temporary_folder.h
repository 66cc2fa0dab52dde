// A fresh empty folder under the system's temporary folder for one test, removed with everything
// in it when the test ends; InFolder also makes it the current directory for the test's length.
#pragma once

#include <filesystem>
#include <string>

class TemporaryFolder {
public:
    // tag names the folder (emag-<tag>-XXXXXX) so that a leftover tells whose it was.
    explicit TemporaryFolder(const std::string& tag);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& Path() const { return Folder; }

private:
    std::filesystem::path Folder;
};

class InFolder {
public:
    explicit InFolder(const std::string& tag);
    ~InFolder();
    const std::filesystem::path& Path() const { return Folder.Path(); }

private:
    std::filesystem::path Previous;
    TemporaryFolder Folder;
};
